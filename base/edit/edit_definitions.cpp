/*
 * Fetches the building kinds from the server and turns them into the forms the editor uses. Start
 * subscribes and sends the database request; the ids that answer it land in the Handoff, Update
 * asks for each of them, and the records that come back go through MakeBuildingType into the
 * registry by StoreBuildingType. CurrentDeckKinds reads the registry for the deck rules. The
 * receive thread and Update meet in the Handoff, whose mutex guards both lists.
 */
#include "base/edit/edit_definitions.h"

#include <algorithm>
#include <type_traits>

#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/definitions/tb_database.h"
#include "engine/log.h"

namespace {

using Record = kcomm_types::DatabaseBuilding;

// Amounts by resource type into an array by PayType; unknown types are left out.
template <class Array>
void amounts(const std::vector<kcomm_types::Material>& list, Array& into) {
    // The range test keeps a type number from the server inside the array; when a type is listed
    // twice, the later value stays.
    for (const auto& m : list)
        if (m.MaterialType >= 0 && m.MaterialType < kPayTypeCount)
            into[static_cast<std::size_t>(m.MaterialType)] = m.Value;
}

// The match is exact, case included: "tower" gives Building, as do a missing and an unknown name.
TargetType categoryOf(const std::optional<std::string>& name) {
    if (!name)
        return TargetType::Building;
    if (*name == "Deco")
        return TargetType::Deco;
    if (*name == "Resource")
        return TargetType::Resource;
    if (*name == "Tower")
        return TargetType::Tower;
    if (*name == "Wall")
        return TargetType::Wall;
    return TargetType::Building;
}

}  // namespace

std::shared_ptr<BuildingType> MakeBuildingType(const Record& record) {
    auto type = std::make_shared<BuildingType>(
        record.ID, record.Name.value_or(""), record.TileSize.X, record.TileSize.Z,
        categoryOf(record.Category), record.MaxCount.empty() ? nullptr : &record.MaxCount,
        record.Info.KInfo.value_or(""), record.Info.Desc.value_or(""));
    using Level = std::decay_t<decltype(record.BuildingDef)>::value_type;
    std::vector<const Level*> levels;
    for (const auto& def : record.BuildingDef)
        levels.push_back(&def);
    // Stable, so definitions with the same level number keep the record's order.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto* a, const auto* b) { return a->Lvl < b->Lvl; });
    for (const auto* level : levels) {
        auto def = std::make_shared<BuildingDef>();
        def->HitPoint = level->HitPoint;
        def->BuildTime = level->BuildTime;
        def->TownHallLevelRequired = level->THLvlReq;
        def->TrainingQueueMax = level->TQMax;
        def->TroopCapacity = level->TroopCap;
        def->BuildingLevel = level->Lvl;
        def->Model = level->Model;
        amounts(level->BuildPrice, def->BuildPrice);
        amounts(level->Capacity, def->Capacity);
        amounts(level->Production, def->ProductionPerHour);
        type->Add(std::move(def));
    }
    return type;
}

// Position in Defs decides the level: entry i of townHallRequired means level i + 1, so Defs must
// already be in level order, as MakeBuildingType adds them. A null entry keeps its place with
// requirement 0, so the levels after it don't shift.
edit::DeckKind DeckKindOf(const BuildingType& type) {
    edit::DeckKind kind;
    kind.id = type.ID;
    for (const auto& def : type.Defs)
        kind.townHallRequired.push_back(def ? def->TownHallLevelRequired : 0);
    kind.maxCount = type.MaxCount;
    return kind;
}

edit::DeckKinds CurrentDeckKinds() {
    edit::DeckKinds kinds;
    const int count = TBDatabase::GetBuildingCount();
    kinds.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Ids without a kind still take a slot, because the deck rules use the index as the id.
    for (int id = 0; id < count; ++id) {
        if (auto type = TBDatabase::GetBuildingType(id))
            kinds.emplace_back(DeckKindOf(*type));
        else
            kinds.emplace_back(std::nullopt);
    }
    return kinds;
}

// Expects the list in id order and keeps it so: with kinds 0 and 2 stored, 1 goes in before 2, and
// an id above the others finds no successor and goes to the end. Null entries are passed over.
void StoreBuildingType(TBDatabase& database, std::shared_ptr<BuildingType> type) {
    auto& list = database.Buildings;
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const auto& b) { return b && b->ID == type->ID; });
    if (at != list.end()) {
        *at = std::move(type);
        return;
    }
    auto before = std::find_if(list.begin(), list.end(),
                               [&](const auto& b) { return b && b->ID > type->ID; });
    list.insert(before, std::move(type));
}

void EditDefinitions::Handoff::onList(kcomm_types::List<std::int32_t> list) {
    std::lock_guard lock(mutex);
    ids.insert(ids.end(), list->begin(), list->end());
}

void EditDefinitions::Handoff::onBuilding(kcomm_types::Ref<kcomm_types::DatabaseBuilding> b) {
    std::lock_guard lock(mutex);
    buildings.push_back(std::move(b));
}

void EditDefinitions::AddAllEvents() {
    // Dropping the old subscriptions first keeps a repeated call, such as the one from
    // SceneEdit::AddAllEvents, from delivering each answer twice.
    events_.clear();
    events_ += KComm::KEventBuildingListArrived.subscribe(
        KComm::KBuildingListArrived::bind<&Handoff::onList>(handoff));
    events_ += KComm::KEventBuildingArrived.subscribe(
        KComm::KBuildingArrived::bind<&Handoff::onBuilding>(handoff));
}

void EditDefinitions::Request() {
    if (auto manager = KCommManager::instance.load())
        manager->getKorvelinDatabaseRequest(0);
}

void EditDefinitions::Start() {
    // Subscribed before asking, so that an answer can't come before there is a handler.
    AddAllEvents();
    Request();
}

void EditDefinitions::Update() {
    std::vector<int> ids;
    std::vector<kcomm_types::Ref<kcomm_types::DatabaseBuilding>> buildings;
    {
        // The lock is held just for the swaps; the requests and the storing below run without it,
        // so the receive thread isn't kept waiting.
        std::lock_guard lock(handoff->mutex);
        ids.swap(handoff->ids);
        buildings.swap(handoff->buildings);
    }
    if (!ids.empty()) {
        if (auto manager = KCommManager::instance.load())
            for (int id : ids)
                manager->getKorvelinBuildingByID(id);
    }
    if (buildings.empty() || !database)
        return;
    for (const auto& record : buildings) {
        StoreBuildingType(*database, MakeBuildingType(*record));
        ++received_;
    }
    engine::Log::info("Edit: " + std::to_string(database->Buildings.size()) +
                      " building kinds known");
}

void EditDefinitions::OnDestroy() {
    events_.clear();
}
