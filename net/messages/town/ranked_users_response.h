#pragma once
// A range of the ranking of players.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"

namespace KorvelinGameComm::protocol::messages::generic::getusermap {

namespace KGetRankedUsersResponseJsonTypes {

// One row of the ranking.
struct UserData {
    explicit UserData(const JsonValue& json);

    const std::int64_t UserID;
    const std::int32_t Rank;
    const std::optional<std::string> NickName;
    const std::int32_t Level;
    const std::int32_t CupCount;
    // Two-letter country code (key "countryId").
    const std::optional<std::string> CountryID;
};

}  // namespace KGetRankedUsersResponseJsonTypes

class KGetRankedUsersResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getRankedUsersResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetRankedUsersResponse(const JsonValue& json);

    // The ranks asked for.
    const std::int32_t From;
    const std::int32_t To;
    const std::vector<KGetRankedUsersResponseJsonTypes::UserData> Users;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::getusermap
