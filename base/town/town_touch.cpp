/*
 * Turns the camera rig's touch callbacks into actions on the building grid. Touch down stores the
 * building it hit in MouseClickedBuilding, and later callbacks weigh that against
 * BEGround::buildingSelected: a tap selects or collects, while a drag moves a building only if the
 * finger went down on the one already selected. OnDragStart takes panning away from the camera and
 * sets dragging_; OnDragEnd, or settleBlockedDrag in its place, gives it back. LongPressed keeps a
 * tap from acting after a long press or a drag.
 */
#include "base/town/town_touch.h"

#include <string>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "base/worker/be_worker_manager.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/services/be_tween.h"
#include "client/sound/k_audio_manager.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/event_system.h"
#include "ui/command/ui_command.h"
#include "ui/dialog/building_request.h"
#include "ui/dialog/ui_dialog_message.h"
#include "ui/overlay/ui_info.h"

namespace {

// How far the grid shows while a building is dragged, and how fast it fades.
constexpr float kGridShown = 0.3f;
constexpr float kGridFade = 0.1f;
constexpr float kMoveSoundVolume = 0.8f;

// The airship and the dragon lair stand where they stand: selectable, never dragged.
bool neverDragged(const Building& building) {
    return Building::IsFixedPlace(building.ID);
}

// A building without bt counts as no decoration, so OnDrag may move it.
bool isDeco(const Building& building) {
    return building.bt && building.bt->Category == TargetType::Deco;
}

bool collectShown(const Building& building) {
    const UIInfo* info = building.uiInfo.get();
    return info && info->groupCollect && info->groupCollect->gameObject()->activeSelf();
}

// The casts drop any fraction: a tilePos of 12.0 and 7.0 reads "(12, 7)" in the log.
std::string tileText(const Building& building) {
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on "(" + std::to_string(...).
    std::string text = "(";
    text += std::to_string(static_cast<int>(building.tilePos.x));
    text += ", ";
    text += std::to_string(static_cast<int>(building.tilePos.y));
    text += ")";
    return text;
}

}  // namespace

bool TownTouch::IsPointerOverUI() {
    const engine::EventSystem* events = engine::EventSystem::current();
    if (!events)
        return false;
    if (events->IsPointerOverGameObject())
        return true;
    // A finger that began earlier is passed over: sliding onto a control after the start does not
    // count in this loop.
    for (const engine::Touch& touch : engine::Input::touches())
        if (touch.phase == engine::TouchPhase::Began &&
            events->IsPointerOverGameObject(touch.fingerId))
            return true;
    return false;
}

bool TownTouch::DeleteUnsentBuilding() {
    Building* building = selected();
    BEGround* ground = BEGround::instance();
    // Checked before the command bar is touched, so a false return leaves both the selection and
    // the bar as they were.
    if (!building || !ground || building->Level != 0 || building->InUpgrading())
        return false;
    UICommand::Hide();
    ground->BuildingDelete(BEGround::buildingSelected);
    return true;
}

bool TownTouch::waitingOrTutorial() {
    if (KPlayerData::b_needTutorial)
        return true;
    const KServerPanel* panel = KServerPanel::instance.get();
    return panel &&
           (panel->overlayShown() || panel->connectionState() == KServerPanel::eCS_DATASEND);
}

bool TownTouch::touchBlocked() {
    return waitingOrTutorial() || engine::Input::touchCount() > 1 || IsPointerOverUI();
}

bool TownTouch::modalShown() {
    return UIDialogMessage::isModalShow;
}

Building* TownTouch::selected() {
    return BEGround::buildingSelected.building.get();
}

// The first hit decides: an object without the "Building" tag standing in front of a building
// hides it from the touch.
Building* TownTouch::buildingHit(const engine::Ray& ray) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit))
        return nullptr;
    engine::GameObject* go = hit.gameObject();
    if (!go || !go->CompareTag("Building"))
        return nullptr;
    return BEGround::BuildingFromObject(go);
}

bool TownTouch::uiHit(const engine::Ray& ray) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit))
        return false;
    const engine::GameObject* go = hit.gameObject();
    return go && go->CompareTag("UI");
}

void TownTouch::OnTouchDown(const engine::Ray& ray) {
    if (touchBlocked())
        return;
    LongPressed = false;
    // Null when the ray meets no building. OnDragStart then finds no match with the selection and
    // leaves the camera free to pan.
    MouseClickedBuilding = buildingHit(ray);
}

void TownTouch::OnTouchUp(const engine::Ray& /*ray*/) {}

void TownTouch::OnTouch(const engine::Ray& ray) {
    if (touchBlocked() || LongPressed)
        return;
    if (uiHit(ray))
        return;
    BEGround* ground = BEGround::instance();
    if (!ground)
        return;
    Building* current = selected();
    // Comes before the hit test, so a tap on empty ground also ends the selection. A building that
    // has not landed once stays selected, since it has no place of its own on the grid yet.
    if (current && current != MouseClickedBuilding.get() && current->OnceLanded)
        ground->BuildingLandUnselect(gameObject());
    Building* building = buildingHit(ray);
    if (!building)
        return;
    // The collect button takes the tap for itself: the building is not selected as well.
    if (collectShown(*building)) {
        building->uiInfo->OnButtonCollect();
        return;
    }
    selectUnlessHarvesting(*building);
}

void TownTouch::selectUnlessHarvesting(Building& building) {
    BEGround* ground = BEGround::instance();
    if (!ground)
        return;
    const BEGround::sBuilding entry = ground->GetsBuilding(&building);
    // A collectable building has just sent its harvest request instead.
    if (building.HasCompletedWork())
        return;
    ground->BuildingSelect(entry);
}

