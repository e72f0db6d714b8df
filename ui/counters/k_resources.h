#pragma once
// KResources: the six counters of the town's overlay (experience bar, gold, wood, stone, iron,
// gems) and the hand-off of the server's user record into KPlayerData.
//
// Threads: resourcesChanged runs on the network receive thread (installed for the process as
// ResourcesHook::resourcesChanged, client/hooks/client_hooks.h). It only writes KPlayerData and
// the atomic flags below; everything that touches the counters, the texts or the grid runs on
// the main thread in updateResources, called in every fixed step of the town:
//   receive thread: resourcesChanged -> KPlayerData, willLevelUP, pending town-hall check,
//                   b_canRefresh
//   main thread:    updateResources -> town-hall check on the grid (KEventCapUpgrade),
//                   refreshResrouces, the level-up fill, BENumber::Update of every counter
//
// A level-up goes: due (willLevelUP, set by a record of a higher level) -> filling (levelUP,
// the bar runs to 1) -> done (the bar restarts from 0 towards the new fraction and the level
// text shows the new level).
#include <atomic>
#include <memory>
#include <string>

#include "client/definitions/definition_kinds.h"
#include "client/records/user.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"

class BENumber;

namespace engine {
class Text;
}

struct KResourcesTestDoor;

class KResources {
  public:
    // Raised on the main thread when a level-up arrives while the grid has a town hall.
    using KCapUpgrade = engine::OwnedSignal<KResources, KResourcesTestDoor>;
    static inline KCapUpgrade KEventCapUpgrade;

    // The counters (main thread); none before initResources.
    static inline std::shared_ptr<BENumber> Exp;
    static inline engine::Ref<engine::Text> Level;
    static inline std::shared_ptr<BENumber> Gold;
    static inline std::shared_ptr<BENumber> Gem;
    static inline std::shared_ptr<BENumber> Iron;
    static inline std::shared_ptr<BENumber> Wood;
    static inline std::shared_ptr<BENumber> Stone;

    // New values wait for the next fixed step (written on the receive thread).
    static inline std::atomic<bool> b_canRefresh{false};
    // The experience span the bar was last filled against (main thread).
    static inline float lastMaxXP = 0.0F;
    // A level-up fill is running (main thread) / is due (set on the receive thread).
    static inline std::atomic<bool> levelUP{false};
    static inline std::atomic<bool> willLevelUP{false};
    // Cleared whenever a counter finishes a change.
    static inline std::atomic<bool> b_canUpdate{false};

    // Installs resourcesChanged as ResourcesHook::resourcesChanged for the process (again on a
    // second call, replacing whatever was installed).
    static void installHook();

    // Creates the six counters from KPlayerData and binds them to the overlay's texts and fills
    // by path, and the resource kinds of the definitions registry to their counters.
    static void initResources();
    // Takes a server user record (receive thread).
    static void resourcesChanged(const std::shared_ptr<const User>& userdata);
    // Pushes KPlayerData into the counters (main thread).
    static void refreshResrouces();
    // The per-step update (main thread).
    static void updateResources();

    // The counter of GOLD to GEM; none for anything else.
    static std::shared_ptr<BENumber> Get(PayType type);
    // ChangeTo(value) on that counter; other types are ignored.
    static void updateResource(PayType type, int value);
    static std::string getResrourceNameByType(int type);
    static int getResourceByString(const std::string& text);
    static PayType getResourceByBuildingID(int type);
    // Experience maximum 1 and a change to 1.
    static void updateXPFull();

    // Puts every field back to its start value (tests).
    static void resetForTests();

  private:
    // The record of a level-up's CanUpgradeCapitolium, waiting for the main thread to look at
    // the grid: -1 nothing waits, 0 or 1 the flag.
    static inline std::atomic<int> pendingCapitolium_{-1};
    static void applyPendingCapitolium();
};
