#pragma once
// The process-wide identity of the server session: id, token and the acked sequence. They
// outlive every connection object so that a new connection can resume the session of an
// earlier one. The id and token are secrets: nothing here or in its callers logs them.
// (The scrambling seed lives with the scrambler, Encryption::crcSeed; the send counter with
// the frame builders, SendCounter.)
#include <cstdint>
#include <string>

namespace KorvelinGameComm {

class SessionState {
  public:
    SessionState() = delete;

    // The SEQUENCE of the last frame received from the server (a resume answer aside).
    static std::uint16_t AckedSequence();
    static void SetAckedSequence(std::uint16_t sequence);

    static std::int32_t SessionId();
    // The token as UTF-8 text.
    static std::string Token();
    // Replaces id and token together, as one change.
    static void SetSession(std::int32_t sessionId, std::string token);
};

}  // namespace KorvelinGameComm
