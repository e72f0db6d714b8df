#pragma once
// BETurret: the kit's turret: finds a target within AttackRange of its head, turns the head
// towards it, lets its BEWeapon fire, and can keep up to UnitMax units of its own, spawning one
// every UnitGenPeriod seconds. It acts only in the battle scene and not in preview mode.
// Main thread.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

class BEWeapon;

enum class TargetOrder : int { FirstIn = 0, Strongest = 1, Weakest = 2 };

class BETurret : public engine::Component {
  public:
    // Radians per second the head turns at most.
    static constexpr float kTurnSpeed = 10.0f;

    engine::Ref<engine::GameObject> goTarget;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> Head;
    engine::Ref<engine::GameObject> Range;
    engine::Ref<BEWeapon> Weapon;
    TargetOrder Order = TargetOrder::FirstIn;
    float AttackRange = 4.0f;
    int Type = 0;
    int Level = 1;
    bool PreviewMode = false;
    bool RangeShow = false;
    // the units this turret spawned (objects carrying a BEUnit)
    std::vector<engine::Ref<engine::GameObject>> Units;
    float UnitGenAge = 0.0f;
    float UnitGenPeriod = 15.0f;
    std::shared_ptr<engine::Template> UnitPrefab;
    int UnitMax = 0;
    std::vector<engine::Ref<engine::GameObject>> Enemies;

    void TargetSet(engine::GameObject* object);
    void TargetReset();
    void Init();
    void UnitGen();
    void UnitReset();
    void UnitDestroyed(engine::GameObject* unit);
    bool UnitTargetCheck(engine::GameObject* unit, engine::GameObject* object) const;
    void UpgradeTo(BETurret* next);
    void SetPreviewMode(bool value) { PreviewMode = value; }
    void SetRangeShow(bool value);
    void SetOrigin() {}

    void Update() override;

  private:
    engine::Transform* head() const;
};
