#pragma once
// BEUnitManager: the scene's registry of spawned units, in 16 groups (the battle uses the index
// of the unit button a unit was landed from), and the units' target searches.
//
// A battle keeps the entries of dead units until the scene ends: their objects are gone, so
// every walk over the groups skips entries whose unit no longer exists (or whose health is
// dead). GetLiveUnitCount counts the entries as they stand.
//
// Bad spawn requests (a kind outside 1..9 or without a template, a group outside 0..15) are
// logged and refused with none. Main thread only; no per-frame work.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "battle/unit/t_army.h"
#include "client/types/attack_records.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class BEUnit;
class Building;

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

class BEUnitManager : public engine::Component {
  public:
    static constexpr int kGroupCount = 16;
    using Group = std::vector<engine::Ref<BEUnit>>;

    static inline engine::Ref<BEUnitManager> instance;

    void LoadUnitPrefabs();
    // Server army: the template is entry UnitID - 1 of unitPrefabList.
    BEUnit* Add(int GroupID, int UnitID, int Level, const glm::vec3& position,
                const glm::quat& rotation, const KAttackUnits::Army& army);
    // Local stats: the template is loaded at "Prefabs/Army/<UnitID>/<UnitID>".
    BEUnit* Add(int GroupID, int UnitID, int Level, const glm::vec3& position,
                const glm::quat& rotation, const TArmy& army);
    void RemoveAll();
    void UnitDestroyed(BEUnit* unit);
    const std::vector<Group>& GetUnits() const { return UnitGroups; }
    int GetLiveUnitCount() const;

    engine::GameObject* TargetFind(const BEUnit& unit) const;
    engine::GameObject* TargetUnitFind(const BEUnit& unit) const;
    engine::GameObject* FindLowestHealthAround(const BEUnit& unit, engine::GameObject* current,
                                               const std::vector<engine::Ref<BEUnit>>& units) const;
    engine::GameObject* TargetFindWithLowestHealth(const BEUnit& unit,
                                                   engine::GameObject* current) const;
    Building* getFrontWall(const BEUnit& unit, Building* nearest) const;

    void Awake() override;
    void OnDestroy() override;

    engine::Ref<engine::Transform> trUnitRoot;
    std::vector<Group> UnitGroups;
    int uuid = 0;
    std::vector<std::shared_ptr<engine::Template>> unitPrefabList;

  private:
    struct Stats {
        std::string uniqueId;
        int health = 0;
        float heal = 0.0f;
        float damage = 0.0f;
    };
    BEUnit* spawn(const std::shared_ptr<engine::Template>& prefab, int GroupID, int UnitID,
                  int Level, const glm::vec3& position, const glm::quat& rotation,
                  const Stats& stats);
};
