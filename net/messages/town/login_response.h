#pragma once
// The answer to the log-in request.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"

namespace KorvelinGameComm::protocol::messages::generic::login {

class KLoginResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::loginResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KLoginResponse(const JsonValue& json);

    const std::optional<std::string> Nickname;
    const std::optional<std::string> Email;
    // The account's password as the server returns it. It stays inside this message: nothing
    // logs, shows or stores it.
    const std::optional<std::string> Password;
    // With result 1: when the running attack on the player's base ends (unix seconds).
    const std::uint64_t AttackEndTime;
    // Result: 0 logged in; 1 logged in while the base is under attack; 12 a newer app version
    // is needed.
    const bool TutorialInProgress;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::login
