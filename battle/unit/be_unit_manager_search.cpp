// BEUnitManager's target searches: the nearest building, the nearest unit, the lowest health
// around, and the wall in front.
#include <limits>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/unit_seams.h"
#include "client/definitions/building_type.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/physics.h"

using engine::GameObject;
namespace V3 = engine::Vector3;

namespace {

// Ids a building-preferring unit never chooses: the traps and the airship.
bool neverChosen(int id) {
    return id == Building::EXPLODING_BOMB || id == Building::THORNY_TRAP ||
           id == Building::STUN_TREE || id == Building::AIRSHIP;
}

bool isWall(const Building& building) {
    // A building without a definition counts as no wall and so remains a possible target.
    return building.bt && building.bt->Category == TargetType::Wall;
}

// A registry entry a search may use: the unit still exists and its health is not dead.
BEUnit* usable(const engine::Ref<BEUnit>& entry) {
    BEUnit* unit = entry.get();
    // Existence is tested first because the health reading needs the unit's game object.
    if (!unit || ReadUnitHealth(*unit->gameObject()).dead)
        return nullptr;
    return unit;
}

bool isHealer(const BEUnit& unit) {
    return ReadUnitFire(*unit.gameObject()).eu_type == unit_fire::eUT_HEALER;
}

// The nearest-candidate rule of the searches: the first candidate is taken while the best
// distance is still (nearly) 0, a later one only when strictly nearer.
bool takes(float best, float distance) {
    // With distances 7, 9 and 4 and best starting at 0, the 7 is taken as the first, the 9 is
    // refused and the 4 replaces the 7. On equal distances the earlier candidate stays.
    return best < 0.001f || distance < best;
}

float healthOf(GameObject* object) {
    // Infinity stands for "no health known", so any real reading is lower and wins the comparison.
    if (!object)
        return std::numeric_limits<float>::infinity();
    const UnitHealthReading reading = ReadUnitHealth(*object);
    return reading.present ? reading.health : std::numeric_limits<float>::infinity();
}

}  // namespace

// Walks the ground's building list once and keeps the nearest allowed entry. The result is the
// building's goCenter, although the distance is measured to the building's own transform. None
// comes back without a ground or when every building is filtered out.
GameObject* BEUnitManager::TargetFind(const BEUnit& unit) const {
    BEGround* ground = BEGround::instance();
    if (!ground)
        return nullptr;
    const glm::vec3 position = unit.transform()->position();
    float best = 0.0f;
    GameObject* chosen = nullptr;
    for (const BEGround::sBuilding& entry : ground->GetBuildingList()) {
        Building* building = entry.building.get();
        if (!building)
            continue;
        // Walls are left out only for units that prefer buildings; other preferences may get one
        // as their target.
        if (unit.ePreferType == TargetType::Building && isWall(*building))
            continue;
        // goCenter is what the search returns, so a building without one could win and still yield
        // no target.
        if (!building->goCenter)
            continue;
        if (neverChosen(building->ID))
            continue;
        const float distance = V3::Distance(position, building->transform()->position());
        if (takes(best, distance)) {
            best = distance;
            chosen = building->goCenter.get();
        }
    }
    return chosen;
}

// Searches all groups, whichever one the asking unit belongs to. A healer that asks is dropped
// from its own search by the isHealer test.
GameObject* BEUnitManager::TargetUnitFind(const BEUnit& unit) const {
    const glm::vec3 position = unit.transform()->position();
    float best = 0.0f;
    GameObject* chosen = nullptr;
    for (const Group& group : UnitGroups) {
        for (const engine::Ref<BEUnit>& entry : group) {
            // The distance first: the readings decide only for a unit that would be taken.
            BEUnit* other = entry.get();
            if (!other)
                continue;
            const float distance = V3::Distance(position, other->transform()->position());
            // The order matters for cost: takes is plain arithmetic, while usable and isHealer
            // each read another component's state.
            if (!takes(best, distance) || !usable(entry) || isHealer(*other))
                continue;
            best = distance;
            chosen = other->gameObject();
        }
    }
    return chosen;
}

// Starts from current and moves on only to strictly lower health. With current at 50 and others at
// 80, 30 and 30, the first 30 is returned; if nobody is below 50, current is. Health counts as an
// absolute figure, not as a share of the maximum. The list is not filtered by distance, so the
// caller decides what "around" means.
GameObject* BEUnitManager::FindLowestHealthAround(
    const BEUnit& /*unit*/, GameObject* current,
    const std::vector<engine::Ref<BEUnit>>& units) const {
    if (!current)
        return nullptr;
    GameObject* held = current;
    float lowest = healthOf(current);
    for (const engine::Ref<BEUnit>& entry : units) {
        BEUnit* other = entry.get();
        if (!other)
            continue;
        // One reading serves both the dead check and the comparison.
        const UnitHealthReading reading = ReadUnitHealth(*other->gameObject());
        if (reading.dead || isHealer(*other))
            continue;
        // A unit without a health reading is passed over, since its health value would mean
        // nothing in the comparison.
        if (reading.present && reading.health < lowest) {
            lowest = reading.health;
            held = other->gameObject();
        }
    }
    return held;
}

GameObject* BEUnitManager::TargetFindWithLowestHealth(const BEUnit& unit,
                                                      GameObject* current) const {
    // The groups are joined into one temporary list, so the cost grows with every registered unit;
    // entries of vanished units are copied too and skipped by the callee.
    std::vector<engine::Ref<BEUnit>> all;
    for (const Group& group : UnitGroups)
        all.insert(all.end(), group.begin(), group.end());
    return FindLowestHealthAround(unit, current, all);
}

// Draws a line from the unit to the nearest building and returns an energy shield standing in
// between, otherwise the building it was given. Ordinary walls do not change the result.
Building* BEUnitManager::getFrontWall(const BEUnit& unit, Building* nearest) const {
    if (!nearest)
        return nullptr;
    // Both ends are raised by 1, so the line runs above the objects' base points rather than along
    // the ground.
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    engine::RaycastHit hit;
    if (!engine::Physics::Linecast(unit.transform()->position() + up,
                                   nearest->transform()->position() + up, hit))
        return nearest;
    BEGround* ground = BEGround::instance();
    GameObject* hitObject = hit.gameObject();
    if (!ground || !hitObject)
        return nearest;
    const glm::vec3 hitPosition = hitObject->transform()->position();
    for (const BEGround::sBuilding& entry : ground->GetBuildingList()) {
        Building* building = entry.building.get();
        // The hit object is matched to its building by exactly equal position, without tolerance.
        // A collider object placed with an offset from its building's transform is not recognised,
        // and nearest is returned.
        if (building && building->ID == Building::ENERGY_SHIELD &&
            building->transform()->position() == hitPosition)
            return building;
    }
    return nearest;
}
