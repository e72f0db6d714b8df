/*
 * Turns the army answer into button rows by matching each ship to the army kinds with its ArmyId,
 * then copies the available skills. The ship, army and skill lists must all be present, as they
 * are dereferenced without a test.
 */
#include "battle/scene/battle_army.h"

BattleArmyLayout LayOutArmy(const KAttackUnits& army) {
    BattleArmyLayout layout;
    for (const auto& ship : *army.l_ships) {
        for (const auto& unit : *army.l_armies) {
            if (unit.Id != ship.ArmyId)
                continue;
            // The loop goes on past the limit so that later matches are counted too: 18 matches
            // give 16 rows and a droppedShips of 2.
            if (static_cast<int>(layout.units.size()) >= BattleArmyLayout::kMaxUnitButtons) {
                ++layout.droppedShips;
                continue;
            }
            layout.units.push_back(
                BattleUnitRow{unit.Id, ship.ArmyCount, ship.Model, ship.UniqueId.value_or("")});
        }
    }
    for (const auto& skill : *army.l_skills)
        if (skill.IsAvailable)
            layout.skills.push_back(skill);
    return layout;
}
