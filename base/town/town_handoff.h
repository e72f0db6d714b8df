#pragma once
// TownHandoff: what the town's server-event handlers hand to the town. The handlers run on the
// network receive thread; each stores its payload and sets a flag, and the town's fixed step
// takes the flag (exchange) and acts on the main thread (client/player/published.h). The town
// owns it through a shared pointer that the subscriptions keep alive, so a handler still
// running while the town goes writes into a live object.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/comm/kcomm_events.h"
#include "client/player/published.h"
#include "client/records/user.h"
#include "client/types/tutorial_object.h"

struct TownHandoff {
    // The user map arrived (user, cup).
    std::atomic<bool> b_userDataArrived{false};
    // The server refused a speed-up for lack of gems: the not-enough-gems box is due.
    std::atomic<bool> b_canShowShop{false};
    // A find-opponent answer with result 0: leave for the battle.
    std::atomic<bool> b_canAttack{false};
    // A tutorial step arrived (tutorialData).
    std::atomic<bool> b_canShowTutorial{false};

    Published<User> user;
    // The player's cup count as text, from the user map.
    Guarded<std::string> cup;
    Published<TutorialObject> tutorialData;
    // The text of the last server error; nothing shows it.
    Guarded<std::string> serverError;

    // Find-opponent results 3, 4 and 5 in arrival order, for the main thread's wait.
    std::vector<int> takeWaitingFindOpponent();

    // ---- the handlers (receive thread; onSend on the sending thread) ----
    // A request is going out: logs its root key. The server client has told the watchdog
    // already, at send time; the town does not tell it again.
    void onSend(const std::string& request);
    void onUserData(std::shared_ptr<const User> user);
    void onShopCategories(kcomm_types::List<kcomm_types::ShopCategory> categories);
    void onServerError(const std::string& error);
    void onFindOpponent(int result);
    void onTutorialObject(std::shared_ptr<const TutorialObject> step);
    void onOpenShop();

  private:
    std::mutex waitingMutex_;
    std::vector<int> waitingFindOpponent_;
};
