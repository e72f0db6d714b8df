// BEGround: creating buildings from the server's town and opponent records, shop records and
// existing buildings. Server records are checked before they touch the grid: a record of an
// unknown kind or level, or with a size or position that does not fit, is logged and skipped.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/building/building_seams.h"
#include "base/dock/k_dock.h"
#include "base/dragon/dragon_base.h"
#include "base/grid/be_ground.h"
#include "base/grid/k_tile_converter.h"
#include "client/scene/scene_base.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/log.h"

namespace {

constexpr const char* kBuildingTemplate = "Prefabs/Building/BuildingBase";
constexpr const char* kDragonTemplate = "Prefabs/Character/DragonBase";
// The highest level a building can have: one level icon per level.
constexpr int kMaxLevel = BuildingType::kLevelIcons;
// Server position of an airship that has no dock place yet.
constexpr int kNoDockPlace = -1000;

// Both ranges compare numeric ids, so they rely on the order of the Building id values: an id that
// falls between two bounds is accepted without an edit here, and one outside them needs its own
// case or checkRecord refuses it.
bool knownKind(int id) {
    switch (id) {
        case Building::CAPITOLIUM:
        case Building::AIRSHIP:
        case Building::DRAGON_RIDER:
        case Building::DRAGON_RIDER_GIRL:
        case Building::ARMY_CAMP:
            return true;
        default:
            return (id >= Building::ENERGY_SHIELD && id <= Building::IRON_STORAGE) ||
                   (id >= Building::MILLITARY_HQ && id <= Building::STUN_TREE);
    }
}

// Whole seconds of a server time, defined for any value (NaN and negatives read as 0).
float wholeSeconds(double value) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0.
    if (!(value > 0.0))
        return 0.0f;
    // The cap comes before the narrowing to float, so a huge server value cannot go out of range;
    // 59.9 gives 59.
    return std::trunc(static_cast<float>(std::min(value, 1.0e9)));
}

// A record without an attack range is normal, so a null pointer reads as 0.
float rangeTo(const std::shared_ptr<const KorvelinGameComm::protocol::messages::generic::
                                        getusermap::KGetUserMapResponseJsonTypes::AttackRange>& r) {
    return r ? r->To : 0.0f;
}
float rangeFrom(
    const std::shared_ptr<const KorvelinGameComm::protocol::messages::generic::getusermap::
                              KGetUserMapResponseJsonTypes::AttackRange>& r) {
    return r ? r->From : 0.0f;
}

// Tags the object and its direct children; deeper descendants keep the tags they have.
void tagTree(engine::GameObject& go, const std::string& tag) {
    go.setTag(tag);
    for (engine::Transform* child : go.transform()->children())
        child->gameObject()->setTag(tag);
}

// Parks an airship at a dock place (0: the next free one); a ship with no place is logged
// and stays where it was made.
void parkShip(const BEGround::sBuilding& entry, int place) {
    // A scene without a dock and a dock that refuses the ship both end in the warning below; the
    // ship stays registered either way.
    KDock* dock = KDock::instance.get();
    if (dock && dock->AddShip(entry, place))
        return;
    engine::Log::warning("KBuildingAdd: airship " + entry.building->s_UniqueID +
                         " has no dock place " + std::to_string(place));
}

// Unlike tagTree, this leaves the root's own tag alone, so root and models can carry different
// tags.
void tagModels(engine::GameObject& go, const std::string& tag) {
    for (engine::Transform* child : go.transform()->children())
        child->gameObject()->setTag(tag);
}

}  // namespace

// The first failed test names the fault. Footprints are square, so the size is held to the shorter
// grid side: on a 40 by 30 grid, size 30 passes and 31 is refused. Kinds with a fixed place may
// have size 0, the others need at least 1.
bool BEGround::checkRecord(const char* source, int id, int level, int size) const {
    std::string fault;
    if (!knownKind(id))
        fault = "unknown kind";
    else if (level < 0 || level > kMaxLevel)
        fault = "unknown level " + std::to_string(level);
    else if (size < (Building::IsFixedPlace(id) ? 0 : 1) || size > std::min(gridX_, gridZ_))
        fault = "size " + std::to_string(size) + " does not fit the grid";
    if (fault.empty())
        return true;
    engine::Log::warning(std::string(source) + ": building " + std::to_string(id) + " skipped, " +
                         fault);
    return false;
}

