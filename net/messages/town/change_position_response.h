/*
 * Defines the message that names the moved building, with its fields set once in the constructor.
 */
#pragma once
// The answer to moving a building.
#include <optional>
#include <string>
#include <string_view>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"

namespace KorvelinGameComm::protocol::messages::generic::getusermap {

class KChangePositionResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::changePositionResponse;
    // Looked up from kKind at compile time, so the number and the root key cannot disagree.
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KChangePositionResponse(const JsonValue& json);

    // The building moved.
    const std::optional<std::string> BuildingUniqueId;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::getusermap
