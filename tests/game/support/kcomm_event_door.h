#pragma once
// The game tests' one door to KComm's events: raises an event on the calling thread as the
// reply dispatcher would on the receive thread. Every test goes through here, so a change of
// how events are raised is made in this one place.
//
//   gametest::RaiseKCommEvent(KComm::KEventUserDataArrived, user);
#include <utility>

#include "tests/client/kcomm_test_door.h"

namespace gametest {

// True when the event had a subscriber to run.
template <class Event, class... Args>
bool RaiseKCommEvent(Event& event, Args&&... args) {
    return KCommTestDoor::raise(event, std::forward<Args>(args)...);
}

}  // namespace gametest