// Server positions count from the grid's centre. On a 40 by 40 grid with size 3, position (-20,
// -17) gives column 0 and row -17 - 3 + 20 = 0, which fits; x = 18 gives column 38, and 38 + 3 is
// over 40, so the record is refused.
bool BEGround::checkServerPosition(const char* source, int id, int x, int z, int size) const {
    // The first tile of a footprint at a server position (its edge of least x, its edge of
    // greatest z); wide arithmetic so that no server value overflows.
    const long long column = static_cast<long long>(x) + gridX_ / 2;
    const long long row = static_cast<long long>(z) - size + gridZ_ / 2;
    if (column >= 0 && row >= 0 && column + size <= gridX_ && row + size <= gridZ_)
        return true;
    engine::Log::warning(std::string(source) + ": building " + std::to_string(id) +
                         " skipped, position (" + std::to_string(x) + ", " + std::to_string(z) +
                         ") is outside the grid");
    return false;
}

// Copies the given source into locals, checks it, puts down the current selection, then makes,
// initialises and registers the building. It does not place the building on a tile: the callers
// move it afterwards, and the returned entry has no building when the record was refused.
BEGround::sBuilding BEGround::BuildingAdd(const TownRecord* town, const OpponentRecord* opponent,
                                          Building* existing, const ShopRecord* shop) {
    int id = Building::NONE;
    int level = 0;
    int model = 0;
    int size = 1;
    std::string uniqueId;
    std::string name;
    float to = 0.0f;
    float from = 0.0f;
    bool upgradeAvailable = false;
    bool fromServer = false;
    if (town) {
        id = town->ID;
        uniqueId = town->UniqueID.value_or("");
        name = town->Name.value_or("");
        level = town->Lvl;
        model = town->Model;
        to = rangeTo(town->AttackRange);
        from = rangeFrom(town->AttackRange);
        size = town->TileSize;
        upgradeAvailable = town->UpgradeAvailable;
        fromServer = true;
    }
    if (opponent) {
        id = opponent->Id;
        uniqueId = opponent->UniqueId.value_or("");
        name = opponent->Name.value_or("");
        level = opponent->Lvl;
        model = opponent->Model;
        to = rangeTo(opponent->AttackRange);
        from = rangeFrom(opponent->AttackRange);
        size = opponent->Size;
        fromServer = true;
    }
    // A copy takes over the kind, name, ranges and size but starts at level 0 with no unique id.
    // The size comes from tileSize.x alone, as footprints are square. The values come from a
    // building already on the grid, so checkRecord is skipped.
    if (existing) {
        id = existing->ID;
        name = existing->bt ? existing->bt->Name : "";
        uniqueId.clear();
        to = existing->f_range * 2.0f;
        from = existing->f_nonrange;
        upgradeAvailable = existing->b_upgradeAvailable;
        size = static_cast<int>(existing->tileSize.x);
        level = 0;
        model = 0;
        fromServer = false;
    }
    // A shop record describes a building not yet built, hence level 0 and no unique id; its kind
    // and size are still checked like a server record's.
    if (shop) {
        id = shop->ID;
        name = shop->Name.value_or("");
        uniqueId.clear();
        to = rangeTo(shop->AttackRange);
        from = rangeFrom(shop->AttackRange);
        size = shop->TileSize;
        level = 0;
        model = 0;
        fromServer = true;
    }
    // Refusal comes before the selection is put down and before any object is made, so a refused
    // record leaves the grid as it was.
    if (fromServer && !checkRecord("BuildingAdd", id, level, size))
        return sBuilding{};

    // In the copying case the selection may be the very building being copied; its values have
    // been read above, so landing it here does not change them.
    if (buildingSelected.building)
        BuildingLandUnselect();

    const SceneType type = sceneType();
    const bool dragon = id == Building::DRAGON_RIDER;
    engine::GameObject* go = nullptr;
    // When the template cannot be loaded a bare object stands in. It then gets its Building
    // component below, and a dragon made this way has no DragonBase, so the gender step is passed
    // over.
    if (auto tmpl = engine::Resources::LoadTemplate(dragon ? kDragonTemplate : kBuildingTemplate))
        go = engine::Object::Instantiate(tmpl);
    else
        go = engine::GameObject::Create(dragon ? "DragonBase" : "BuildingBase");
    Building* building = go->GetComponent<Building>();
    if (!building)
        building = go->AddComponent<Building>();
    engine::Transform* tr = go->transform();
    tr->setPosition(glm::vec3(0.0f));
    tr->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Airships and the dragon stay out of trDecoRoot: parkShip places the first, and the second
    // gets a fixed point. The other kinds go under the root when there is one.
    if (id == Building::AIRSHIP) {
        tr->setLocalPosition(glm::vec3(0.0f));
    } else if (dragon) {
        if (DragonBase* lair = go->GetComponent<DragonBase>())
            lair->setGender(model);
        tr->setLocalPosition(glm::vec3(8.0f, 10.0f, 40.0f));
    } else if (trDecoRoot) {
        tr->SetParent(trDecoRoot.get(), false);
    }
    // OnDestroy compares this ground with itself to decide whether the shared selection belongs to
    // the grid that is going away.
    building->setGround(this);
    // Battle and view types carry no name and mark ENERGY_SHIELD as a wall target; town types
    // carry the record's name and use the Building category for every kind. Other scene kinds get
    // no type here, so later code tests bt before using it.
    if (type == SceneType::Battle || type == SceneType::View)
        building->bt = std::make_unique<BuildingType>(
            id, "", size, size,
            id == Building::ENERGY_SHIELD ? TargetType::Wall : TargetType::Building, nullptr, "",
            "");
    else if (type == SceneType::Town)
        building->bt = std::make_unique<BuildingType>(id, name, size, size, TargetType::Building,
                                                      nullptr, "", "");
    building->Init(id, level, uniqueId, to, from, upgradeAvailable, model, false);
    building->b_upgradeAvailable = upgradeAvailable;

    sBuilding entry;
    entry.ID = id;
    entry.building = building;
    // Registered before it has a tile, at the end of the list. Searches walk the list from the
    // front, so the order of creation decides which building is found first.
    Buildings.push_back(entry);

    // Damage, stun time and health come with opponent records alone, so buildings from other
    // sources skip this step, as does anything of the Deco category.
    if (type == SceneType::Battle && opponent &&
        !(building->bt && building->bt->Category == TargetType::Deco)) {
        GroundSeams::battleDefense.call(*building, to, from, opponent->Damage,
                                        opponent->StunDuration, opponent->UnderConstruction);
        GroundSeams::battleHealth.call(*building, opponent->Health, opponent->UnderConstruction);
    }
    return Buildings.back();
}

