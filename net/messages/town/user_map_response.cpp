/*
 * Turns the JSON of the player's town into one immutable object tree. The response reads the four
 * resources in a first step, then its own numbers and the list of buildings, and a building in
 * turn reads its nested records where their keys are present. The fields are const, so all values
 * are set in initializer lists.
 */
#include "net/messages/town/user_map_response.h"

#include "net/messages/town/list_reading.h"

#include <utility>

namespace KorvelinGameComm::protocol::messages::generic::getusermap {

namespace KGetUserMapResponseJsonTypes {

BuildingProduction::BuildingProduction(const JsonValue& json)
    : ResourceType(json.readInt("resourceType")),
      Value(json.readTime("value")),
      Harvestable(json.readBool("harvestable")),
      StorageIsFull(json.readBool("storageIsFull")) {}

BuildingUpgrade::BuildingUpgrade(const JsonValue& json)
    : TimeLeft(json.readDouble("timeLeft")), TimeTotal(json.readDouble("timeTotal")) {}

// The key here is "uniqueId" with a small d, while Building reads "uniqueID"; the two must not be
// unified.
AttackerUpgrade::AttackerUpgrade(const JsonValue& json)
    : Id(json.readInt("id")),
      UniqueId(json.readString("uniqueId")),
      Type(json.readInt("type")),
      TimeLeft(json.readDouble("timeLeft")),
      TimeTotal(json.readDouble("timeTotal")) {}

// Inside this class the names AttackerUpgrade and AttackRange mean the members, which hide the
// record types, so the types are written with their namespace. ArmyTraining shares the
// AttackerUpgrade record.
Building::Building(const JsonValue& json)
    : ID(json.readInt("id")),
      UniqueID(json.readString("uniqueID")),
      Name(json.readString("name")),
      Lvl(json.readInt("lvl")),
      TilePosX(json.readInt("tilePosX")),
      TilePosZ(json.readInt("tilePosZ")),
      TileSize(json.readInt("tileSize")),
      Model(json.readInt("model")),
      UpgradeAvailable(json.readBool("upgradeAvailable")),
      Production(json.readOptionalRecord<BuildingProduction>("production")),
      Upgrade(json.readOptionalRecord<BuildingUpgrade>("upgrade")),
      AttackerUpgrade(json.readOptionalRecord<KGetUserMapResponseJsonTypes::AttackerUpgrade>(
          "attackerUpgrade")),
      ArmyTraining(
          json.readOptionalRecord<KGetUserMapResponseJsonTypes::AttackerUpgrade>("armyTraining")),
      AttackRange(
          json.readOptionalRecord<KGetUserMapResponseJsonTypes::AttackRange>("attackRange")) {}

}  // namespace KGetUserMapResponseJsonTypes

// Delegates so that ReadUserResources runs once for all four resources. The const members cannot
// be assigned in a constructor body, so the result travels as a parameter and the private
// constructor moves its parts into place.
KGetUserMapResponse::KGetUserMapResponse(const JsonValue& json)
    : KGetUserMapResponse(json, KGetUserMapResponseJsonTypes::ReadUserResources(json)) {}

KGetUserMapResponse::KGetUserMapResponse(const JsonValue& json,
                                         KGetUserMapResponseJsonTypes::UserResources resources)
    : KResponseMessage(kKind, json),
      Version(json.readInt("version")),
      StartXP(json.readInt("startXP")),
      CurrentLvl(json.readInt("currentLvl")),
      CurrentXP(json.readInt("currentXP")),
      MaxXP(json.readInt("maxXP")),
      Gem(json.readInt("gem")),
      VictoryCup(json.readInt("victoryCup")),
      AttackCost(json.readInt("attackCost")),
      UserGold(std::move(resources.UserGold)),
      UserWood(std::move(resources.UserWood)),
      UserStone(std::move(resources.UserStone)),
      UserIron(std::move(resources.UserIron)),
      Buildings(readRecordList<KGetUserMapResponseJsonTypes::Building>(json, "buildings")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::getusermap
