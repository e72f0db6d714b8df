#pragma once
// KDefenseBase: the targeting and firing logic of a defence building, on the centre object (the
// model) next to its KWeapon.
//
// Each frame a defence keeps its target while it stands in the ring between f_nonrangeToShoot
// and f_rangeToShoot around the building, fires when its cooldown has run out, lets the
// cooldown run only while it has a target, and otherwise takes the first unit inside
// f_rangeToShoot (the outer radius only: a unit inside the inner radius may be taken and is
// dropped again the next frame, so it is never fired at). Units in fog and a numbed defence do
// not fire. A freeze beam adds ice damage near its target every 0.15 s; a rocket defence's
// delay, and so its damage per salvo, grow by 2.1 s with every salvo; a bomb trap explodes
// 1.5 s after the first unit touches it, hits every unit that touched it once, and destroys
// itself through its own health.
//
// Main thread only; the ice damage and salvo routines end with the object.
#include <vector>

#include "battle/defense/defense_type.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class Building;
class Crossbow;
class KWeapon;

class KDefenseBase : public engine::Component {
  public:
    using eDefenseType = DefenseType;

    // Seconds a rocket defence adds to its delay before each salvo.
    static constexpr float kRocketDelayGrowth = 2.1f;
    // The freeze beam's ice damage: seconds between hits and radius around the target.
    static constexpr float kIceDamageGap = 0.15f;
    static constexpr float kIceDamageRadius = 1.0f;
    // Seconds from a bomb trap's first contact to its explosion.
    static constexpr float kBombDelay = 1.5f;

    float f_rangeToShoot = 0.0f;
    float f_nonrangeToShoot = 0.0f;
    float f_shootDelay = 0.0f;
    float f_damage = 0.0f;
    float f_dmgTemp = 0.0f;
    float f_stunDuration = 0.0f;
    bool isFiring = false;
    engine::Ref<engine::GameObject> go_targetUnit;
    eDefenseType defenseType = eDefenseType::eBT_NONE;
    bool b_isCrossbow = false;
    engine::RoutineHandle c_iceDamage;
    std::vector<engine::Ref<engine::GameObject>> l_enemies;
    engine::Ref<KWeapon> weapon;
    bool b_isShock = false;
    bool inUpgrade = false;
    float f_coolDown = 0.0f;
    bool canAttack = true;
    // the objects whose BEHealth a bomb trap will hit
    std::vector<engine::Ref<engine::GameObject>> l_bombHealths;
    engine::Ref<Building> b_parent;
    bool stopAttacking = false;

    void Stop();
    void Fire();
    void chooseTarget(engine::GameObject* target);
    void SetShock(bool shocked) { b_isShock = shocked; }
    void InitDefense(eDefenseType type);
    // The battle values of the building, as the ground sets them when it creates it.
    void SetBattleValues(float rangeTo, float rangeFrom, float damage, float stunDuration,
                         bool underConstruction);

    bool hasExploded() const { return exploded_; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

  private:
    float distanceToTarget() const;
    glm::vec3 origin() const;
    void search();
    void shoot();
    engine::Routine iceDamage();
    engine::Routine explode();

    engine::Ref<Crossbow> crossbow_;
    bool crossbowLooked_ = false;
    bool bombCounting_ = false;
    bool exploded_ = false;
    // The search's query result, kept so its room is reused from frame to frame.
    std::vector<engine::Collider*> found_;
};
