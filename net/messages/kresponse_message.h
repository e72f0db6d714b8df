#pragma once
// The envelope every response begins with: the numeric result and the server's error text.
// Notifications carry neither and derive from KMessage directly, with
// KMessage(MessageTypeValue(KResponseMessageTypes::eMessageTypes::...)).
#include <cstdint>
#include <string>

#include "net/kmessage.h"
#include "net/messages/json_reader.h"
#include "net/messages/response_message_types.h"

namespace KorvelinGameComm {

constexpr std::int32_t MessageTypeValue(KResponseMessageTypes::eMessageTypes type) {
    return static_cast<std::int32_t>(type);
}

class KResponseMessage : public KMessage {
  public:
    // json is the value under the message's root key.
    KResponseMessage(KResponseMessageTypes::eMessageTypes type, const JsonValue& json)
        : KMessage(MessageTypeValue(type)),
          Result(json.readInt("result")),
          ErrorMessage(json.readStringOrEmpty("errorMessage")) {}

    // 0 is success; every other value is a code of the message's own.
    const std::int32_t Result;
    // The server's text for a failure; empty when the key is absent or null.
    const std::string ErrorMessage;
};

}  // namespace KorvelinGameComm
