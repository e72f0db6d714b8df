#pragma once
// Seams through which the map editor reaches parts of the game built elsewhere. Each is a Hook
// (client/hooks/hook.h) that its owner installs for the process; with none installed the call
// does nothing. Main thread.
#include "client/hooks/hook.h"

struct EditSeams {
    // BEUnitManager::instance->RemoveAll(): removes every unit of the scene's unit registry
    // (all 16 groups), destroying their objects. The filler checks that a registry exists.
    static inline Hook<> removeAllUnits;
};
