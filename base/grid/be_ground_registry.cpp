// BEGround: the registry of placed buildings (selection, deletion, queries, the cancelled
// construction handed over from the receive thread, wall pieces).
#include <algorithm>
#include <cmath>
#include <string>

#include "base/building/building_seams.h"
#include "base/grid/be_ground.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "client/scene/scene_base.h"
#include "client/services/be_tween.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log.h"

namespace {

// A local static is made on first use, so it does not depend on the order in which files
// initialise their globals.
engine::Ref<BEGround>& instanceSlot() {
    static engine::Ref<BEGround> slot;
    return slot;
}

}  // namespace

// Shared by all grids, which is why OnDestroy clears it only when the selected building stands on
// the grid being destroyed.
BEGround::sBuilding BEGround::buildingSelected;

BEGround::BEGround() : BEGround(GroundSettingsFor(CurrentScene::Type())) {}

BEGround::BEGround(GroundSettings settings) : settings_(settings) {
    settings_.Check();
}

BEGround::~BEGround() = default;

BEGround* BEGround::instance() {
    return instanceSlot().get();
}

SceneBase* BEGround::scene() {
    return CurrentScene::Get();
}

SceneType BEGround::sceneType() const {
    return CurrentScene::Type();
}

// The order matters: the settings give the grid's size, buildGrid uses it, and only then is the
// grid published and connected to outside events.
void BEGround::Awake() {
    GridSize =
        glm::vec2(static_cast<float>(settings_.GridSizeX), static_cast<float>(settings_.GridSizeZ));
    WorkerCanPassWall = settings_.WorkerCanPassWall;
    buildGrid();
    if (!instanceSlot())
        instanceSlot() = this;
    AddAllEvents();
    // The production milestone reaches the grid on the main thread: the first building with
    // the unique id can be harvested.
    engine::Ref<BEGround> self(this);
    // The handler holds an engine reference and tests it on each call, instead of relying on a raw
    // pointer to the grid. The token is kept for OnDestroy, which hands it to clearIf to take this
    // handler out.
    milestoneToken_ = GridHook::productionMilestone.install(
        [self](const std::string& uniqueId, bool storageFull) {
            BEGround* grid = self.get();
            if (!grid)
                return;
            for (const sBuilding& entry : grid->Buildings)
                if (entry.building && entry.building->s_UniqueID == uniqueId) {
                    entry.building->Collectable = true;
                    entry.building->isStorageFull = storageFull;
                    return;
                }
        });
}

// Ends the grid's outside connections first, then gives up the shared slot and selection, each
// only if it belongs to this grid.
void BEGround::OnDestroy() {
    abortSubscription_.disconnect();
    GridHook::productionMilestone.clearIf(milestoneToken_);
    milestoneToken_ = nullptr;
    if (instanceSlot() == this)
        instanceSlot().reset();
    if (buildingSelected.building && buildingSelected.building->ground() == this)
        buildingSelected = sBuilding{};
}

// The handler captures the hand-off weakly and never the grid, since it runs on the receive
// thread. Once the grid has gone the lock fails and the message is dropped. The flag and both
// values are written under the mutex that FixedUpdate takes.
void BEGround::AddAllEvents() {
    // One subscription however often this runs: the one from before a reconnect ends here.
    std::weak_ptr<AbortHandOff> handOff = abort_;
    abortSubscription_ = KComm::KEventAbortConstruction.subscribe(
        [handOff](const std::string& uniqueId, Refunds refunds) {
            engine::Log::info("BEGround: construction aborted " + uniqueId);
            if (auto target = handOff.lock()) {
                std::lock_guard lock(target->mutex);
                target->s_uniqueID = uniqueId;
                target->l_refunds = std::move(refunds);
                target->b_canAbort = true;
            }
        });
}

// Copies the hand-off under the lock and starts the routine after releasing it, so the receive
// thread waits no longer than the copy takes. Clearing the flag makes each hand-off run once.
void BEGround::FixedUpdate() {
    std::string uniqueId;
    Refunds refunds;
    {
        std::lock_guard lock(abort_->mutex);
        if (!abort_->b_canAbort)
            return;
        abort_->b_canAbort = false;
        uniqueId = abort_->s_uniqueID;
        refunds = abort_->l_refunds;
    }
    StartCoroutine(abortRoutine(std::move(uniqueId), std::move(refunds)));
}

// The parameters are taken by value because the routine outlives the FixedUpdate call that starts
// it; references would dangle after the wait.
engine::Routine BEGround::abortRoutine(std::string uniqueId, Refunds refunds) {
    co_await engine::wait::seconds(0.1f);
    ApplyAbort(uniqueId, refunds);
}

