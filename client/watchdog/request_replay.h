#pragma once
// Which requests may be sent again after a resumed session: those that only read (the get…
// and list requests). A request that changes state on the server (construction, speed-up,
// harvest, training, claim, attack, names, the log-in) is never repeated, so nothing is paid
// or done twice.
#include <cstdint>

namespace KorvelinGameComm {
class KMessage;
}

bool IsReadOnlyRequest(std::int32_t requestType);
bool IsReadOnlyRequest(const KorvelinGameComm::KMessage& request);
