/*
 * Fills one army card and turns its two buttons into server requests. SetupShipCard ties the card
 * to an army by creating a CardReply for its unique id and subscribing that reply to both info
 * events. A button press records its kind in ebp_pressed, and Update polls the reply, closes the
 * list and opens the info dialog if info was the last button pressed. SetupShipCard has to run
 * before answers can have an effect, since without a reply Update does nothing.
 */
#include "ui/ship/k_ship_card.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/army/card_reply.h"
#include "ui/counters/be_number.h"
#include "ui/counters/k_resources.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/ship/ui_dialog_ship.h"
#include "ui/ship/ui_dialog_ship_info.h"

using dialogshell::SetActive;
using dialogshell::Write;

void KShipCard::Awake() {
    dialogshell::OnClick(btn_info.get(), this, &KShipCard::InfoBtnPressed);
    dialogshell::OnClick(btn_upgrade.get(), this, &KShipCard::UpgradeBtnPressed);
}

void KShipCard::OnDestroy() {
    events_.clear();
}

void KShipCard::SetupShipCard(const Army& army) {
    s_UniqueID = army.UniqueId.value_or("");
    i_ID = army.Id;
    // The old handlers are dropped before reply_ is replaced, so a card that is set up again no
    // longer listens for its previous army.
    events_.clear();
    reply_ = std::make_shared<CardReply>(s_UniqueID);
    events_ += KComm::KEventGetDefaultArmyInfo.subscribe(
        KComm::KGetDefaultAttackerInfo::bind<&CardReply::InfoArrived>(reply_));
    events_ += KComm::KEventGetUpgradeArmyInfo.subscribe(
        KComm::KGetUpgradeAttackerInfo::bind<&CardReply::InfoArrived>(reply_));

    const std::string id = std::to_string(i_ID);
    if (army.CanChoose) {
        SetActive(go_errorPanel, false);
        SetActive(go_resourcePanel, true);
        if (engine::Image* icon = img_unitIcon.get())
            icon->sprite =
                engine::Resources::Load<engine::Sprite>("KGUI/ArmyTraining/Portrait/" + id);
        const auto* training = army.Training.get();
        // Without a training record the cost is null as well, so time, clock, price and resource
        // icon are all hidden. With a record but no cost, only the price and its icon are.
        const auto* cost = training ? training->Cost.get() : nullptr;
        SetActive(txt_timeValue, training != nullptr);
        SetActive(go_clock, training != nullptr);
        if (training)
            Write(txt_timeValue, BENumber::SecToString(training->Time));
        SetActive(txt_resValue, cost != nullptr);
        SetActive(img_resType, cost != nullptr);
        if (cost) {
            Write(txt_resValue, std::to_string(cost->Value));
            if (engine::Image* type = img_resType.get())
                type->sprite = engine::Resources::Load<engine::Sprite>(
                    "Icons/UI/" + KResources::getResrourceNameByType(cost->ResourceType));
        }
    } else {
        // An army that can't be chosen swaps the price panel for the error panel, uses the
        // portrait from the "black" folder and loses its train button. A missing reason leaves the
        // error text empty.
        SetActive(go_errorPanel, true);
        SetActive(go_resourcePanel, false);
        SetActive(go_clock, false);
        if (engine::Image* icon = img_unitIcon.get())
            icon->sprite =
                engine::Resources::Load<engine::Sprite>("KGUI/ArmyTraining/Portrait/black/" + id);
        SetActive(btn_upgrade, false);
        Write(txt_errorValue, army.WhyCantChoose.value_or(""));
    }
}

// Passes an id to the same reply object the event handlers use; before SetupShipCard it has no
// effect.
void KShipCard::InfoArrived(const std::string& uniqueID) {
    if (reply_)
        reply_->InfoArrived(uniqueID);
}

void KShipCard::InfoBtnPressed() {
    if (KPlayerData::b_needTutorial)
        return;
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0f);
    // Set before the request goes out, so that Update finds the right kind when the answer is
    // taken.
    ebp_pressed = KArmyCard::eBP_INFO;
    if (auto manager = KCommManager::instance.load())
        manager->getDefaultAttackerInfoRequest(s_UniqueID, KComm::eAO_ARMY);
}

void KShipCard::UpgradeBtnPressed() {
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0f);
    UIDialogShip::Hide();
    ebp_pressed = KArmyCard::eBP_UPGRADE;
    Building* ship = BEGround::buildingSelected.building.get();
    if (ship) {
        // The building gets the army's icon id and unique id right away, without waiting for the
        // server to confirm the training. With no building selected nothing is sent, though the
        // list still closes.
        ship->i_attackerIconID = i_ID;
        ship->s_unitUniqeID = s_UniqueID;
        if (auto manager = KCommManager::instance.load())
            manager->startTraining(i_ID, ship->s_UniqueID, false);
    }
    // Marks the reply as arrived by hand, with no server answer involved. When Update takes it,
    // ebp_pressed is eBP_UPGRADE, so the list is hidden and no info dialog opens.
    if (reply_)
        reply_->arrived = true;
}

void KShipCard::Update() {
    if (!reply_ || !reply_->take())
        return;
    UIDialogShip::Hide();
    if (ebp_pressed == KArmyCard::eBP_INFO)
        UIDialogShipInfo::Show(i_ID);
}
