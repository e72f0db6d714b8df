#pragma once
// The message delivered for a JSON message whose root key names no known message.
#include <cstdint>
#include <string>

#include "net/kmessage.h"
#include "net/messages/response_message_types.h"

namespace KorvelinGameComm {

class ErrorTable {
  public:
    ErrorTable() = delete;

    enum class ErrorCode : std::int32_t {
        UNK_MESSAGE = 1,
    };

    // The description attached to a code, or the member's name when it has none.
    static std::string GetDescription(ErrorCode enumerationValue);
};

class LocalError : public KMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::localError;

    explicit LocalError(ErrorTable::ErrorCode code);

    const ErrorTable::ErrorCode errorCode;
    const std::string errorDescription;
};

}  // namespace KorvelinGameComm
