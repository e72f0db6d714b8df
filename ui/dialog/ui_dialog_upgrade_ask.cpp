/*
 * Asks whether to upgrade a building and sends the request. Show hands the building to fill, which
 * compares the cached current info with the cached upgrade info to write the title, costs, stat
 * changes, and either the build time or the reason why building is not possible. OnButtonOk then
 * sends the upgrade if a worker is free, or opens the message box if not. requestSent_ links the
 * two: fill clears it, and OnButtonOk sets it so that one opening sends at most one request.
 * CreateUpgradeAskDialog builds the tree and wakes the dialog once, so that it registers itself.
 */
#include "ui/dialog/ui_dialog_upgrade_ask.h"

#include "base/building/building.h"
#include "base/worker/be_worker_manager.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/log.h"
#include "engine/ui/layout_group.h"
#include "ui/counters/be_number.h"
#include "ui/dialog/building_icon.h"
#include "ui/dialog/building_request.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/dialog/k_unlock.h"
#include "ui/dialog/row_widget_templates.h"
#include "ui/dialog/ui_dialog_message.h"

using dialogshell::SetActive;
using dialogshell::Write;

namespace {
// Bottom padding of the stat list while the unlock panel is shown, which keeps the rows clear of
// that panel.
constexpr int kUnlockRoom = 155;
}

void UIDialogUpgradeAsk::Awake() {
    if (!instance)
        instance = this;
    // The field holds the GameObject, not the Button, because fill shows and hides the whole
    // object; the Button is looked up here just to attach the handler.
    if (engine::GameObject* go = go_UpgradeButton.get())
        dialogshell::OnClick(go->GetComponent<engine::Button>(), this,
                             &UIDialogUpgradeAsk::OnButtonOk);
    // _Hide is a member of the base class, so the cast makes the object pointer and the member
    // pointer name the same class.
    dialogshell::OnClick(closeButton.get(), static_cast<UIDialogBase*>(this), &UIDialogBase::_Hide);
    gameObject()->SetActive(false);
}

void UIDialogUpgradeAsk::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogUpgradeAsk::Show(Building& b) {
    if (UIDialogUpgradeAsk* dialog = instance.get())
        dialog->fill(b);
}

void UIDialogUpgradeAsk::Hide() {
    if (UIDialogUpgradeAsk* dialog = instance.get())
        dialog->_Hide();
}

void UIDialogUpgradeAsk::fill(Building& b) {
    building = &b;
    // Arms the upgrade button again for this opening.
    requestSent_ = false;
    const auto current = KPlayerData::fb_default.get();
    const auto next = KPlayerData::fb_upgrade.get();
    const std::string name = current ? current->Name.value_or("") : std::string();
    // The dialog speaks of the level being bought: a building at level 3 gives 4, as in "Upgrade
    // ... to Level 4 ?". Without current info the count starts from 0 and gives 1.
    const int level = (current ? current->Lvl : 0) + 1;
    const bool isMax = next && next->IsMax;
    // True only when upgrade info exists, so the code below may read next->Time wherever canBuild
    // holds.
    const bool canBuild = next && next->CanBuild;
    const bool townHallBelowMax = b.ID == Building::CAPITOLIUM && !isMax;

    if (KShopPriceRoot* prices = PriceRoot.get()) {
        prices->clearPriceList();
        if (next)
            for (const auto& cost : next->Costs)
                prices->AddPrice(cost.ResourceType, cost.Value);
    }
    const std::string title = isMax
                                  ? name + " at Level " + std::to_string(level) + " (MAXED)"
                                  : "Upgrade " + name + " to Level " + std::to_string(level) + " ?";
    Write(textTitle, title);
    SetSelectedBuildingIcon(imgIcon.get());

    if (KProgressRoot* rows = ProgressRoot.get()) {
        rows->clearProgressList();
        if (auto* layout = rows->GetComponent<engine::VerticalLayoutGroup>()) {
            layout->childAlignment = engine::TextAnchor::MiddleCenter;
            // The layout keeps its padding between openings, so the value is put back to 0 when no
            // unlock panel is shown.
            layout->padding.bottom = townHallBelowMax ? kUnlockRoom : 0;
        }
        if (next)
            for (const auto& stat : next->Infos) {
                // Each row runs from the present value to the next one. A stat is matched by icon
                // and name together, and the first match wins: 100 now and 120 after the upgrade
                // gives a row from 100 to 120. A stat that the current level lacks starts from 0.
                float now = 0.0f;
                if (current)
                    for (const auto& have : current->Infos)
                        if (have.IconId == stat.IconId && have.Name == stat.Name) {
                            now = have.Value;
                            break;
                        }
                rows->AddProgress(stat.Name.value_or(""), now, stat.Value, stat.IconId, "");
            }
    }

    // The note and the upgrade controls exclude each other: canBuild shows the build time and the
    // button, otherwise the note gives the reason.
    SetActive(goNote, !canBuild);
    SetActive(go_UpgradePanel, canBuild);
    SetActive(go_UpgradeButton, canBuild);
    if (canBuild)
        Write(textBuildTime, BENumber::SecToString(next->Time));
    else
        Write(NoteInfo, next ? next->WhyCantBuild : std::string());
    engine::Log::info("Town: " + title + ", " +
                      (canBuild ? "build time " + BENumber::SecToString(next->Time)
                                : "cannot build: " + (next ? next->WhyCantBuild : std::string())));

    if (!townHallBelowMax) {
        SetActive(go_UnlockPanel, false);
    } else {
        SetActive(go_UnlockPanel, true);
        if (KUnlockRoot* unlocks = UnlockRoot.get()) {
            // The list still holds the rows of the last opening, so it is emptied before the new
            // ones are added.
            unlocks->clearPriceList();
            for (const auto& unlock : next->Unlocks)
                unlocks->AddUnlocks(unlock.Type, unlock.IconId, unlock.Value.value_or(""));
        }
    }
    ShowProcess();
}

