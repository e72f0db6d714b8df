#pragma once
// Protocol constants of the client and the transport's time-outs. Fixed for the process.
#include <chrono>
#include <cstdint>

namespace KorvelinGameComm {

class Settings {
  public:
    static constexpr std::int32_t API_VERSION = 0;
    // Above 0 compression of outgoing JSON frames is on, above 1 scrambling too.
    static constexpr std::int32_t PROTOCOL_VERSION = 2;
    static constexpr std::uint16_t PLATFORM_ID = 1;
    static constexpr std::uint16_t LANGUAGE_ID = 1;
    // Keep-alive ping interval, milliseconds.
    static constexpr std::int32_t PING_TIMEOUT = 5000;

    static constexpr bool CompressionEnabled() { return PROTOCOL_VERSION > 0; }
    static constexpr bool EncryptionEnabled() { return PROTOCOL_VERSION > 1; }

    // How long a TCP connect may take before it fails.
    static constexpr std::chrono::milliseconds CONNECT_TIMEOUT{10000};
    // How long one send may wait for a peer that does not read before it fails.
    static constexpr std::chrono::milliseconds SEND_TIMEOUT{10000};
    // Read time-out of the receive thread while the socket is idle.
    static constexpr std::chrono::milliseconds READ_TIMEOUT{100};
};

}  // namespace KorvelinGameComm
