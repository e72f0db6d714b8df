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
// - ServerPanelPresence: the one registry of the watchdog. The scene's watchdog (KServerPanel)
//   registers its link there while it is KServerPanel::instance; the server client asks it on
//   any thread whether a watchdog exists and tells the watchdog through it about every request
//   before the request is written.
// - TutorialHook::hideOverlay: the tutorial overlay (TutorialLogic) installs it while it
//   exists; the watchdog calls it on the main thread when it shows the relogin panel during
//   the tutorial.
// - ModalHook::clearModalShow: the message box (UIDialogMessage) and the command bar install it
//   for the process; it clears UIDialogMessage::isModalShow, the flag a screen sets while it
//   waits for the answer that opens it. The watchdog calls it on the main thread when it
//   reconnects and when the relogin button restarts the start-up (no such answer comes then);
//   the reply dispatcher calls it on the receive thread for a current-armies answer that opens
//   no ship screen. The installed function only stores to an atomic flag.
#include <memory>
#include <mutex>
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

// The side of the registered watchdog that the server client reaches, on any thread.
class ServerPanelLink {
  public:
    virtual ~ServerPanelLink() = default;
    // A request is about to be written: its answer is awaited from now on.
    virtual void onSent() = 0;
};

struct ServerPanelPresence {
    // The registered link, or null. Any thread.
    static std::shared_ptr<ServerPanelLink> current();
    // Whether a watchdog is registered. Any thread.
    static bool present();
    // Registers next in place of expected when expected is the one registered now (null for
    // none); true when it did. next may be null (unregistering).
    static bool replace(const std::shared_ptr<ServerPanelLink>& expected,
                        std::shared_ptr<ServerPanelLink> next);
    // Unregisters whatever is registered.
    static void clear();
    // true: registers a stand-in that takes sends and does nothing with them, unless a link is
    // registered already; false: clear(). For exercising the server client without a scene's
    // watchdog.
    static void set(bool present);
    // Tells the registered watchdog that a request is about to be written; false when none is
    // registered. Any thread.
    static bool dataSent();

  private:
    static std::mutex& mutex();
    static std::shared_ptr<ServerPanelLink>& slot();
};

struct ModalHook {
    static inline Hook<> clearModalShow;
};

struct TutorialHook {
    static inline Hook<> hideOverlay;
};
