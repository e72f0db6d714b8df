#pragma once
// The battle's buttons as the army answer lays them out: one unit button per ship and army
// kind of that ship (ships in order, their armies in order), one skill button per available
// skill. Laying out is a pure function of the answer, so a second answer (a reconnect, or the
// watchdog sending the army request again) gives the same rows.
//
// The units of a unit button land in the unit group of the button's index, and the unit
// registry has 16 groups: from the 17th unit button on a ship gets no button (its units
// cannot be landed), and the layout counts it in droppedShips.
#include <string>
#include <vector>

#include "client/types/attack_records.h"

// One unit button: the army kind, the ship's load, model and unique id.
struct BattleUnitRow {
    int ID = 0;
    int Count = 0;
    int model = 0;
    std::string shipUniqueID;
};

struct BattleArmyLayout {
    // The unit registry's groups: at most this many unit buttons.
    static constexpr int kMaxUnitButtons = 16;

    std::vector<BattleUnitRow> units;
    // The available skills, in the answer's order.
    std::vector<KAttackUnits::Skill> skills;
    // Ship buttons left out past kMaxUnitButtons.
    int droppedShips = 0;
};

BattleArmyLayout LayOutArmy(const KAttackUnits& army);