void UIDialogUpgradeAsk::OnButtonOk() {
    // Sending does not close the dialog, so the button stays within reach; this check stops
    // further clicks from sending the upgrade again.
    if (requestSent_)
        return;
    UIDialogMessage::isModalShow = true;
    BEWorkerManager* workers = BEWorkerManager::instance.get();
    Building* b = building.get();
    if (workers && workers->WorkerAvailable()) {
        auto manager = KCommManager::instance.load();
        if (!b || !manager)
            return;
        // Set only once the building and the manager are known to exist, so a click that sent
        // nothing can be repeated.
        requestSent_ = true;
        // The first flag is false because this upgrade is paid with resources, not gems; the
        // second is true because the building is already placed.
        manager->startConstructionWithBuilding(PlacementOf(*b), false, true, KComm::eAO_BUILDING,
                                               "");
        return;
    }
    // Also reached when there is no worker manager at all. The box gets no sender and eBB_CLOSE,
    // so its button does nothing but close it.
    UIDialogMessage::Show("Workers are busy!", "Ok", std::string("Whoops"),
                          UIDialogMessage::eBB_CLOSE);
    _Hide();
}

UIDialogUpgradeAsk* CreateUpgradeAskDialog(engine::Transform* parent) {
    using namespace dialogshell;
    Shell shell = MakeShell("UIDialogUpgradeAsk", parent);
    engine::Transform* panel = shell.panel->transform();
    engine::GameObject* note = engine::CreateUIObject("Note", panel);
    engine::GameObject* upgradePanel = engine::CreateUIObject("UpgradePanel", panel);
    engine::Button* upgradeButton = MakeButton("UpgradeButton", panel);
    engine::GameObject* unlockPanel = engine::CreateUIObject("UnlockPanel", panel);
    auto* unlocks =
        engine::CreateUIObject("Unlocks", unlockPanel->transform())->AddComponent<KUnlockRoot>();
    unlocks->go_unlock = dialogrows::UnlockRowTemplate();
    auto* prices = engine::CreateUIObject("Prices", panel)->AddComponent<KShopPriceRoot>();
    prices->go_Price = dialogrows::PriceRowTemplate();
    engine::GameObject* list = engine::CreateUIObject("Progress", panel);
    // The layout group must sit on the same object as KProgressRoot: fill finds it with
    // GetComponent on the rows to set alignment and padding.
    list->AddComponent<engine::VerticalLayoutGroup>();
    auto* rows = list->AddComponent<KProgressRoot>();
    rows->go_Progress = dialogrows::ProgressRowTemplate();

    auto* dialog = shell.root->AddComponent<UIDialogUpgradeAsk>();
    dialog->Dialog = shell.panelImage;
    dialog->textTitle = MakeText("Title", panel);
    dialog->imgIcon = MakeImage("Icon", panel);
    dialog->goNote = note;
    // NoteInfo lies under the note and BuildTime under the upgrade panel, so fill hides each text
    // by switching off its parent. The upgrade button is a child of the main panel and is switched
    // on its own.
    dialog->NoteInfo = MakeText("NoteInfo", note->transform());
    dialog->go_UpgradePanel = upgradePanel;
    dialog->textBuildTime = MakeText("BuildTime", upgradePanel->transform());
    dialog->go_UpgradeButton = upgradeButton->gameObject();
    dialog->go_UnlockPanel = unlockPanel;
    dialog->UnlockRoot = unlocks;
    dialog->PriceRoot = prices;
    dialog->ProgressRoot = rows;
    // The close button and go_UpgradeButton must be set before the activation below, since Awake
    // attaches their handlers just once.
    dialog->closeButton = MakeButton("Close", panel);
    shell.root->SetActive(true);  // wakes the dialog, which deactivates itself
    return dialog;
}
