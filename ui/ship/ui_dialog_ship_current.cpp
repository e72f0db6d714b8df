/*
 * Shows the army aboard the selected airship and starts the follow-up requests. Opening passes the
 * army's data to a coroutine that fills the widgets at the end of the frame and stores the ids
 * that FillShip needs later. Fill and change both hide the dialog, look up the selected building
 * and send their request from a delayed coroutine.
 */
#include "ui/ship/ui_dialog_ship_current.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/ship/k_ship_unit.h"

namespace {
// Seconds between a button press and its request, shared by training and listing.
constexpr double kRequestDelay = 0.1;
}

void UIDialogShipCurrent::Awake() {
    if (!instance)
        instance = this;
    dialogshell::OnClick(fillShip.get(), this, &UIDialogShipCurrent::FillShip);
    dialogshell::OnClick(btn_change.get(), this, &UIDialogShipCurrent::ChangeArmy);
    dialogshell::OnClick(btn_back.get(), this, &UIDialogShipCurrent::BackToArmy);
    gameObject()->SetActive(false);
}

void UIDialogShipCurrent::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogShipCurrent::Show(int id, const std::string& uniqueID, int quantity) {
    if (UIDialogShipCurrent* d = instance.get())
        d->open(id, uniqueID, quantity);
}

void UIDialogShipCurrent::Hide() {
    if (UIDialogShipCurrent* d = instance.get())
        d->_Hide();
}

// The unique id is taken by value and moved on because the coroutine resumes after this call has
// returned, when a reference to the caller's string could be dangling.
void UIDialogShipCurrent::open(int id, std::string uniqueID, int quantity) {
    ShowProcess();
    StartCoroutine(fillAtEndOfFrame(id, std::move(uniqueID), quantity));
}

engine::Routine UIDialogShipCurrent::fillAtEndOfFrame(int id, std::string uniqueID, int quantity) {
    co_await engine::wait::endOfFrame();
    i_ID = id;
    s_currentUnitUniqueID = uniqueID;
    if (engine::Image* portrait = img_Portrait.get())
        portrait->sprite =
            engine::Resources::Load<engine::Sprite>("KGUI/ArmyTraining/Full/" + std::to_string(id));
    if (KShipUnitRoot* units = unitRoot.get())
        units->AddUnit(id, quantity);
    const auto ship = KPlayerData::fa_shipObject.get();
    // Full means exactly at the maximum: 20 of 20 turns the fill button off, 15 of 20 leaves it
    // on. Without a cached ship record the maximum is unknown and the button stays on.
    const bool full = ship && quantity == ship->MaxCount;
    if (engine::Button* fill = fillShip.get())
        fill->setInteractable(!full);
    engine::Log::info("Town: ship's army " + std::to_string(id) + ", " + std::to_string(quantity) +
                      " units" + (full ? ", the ship is full" : ", room to fill"));
}

void UIDialogShipCurrent::FillShip() {
    _Hide();
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0f);
    // The building is looked up at the moment of the press, not when the dialog opened. If none is
    // selected, the dialog has closed and nothing is requested.
    Building* ship = BEGround::buildingSelected.building.get();
    if (!ship)
        return;
    ship->i_attackerIconID = i_ID;
    ship->s_unitUniqeID = s_currentUnitUniqueID;
    // Army id and ship id are handed over as copies, so selecting another building during the
    // delay doesn't redirect the training.
    StartCoroutine(trainRoutine(i_ID, ship->s_UniqueID));
}

void UIDialogShipCurrent::ChangeArmy() {
    _Hide();
    // Unlike filling, this leaves the building's army ids alone; they change only once an army is
    // picked.
    Building* ship = BEGround::buildingSelected.building.get();
    if (ship)
        StartCoroutine(listRoutine(ship->s_UniqueID));
}

void UIDialogShipCurrent::BackToArmy() {
    _Hide();
}

// The manager is fetched after the delay rather than before it, so the request is dropped if there
// is none by then.
engine::Routine UIDialogShipCurrent::trainRoutine(int id, std::string shipUniqueId) {
    co_await engine::wait::seconds(kRequestDelay);
    if (auto manager = KCommManager::instance.load())
        manager->startTraining(id, shipUniqueId, false);
}

engine::Routine UIDialogShipCurrent::listRoutine(std::string shipUniqueId) {
    co_await engine::wait::seconds(kRequestDelay);
    if (auto manager = KCommManager::instance.load())
        manager->getListOfArmiesRequest(shipUniqueId);
}
