/*
 * Assembles the quest dialog, its card template and the badge in code, and wires the created
 * widgets into the components that drive them. CreateQuestScreens builds the shell and the card
 * row first, then hands both to UIDialogQuest together with the template it later copies for each
 * main quest. Names and sizes set here are relied on elsewhere: the dialog reads the layout's
 * inset and spacing back to work out the width of its row.
 */
#include "ui/quest/quest_dialogs.h"

#include <string>

#include "engine/core/resources.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_star_panel.h"
#include "ui/quest/k_notification_badge.h"
#include "ui/quest/k_quest_card.h"
#include "ui/quest/ui_dialog_quest.h"

namespace {

using namespace dialogshell;

constexpr float kCardWidth = 300.0f;
constexpr float kCardHeight = 420.0f;
constexpr int kCardInset = 20;
constexpr float kCardSpacing = 16.0f;

// A text for what the server writes: shown as it stands.
std::shared_ptr<engine::Template> questCardTemplate() {
    // The builder describes a single card; UIDialogQuest::addCard instantiates the template and
    // fills each copy through SetupQuestCard.
    return RegisteredTemplate("Prefabs/UI/QuestCard", [](engine::GameObject& root) {
        root.AddComponent<engine::Image>();
        if (engine::RectTransform* rt = engine::GetRectTransform(&root))
            rt->setSizeDelta({kCardWidth, kCardHeight});
        engine::Transform* tr = root.transform();
        auto* card = root.AddComponent<KQuestCard>();
        card->txtTitle = MakePlainText("Title", tr);
        card->txtDescription = MakePlainText("Description", tr);
        card->txtProgress = MakeText("Progress", tr);
        card->imgProgressFill = MakeImage("ProgressFill", tr);
        // The Filled type is what makes setFillAmount cut the image to the progress.
        card->imgProgressFill->type = engine::Image::Type::Filled;
        card->txtReward = MakeText("Reward", tr);
        card->rewardIcon = MakeImage("RewardIcon", tr);
        auto* stars = engine::CreateUIObject("Stars", tr)->AddComponent<KStarPanel>();
        // Stars start switched off and are added in order, so index k in KQuestCard::showStar is
        // the object named "Star" + k.
        for (int i = 0; i < 3; ++i) {
            engine::Image* star = MakeImage("Star" + std::to_string(i), stars->transform());
            star->gameObject()->SetActive(false);
            stars->stars.emplace_back(star->gameObject());
        }
        card->starPanel = stars;
        engine::GameObject* success = engine::CreateUIObject("SuccessPanel", tr);
        success->AddComponent<engine::Image>();
        // The success panel and the claim button stay hidden until showSide decides on them from
        // the side quest's state.
        success->SetActive(false);
        card->goSuccessPanel = success;
        card->goClaimButton = MakeButton("Claim", tr);
        card->goClaimButton->gameObject()->SetActive(false);
    });
}

void makeBadge(engine::Transform* parent) {
    // The path is relative to parent. With no parent or no such button there is no badge, and the
    // rest of the screen is built all the same.
    engine::Transform* button = parent ? parent->Find("PanelOverlay/ButtonStar") : nullptr;
    if (!button)
        return;
    engine::GameObject* go = engine::CreateUIObject("Badge", button);
    go->AddComponent<engine::Image>();
    engine::Text* value = MakeText("Value", go->transform());
    auto* badge = go->AddComponent<KNotificationBadge>();
    badge->txtValue = value;
    // The HUD may still be hidden while the town builds: the badge is the town's from now on,
    // whether or not it has woken.
    KNotificationBadge::instance = badge;
    // Starts hidden; setBadgeValue switches it on with the first count above 0. The instance is
    // set by hand above because a badge kept inactive may not have run Awake by then.
    go->SetActive(false);
}

}  // namespace

void CreateQuestScreens(engine::Transform* parent) {
    Shell shell = MakeShell("UIDialogQuest", parent);
    engine::GameObject* content = engine::CreateUIObject("Content", shell.panel->transform());
    auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
    layout->padding.left = kCardInset;
    layout->spacing = kCardSpacing;
    // The width is a placeholder: buildCards replaces it once the number of cards is known and
    // keeps this height.
    engine::GetRectTransform(content)->setSizeDelta({0.0f, kCardHeight});
    auto* dialog = shell.root->AddComponent<UIDialogQuest>();
    dialog->Dialog = shell.panelImage;
    dialog->rtContent = engine::GetRectTransform(content);
    dialog->cardTemplate = questCardTemplate();
    dialog->closeButton = MakeButton("Close", shell.panel->transform());
    // Comes after the fields are set, since UIDialogQuest::Awake reads closeButton for its click
    // handler and then switches the dialog off again.
    shell.root->SetActive(true);
    makeBadge(parent);
}
