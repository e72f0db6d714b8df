/*
 * Builds the answers about ships and their armies from JSON. Each answer passes the JSON object to
 * KResponseMessage and then reads its own keys, with nested records building themselves from their
 * part of the JSON. ArmyTraining serves both the room left in a ship and the armies on offer, and
 * the start of a training borrows its time and shortage records from the construction answers.
 */
#include "net/messages/battle/ship_army_messages.h"

namespace KorvelinGameComm::protocol::messages::generic::attacker {

namespace KGetCurrentArmiesResponseJsonTypes {

ArmyObject::ArmyObject(const JsonValue& json)
    : Id(json.readInt("id")),
      Count(json.readInt("count")),
      MaxCount(json.readInt("maxCount")),
      UniqueId(json.readString("uniqueId")) {}

// Cost is a shared pointer that may be null, so test it before reading a price.
ArmyTraining::ArmyTraining(const JsonValue& json)
    : Time(json.readInt("time")),
      Cost(json.readOptionalRecord<getdatabase::KGetBuildingInfoByIdResponseJsonTypes::Cost>(
          "cost")) {}

AvailableSpace::AvailableSpace(const JsonValue& json)
    : ArmyId(json.readInt("armyId")),
      ArmyCount(json.readInt("armyCount")),
      Training(json.readRecord<ArmyTraining>("training")) {}

}  // namespace KGetCurrentArmiesResponseJsonTypes

KGetCurrentArmiesResponse::KGetCurrentArmiesResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      ShipUniqueId(json.readString("shipUniqueId")),
      Army(json.readRecord<KGetCurrentArmiesResponseJsonTypes::ArmyObject>("army")),
      AvailableSpace(
          json.readRecord<KGetCurrentArmiesResponseJsonTypes::AvailableSpace>("availableSpace")) {}

namespace KGetListOfArmiesResponsetJsonTypes {

// Not the ArmyObject of the current-armies answer: this one has no MaxCount and adds whether the
// army may be chosen. Its Training may be null, and so may the Cost inside a Training that is
// present.
ArmyObject::ArmyObject(const JsonValue& json)
    : Id(json.readInt("id")),
      Count(json.readInt("count")),
      UniqueId(json.readString("uniqueId")),
      CanChoose(json.readBool("canChoose")),
      WhyCantChoose(json.readString("whyCantChoose")),
      Training(
          json.readOptionalRecord<KGetCurrentArmiesResponseJsonTypes::ArmyTraining>("training")) {}

}  // namespace KGetListOfArmiesResponsetJsonTypes

KGetListOfArmiesResponse::KGetListOfArmiesResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Armies(json.readList<KGetListOfArmiesResponsetJsonTypes::ArmyObject>("armies")) {}

namespace KStartTrainingResponseJsonTypes {

MaxTrainable::MaxTrainable(const JsonValue& json)
    : MaxCount(json.readInt("maxCount")),
      CostType(json.readInt("costType")),
      CostValue(json.readInt("costValue")) {}

}  // namespace KStartTrainingResponseJsonTypes

// Training and Required are read with the construction records, so a change to those records
// changes this answer too. Both are held by value and exist whatever the result; the result has to
// be looked at to know which of them means something.
KStartTrainingResponse::KStartTrainingResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      ShipUniqueId(json.readString("shipUniqueId")),
      ArmyId(json.readInt("armyId")),
      ArmyUniqueId(json.readString("armyUniqueId")),
      MaxTrainable(json.readRecord<KStartTrainingResponseJsonTypes::MaxTrainable>("maxTrainable")),
      Training(json.readRecord<construction::KStartConstructionResponseJsonTypes::Construction>(
          "training")),
      Required(json.readRecord<construction::KStartConstructionResponseJsonTypes::Required>(
          "required")) {}

namespace KGetUnitCountInShipsResponseJsonTypes {

ShipData::ShipData(const JsonValue& json)
    : ShipUniqueId(json.readString("shipUniqueId")),
      UnitID(json.readInt("unitId")),
      UnitCount(json.readInt("unitCount")),
      UnitMaxCount(json.readInt("unitMaxCount")) {}

}  // namespace KGetUnitCountInShipsResponseJsonTypes

KGetUnitCountInShipsResponse::KGetUnitCountInShipsResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Ships(json.readList<KGetUnitCountInShipsResponseJsonTypes::ShipData>("ships")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::attacker
