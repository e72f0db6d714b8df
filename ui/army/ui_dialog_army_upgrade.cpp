/*
 * Fills the upgrade dialog of army units and skills and sends the upgrade request. The static Show
 * of either dialog calls fill on its registered instance; fill stores the object's two ids and
 * rebuilds the stats, prices, time and title. UpgradePressed later pairs those stored ids with
 * whichever building is selected at that moment. The two subclasses differ in the AttackerSide
 * they pass to the base and in their own instance pointer, so Show and Hide do nothing before an
 * Awake has registered one.
 */
#include "ui/army/ui_dialog_army_upgrade.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/army/attacker_side.h"
#include "ui/counters/be_number.h"
#include "ui/dialog/building_request.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/k_shop_price.h"

void KAttackerUpgradeDialog::Awake() {
    dialogshell::OnClick(btn_upgrade.get(), this, &KAttackerUpgradeDialog::UpgradePressed);
    dialogshell::OnClick(btn_back.get(), this, &KAttackerUpgradeDialog::back);
    dialogshell::OnClick(closeButton.get(), static_cast<UIDialogBase*>(this), &UIDialogBase::_Hide);
    gameObject()->SetActive(false);
}

void KAttackerUpgradeDialog::fill(int id, const std::string& uniqueId) {
    i_ID = id;
    s_UniqueID = uniqueId;
    if (engine::Image* portrait = img_Portrait.get())
        portrait->sprite =
            engine::Resources::Load<engine::Sprite>(side_.upgradePortrait + std::to_string(id));
    // Read once, so stats, prices, time and title all come from the same upgrade info. When there
    // is none, both lists end up empty, the time is that of 0 seconds and the title is blank.
    const auto next = KPlayerData::fa_upgrade.get();
    if (KProgressRoot* rows = ProgressRoot.get()) {
        // Rows are cleared even without new info, otherwise the stats of the object shown before
        // would remain.
        rows->clearProgressList();
        if (next)
            for (const auto& stat : next->Infos)
                rows->AddProgress(stat.Name.value_or(""), stat.Value.value_or(""), stat.IconId,
                                  true);
    }
    if (KShopPriceRoot* prices = PriceRoot.get()) {
        prices->clearPriceList();
        if (next)
            for (const auto& cost : next->Costs)
                prices->AddPrice(cost.ResourceType, cost.Value);
    }
    dialogshell::Write(txt_btnTime, BENumber::SecToString(next ? next->Time : 0));
    // Lvl is printed as it is, with nothing added: a Name of "Tank" and a Lvl of 3 give "Upgrade
    // Tank to Level 3?".
    dialogshell::Write(txt_Title, next ? "Upgrade " + next->Name.value_or("") + " to Level " +
                                             std::to_string(next->Lvl) + "?"
                                       : std::string());
    ShowProcess();
}

void KAttackerUpgradeDialog::back() {
    _Hide();
    side_.showList();
}

void KAttackerUpgradeDialog::UpgradePressed() {
    _Hide();
    // The selection is read at the press, not when the dialog was filled. The dialog is already
    // hidden by then, so without a building the press just closes it and logs.
    Building* selected = BEGround::buildingSelected.building.get();
    if (!selected) {
        engine::Log::info("upgrade: no building selected");
        return;
    }
    selected->i_attackerIconID = i_ID;
    // The building supplies the placement, while the side's objectType and s_UniqueID tell which
    // object is to be upgraded.
    if (auto manager = KCommManager::instance.load())
        manager->startConstructionWithBuilding(PlacementOf(*selected), false, false,
                                               side_.objectType, s_UniqueID);
}

UIDialogArmyUpgrade::UIDialogArmyUpgrade() : KAttackerUpgradeDialog(AttackerSide::Army()) {}
UIDialogSkillUpgrade::UIDialogSkillUpgrade() : KAttackerUpgradeDialog(AttackerSide::Skill()) {}

void UIDialogArmyUpgrade::Awake() {
    // The first dialog to wake stays registered; a later one still wires its buttons but is not
    // reached through Show or Hide.
    if (!instance)
        instance = this;
    KAttackerUpgradeDialog::Awake();
}
void UIDialogArmyUpgrade::OnDestroy() {
    // Only the registered dialog clears the pointer, so destroying a second one leaves the first
    // reachable.
    if (instance.get() == this)
        instance = nullptr;
}
void UIDialogArmyUpgrade::Show(int id, const std::string& uniqueId) {
    if (UIDialogArmyUpgrade* d = instance.get())
        d->fill(id, uniqueId);
}
void UIDialogArmyUpgrade::Hide() {
    if (UIDialogArmyUpgrade* d = instance.get())
        d->_Hide();
}

void UIDialogSkillUpgrade::Awake() {
    if (!instance)
        instance = this;
    KAttackerUpgradeDialog::Awake();
}
void UIDialogSkillUpgrade::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}
void UIDialogSkillUpgrade::Show(int id, const std::string& uniqueId) {
    if (UIDialogSkillUpgrade* d = instance.get())
        d->fill(id, uniqueId);
}
void UIDialogSkillUpgrade::Hide() {
    if (UIDialogSkillUpgrade* d = instance.get())
        d->_Hide();
}
