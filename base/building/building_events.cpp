// Building: its server events. The handlers only fill the building's BuildingEventQueue (any
// thread); the fixed step takes the queue and decides here, on the main thread, which events
// concern this building.
//
// Matching: the building's own jobs by unique id, unit jobs by the echo, which carries the
// unique id of the building that asked. A building without a unique id (one being placed,
// never sent to the server) takes a start or not-enough reply that names no building only
// while its own start request is waiting for it (StartRequestSent), and only the first such
// reply; it never takes a finished notification, a unit-job reply or a harvest. A finished
// notification without a unique id concerns no building.
#include <string>
#include <type_traits>
#include <variant>

#include "base/building/building.h"
#include "base/building/building_work_parts.h"
#include "base/building/building_work_seams.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"

namespace {

using Queue = BuildingEventQueue;

// The reply to a start request of the building itself (type 0) names the building, or names
// none and answers the request of a building that has no unique id yet.
bool ownReply(Building& b, const std::string& uniqueId) {
    if (!b.s_UniqueID.empty())
        return b.s_UniqueID == uniqueId;
    if (!b.b_startRequested)
        return false;
    b.b_startRequested = false;
    return true;
}

// A unit-job reply carries the asking building's unique id as its echo.
bool echoOf(const Building& b, const std::string& echo) {
    return !b.s_UniqueID.empty() && b.s_UniqueID == echo;
}

void apply(Building& b, const Queue::StartConstruction& e) {
    if (e.type == KComm::eAO_BUILDING) {
        if (!ownReply(b, e.uniqueId))
            return;
        b.s_UniqueID = e.uniqueId;
    } else {
        if (!echoOf(b, e.echo))
            return;
        if (e.type == KComm::eAO_ARMY_TRAINING)
            b.i_attackerIconID = e.id;
        else
            b.s_unitUniqeID = e.uniqueId;
    }
    b.ea_Type = e.type;
    b.UpgradeTimeLeft = static_cast<float>(e.buildTime);
    b.UpgradeTimeTotal = static_cast<float>(e.buildTime);
    b.b_isStartConstruction = true;
}

void apply(Building& b, const Queue::ConstructionFinished& e) {
    b.l_upgrades = e.upgrades;
    if (e.uniqueId.empty())
        return;
    if (b.ea_Type != KComm::eAO_BUILDING) {
        if (b.s_unitUniqeID != e.uniqueId)
            return;
        BuildingWorkSeams::modalClear.call();
        b.b_isConstructionFinished = true;
        b.s_unitUniqeID.clear();
        return;
    }
    if (b.s_UniqueID != e.uniqueId)
        return;
    BuildingWorkSeams::modalClear.call();
    b.i_currentModel = e.model;
    b.Level = e.level;
    b.b_isConstructionFinished = true;
}

void apply(Building& b, const Queue::TrainingFinished& e) {
    if (e.type != b.ea_Type || !echoOf(b, e.shipUniqueId) || b.s_unitUniqeID != e.unitUniqueId)
        return;
    BuildingWorkSeams::modalClear.call();
    b.b_isConstructionFinished = true;
    b.s_unitUniqeID.clear();
    if (auto manager = KCommManager::instance.load())
        manager->getUnitCountInShips();
}

void apply(Building& b, const Queue::ProductsHarvested& e) {
    b.l_harvestBuildings = e.buildings;
    b.b_canHarvest = true;
}

void apply(Building& b, const Queue::NotEnoughResources& e) {
    if (e.type == KComm::eAO_BUILDING) {
        if (!ownReply(b, e.uniqueId))
            return;
    } else {
        if (!echoOf(b, e.echo))
            return;
        if (e.type != KComm::eAO_ARMY_TRAINING)
            b.s_unitUniqeID = e.uniqueId;
    }
    b.ea_Type = e.type;
    b.l_resources = e.resources ? e.resources : std::make_shared<std::vector<std::vector<int>>>();
    b.i_dataresult = e.result;
    b.i_gem_needed = e.gemNeeded;
    b.b_canShowNotEnough = true;
}

}  // namespace

namespace building_work {

void takeEvents(Building& building) {
    if (building.eventQueue->capUpgrade.exchange(false))
        building.b_canUpgradeCapitolium = true;
    for (const Queue::Event& event : building.eventQueue->take())
        std::visit([&](const auto& e) { apply(building, e); }, event);
}

}  // namespace building_work

void Building::AddAllEvents() {
    events.clear();
    const std::shared_ptr<Queue>& queue = eventQueue;
    events += KComm::KEventBuildStartConstruction.subscribe(
        KComm::KBuildStartConstruction::bind<&Queue::onStartConstruction>(queue));
    events += KComm::KEventConstructionFinished.subscribe(
        KComm::KConstructionFinished::bind<&Queue::onConstructionFinished>(queue));
    events += KComm::KEventTrainingFinished.subscribe(
        KComm::KTrainingFinished::bind<&Queue::onTrainingFinished>(queue));
    events += KComm::KEventProductsHaverst.subscribe(
        KComm::KProductsHaverst::bind<&Queue::onProductsHarvested>(queue));
    events += KComm::KEventNotEnoughtResources.subscribe(
        KComm::KNotEnoughResources::bind<&Queue::onNotEnoughResources>(queue));
    std::weak_ptr<Queue> weak = queue;
    BuildingWorkSeams::subscribeCapUpgrade.call(events, [weak] {
        if (const auto alive = weak.lock())
            alive->onCapUpgrade();
    });
}

void Building::RemoveAllEvent() {
    events.clear();
}

void Building::Awake() {
    AddAllEvents();
}

void Building::OnDestroy() {
    RemoveAllEvent();
}