// The id may name the building itself or the unit its job is for, so both fields are compared. An
// id that matches neither is ignored, which also covers a building deleted during the wait.
void BEGround::ApplyAbort(const std::string& uniqueId, const Refunds& refunds) {
    const auto it = std::find_if(Buildings.begin(), Buildings.end(), [&](const sBuilding& e) {
        return e.building &&
               (e.building->s_UniqueID == uniqueId || e.building->s_unitUniqeID == uniqueId);
    });
    if (it == Buildings.end())
        return;
    // A copy, because BuildingDelete erases the element that the iterator points to.
    const sBuilding entry = *it;
    // Below level 1 the building itself was still being constructed, so it goes altogether. From
    // level 1 up it stays, and only the running job is cancelled.
    if (entry.building->Level < 1) {
        BuildingDelete(entry);
        return;
    }
    entry.building->UpgradeCancel(refunds);
    BuildingLandUnselect();
}

// Puts down the current selection and takes up the new one. Asking for the building that is
// already selected just puts it down, so a second tap works as a toggle.
void BEGround::BuildingSelect(const sBuilding& requested) {
    // A copy: the caller may pass the selection itself, which landing clears.
    const sBuilding entry = requested;
    Building* selected = buildingSelected.building.get();
    // The current selection blocks the change while it has never landed, or while it is lifted
    // over a place where it cannot land. Otherwise a building could be left hanging off the grid.
    if (selected && (!selected->OnceLanded || (!selected->Landed && !selected->Landable)))
        return;
    if (selected)
        BuildingLandUnselect();
    if (entry.building == selected)
        return;
    buildingSelected = entry;
    if (Building* building = entry.building.get()) {
        building->Select(true);
        lastSelected = building;
        // Makes the selected building pulse between its normal size and 1.4 times that; no tween
        // may be returned, hence the test.
        if (BETween* tween =
                BETween::scale(building->gameObject(), 0.1f, glm::vec3(1.0f), glm::vec3(1.4f)))
            tween->loopStyle = BETweenLoop::pingpong;
    }
}

void BEGround::BuildingLandUnselect(engine::GameObject* /*sender*/, const std::string& /*tag*/) {
    Building* selected = buildingSelected.building.get();
    // The building may have been destroyed while selected; resetting the entry also drops its
    // stale id.
    if (!selected) {
        buildingSelected = sBuilding{};
        return;
    }
    selected->Land(true, true);
    selected->Select(false);
    buildingSelected = sBuilding{};
    if (sceneType() == SceneType::Town)
        GroundSeams::commandHide.call();
}

// Lands the building but keeps it selected, unlike BuildingLandUnselect.
void BEGround::BuildingLand() {
    if (Building* selected = buildingSelected.building.get())
        selected->Land(true, true);
}

// The pointer is taken once at the start, because entry may refer to an element of Buildings,
// which BuildingRemove erases, or to buildingSelected, which is reset. Nothing reads entry after
// that.
void BEGround::BuildingDelete(const sBuilding& entry) {
    Building* building = entry.building.get();
    if (!building)
        return;
    building->Land(false, false);
    BuildingRemove(*building);
    if (buildingSelected.building == building)
        buildingSelected = sBuilding{};
    engine::Object::Destroy(building->gameObject());
    GroundSeams::workerClear.call();
}

// Does not use BuildingRemove, since erasing would break the walk over the list; the list is
// cleared in one go after it. The scene, if there is one, is then saved.
void BEGround::BuildingDeleteAll() {
    for (const sBuilding& entry : Buildings)
        if (Building* building = entry.building.get()) {
            building->Land(false, false);
            engine::Object::Destroy(building->gameObject());
        }
    buildingSelected = sBuilding{};
    Buildings.clear();
    if (SceneBase* current = scene())
        current->Save();
}

// Takes the building out of the list without destroying it. It compares addresses, and a building
// that is not listed changes nothing.
void BEGround::BuildingRemove(const Building& building) {
    const auto it = std::find_if(Buildings.begin(), Buildings.end(),
                                 [&](const sBuilding& e) { return e.building.get() == &building; });
    if (it != Buildings.end())
        Buildings.erase(it);
}

// Accepts a building's own object or a direct child such as its model; it looks one level up and
// no further.
Building* BEGround::BuildingFromObject(engine::GameObject* go) {
    if (!go)
        return nullptr;
    if (Building* own = go->GetComponent<Building>())
        return own;
    engine::Transform* parent = go->transform()->parent();
    return parent ? parent->gameObject()->GetComponent<Building>() : nullptr;
}

int BEGround::GetBuildingCount(int id) const {
    return static_cast<int>(std::count_if(Buildings.begin(), Buildings.end(),
                                          [id](const sBuilding& e) { return e.ID == id; }));
}

int BEGround::GetBuildingCountMax(int /*id*/) const {
    return -1;
}

