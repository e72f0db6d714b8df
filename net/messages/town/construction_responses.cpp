/*
 * Reads the answers about construction jobs and harvests, each constructor passing its number and
 * the JSON to the base class before filling its own const fields. Most fields come straight from
 * one key. Cancelling is the exception: it reads its "resources" array twice, with different keys,
 * and needs a second constructor for that.
 */
#include "net/messages/town/construction_responses.h"

#include "net/messages/town/list_reading.h"

#include <utility>

namespace KorvelinGameComm::protocol::messages::generic::construction {

using getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material;
using getusermap::KGetUserMapResponseJsonTypes::ReadUserResources;
using getusermap::KGetUserMapResponseJsonTypes::UserResources;

// Both records are built whatever the result is, so Required exists even for a job that started;
// look at the result before using it.
KStartConstructionResponse::KStartConstructionResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Type(json.readInt("type")),
      UniqueId(json.readString("uniqueId")),
      Echo(json.readString("echo")),
      Construction(
          json.readRecord<KStartConstructionResponseJsonTypes::Construction>("construction")),
      Required(json.readRecord<KStartConstructionResponseJsonTypes::Required>("required")) {}

// Reads the player's amounts once and delegates. Without this step each of the four const pointers
// would need its own pass over the array.
KAbortConstructionResponse::KAbortConstructionResponse(const JsonValue& json)
    : KAbortConstructionResponse(json, ReadUserResources(json)) {}

// Takes resources by value so that the pointers can be moved out. An entry with type 1, value 50,
// resourceType 1, currentValue 450 and maxValue 1000 gives a refund of 50 in Resources and a
// UserGold of 450 out of 1000.
KAbortConstructionResponse::KAbortConstructionResponse(const JsonValue& json,
                                                       UserResources resources)
    : KResponseMessage(kKind, json),
      Type(json.readInt("type")),
      UniqueId(json.readString("uniqueId")),
      Resources(readRecordList<Material>(json, "resources")),
      UserGold(std::move(resources.UserGold)),
      UserWood(std::move(resources.UserWood)),
      UserStone(std::move(resources.UserStone)),
      UserIron(std::move(resources.UserIron)) {}

KSpeedUpConstructionResponse::KSpeedUpConstructionResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      UniqueId(json.readString("uniqueId")),
      Type(json.readInt("type")) {}

KGetSUGemCountResponse::KGetSUGemCountResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Type(json.readInt("type")),
      UniqueId(json.readString("uniqueId")),
      GemCount(json.readInt("gemCount")),
      NextChangeTime(json.readTime("nextChangeTime")) {}

namespace KProductsHarvestResponseJsonTypes {

Building::Building(const JsonValue& json)
    : BuildingUniqueId(json.readString("buildingUniqueId")),
      ResourceType(json.readInt("resourceType")),
      Value(json.readInt("value")) {}

}  // namespace KProductsHarvestResponseJsonTypes

KProductsHarvestResponse::KProductsHarvestResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Buildings(readRecordList<KProductsHarvestResponseJsonTypes::Building>(json, "buildings")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::construction
