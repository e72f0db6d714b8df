#pragma once
// Seams through which the battle's end freezes the damage sources that neither the unit
// registry's groups nor the ground's defences hold: units under the unit root that the
// registry does not list (the summoned dragons) and the damage over time ticking on buildings.
// Installed by battle/battle_end_seams_install.cpp; with none installed the call does nothing.
//
// Main thread (SceneBattle::StopAllAttack).
#include "client/hooks/hook.h"

namespace engine {
class Transform;
}  // namespace engine

struct BattleEndSeams {
    // Every unit below the root, listed in the registry or not: BEUnit::TargetReset, state
    // Idle, KUnitBase::Stop and stopAttacking set.
    static inline Hook<engine::Transform&> stopUnitsUnder;
    // Every OvertimeDmg in the scene stops ticking (canUpdate false, its effect stopped).
    static inline Hook<> stopOvertimeDamage;
};
