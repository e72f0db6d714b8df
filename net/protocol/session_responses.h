#pragma once
// The answers to the session frames, delivered to the game like every other message.
#include <cstdint>

#include "net/kmessage.h"

namespace KorvelinGameComm {

// MESSAGETYPE 2; result 0: the session was created.
class CreateSessionResponse : public KMessage {
  public:
    static constexpr std::int32_t kType = 2;
    explicit CreateSessionResponse(std::int32_t resultValue)
        : KMessage(kType), result(resultValue) {}
    const std::int32_t result;
};

// MESSAGETYPE 8; result 0: the session was resumed.
class ReconnectResponse : public KMessage {
  public:
    static constexpr std::int32_t kType = 8;
    explicit ReconnectResponse(std::int32_t resultValue) : KMessage(kType), result(resultValue) {}
    const std::int32_t result;
};

}  // namespace KorvelinGameComm
