/*
 * Builds the battle notifications from their JSON. They derive from KMessage directly, so the base
 * receives just the number that MessageTypeValue makes of kKind and not the JSON object, unlike
 * the answers built on KResponseMessage.
 */
#include "net/messages/battle/battle_notifications.h"

#include "net/messages/kresponse_message.h"

namespace KorvelinGameComm::protocol::messages::generic::notification {

KTrainingFinishedNotify::KTrainingFinishedNotify(const JsonValue& json)
    : KMessage(MessageTypeValue(kKind)),
      ArmyUniqueId(json.readString("armyUniqueId")),
      ShipUniqueId(json.readString("shipUniqueId")) {}

namespace KEndAttackNotifyJsonTypes {

DestroyedUnit::DestroyedUnit(const JsonValue& json)
    : UnitId(json.readInt("unitId")), UnitCount(json.readInt("unitCount")) {}

}  // namespace KEndAttackNotifyJsonTypes

// The two lists go through readOptionalList, so a reader must test each optional before using it:
// an absent key and an empty list are different states.
KEndAttackNotify::KEndAttackNotify(const JsonValue& json)
    : KMessage(MessageTypeValue(kKind)),
      StarCount(json.readInt("starCount")),
      CupCount(json.readInt("cupCount")),
      IsWin(json.readBool("isWin")),
      Resources(json.readOptionalList<getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material>(
          "resources")),
      DestroyedUnits(
          json.readOptionalList<KEndAttackNotifyJsonTypes::DestroyedUnit>("destroyedUnits")) {}

// The unused parameter keeps the constructor callable with a JsonValue like the other message
// classes, which are registered through the same template.
KAttackFinishedNotify::KAttackFinishedNotify(const JsonValue& /*json*/)
    : KMessage(MessageTypeValue(kKind)) {}

KStartAttackNotify::KStartAttackNotify(const JsonValue& json)
    : KMessage(MessageTypeValue(kKind)),
      StartTime(json.readTime("startTime")),
      EndTime(json.readTime("endTime")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::notification
