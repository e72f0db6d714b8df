#pragma once
// What the whole scripted battle's test and benchmark share: the ships' drops, the four landing
// points around the base and a hash of the battle's state.
//
// DropShips is the one place the drops are made; it spawns the way the drop routine does
// (group = ship index, the army kind, level 1, a landing point plus a seeded offset in [-1, 1],
// the army record, state Chase), so it can be switched to the ships' real drops.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "battle/health/be_health.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "client/types/attack_records.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace battlefull {

// One landing point on each side of a 40 x 40 base, outside the buildings: front, right, back,
// left.
inline std::vector<glm::vec3> LandingPoints(const BEGround& ground) {
    const glm::vec2 one(1.0f, 1.0f);
    return {ground.TilePosToWorldPos(glm::vec2(20.0f, 2.0f), one),
            ground.TilePosToWorldPos(glm::vec2(37.0f, 20.0f), one),
            ground.TilePosToWorldPos(glm::vec2(20.0f, 37.0f), one),
            ground.TilePosToWorldPos(glm::vec2(2.0f, 20.0f), one)};
}

// Every ship of the army lands its units: ship i at landing point i (round the list), each unit
// of the ship's army kind at a seeded offset, into unit group i, chasing at once.
inline std::vector<engine::Ref<BEUnit>> DropShips(BEUnitManager& manager, const KAttackUnits& army,
                                                  const std::vector<glm::vec3>& landings) {
    std::vector<engine::Ref<BEUnit>> dropped;
    if (landings.empty())
        return dropped;
    const auto& ships = *army.l_ships;
    for (std::size_t i = 0; i < ships.size(); ++i) {
        const KAttackUnits::Ship& ship = ships[i];
        const KAttackUnits::Army* kind = nullptr;
        for (const KAttackUnits::Army& entry : *army.l_armies)
            if (entry.Id == ship.ArmyId)
                kind = &entry;
        if (!kind)
            continue;
        const glm::vec3 landing = landings[i % landings.size()];
        for (int n = 0; n < ship.ArmyCount; ++n) {
            const float dx = engine::Random::Range(-1.0f, 1.0f);
            const float dz = engine::Random::Range(-1.0f, 1.0f);
            BEUnit* unit =
                manager.Add(static_cast<int>(i), kind->Id, 1, landing + glm::vec3(dx, 0.0f, dz),
                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), *kind);
            if (!unit)
                continue;
            unit->shipUniqueID = ship.UniqueId.value_or("");
            unit->SetState(UnitState::Chase, nullptr, glm::vec3(0.0f), false);
            dropped.emplace_back(unit);
        }
    }
    return dropped;
}

// Units of the registry that are still there and alive (the registry keeps the groups' entries
// of units that died in battle).
inline int AliveUnits(const BEUnitManager& manager) {
    int alive = 0;
    for (const BEUnitManager::Group& group : manager.GetUnits())
        for (const engine::Ref<BEUnit>& unit : group)
            if (unit)
                if (const auto* health = unit->GetComponent<BEHealth>(); health && !health->dead)
                    ++alive;
    return alive;
}

// FNV-1a over the battle's state in a fixed order: per unit group in order, each unit's id,
// position and health (a dead or removed unit counts as a marker); then every building of the
// ground's list in its order, its unique id and its centre's health.
class StateHash {
  public:
    void add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xffu;
            hash_ *= 1099511628211ull;
        }
    }
    void add(float value) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
    void add(const std::string& text) {
        for (char c : text)
            add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
        add(std::uint64_t{0xff});
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

inline std::uint64_t BattleStateHash(const BEUnitManager& manager, const BEGround& ground) {
    StateHash hash;
    for (const BEUnitManager::Group& group : manager.GetUnits()) {
        hash.add(static_cast<std::uint64_t>(group.size()));
        for (const engine::Ref<BEUnit>& unit : group) {
            if (!unit) {
                hash.add(std::uint64_t{0xdead});
                continue;
            }
            hash.add(static_cast<std::uint64_t>(unit->uuid));
            const glm::vec3 at = unit->transform()->position();
            hash.add(at.x);
            hash.add(at.y);
            hash.add(at.z);
            const auto* health = unit->GetComponent<BEHealth>();
            hash.add(health ? health->health : -1.0f);
        }
    }
    for (const auto& entry : ground.GetBuildingList()) {
        const Building* building = entry.building.get();
        if (!building)
            continue;
        hash.add(building->s_UniqueID);
        const BEHealth* health =
            building->goCenter ? building->goCenter->GetComponent<BEHealth>() : nullptr;
        hash.add(health ? health->health : -1.0f);
    }
    return hash.value();
}

}  // namespace battlefull
