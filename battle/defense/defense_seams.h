#pragma once
// Seams through which the defences reach the unit and health components of the battle, which
// are built elsewhere (damage itself goes through ProjectileSeams::onDamage). Each is a Hook
// (client/hooks/hook.h) that the game installs for the process; with none installed a call
// does nothing and its out-parameters stay as they were.
//
// All of them are called on the main thread.
#include "client/hooks/hook.h"

namespace engine {
class GameObject;
}

struct DefenseSeams {
    // BEUnit::b_canBeTargeted of the object's BEUnit (false while the unit stands in fog):
    // (object, out has a BEUnit, out can be targeted).
    static inline Hook<engine::GameObject&, bool&, bool&> unitCanBeTargeted;
    // BEHealth::health of the object's BEHealth: (object, out has a BEHealth, out health).
    static inline Hook<engine::GameObject&, bool&, float&> health;
};
