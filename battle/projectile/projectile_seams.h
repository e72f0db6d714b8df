#pragma once
// Seams through which the projectiles and the defences reach the health, impact and unit
// components of the battle, which are built elsewhere. Each is a Hook (client/hooks/hook.h)
// that the game installs for the process; with none installed a call does nothing and its
// out-parameters stay as they were.
//
// All of them are called on the main thread.
#include <glm/vec3.hpp>

#include "client/hooks/hook.h"

namespace engine {
class GameObject;
}

// What a hit hands to the KImpact of its impact effect.
struct ImpactShot {
    float f_damage = 0.0f;
    bool b_isStun = false;
    float f_stunDuration = 0.0f;
};

struct ProjectileSeams {
    // BEHealth::OnDamage(amount) on the object's BEHealth; nothing when it has none.
    static inline Hook<engine::GameObject&, float> onDamage;
    // The KImpact of an impact effect object: f_damage and b_isStun from the shot and, for a
    // stun, f_duration = the stun duration. The flag is set when the object carries a KImpact.
    static inline Hook<engine::GameObject&, const ImpactShot&, bool&> impactSet;
    // AddComponent<KImpact>() on an impact effect object as its template builds it, so that the
    // effect's trigger carries the hit's damage or stun.
    static inline Hook<engine::GameObject&> addImpact;
    // BEUnit::unitVelocity of the object's BEUnit (the velocity measured each fixed step); the
    // flag is set when the object carries a BEUnit.
    static inline Hook<engine::GameObject&, glm::vec3&, bool&> unitVelocity;
    // KUnitBase::f_rangeStartToShoot and KUnitBase::f_rangeToShoot of the fire control of the
    // unit whose object is given: (shooter, out start range, out range).
    static inline Hook<engine::GameObject&, float&, float&> unitShotRange;
};
