#pragma once
// The tests' door to KComm's events: raising and clearing, which the game cannot do (only KComm
// raises its events). Declared by kcomm_events.h, defined only here.
#include <utility>

#include "client/comm/kcomm.h"

struct KCommTestDoor {
    template <class Event, class... Args>
    static bool raise(const Event& event, Args&&... args) {
        return event.raise(std::forward<Args>(args)...);
    }
    template <class Event>
    static void clear(Event& event) {
        event.clear();
    }
};
