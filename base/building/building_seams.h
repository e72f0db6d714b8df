#pragma once
// Seams through which the grid and Building reach the parts of the base
// and of the battle that are built elsewhere: the command bar, the workers, defences and health.
// Each is a Hook (client/hooks/hook.h) that its owner installs for the process; with none installed
// the call does nothing and the grid goes on with its own part of the step.
//
// All of them are called on the main thread.
#include <string>
#include <vector>

#include "client/comm/kcomm_events.h"
#include "client/hooks/hook.h"

class Building;

struct BuildingSeams {
    // Shows the construction scaffold over a building under construction (after 0.5 s).
    static inline Hook<Building&> addStand;
    // Shows the upgrade arrow of a building (shown true) or hides it.
    static inline Hook<Building&, bool> showUpgradeArrow;
};

struct GroundSeams {
    // Hides the building command bar (town scene, on landing and deselecting).
    static inline Hook<> commandHide;
    // Tells the worker manager that no building needs a worker now.
    static inline Hook<> workerClear;
    // Offers a building in work to the first available worker, put on the given path cell.
    // (building, column, row); without a worker manager nothing happens.
    static inline Hook<Building&, int, int> workerTake;
    // Battle: gives a building's model its health (maxHealth = health = the value, its
    // uiInfo from the building, enabled) and, when inUpgrade is set, marks it under upgrade.
    static inline Hook<Building&, int, bool> battleHealth;
    // Battle: the defence values of a building's model, if it has a defence: (building, range
    // "to", range "from", damage, stun duration, inUpgrade).
    static inline Hook<Building&, float, float, float, float, bool> battleDefense;
};
