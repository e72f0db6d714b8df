#pragma once
// The tutorial's next step, and the answers to choosing the dragon rider's gender and the
// player's nickname.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"

namespace KorvelinGameComm::protocol::messages::generic::tutorial {

class KGetTutorialObjectResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getTutorialObjectResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetTutorialObjectResponse(const JsonValue& json);

    // Number of the step; 30 is the end of the tutorial.
    const std::int32_t CurrentState;
    // Which guide figure speaks.
    const std::int32_t Professor;
    // Where the pointer arrow stands.
    const std::int32_t ArrowPlace;
    const std::optional<std::string> HelpText;
    // The button the player must press.
    const std::optional<std::string> ButtonName;
    const bool CanShowCharacterSelector;
    // Run the demonstration raid on the player's town.
    const bool ShowAttackOnUserMap;
    const bool ShowNameSelector;
};

class KSetGenderResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::setGenderResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KSetGenderResponse(const JsonValue& json);

    // The gender the server stored.
    const std::int32_t Gender;
};

// Result: 0 accepted, other values refused; ErrorMessage then holds the reason shown.
class KSetNicknameResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::setNicknameResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KSetNicknameResponse(const JsonValue& json);

    // The accepted name.
    const std::optional<std::string> Nickname;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::tutorial
