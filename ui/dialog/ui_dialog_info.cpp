/*
 * Fills and drives the building info dialog. CreateInfoDialog builds the object tree and activates
 * it, which runs Awake: that registers the dialog in `instance`, attaches the button handlers and
 * deactivates the object again. Show then reaches the dialog through `instance`, and fill writes
 * the cached info into the widgets before opening it. The building passed to Show is remembered,
 * so the harvest button can later name it to the connection manager. One object serves all
 * openings, so fill has to reset what the previous building left behind.
 */
#include "ui/dialog/ui_dialog_info.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/core/number_format.h"
#include "engine/log.h"
#include "engine/ui/layout_group.h"
#include "ui/dialog/building_icon.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/row_widget_templates.h"

using dialogshell::SetActive;
using dialogshell::Write;

namespace {

// A positive f_nonrange is an inner limit and gives both numbers, "inner - outer"; at zero or
// below the outer range stands alone.
std::string rangeText(const Building& b) {
    if (b.f_nonrange > 0.0f)
        return engine::FormatGeneral(b.f_nonrange) + " - " + engine::FormatGeneral(b.f_range);
    return engine::FormatGeneral(b.f_range);
}

// Exact float comparison works here because 2 and 3 have exact float values. Another value, such
// as 1, gives an empty text, so the row shows no words.
std::string damageTypeText(float value) {
    if (value == 3.0f)
        return "Multi Target";
    if (value == 2.0f)
        return "Single Target";
    return {};
}

}  // namespace

void UIDialogInfo::Awake() {
    if (!instance)
        instance = this;
    dialogshell::OnClick(closeButton.get(), this, &UIDialogInfo::OnButtonOk);
    dialogshell::OnClick(collectButton.get(), this, &UIDialogInfo::KOnButtonHarvest);
    gameObject()->SetActive(false);
}

void UIDialogInfo::OnDestroy() {
    // A second dialog never took over `instance` in Awake, so destroying it must not unregister
    // the first.
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogInfo::Show(Building& b) {
    if (UIDialogInfo* dialog = instance.get())
        dialog->fill(b);
}

void UIDialogInfo::Hide() {
    if (UIDialogInfo* dialog = instance.get())
        dialog->_Hide();
}

void UIDialogInfo::fill(Building& b) {
    building = &b;
    const auto info = KPlayerData::fb_default.get();
    Write(textTitle, info ? info->Name.value_or("") : std::string());
    Write(textLevel, "Level " + std::to_string(info ? info->Lvl : 0));

    if (KProgressRoot* rows = ProgressRoot.get()) {
        rows->clearProgressList();
        if (info)
            for (const auto& stat : info->Infos) {
                const std::string name = stat.Name.value_or("");
                // "Range" ignores the stat's own value and takes its text from the building's
                // fields; "Damage Type" turns the number into words.
                if (name == "Range")
                    rows->AddProgress(name, 0.0f, 0.0f, stat.IconId, rangeText(b));
                else if (name == "Damage Type")
                    rows->AddProgress(name, damageTypeText(stat.Value), stat.IconId, true);
                else
                    rows->AddProgress(name, stat.Value, 0.0f, stat.IconId, "");
            }
    }

    const std::string desc = info ? info->Desc.value_or("") : std::string();
    // Hide all three first: the last opening may have been for the other kind of building, and the
    // branches below only switch things on.
    SetActive(textInfo, false);
    SetActive(prodTextInfo, false);
    SetActive(collectButton, false);
    if (KPlayerData::i_uidialoginfoProduction != 0) {
        SetActive(prodTextInfo, true);
        Write(prodTextInfo, desc);
        SetActive(collectButton, true);
        // A producer with nothing ready still shows its collect button, but greyed: a production
        // value of 0 fails the test, 1 passes.
        if (engine::Button* collect = collectButton.get())
            collect->setInteractable(KPlayerData::i_uidialoginfoProductionValue > 0);
    } else {
        SetActive(textInfo, true);
        Write(textInfo, desc);
    }

    SetSelectedBuildingIcon(imgIcon.get());
    engine::Log::info("Town: info of " + (info ? info->Name.value_or("") : std::string()) +
                      ", Level " + std::to_string(info ? info->Lvl : 0));
    ShowProcess();
}

void UIDialogInfo::OnButtonOk() {
    _Hide();
}

void UIDialogInfo::KOnButtonHarvest() {
    _Hide();
    if (BEGround* ground = BEGround::instance())
        ground->BuildingLandUnselect();
    // `building` was stored by fill and does not depend on the town's selection, so it still names
    // the shown building after the unselect above.
    Building* b = building.get();
    auto manager = KCommManager::instance.load();
    if (b && manager)
        manager->harvestProducts(b->s_UniqueID);
}

UIDialogInfo* CreateInfoDialog(engine::Transform* parent) {
    using namespace dialogshell;
    Shell shell = MakeShell("UIDialogInfo", parent);
    engine::Transform* panel = shell.panel->transform();
    auto* dialog = shell.root->AddComponent<UIDialogInfo>();
    // Assign the widgets before the activation at the end: Awake reads closeButton and
    // collectButton once to attach their handlers.
    dialog->Dialog = shell.panelImage;
    dialog->textTitle = MakeText("Title", panel);
    dialog->textLevel = MakeText("Level", panel);
    dialog->imgIcon = MakeImage("Icon", panel);
    dialog->textInfo = MakeText("Info", panel);
    dialog->prodTextInfo = MakeText("ProdInfo", panel);
    dialog->collectButton = MakeButton("Collect", panel);
    dialog->closeButton = MakeButton("Close", panel);
    engine::GameObject* list = engine::CreateUIObject("Progress", panel);
    list->AddComponent<engine::VerticalLayoutGroup>();
    auto* rows = list->AddComponent<KProgressRoot>();
    rows->go_Progress = dialogrows::ProgressRowTemplate();
    dialog->ProgressRoot = rows;
    shell.root->SetActive(true);  // wakes the dialog, which deactivates itself
    return dialog;
}