void TownTouch::OnLongPress(const engine::Ray& ray) {
    if (waitingOrTutorial())
        return;
    LongPressed = true;
    // An existing selection stays. LongPressed is already set by now, so the release does not
    // count as a tap even when nothing gets selected here.
    if (selected())
        return;
    if (Building* building = buildingHit(ray))
        selectUnlessHarvesting(*building);
}

void TownTouch::OnDragStart(const engine::Ray& /*ray*/) {
    if (waitingOrTutorial())
        return;
    // Set before the checks below, so a drag that merely pans the camera also keeps the following
    // tap from selecting something.
    LongPressed = true;
    Building* building = selected();
    if (modalShown() || !building || MouseClickedBuilding.get() != building ||
        neverDragged(*building))
        return;
    // With panning and glide left on, the camera would move under the finger together with the
    // building. dragging_ records that they must be given back.
    cameraFollowsFinger(false);
    dragging_ = true;
    // Where it last landed (a building left lifted by an earlier drop keeps that place there).
    dragFrom_ = building->Landed ? building->tilePos : building->tilePosOld;
    engine::Log::info("Town: dragging " + building->s_UniqueID + " from tile " +
                      tileText(*building));
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUILDING_MOVE, kMoveSoundVolume);
    fadeGrid(0.0f, kGridShown);
}

void TownTouch::OnDrag(const engine::Ray& ray) {
    if (waitingOrTutorial() || modalShown())
        return;
    Building* building = selected();
    // Decorations pass OnDragStart but stop here, so their tile stays the same and OnDragEnd finds
    // no move to send.
    if (!building || MouseClickedBuilding.get() != building || isDeco(*building) ||
        neverDragged(*building))
        return;
    BEGround* ground = BEGround::instance();
    if (!ground)
        return;
    building->CheckLandable();
    float enter = 0.0f;
    // enter receives the distance along the ray to the ground plane, and GetPoint turns it into
    // the spot under the finger. A ray that misses the plane leaves the building where it is for
    // this step.
    if (!ground->xzPlane.Raycast(ray, enter))
        return;
    building->Move(ray.GetPoint(enter), true);
    // Follows the Move, so that the workers are adjusted to the building's new place and not to
    // the one before.
    if (BEWorkerManager* workers = BEWorkerManager::instance.get())
        workers->AdjustWorkerToBuilding();
}

void TownTouch::OnDragEnd(const engine::Ray& /*ray*/) {
    if (waitingOrTutorial() || modalShown()) {
        settleBlockedDrag();
        return;
    }
    Building* building = selected();
    if (!building) {
        // The selection went while the drag ran: the camera still gets its panning back.
        if (dragging_)
            cameraFollowsFinger(true);
        dragging_ = false;
        MouseClickedBuilding.reset();
        return;
    }
    if (neverDragged(*building)) {
        // OnDragStart turns such a building away before it holds the camera or shows the grid, so
        // the fade merely keeps the grid at zero.
        fadeGrid(0.0f, 0.0f);
        return;
    }
    cameraFollowsFinger(true);
    dragging_ = false;
    if (MouseClickedBuilding.get() == building) {
        fadeGrid(kGridShown, 0.0f);
        // When either condition fails the building stays lifted and selected. The next drag then
        // takes tilePosOld as its starting place, so a later drop is still compared with the last
        // landed tile.
        if (building->Landable && building->OnceLanded) {
            if (BEGround* ground = BEGround::instance())
                ground->BuildingLand();
            // Back on the place it last landed on (or never moved, as a decoration): nothing
            // to tell.
            const bool moved = building->Landed && building->tilePos != dragFrom_;
            // moved is worked out after BuildingLand, so a building that did not land sends
            // nothing. With dragFrom_ at (5, 5), a landing on (8, 8) is sent and one back on (5,
            // 5) is not, even if an earlier drop left the building lifted at (6, 6).
            if (auto manager = KCommManager::instance.load(); manager && moved) {
                engine::Log::info("Town: " + building->s_UniqueID + " moved to tile " +
                                  tileText(*building));
                manager->changePosition(PlacementOf(*building));
            }
        }
    }
    // Forgets the touched building, so another drag needs a new touch down on the selected one.
    MouseClickedBuilding.reset();
}

void TownTouch::settleBlockedDrag() {
    // No drag of a building is open, so there is neither a camera hold nor a shown grid to undo.
    if (!dragging_)
        return;
    dragging_ = false;
    cameraFollowsFinger(true);
    fadeGrid(kGridShown, 0.0f);
    // Taken before the reset below clears the reference. It can differ from the current selection,
    // which may have changed during the drag.
    Building* building = MouseClickedBuilding.get();
    MouseClickedBuilding.reset();
    // A landed building needs no return, and one that has not landed once has no earlier place to
    // return to.
    if (!building || building->Landed || !building->OnceLanded)
        return;
    // Back where it last landed: that is where the server has it.
    building->Move(static_cast<int>(building->tilePosOld.x),
                   static_cast<int>(building->tilePosOld.y));
    building->Land(true, true);
    engine::Log::info("Town: " + building->s_UniqueID + " back at tile " + tileText(*building) +
                      ", the move was not sent");
}

void TownTouch::OnMouseWheel(float /*value*/) {}

void TownTouch::fadeGrid(float from, float to) {
    if (BEGround* ground = BEGround::instance())
        BETween::alpha(ground->gameObject(), kGridFade, from, to);
}

void TownTouch::cameraFollowsFinger(bool follows) {
    if (BECameraRTS* rig = BECameraRTS::instance.get()) {
        rig->camPanningUse = follows;
        rig->InertiaUse = follows;
    }
}
