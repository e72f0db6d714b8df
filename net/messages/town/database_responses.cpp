/*
 * Turns two JSON answers about building kinds into immutable objects: a list of ids, and the full
 * definition of one kind. Construction runs top down, with each record's constructor reading its
 * own keys and building its nested records from child values. Lists go through readRecordList, so
 * a missing or null list comes out empty. Since the members are const, each value has to be set in
 * an initializer list.
 */
#include "net/messages/town/database_responses.h"

#include "net/messages/town/list_reading.h"

namespace KorvelinGameComm::protocol::messages::generic::getdatabase {

namespace KGetKorvelinDatabaseResponseJsonTypes {

TileSize::TileSize(const JsonValue& json) : X(json.readInt("x")), Z(json.readInt("z")) {}

Info::Info(const JsonValue& json)
    : LangID(json.readInt("langID")),
      KInfo(json.readString("info")),
      Desc(json.readString("desc")) {}

MaxCount::MaxCount(const JsonValue& json)
    : THLvl(json.readInt("tHLvl")), BuildCount(json.readInt("buildCount")) {}

// A level whose JSON has no "production" gets an empty Production vector, so callers can loop over
// it without a presence test.
BuildingDef::BuildingDef(const JsonValue& json)
    : Model(json.readInt("model")),
      Lvl(json.readInt("lvl")),
      HitPoint(json.readInt("hitPoint")),
      BuildTime(json.readInt("buildTime")),
      THLvlReq(json.readInt("tHLvlReq")),
      TQMax(json.readInt("tQMax")),
      TroopCap(json.readInt("troopCap")),
      BuildPrice(readRecordList<Material>(json, "buildPrice")),
      Capacity(readRecordList<Material>(json, "capacity")),
      Production(readRecordList<Material>(json, "production")) {}

// The members TileSize, Info, BuildingDef and MaxCount hide the types of the same name inside this
// class, which is why the types are written with their namespace.
Building::Building(const JsonValue& json)
    : ID(json.readInt("id")),
      Name(json.readString("name")),
      Category(json.readString("category")),
      TileSize(json.readRecord<KGetKorvelinDatabaseResponseJsonTypes::TileSize>("tileSize")),
      Info(json.readRecord<KGetKorvelinDatabaseResponseJsonTypes::Info>("info")),
      BuildingDef(
          readRecordList<KGetKorvelinDatabaseResponseJsonTypes::BuildingDef>(json, "buildingDef")),
      MaxCount(readRecordList<KGetKorvelinDatabaseResponseJsonTypes::MaxCount>(json, "maxCount")) {}

}  // namespace KGetKorvelinDatabaseResponseJsonTypes

KGetKorvelinDatabaseResponse::KGetKorvelinDatabaseResponse(const JsonValue& json)
    : KResponseMessage(kKind, json), Buildings(json.readIntList("buildings")) {}

KGetKorvelinBuildingByIDResponse::KGetKorvelinBuildingByIDResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Building(json.readRecord<KGetKorvelinDatabaseResponseJsonTypes::Building>("building")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::getdatabase
