#pragma once
// SkillLogic: the timer of a skill's effect object and the units a flare redirected.
//
// InitTime starts the timer: every frame the countdown fill (when there is one) shows the time
// left, and an effect told to watch its centre object deactivates itself as soon as that object
// is gone (a flare on a destroyed building). When the effect object is destroyed, every unit of
// l_units that is not finishing a shot drops its target and looks for a new one.
//
// A flare's l_units is the unit registry's own list of groups, not a copy, so units dropped
// after the flare are released with it too. A newer flare takes the units over by giving the
// older one a new empty list of its own; the registry's groups are never touched by that.
//
// Main thread.
#include <memory>
#include <string>
#include <vector>

#include "battle/unit/be_unit_manager.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class SkillProjectileLogic;

namespace engine {
class GameObject;
class Image;
}  // namespace engine

// The list of unit groups a flare holds: either the registry's UnitGroups itself or a list of
// its own. Reading an aliased registry that has gone gives no groups.
class SkillUnitList {
  public:
    using Groups = std::vector<BEUnitManager::Group>;

    // l_units = registry.UnitGroups (the same list object).
    void aliasRegistry(BEUnitManager& registry);
    // l_units = a new empty list; an aliased registry's groups stay as they are.
    void resetToEmpty();
    // The groups as they stand now; none when the aliased registry no longer exists.
    const Groups* groups() const;
    bool empty() const;
    bool aliases(const BEUnitManager& registry) const;

  private:
    engine::Ref<BEUnitManager> registry_;
    bool aliased_ = false;
    Groups own_;
};

class SkillLogic : public engine::Component {
  public:
    engine::Ref<SkillProjectileLogic> skill_projectile_logic;
    SkillUnitList l_units;
    engine::Ref<engine::Image> fill;
    std::string buildingUniqueID;
    float fillTimeMax = 0.0f;
    float fillTimeCurrent = 0.0f;
    bool canCount = false;
    bool b_needToCheckCenter = false;
    engine::Ref<engine::GameObject> go_center;

    void InitTime(float time, bool needToCheckCenter, engine::GameObject* center);

    void Update() override;
    void OnDestroy() override;
};
