#pragma once
// Seams through which a unit's fire control and gun reach the unit's behaviour, the unit
// registry and the projectiles, which are built elsewhere. Each is a Hook (client/hooks/hook.h)
// named after the call it stands for; with none installed the call does nothing and the gun
// goes on with its own part. Objects are passed as the unit's (or projectile's) scene object.
//
// All of them are called on the main thread.
#include "client/hooks/hook.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The values of BEUnit's UnitState that the fire control and the stun areas set.
namespace unit_state {
inline constexpr int Idle = 0;
inline constexpr int Chase = 2;
}  // namespace unit_state

// What KBProjectile::resetArmyProjectile is given for one shot of an attacking unit.
struct ArmyShot {
    engine::Transform* shooter = nullptr;
    float damage = 0.0f;
    int attackType = -1;  // KUnitBase::eArmyAttackType
    float speed = 0.0f;
    engine::Transform* target = nullptr;
    float rangeToHit = 0.0f;
    engine::GameObject* ignoreBuilding = nullptr;
    engine::Transform* laserTarget = nullptr;
    engine::Transform* overShoot = nullptr;
};

struct FireSeams {
    // projectile->GetComponent<KBProjectile>()->resetArmyProjectile(shooter, damage, attack
    // type, speed, target, range to hit, building to ignore, laser target, overshoot point):
    // readies a pooled projectile for its flight (it is activated by the gun afterwards).
    static inline Hook<engine::GameObject*, const ArmyShot&> resetArmyProjectile;
    // unit->GetComponent<BEUnit>()->ActivateHealEffect(seconds): shows the heal effect.
    static inline Hook<engine::GameObject*, float> activateHealEffect;
    // found = BEUnitManager::instance->FindLowestHealthAround(healer's BEUnit, patient,
    // healer's candidate list): the unit a healer should go to instead (the patient itself or
    // none when there is no better one).
    static inline Hook<engine::GameObject*, engine::GameObject*, engine::GameObject*&>
        findLowestHealthAround;
    // unit->GetComponent<BEUnit>()->TargetReset(): the unit forgets its targets.
    static inline Hook<engine::GameObject*> targetReset;
    // unit->GetComponent<BEUnit>()->unitState = state (a unit_state value).
    static inline Hook<engine::GameObject*, int> setUnitState;
};
