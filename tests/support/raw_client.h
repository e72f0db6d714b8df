#pragma once
// A bare blocking socket client for tests of the test game server itself and for tests that
// need to talk to it without the client's network library. Uses the server's own codec.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/frame_codec.h"

namespace testsupport {

// How a read ended. A reset that follows the peer's FIN (EPIPE on Linux) counts as Reset.
enum class ReadEnd { Data, Closed, Reset, Timeout };

class RawClient {
  public:
    // Connects to 127.0.0.1:port (Nagle off); connected() tells whether it worked.
    explicit RawClient(std::uint16_t port,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0 && connected_; }
    bool send(const Bytes& bytes);

    // One read of whatever has arrived, waiting up to the time-out (default: the client's).
    ReadEnd readOnce(Bytes& into, std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // Reads until a whole frame is there; nothing when the connection ends or the time-out passes.
    std::optional<Bytes> readFrame();
    // Reads until the peer ends the connection; tells how, and keeps what came before.
    ReadEnd readToEnd(Bytes& into);

    // Sends the 22-byte create-session request and reads the answer; the seed of the token,
    // or nothing when no successful answer came.
    std::optional<std::uint32_t> createSession(std::uint16_t sequence = 1);
    // Sends a resume request for the session and reads the answer: its result byte, or nothing
    // when no resume answer came.
    std::optional<std::uint8_t> resumeSession(std::int32_t sessionId, const std::string& token);
    // A JSON frame, compressed and scrambled with the seed.
    bool sendJson(const std::string& json, std::uint32_t seed, std::uint16_t sequence);
    // Reads one frame and decodes its JSON body as its flags say; "<nothing>" when none came.
    std::string readJson(std::uint32_t seed);

    int reads() const { return reads_; }

  private:
    int fd_ = -1;
    bool connected_ = false;
    int reads_ = 0;
    std::chrono::milliseconds timeout_;
    FrameSplitter splitter_;
};

}  // namespace testsupport
