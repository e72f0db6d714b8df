/*
 * Takes a card from its data to the dialog it opens. setup fills the widgets and subscribes a
 * CardReply to both answer events; a button press records the choice and sends the request. The
 * answer marks the reply on the receive thread, and Update picks the mark up on the main thread,
 * hides the list and opens the chosen dialog. setup has to come first, since it stores the unique
 * id that requests and answers are matched by.
 */
#include "ui/army/k_army_card.h"

#include "client/comm/kcomm_manager.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/army/attacker_side.h"
#include "ui/army/card_reply.h"
#include "ui/dialog/dialog_shell.h"

using dialogshell::SetActive;
using dialogshell::Write;

KArmyCard::KArmyCard() : KAttackerCard(AttackerSide::Army()) {}
KSkillCard::KSkillCard() : KAttackerCard(AttackerSide::Skill()) {}

void KAttackerCard::Awake() {
    dialogshell::OnClick(btn_info.get(), this, &KAttackerCard::InfoBtnPressed);
    dialogshell::OnClick(btn_upgrade.get(), this, &KAttackerCard::UpgradeBtnPressed);
}

void KAttackerCard::OnDestroy() {
    events_.clear();
}

void KAttackerCard::setup(const Object& object) {
    s_UniqueID = object.UniqueId.value_or("");
    i_ID = object.ID;
    canUpgrade = object.CanUpgrade;
    // The answers for this card's id, from now until the card goes.
    events_.clear();
    // A fresh reply for each setup, because its id is const; a mark left for the previous object
    // goes with the old one. The handlers are bound to this reply and not to the card, so the
    // receive thread touches no widget.
    reply_ = std::make_shared<CardReply>(s_UniqueID);
    // Both events set the same mark, so it does not tell which answer came; ebp_pressed decides
    // that in Update.
    events_ += side_.defaultInfoEvent->subscribe(
        KComm::KGetDefaultAttackerInfo::bind<&CardReply::InfoArrived>(reply_));
    events_ += side_.upgradeInfoEvent->subscribe(
        KComm::KGetUpgradeAttackerInfo::bind<&CardReply::InfoArrived>(reply_));

    // The id is the file name: on the army side, ID 7 loads "KGUI/ArmyTraining/Portrait/7", or
    // "KGUI/ArmyTraining/Portrait/black/7" when greyed.
    const std::string id = std::to_string(i_ID);
    if (object.CanUpgrade) {
        SetActive(go_errorPanel, false);
        SetActive(go_resourcePanel, true);
        if (engine::Image* icon = img_unitIcon.get())
            icon->sprite = engine::Resources::Load<engine::Sprite>(side_.listPortrait + id);
        // Only the first price is shown. The check is needed because front() on an empty list is
        // undefined.
        if (object.UpgradePrice.empty()) {
            SetActive(txt_value, false);
        } else {
            SetActive(txt_value, true);
            Write(txt_value, std::to_string(object.UpgradePrice.front().Value));
        }
    } else {
        SetActive(go_errorPanel, true);
        SetActive(go_resourcePanel, false);
        if (engine::Image* icon = img_unitIcon.get())
            icon->sprite = engine::Resources::Load<engine::Sprite>(side_.greyPortrait + id);
        SetActive(btn_upgrade, false);
        Write(txt_error, object.WhyCantUpgrade.value_or(""));
    }
}

void KAttackerCard::InfoArrived(const std::string& uniqueID) {
    if (reply_)
        reply_->InfoArrived(uniqueID);
}

void KAttackerCard::InfoBtnPressed() {
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0f);
    ebp_pressed = eBP_INFO;
    // Without a manager the press is recorded but no request goes out.
    if (auto manager = KCommManager::instance.load())
        manager->getDefaultAttackerInfoRequest(s_UniqueID, side_.objectType);
}

void KAttackerCard::UpgradeBtnPressed() {
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0f);
    ebp_pressed = eBP_UPGRADE;
    // Only the skill side sets this flag; an army card sends the request whatever canUpgrade says.
    if (side_.upgradeOnlyWhenUpgradable && !canUpgrade)
        return;
    if (auto manager = KCommManager::instance.load())
        manager->getUpgradeAttackerInfoRequest(s_UniqueID, side_.objectType);
}

void KAttackerCard::Update() {
    // take() also clears the mark, so one answer opens one dialog.
    if (!reply_ || !reply_->take())
        return;
    side_.hideList();
    if (ebp_pressed == eBP_INFO)
        side_.showInfo(i_ID);
    else
        side_.showUpgrade(i_ID, s_UniqueID);
}
