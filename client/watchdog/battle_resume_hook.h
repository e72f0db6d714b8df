#pragma once
// How the watchdog tells a battle that its session was resumed. The battle scene installs
// continueBattle while it exists: it sets the time scale back, continues the fight with its
// saved army and clears the flag when the fight has not begun yet (the watchdog then leaves
// its state unchanged). Called on the main thread.
#include "client/hooks/hook.h"

struct BattleResumeHook {
    // (fighting: true on entry; set to false when the battle's fight has not begun)
    static inline Hook<bool&> continueBattle;
};
