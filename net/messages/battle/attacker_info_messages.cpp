/*
 * Turns the JSON bodies of three answers about attacker objects into read-only message objects.
 * Each answer's constructor hands its kKind and the JSON object to KResponseMessage, then reads
 * its own keys. Nested data is built by readList and readRecord, which are given a record type
 * that itself has a constructor from a JsonValue. The fields are const, so the whole message is
 * filled in during construction and does not change afterwards.
 */
#include "net/messages/battle/attacker_info_messages.h"

namespace KorvelinGameComm::protocol::messages::generic::attacker {

using getdatabase::KGetBuildingInfoByIdResponseJsonTypes::Cost;
namespace KGetListOfAttackerObjectsResponseJsonTypes {

// Members are initialised in the order the struct declares them, whatever the order written here,
// so keep both the same when a field is added.
AttackerObject::AttackerObject(const JsonValue& json)
    : CanUpgrade(json.readBool("canUpgrade")),
      ID(json.readInt("id")),
      WhyCantUpgrade(json.readString("whyCantUpgrade")),
      UniqueId(json.readString("uniqueId")),
      UpgradePrice(json.readList<Cost>("upgradePrice")) {}

}  // namespace KGetListOfAttackerObjectsResponseJsonTypes

KGetListOfAttackerObjectsResponse::KGetListOfAttackerObjectsResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Type(json.readInt("type")),
      Objects(
          json.readList<KGetListOfAttackerObjectsResponseJsonTypes::AttackerObject>("objects")) {}

namespace KGetDefaultAttackerInfoResponseJsonTypes {

InfoItem::InfoItem(const JsonValue& json)
    : Name(json.readString("name")),
      Value(json.readString("value")),
      IconId(json.readInt("iconId")) {}

AttackerDefault::AttackerDefault(const JsonValue& json)
    : Name(json.readString("name")),
      Desc(json.readString("desc")),
      Lvl(json.readInt("lvl")),
      Infos(json.readList<InfoItem>("infos")) {}

}  // namespace KGetDefaultAttackerInfoResponseJsonTypes

// Default is held by value, not as an optional or a pointer, so the message itself has no null
// state for a missing "default" record.
KGetDefaultAttackerInfoResponse::KGetDefaultAttackerInfoResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Type(json.readInt("type")),
      UniqueId(json.readString("uniqueId")),
      Default(
          json.readRecord<KGetDefaultAttackerInfoResponseJsonTypes::AttackerDefault>("default")) {}

namespace KGetUpgradeAttackerInfoResponseJsonTypes {

// Reuses InfoItem from the current-level answer, so the stat lines of both levels have one shape.
// Their values are text and must be parsed before they are compared as numbers.
AttackerUpgrade::AttackerUpgrade(const JsonValue& json)
    : Name(json.readString("name")),
      WhyCantUpgrade(json.readString("whyCantUpgrade")),
      Lvl(json.readInt("lvl")),
      Time(json.readInt("time")),
      CanUpgrade(json.readBool("canUpgrade")),
      Infos(json.readList<KGetDefaultAttackerInfoResponseJsonTypes::InfoItem>("infos")),
      Costs(json.readList<Cost>("costs")) {}

}  // namespace KGetUpgradeAttackerInfoResponseJsonTypes

KGetUpgradeAttackerInfoResponse::KGetUpgradeAttackerInfoResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Type(json.readInt("type")),
      UniqueId(json.readString("uniqueId")),
      Upgrade(
          json.readRecord<KGetUpgradeAttackerInfoResponseJsonTypes::AttackerUpgrade>("upgrade")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::attacker