BEGround::sBuilding BEGround::GetBuildingByUniqueID(const std::string& uniqueId) const {
    for (const sBuilding& entry : Buildings)
        if (entry.building && entry.building->s_UniqueID == uniqueId)
            return entry;
    return sBuilding{};
}

// A building that is not listed gets a fresh entry, which is returned but not added to the list. A
// null pointer gives an entry with id NONE.
BEGround::sBuilding BEGround::GetsBuilding(Building* building, bool /*isShop*/) const {
    for (const sBuilding& entry : Buildings)
        if (entry.building && entry.building.get() == building)
            return entry;
    sBuilding made;
    made.building = building;
    if (building)
        made.ID = building->ID;
    return made;
}

// Only ever switches the flag on; buildings missing from the list keep what they have. An absent
// list changes nothing, and each record marks the first building with its id.
void BEGround::CheckBuildingUpgrade(const kcomm_types::List<kcomm_types::UpgradeAvailable>& list) {
    if (!list)
        return;
    for (const auto& record : *list) {
        const std::string uniqueId = record.UniqueId.value_or("");
        for (const sBuilding& entry : Buildings)
            if (entry.building && entry.building->s_UniqueID == uniqueId) {
                entry.building->b_upgradeAvailable = true;
                BuildingSeams::showUpgradeArrow.call(*entry.building, true);
                break;
            }
    }
}

void BEGround::SetWorkingBuildingWorker() {
    // Copied: a worker taking a job must not disturb the walk over the list.
    const std::vector<sBuilding> entries = Buildings;
    for (const sBuilding& entry : entries) {
        Building* building = entry.building.get();
        // Other jobs, such as army training, use the same upgrade state but need no worker, so the
        // job's kind is tested too.
        if (!building || !building->InUpgrading() || building->ea_Type != KComm::eAO_BUILDING)
            continue;
        // The worker is given path-grid coordinates, not tile coordinates.
        if (AStarTile* cell = GetBuidingAStarTile(*building))
            GroundSeams::workerTake.call(*building, cell->x, cell->y);
    }
}

// Returns the first camp in creation order that fits. With capacity 20 and 15 places used, a unit
// of 5 still fits and one of 6 does not.
Building* BEGround::FindCampWithSpace(int space) const {
    for (const sBuilding& entry : Buildings) {
        Building* building = entry.building.get();
        if (building && building->ID == Building::ARMY_CAMP &&
            building->def.TroopCapacity >= space + building->GetUnitHousingSpaceTotal())
            return building;
    }
    return nullptr;
}

// GEM answers with the i_gem field, the other four kinds with their maximum; any other type gives
// 0.
int BEGround::GetCapacityTotal(PayType type) {
    const auto resources = KPlayerData::resources.get();
    switch (type) {
        case PayType::GOLD:
            return resources->i_gold_max;
        case PayType::WOOD:
            return resources->i_wood_max;
        case PayType::STONE:
            return resources->i_stone_max;
        case PayType::IRON:
            return resources->i_iron_max;
        case PayType::GEM:
            return resources->i_gem;
        default:
            return 0;
    }
}

void BEGround::BuildingListing() const {
    for (const sBuilding& entry : Buildings) {
        const std::string name = entry.building ? entry.building->gameObject()->name() : "";
        engine::Log::info("Building Type:" + std::to_string(entry.ID) + " " + name);
    }
}

// Continues a wall line by one piece on the side away from a neighbouring wall. With the wall at
// (5, 5) and a neighbour at (4, 5), dx is -1 and the new piece goes to x = 5 + 1 = 6; with no
// neighbour dx is 1 and it goes to x = 4.
void BEGround::addShield(Building& wall) {
    ++KPlayerData::i_CurrentlySelectedCount;
    if (wall.ID != Building::ENERGY_SHIELD)
        return;
    const int x = static_cast<int>(wall.tilePos.x);
    const int z = static_cast<int>(wall.tilePos.y);
    static constexpr int kLook[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    int dx = 1, dz = 0;  // no wall beside it: the piece goes towards lower x
    // The first neighbour found decides, so walls along z win over walls along x.
    for (const auto& look : kLook) {
        const Building* next = GetBuilding(x + look[0], z + look[1]);
        if (next && next->ID == Building::ENERGY_SHIELD) {
            dx = look[0];
            dz = look[1];
            break;
        }
    }
    const sBuilding entry = BuildingAdd(nullptr, nullptr, &wall, nullptr);
    Building* piece = entry.building.get();
    if (!piece)
        return;
    // The piece is moved before CheckLandable so that the test is made at its new place. It is
    // then left selected, not landed at once like a building from a server record.
    piece->Move(x - dx, z - dz);
    piece->CheckLandable();
    BuildingSelect(entry);
}
