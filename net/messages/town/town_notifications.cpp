/*
 * Turns the server's unprompted town messages into immutable objects. They derive straight from
 * KMessage and give it only their type number, so the base never sees the JSON and each
 * constructor reads its own keys. The resource amounts are the exception: a shared helper reads
 * them.
 */
#include "net/messages/town/town_notifications.h"

#include "net/messages/town/list_reading.h"

#include <utility>

namespace KorvelinGameComm::protocol::messages::generic::notification {

using getusermap::KGetUserMapResponseJsonTypes::ReadUserResources;
using getusermap::KGetUserMapResponseJsonTypes::UserResources;

namespace KConstructionFinishedNotifyJsonTypes {

UpgradeAvailable::UpgradeAvailable(const JsonValue& json) : UniqueId(json.readString("uniqueId")) {}

}  // namespace KConstructionFinishedNotifyJsonTypes

// UpgradeAvailable is std::nullopt when the key is absent or null, and an empty vector for [], so
// test it before looping.
KConstructionFinishedNotify::KConstructionFinishedNotify(const JsonValue& json)
    : KMessage(MessageTypeValue(kKind)),
      Model(json.readInt("model")),
      Level(json.readInt("level")),
      Type(json.readInt("type")),
      UniqueId(json.readString("uniqueId")),
      MaxCountReached(json.readBool("maxCountReached")),
      UpgradeAvailable(
          readOptionalRecordList<KConstructionFinishedNotifyJsonTypes::UpgradeAvailable>(
              json, "upgradeAvailable")) {}

// Reads the resources once and hands them to the private constructor. The four const pointers can
// then be set from one result, where separate initializers would each need their own call to
// ReadUserResources.
KUserDataChangedNotify::KUserDataChangedNotify(const JsonValue& json)
    : KUserDataChangedNotify(json, ReadUserResources(json)) {}

// The resources parameter is this constructor's own object, so its four members can be moved out;
// each is moved once and not read again.
KUserDataChangedNotify::KUserDataChangedNotify(const JsonValue& json, UserResources resources)
    : KMessage(MessageTypeValue(kKind)),
      CurrentLvl(json.readInt("currentLvl")),
      CurrentXP(json.readInt("currentXP")),
      StartXP(json.readInt("startXP")),
      MaxXP(json.readInt("maxXP")),
      Gem(json.readInt("gem")),
      VictoryCup(json.readInt("victoryCup")),
      AttackCost(json.readInt("attackCost")),
      CapUpgradeAvailable(json.readBool("capUpgradeAvailable")),
      UserGold(std::move(resources.UserGold)),
      UserWood(std::move(resources.UserWood)),
      UserStone(std::move(resources.UserStone)),
      UserIron(std::move(resources.UserIron)) {}

KReachedProductsMilestoneNotify::KReachedProductsMilestoneNotify(const JsonValue& json)
    : KMessage(MessageTypeValue(kKind)),
      ResourceType(json.readInt("resourceType")),
      Value(json.readInt("value")),
      BuildingUniqueId(json.readString("buildingUniqueId")),
      StorageIsFull(json.readBool("storageIsFull")) {}

// The main quest id is read as 64 bits: 3000000000, for example, would not fit the 32 bits used
// for SideQuestId.
KQuestCompletedNotify::KQuestCompletedNotify(const JsonValue& json)
    : KMessage(MessageTypeValue(kKind)),
      MainQuestId(json.readLong("mainQuestId")),
      SideQuestId(json.readInt("sideQuestId")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::notification
