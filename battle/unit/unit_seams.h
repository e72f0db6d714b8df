#pragma once
// Seams through which a unit's behaviour (BEUnit) and the unit registry (BEUnitManager) reach
// the unit's fire control (KUnitBase), its gun (KUnitWeapon) and its health (BEHealth), which
// live with the fire and health code. Each is a Hook (client/hooks/hook.h) installed for the
// process when the game's seams are connected; the unit object is passed by reference and the
// installed function finds its component on it. With none installed a call does nothing and a
// reading keeps the defaults written below.
//
// All of them are called on the main thread, inside a frame.
#include <string>

#include "client/hooks/hook.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

struct UnitKind;

// Values of KUnitBase::eUnitType and KUnitBase::eAnimState that the behaviour passes on.
namespace unit_fire {
inline constexpr int eUT_NONE = 0;
inline constexpr int eUT_HEAVY_BANDIT = 2;
inline constexpr int eUT_HEALER = 6;
inline constexpr int eUT_MINI_DRAGON = 10;
inline constexpr int eAS_IDLE = 1;
inline constexpr int eAS_MOVE = 2;
}  // namespace unit_fire

// What the behaviour reads of a unit's fire control; the defaults are those of a fire control
// whose template set nothing.
struct UnitFireReading {
    int eu_type = unit_fire::eUT_NONE;
    float f_rangeToShoot = 5.0f;
    float f_rangeStartToShoot = 0.0f;
    bool isFiring = false;
};

// What the behaviour and the registry read of a health; `present` false when the object has
// none (or no hook is installed).
struct UnitHealthReading {
    bool present = false;
    bool dead = false;
    float health = 0.0f;
    float maxHealth = 0.0f;
};

struct UnitFireSeams {
    // Reads KUnitBase::eu_type, f_rangeToShoot, f_rangeStartToShoot and isFiring of the unit.
    static inline Hook<engine::GameObject&, UnitFireReading&> read;
    // KUnitBase::Fire(target, isAttackMove): fire at the target (may be none) until stopped.
    static inline Hook<engine::GameObject&, engine::Ref<engine::GameObject>, bool> fire;
    // KUnitBase::Stop: stops firing and forgets the target.
    static inline Hook<engine::GameObject&> stop;
    // KUnitBase::SetState(eAnimState): records and plays the animation state.
    static inline Hook<engine::GameObject&, int> setAnimState;
    // KUnitBase::calculateDamage(dps): sets the damage per shot from the army's value.
    static inline Hook<engine::GameObject&, float> calculateDamage;
};

struct UnitHealthSeams {
    // Reads BEHealth::dead, health and maxHealth of the object.
    static inline Hook<engine::GameObject&, UnitHealthReading&> read;
    // Sets the unit's BEHealth from its stats at spawn: maxHealth = health = the first value,
    // heal = the second.
    static inline Hook<engine::GameObject&, float, float> setStats;
    // BEHealth::DeadNotifier = the name: the message the health sends to its object at death.
    static inline Hook<engine::GameObject&, const std::string&> setDeadNotifier;
    // BEHealth::Dead: removes the dead object's overlay and the object.
    static inline Hook<engine::GameObject&> dead;
};

struct UnitTemplateSeams {
    // Adds the fire control, the gun and the health of a unit kind to a unit template's root
    // while the template is built (KUnitBase with the kind's type, ranges, delay and clips;
    // KUnitWeapon with its attack type, projectile and points; BEHealth with its bar). The
    // root already holds the children "ProjectileRoot", "Target" and, for a laser, "LaserTarget"
    // and an Animation with the kind's clips.
    static inline Hook<engine::GameObject&, const UnitKind&> equip;
};

// Convenience readers: the defaults above when no hook is installed.
inline UnitFireReading ReadUnitFire(engine::GameObject& unit) {
    UnitFireReading reading;
    UnitFireSeams::read.call(unit, reading);
    return reading;
}
inline UnitHealthReading ReadUnitHealth(engine::GameObject& object) {
    UnitHealthReading reading;
    UnitHealthSeams::read.call(object, reading);
    return reading;
}