// Checks the position, creates the building, restores its running job, places it, then lands it.
// The position is tested first because BuildingAdd registers the building before it is moved;
// kind, level and size are tested inside BuildingAdd.
BEGround::sBuilding BEGround::KBuildingAdd(const TownRecord& record) {
    if (!Building::IsFixedPlace(record.ID) &&
        !checkServerPosition("KBuildingAdd", record.ID, record.TilePosX, record.TilePosZ,
                             record.TileSize))
        return sBuilding{};
    const sBuilding entry = BuildingAdd(&record, nullptr, nullptr, nullptr);
    Building* building = entry.building.get();
    if (!building)
        return entry;
    // The three job blocks write the same time fields, so if a record held more than one, the last
    // would stand. The times are set before Upgrade is called.
    if (record.Upgrade) {
        building->UpgradeTimeLeft = wholeSeconds(record.Upgrade->TimeLeft);
        building->UpgradeTimeTotal = wholeSeconds(record.Upgrade->TimeTotal);
        building->Upgrade();
    }
    if (record.AttackerUpgrade) {
        const auto& job = *record.AttackerUpgrade;
        building->UpgradeTimeLeft = wholeSeconds(job.TimeLeft);
        building->UpgradeTimeTotal = wholeSeconds(job.TimeTotal);
        // The job's own id is kept besides the building's, because ApplyAbort accepts either one
        // when a cancellation arrives.
        building->ea_Type = job.Type;
        building->s_unitUniqeID = job.UniqueId.value_or("");
        building->i_attackerIconID = job.Id;
        building->Upgrade();
    }
    if (record.ArmyTraining) {
        const auto& job = *record.ArmyTraining;
        building->UpgradeTimeLeft = wholeSeconds(job.TimeLeft);
        building->UpgradeTimeTotal = wholeSeconds(job.TimeTotal);
        // A training job gets its kind from this constant, whereas an attacker upgrade brings its
        // own in the record.
        building->ea_Type = KComm::eAO_ARMY_TRAINING;
        building->s_unitUniqeID = job.UniqueId.value_or("");
        building->i_attackerIconID = job.Id;
        building->Upgrade();
    }
    // For an airship TilePosX is a dock place, not a tile; kNoDockPlace becomes 0, which asks for
    // the next free place. The dragon returns to its fixed point, and the rest go to the tile
    // converted from the server position.
    if (record.ID == Building::AIRSHIP)
        parkShip(entry, record.TilePosX == kNoDockPlace ? 0 : record.TilePosX);
    else if (record.ID == Building::DRAGON_RIDER)
        building->transform()->setPosition(glm::vec3(8.0f, 10.0f, 40.0f));
    else
        building->Move(KTileConverter::ConvertTilePosToWorld(record.TilePosX, record.TilePosZ,
                                                             record.TileSize),
                       false);
    if (record.Production) {
        building->isStorageFull = record.Production->StorageIsFull;
        building->eProdType = static_cast<PayType>(record.Production->ResourceType);
        building->Collectable = record.Production->Harvestable;
    }
    // Selecting and at once unselecting lands the building through BuildingLandUnselect, the path
    // used for any other selection. BuildingAdd has already put down an earlier selection, so
    // nothing stands in the way.
    BuildingSelect(entry);
    BuildingLandUnselect();
    return entry;
}

