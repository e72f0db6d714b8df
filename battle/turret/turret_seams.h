#pragma once
// Seams through which the kit's turret reaches the unit and health components of the battle,
// which are built elsewhere (damage goes through ProjectileSeams::onDamage). Each is a Hook
// (client/hooks/hook.h) that the game installs for the process; with none installed a call
// does nothing and its out-parameters stay as they were.
//
// All of them are called on the main thread.
#include "client/hooks/hook.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

struct TurretSeams {
    // BEHealth::Dead() on the object's BEHealth: the unit is removed as dead.
    static inline Hook<engine::GameObject&> dead;
    // BEUnit::goTarget of the object's BEUnit: (unit, out target).
    static inline Hook<engine::GameObject&, engine::Ref<engine::GameObject>&> unitTarget;
};
