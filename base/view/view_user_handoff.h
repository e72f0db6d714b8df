#pragma once
// ViewUserHandoff: what the view scene's server events hand from the network receive thread
// to the scene's fixed step on the main thread. Each handler only stores what it was given and
// sets its flag; the fixed step clears the flag and then reads. Owned by the scene through a
// shared pointer and bound weakly, so an answer arriving while the scene goes away reaches
// nothing.
#include <atomic>
#include <string>

#include "client/player/published.h"
#include "client/records/kopponent.h"

struct ViewUserHandoff {
    // A request is being sent (KSendMakePanel); lastRequest holds its root key.
    std::atomic<bool> canShowServerPanel{false};
    Guarded<std::string> lastRequest;
    // The opponent map has arrived (KLoadOpponentMap); mapOpponent holds the opponent as that
    // answer made it, taken right after the answer was stored.
    std::atomic<bool> b_mapArrived{false};
    Published<KOpponent> mapOpponent;

    void KLoadOpponentMap();
    void KSendMakePanel(const std::string& s);
};