// Follows KBuildingAdd without jobs or production. The record's TileposY is the grid's z.
BEGround::sBuilding BEGround::KOpponentBuildingAdd(const OpponentRecord& record) {
    if (!Building::IsFixedPlace(record.Id) &&
        !checkServerPosition("KOpponentBuildingAdd", record.Id, record.TileposX, record.TileposY,
                             record.Size))
        return sBuilding{};
    const sBuilding entry = BuildingAdd(nullptr, &record, nullptr, nullptr);
    Building* building = entry.building.get();
    if (!building)
        return entry;
    engine::GameObject& go = *building->gameObject();
    // The root is always tagged as a building, while a trap's models are tagged so that
    // projectiles ignore them.
    if (sceneType() == SceneType::Battle) {
        go.setTag("Building");
        tagModels(go, Building::IsTrap(record.Id) ? "IgnoreByProjectile" : "Building");
    }
    // Comes after the battle tags because it replaces them, root included. The record's position
    // is not used: the ship asks for the next free dock place.
    if (record.Id == Building::AIRSHIP) {
        tagTree(go, "IgnoreByProjectile");
        parkShip(entry, 0);
    } else if (record.Id != Building::DRAGON_RIDER) {
        building->Move(
            KTileConverter::ConvertTilePosToWorld(record.TileposX, record.TileposY, record.Size),
            false);
    }
    BuildingSelect(entry);
    BuildingLandUnselect();
    // Runs after the building has been moved and landed, so the stand is added at its final place.
    if (record.UnderConstruction && record.Id != Building::AIRSHIP)
        BuildingSeams::addStand.call(*building);
    return entry;
}
