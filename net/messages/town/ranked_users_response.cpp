/*
 * Reads one stretch of the player ranking from JSON into immutable rows.
 */
#include "net/messages/town/ranked_users_response.h"

#include "net/messages/town/list_reading.h"

namespace KorvelinGameComm::protocol::messages::generic::getusermap {

namespace KGetRankedUsersResponseJsonTypes {

// The key is "countryId" although the member is CountryID, while "userID" ends in capitals.
UserData::UserData(const JsonValue& json)
    : UserID(json.readLong("userID")),
      Rank(json.readInt("rank")),
      NickName(json.readString("nickName")),
      Level(json.readInt("level")),
      CupCount(json.readInt("cupCount")),
      CountryID(json.readString("countryId")) {}

}  // namespace KGetRankedUsersResponseJsonTypes

// Users follows the array's order, and its length comes from the array, not from From and To.
KGetRankedUsersResponse::KGetRankedUsersResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      From(json.readInt("from")),
      To(json.readInt("to")),
      Users(readRecordList<KGetRankedUsersResponseJsonTypes::UserData>(json, "users")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::getusermap
