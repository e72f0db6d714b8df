/*
 * Passes its number and JSON to the base class, then reads the one field this answer adds.
 */
#include "net/messages/town/change_position_response.h"

namespace KorvelinGameComm::protocol::messages::generic::getusermap {

KChangePositionResponse::KChangePositionResponse(const JsonValue& json)
    : KResponseMessage(kKind, json), BuildingUniqueId(json.readString("buildingUniqueId")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::getusermap
