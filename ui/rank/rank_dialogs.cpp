/*
 * Builds the ranking dialog: two tabs, a scroll area with its content and a close button, plus the
 * row template the dialog is given for its list. Asset prefixes are registered first because the
 * row's badges and, later, its flags are loaded as sprites by path. The tabs share one
 * KSwitchLogic, which each tab's click handler calls with its own button. Activation comes last,
 * when the dialog's fields are set.
 */
#include "ui/rank/rank_dialogs.h"

#include "engine/core/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/rank/k_rank_card.h"
#include "ui/rank/k_switch_logic.h"
#include "ui/rank/ui_dialog_rank.h"

namespace {

using namespace dialogshell;

constexpr float kRowWidth = 1000.0f;
constexpr float kRowHeight = 100.0f;

// Describes one row; the widgets are wired to KRankCard here and get their contents from
// KRankCard::setData.
std::shared_ptr<engine::Template> rankRowTemplate() {
    return RegisteredTemplate("Prefabs/UI/RankRow", [](engine::GameObject& root) {
        if (engine::RectTransform* rt = engine::GetRectTransform(&root))
            rt->setSizeDelta({kRowWidth, kRowHeight});
        engine::Transform* tr = root.transform();
        auto* row = root.AddComponent<KRankCard>();
        row->img_place = MakeImage("Place", tr);
        row->img_place_badge = MakeImage("PlaceBadge", tr);
        row->img_flag = MakeImage("Flag", tr);
        row->img_level = MakeImage("Level", tr);
        row->img_data = MakeImage("Data", tr);
        row->txt_place = MakeText("PlaceText", tr);
        row->txt_lvl = MakeText("LevelText", tr);
        // The player's own name: shown as it stands.
        row->txt_name = MakeText("Name", tr);
        // Turns markup off for the nickname alone, since the row's other texts are put together by
        // setData itself.
        row->txt_name->supportRichText = false;
        row->txt_cup = MakeText("Cups", tr);
        row->btn_view = MakeButton("View", tr);
        // Badge sprites are loaded once into the template, so setData only has to choose one by
        // index.
        row->spFirst = engine::Resources::Load<engine::Sprite>("KGUI/Rank/First");
        row->spSecond = engine::Resources::Load<engine::Sprite>("KGUI/Rank/Second");
        row->spThird = engine::Resources::Load<engine::Sprite>("KGUI/Rank/Third");
        // Replaces KRankCard's default colours. setData gives color2 to even indexes, so the first
        // row is white and the second light grey.
        row->color1 = engine::Color(0.85f, 0.85f, 0.85f);
        row->color2 = engine::Color(1.0f, 1.0f, 1.0f);
    });
}

// Makes a button that doubles as a tab. The button's own image serves as the background, so
// setCurrent recolours the button itself.
KSwitchButton* makeTab(const char* name, engine::Transform* parent, KSwitchLogic* logic) {
    engine::Button* button = MakeButton(name, parent);
    auto* tab = button->gameObject()->AddComponent<KSwitchButton>();
    tab->background = button->gameObject()->GetComponent<engine::Image>();
    tab->text = MakeText("Text", button->transform());
    // The listener holds engine::Ref handles instead of raw pointers, so it can test the logic
    // before using it. An empty tab handle arrives in buttonPressed as null, which returns early.
    engine::Ref<KSwitchLogic> owner(logic);
    engine::Ref<KSwitchButton> self(tab);
    button->onClick.AddListener([owner, self] {
        if (KSwitchLogic* l = owner.get())
            l->buttonPressed(self.get());
    });
    return tab;
}

}  // namespace

void CreateRankScreens(engine::Transform* parent) {
    // The country flags and the place badges are sprites by their path.
    engine::Resources::RegisterNamedAssetPrefix(KRankCard::kFlagPath, "sprite");
    // Has to come before rankRowTemplate, whose builder loads the badge sprites from under this
    // prefix.
    engine::Resources::RegisterNamedAssetPrefix("KGUI/Rank/", "sprite");
    Shell shell = MakeShell("UIDialogRank", parent);
    engine::Transform* panel = shell.panel->transform();
    auto* logic = engine::CreateUIObject("Tabs", panel)->AddComponent<KSwitchLogic>();
    // logic is passed twice: its transform is the tab's parent, and the component itself receives
    // the clicks. Storing the result here is what lets buttonPressed recognise the tab.
    logic->worldRanking = makeTab("World", logic->transform(), logic);
    logic->localRanking = makeTab("Local", logic->transform(), logic);
    engine::GameObject* scroll = engine::CreateUIObject("Scroll", panel);
    engine::GameObject* content = engine::CreateUIObject("Content", scroll->transform());
    auto* dialog = shell.root->AddComponent<UIDialogRank>();
    dialog->Dialog = shell.panelImage;
    dialog->switchLogic = logic;
    dialog->go_rankPrefab = rankRowTemplate();
    // The dialog gets the scroll area and the content inside it as separate rects, both created
    // empty here.
    dialog->rtScrollview = engine::GetRectTransform(scroll);
    dialog->rtContent = engine::GetRectTransform(content);
    dialog->closeButton = MakeButton("Close", panel);
    // Switched on after all the fields above are filled, so the dialog does not wake with half of
    // them unset.
    shell.root->SetActive(true);
}
