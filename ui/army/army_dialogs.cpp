/*
 * Builds six dialogs from three function templates, one each for list, info and upgrade, and each
 * template is used once with an army class and once with a skill class so both sides get the same
 * layout. A template makes a shell, adds the dialog component to its root, stores the widgets in
 * the component's fields and activates the root last. That order matters because Awake in the list
 * and info classes hooks click handlers to the buttons held in those fields. Cards and rows are
 * not made here; the dialogs only receive the templates they later instantiate from.
 */
#include "ui/army/army_dialogs.h"

#include "engine/core/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"
#include "ui/army/k_army_card.h"
#include "ui/army/ui_dialog_army_info.h"
#include "ui/army/ui_dialog_army_training.h"
#include "ui/army/ui_dialog_army_upgrade.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/dialog/row_widget_templates.h"

namespace {

using namespace dialogshell;

// The builder callback adds nothing, because cardgrid::Build gives each row its size, pivot and
// scale after instantiating it.
std::shared_ptr<engine::Template> armyRowTemplate() {
    return dialogshell::RegisteredTemplate("Prefabs/UI/CardRow", [](engine::GameObject&) {});
}

// Card has to offer the widget fields of KAttackerCard. Army and skill cards share this layout and
// differ in their component and in the path they are registered under.
template <class Card>
std::shared_ptr<engine::Template> armyCardTemplate(const char* path) {
    return dialogshell::RegisteredTemplate(path, [](engine::GameObject& root) {
        root.AddComponent<engine::Image>();
        engine::Transform* tr = root.transform();
        engine::Image* icon = MakeImage("Icon", tr);
        engine::Button* info = MakeButton("Info", tr);
        engine::Button* upgrade = MakeButton("Upgrade", tr);
        engine::GameObject* resource = engine::CreateUIObject("Resource", tr);
        // The price sits under Resource and the reason under Error, so KAttackerCard::setup can
        // swap one for the other by switching the two panels.
        engine::Text* value = MakeText("Value", resource->transform());
        engine::GameObject* error = engine::CreateUIObject("Error", tr);
        engine::Text* reason = MakeText("Text", error->transform());
        // Awake and setup reach the widgets through these fields and not by object name, so a
        // widget left out here would stay unfilled.
        auto* card = root.AddComponent<Card>();
        card->img_unitIcon = icon;
        card->btn_info = info;
        card->btn_upgrade = upgrade;
        card->go_resourcePanel = resource;
        card->txt_value = value;
        card->go_errorPanel = error;
        card->txt_error = reason;
    });
}

// Makes an empty stat container. Its rows come later, when the dialog calls AddProgress, which
// needs go_Progress as the template.
KProgressRoot* progressList(engine::Transform* panel) {
    auto* rows = engine::CreateUIObject("Progress", panel)->AddComponent<KProgressRoot>();
    rows->go_Progress = dialogrows::ProgressRowTemplate();
    return rows;
}

template <class List>
void makeList(const char* name, engine::Transform* parent,
              const std::shared_ptr<engine::Template>& card) {
    Shell shell = MakeShell(name, parent);
    engine::GameObject* content = engine::CreateUIObject("Content", shell.panel->transform());
    // The width is 4 * 339 = 1356, written out by hand from kCardsPerRow and kCardSize, so it has
    // to change together with them. Build keeps this width and replaces the height, which
    // therefore starts at 0.
    engine::GetRectTransform(content)->setSizeDelta({4 * 339.0f, 0.0f});
    auto* list = shell.root->AddComponent<List>();
    list->Dialog = shell.panelImage;
    list->rt_content = engine::GetRectTransform(content);
    list->rowTemplate = armyRowTemplate();
    list->cardTemplate = card;
    list->closeButton = MakeButton("Close", shell.panel->transform());
    shell.root->SetActive(true);
}

template <class Info>
void makeInfo(const char* name, engine::Transform* parent) {
    Shell shell = MakeShell(name, parent);
    engine::Transform* panel = shell.panel->transform();
    auto* info = shell.root->AddComponent<Info>();
    info->Dialog = shell.panelImage;
    info->txt_Title = MakeText("Title", panel);
    info->img_Portrait = MakeImage("Portrait", panel);
    info->ProgressRoot = progressList(panel);
    info->btn_back = MakeButton("Back", panel);
    info->closeButton = MakeButton("Close", panel);
    shell.root->SetActive(true);
}

// Like makeInfo, but with a price container, which has its own row template, and an upgrade
// button.
template <class Upgrade>
void makeUpgrade(const char* name, engine::Transform* parent) {
    Shell shell = MakeShell(name, parent);
    engine::Transform* panel = shell.panel->transform();
    auto* upgrade = shell.root->AddComponent<Upgrade>();
    upgrade->Dialog = shell.panelImage;
    upgrade->txt_Title = MakeText("Title", panel);
    upgrade->img_Portrait = MakeImage("Portrait", panel);
    upgrade->ProgressRoot = progressList(panel);
    auto* prices = engine::CreateUIObject("Prices", panel)->AddComponent<KShopPriceRoot>();
    prices->go_Price = dialogrows::PriceRowTemplate();
    upgrade->PriceRoot = prices;
    upgrade->btn_upgrade = MakeButton("Upgrade", panel);
    // The time text is a child of the upgrade button, so btn_upgrade must be assigned before this
    // line reads it.
    upgrade->txt_btnTime = MakeText("Time", upgrade->btn_upgrade->transform());
    upgrade->btn_back = MakeButton("Back", panel);
    upgrade->closeButton = MakeButton("Close", panel);
    shell.root->SetActive(true);
}

}  // namespace

// Must run before a list or info dialog can be shown, since their static Show does nothing until
// Awake has set the instance.
void CreateArmyDialogs(engine::Transform* parent) {
    makeList<UIDialogArmyTraining>("UIDialogArmyTraining", parent,
                                   armyCardTemplate<KArmyCard>("Prefabs/UI/ArmyCard"));
    makeList<UIDialogSkillTraining>("UIDialogSkillTraining", parent,
                                    armyCardTemplate<KSkillCard>("Prefabs/UI/SkillCard"));
    makeInfo<UIDialogArmyInfo>("UIDialogArmyInfo", parent);
    makeInfo<UIDialogSkillInfo>("UIDialogSkillInfo", parent);
    makeUpgrade<UIDialogArmyUpgrade>("UIDialogArmyUpgrade", parent);
    makeUpgrade<UIDialogSkillUpgrade>("UIDialogSkillUpgrade", parent);
}
