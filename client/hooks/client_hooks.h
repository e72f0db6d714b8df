#pragma once
// The hooks through which the client core reaches the later subsystems.
//
// Who fills each hook, and on which thread it is called:
// - ResourcesHook::resourcesChanged: the resource counters (KResources::resourcesChanged)
//   install it for the process. Called on the receive thread with a complete User, by the
//   reply dispatcher for the user-data-changed notification and by the town's user-map
//   handler.
// - GridHook::productionMilestone: the grid (BEGround) installs it while it exists and clears
//   it (clearIf) when destroyed. Called on the MAIN thread only: the dispatcher hands the
//   milestone over with GridHook::postProductionMilestone, which queues the call for the
//   engine's next frame; the grid then marks the first building with that unique id.
// - ServerPanelPresence: the watchdog (KServerPanel) sets it while its instance is
//   registered; the server client reads it on any thread to decide whether to tell the
//   watchdog about sends and answers.
// - TutorialHook::hideOverlay: the tutorial overlay (TutorialLogic) installs it while it
//   exists; the watchdog calls it on the main thread when it shows the relogin panel during
//   the tutorial.
#include <atomic>
#include <memory>
#include <string>

#include "client/hooks/hook.h"
#include "client/records/user.h"

struct ResourcesHook {
    static inline Hook<const std::shared_ptr<const User>&> resourcesChanged;
};

struct GridHook {
    // (unique id of the building, storage full)
    static inline Hook<const std::string&, bool> productionMilestone;

    // Queues productionMilestone(uniqueId, storageFull) for the engine's main thread. False
    // when there is no engine to run it (nothing happens then). With no grid installed when
    // the queued call runs, nothing happens either.
    static bool postProductionMilestone(std::string uniqueId, bool storageFull);
};

struct ServerPanelPresence {
    static void set(bool present) { present_.store(present); }
    static bool present() { return present_.load(); }

  private:
    static inline std::atomic<bool> present_{false};
};

struct TutorialHook {
    static inline Hook<> hideOverlay;
};
