#pragma once
// Time-outs of one transport. The defaults are the client's settings; tests inject short ones.
#include <chrono>

#include "net/wire/settings.h"

namespace KorvelinGameComm {

struct TransportSettings {
    // A connect that has not completed by then fails.
    std::chrono::milliseconds connectTimeout = Settings::CONNECT_TIMEOUT;
    // A send whose bytes the peer has not taken by then fails (a peer that stopped reading).
    std::chrono::milliseconds sendTimeout = Settings::SEND_TIMEOUT;
    // How long the receive thread waits for data at a time while the socket is idle.
    std::chrono::milliseconds readTimeout = Settings::READ_TIMEOUT;
};

}  // namespace KorvelinGameComm
