#pragma once
// What the whole scripted battle's test and benchmark share: the ships' drops, the four landing
// points around the base and a hash of the battle's state.
//
// DropShips sends the ships by taps on the landing places and CastSkill casts a skill with a
// tap, as the player does; the drops themselves are the battle's own.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "battle/deploy/battle_button.h"
#include "battle/health/be_health.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "client/types/attack_records.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/geometry.h"

namespace battlefull {

// A ray straight down onto the ground point (x, z), as a tap on the field makes it.
inline engine::Ray TapAt(const glm::vec3& point) {
    return engine::Ray(glm::vec3(point.x, 50.0f, point.z), glm::vec3(0.0f, -1.0f, 0.0f));
}

// The centres of the battle's landing places (the children of "ShipPlace"), in their order.
inline std::vector<glm::vec3> LandingPlaces(const SceneBattle& scene) {
    std::vector<glm::vec3> places;
    if (engine::GameObject* root = scene.go_shipPlace.get())
        for (int i = 0; i < root->transform()->childCount(); ++i)
            places.push_back(root->transform()->GetChild(i)->position());
    return places;
}

// Every ship of the army is sent the way the player sends it: its unit button is selected and
// the landing place is tapped (ship i on place i, round the places). The ships fly in and the
// drop routine lands their units one every 0.1 s; the first drop asks for the start. Returns
// how many ships went out.
inline int DropShips(SceneBattle& scene, const std::vector<glm::vec3>& places) {
    if (places.empty())
        return 0;
    int sent = 0;
    for (std::size_t i = 0; i < scene.UnitButtons.size(); ++i) {
        const auto& button = scene.UnitButtons[i];
        if (button->isDeployed)
            continue;
        // Sending a ship selects the next one already; a second press would deselect it.
        if (scene.UnitSelected != static_cast<int>(i))
            scene.OnButtonUnit(static_cast<int>(i), false);
        scene.OnTouch(TapAt(places[i % places.size()]));
        if (button->isDeployed)
            ++sent;
    }
    return sent;
}

// Casts skill button id with a tap at point: true when a skill was selected and used.
inline bool CastSkill(SceneBattle& scene, int id, const glm::vec3& point) {
    scene.OnButtonItem(id);
    if (scene.ItemSelected != id)
        return false;
    scene.OnTouch(TapAt(point));
    return scene.ItemSelected == -1;
}

// Units the registry holds (alive or not): every unit that landed.
inline int LandedUnits(const BEUnitManager& manager) {
    int landed = 0;
    for (const BEUnitManager::Group& group : manager.GetUnits())
        landed += static_cast<int>(group.size());
    return landed;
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
