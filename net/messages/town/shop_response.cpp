/*
 * Builds the shop's contents from JSON as three nested lists: categories, the offers in each, and
 * the prices of each offer. A list that is absent, null or no array becomes an empty vector at its
 * own level, and the records around it are still built.
 */
#include "net/messages/town/shop_response.h"

#include "net/messages/town/list_reading.h"

namespace KorvelinGameComm::protocol::messages::generic::getshop {

namespace KGetShopResponseJsonTypes {

// TileSize is a single number here, unlike the x and z record of the building database.
// AttackRange is read as an optional record and held by shared pointer.
Building::Building(const JsonValue& json)
    : CanBuild(json.readBool("canBuild")),
      ID(json.readInt("id")),
      Name(json.readString("name")),
      Description(json.readString("description")),
      CurrentCount(json.readInt("currentCount")),
      MaxCount(json.readInt("maxCount")),
      Level(json.readInt("level")),
      BuildPrice(readRecordList<getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material>(
          json, "buildPrice")),
      BuildTime(json.readInt("buildTime")),
      WhyCantBuild(json.readString("whyCantBuild")),
      TileSize(json.readInt("tileSize")),
      AttackRange(json.readOptionalRecord<getusermap::KGetUserMapResponseJsonTypes::AttackRange>(
          "attackRange")) {}

Category::Category(const JsonValue& json)
    : Id(json.readInt("id")),
      Name(json.readString("name")),
      Buildings(readRecordList<KGetShopResponseJsonTypes::Building>(json, "buildings")) {}

}  // namespace KGetShopResponseJsonTypes

KGetShopResponse::KGetShopResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Categories(readRecordList<KGetShopResponseJsonTypes::Category>(json, "categories")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::getshop
