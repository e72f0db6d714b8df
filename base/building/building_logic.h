#pragma once
// BuildingLogic: the component on the root of every building model. Its children whose names
// contain "lvl" are the model's level phases, one shown at a time; its box collider is fitted
// to the building it stands on when it starts (the battle's box, traps as trigger spheres of
// their range), and the model's defence components run only in battle. Main thread.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"

class Building;

class BuildingLogic : public engine::Component {
  public:
    engine::Ref<engine::BoxCollider> boxColl;
    std::vector<engine::Ref<engine::GameObject>> l_Phases;

    // Hides every shown phase, then shows the phase at max(level - 1, 0).
    void setLevel(int level);
    // The first shown phase, or nullptr.
    engine::GameObject* getCurrentPhase() const;
    // The Building of the model's parent, or nullptr.
    Building* getParentBuilding() const;

    void Awake() override;
    void Start() override;
};
