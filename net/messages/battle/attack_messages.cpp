/*
 * Builds the attack answers and their nested records straight from JSON values, in constructor
 * initializer lists. Each message hands its own kKind and the whole value to the base, then reads
 * its fields by key. Nested records are built from their own JSON values through the reader's
 * record and list templates. The fields are const, so they must be filled here and stay fixed once
 * the object is built.
 */
#include "net/messages/battle/attack_messages.h"

namespace KorvelinGameComm::protocol::messages::generic::attack {

using getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material;
// Required borrows the record type of the start-construction answer, so a change to how that
// record is read affects this message as well.
KFindOpponentResponse::KFindOpponentResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      OpponentId(json.readInt("opponentId")),
      AttackCost(json.readInt("attackCost")),
      LobbyEndTime(json.readTime("lobbyEndTime")),
      Required(json.readOptionalRecord<construction::KStartConstructionResponseJsonTypes::Required>(
          "required")) {}

namespace KGetOpponentMapResponseJsonTypes {

// Name may be null, so test it before use. The entries of Resources share their type with the
// database answer.
OpponentData::OpponentData(const JsonValue& json)
    : Id(json.readInt("id")),
      Name(json.readString("name")),
      CurrentLvl(json.readInt("currentLvl")),
      VictoryCup(json.readInt("victoryCup")),
      MaxWonCup(json.readInt("maxWonCup")),
      Resources(json.readOptionalList<Material>("resources")) {}

// AttackRange reuses the record of the player's own map, although the tile keys differ between the
// two maps. It is held by pointer and must be tested before it is followed.
OpponentBuilding::OpponentBuilding(const JsonValue& json)
    : Id(json.readInt("id")),
      UniqueId(json.readString("uniqueId")),
      Name(json.readString("name")),
      Lvl(json.readInt("lvl")),
      Model(json.readInt("model")),
      Health(json.readInt("health")),
      Size(json.readInt("size")),
      TileposX(json.readInt("tileposx")),
      TileposY(json.readInt("tileposy")),
      Damage(json.readFloat("damage")),
      UnderConstruction(json.readBool("underConstruction")),
      StunDuration(json.readFloat("stunDuration")),
      AttackRange(json.readOptionalRecord<getusermap::KGetUserMapResponseJsonTypes::AttackRange>(
          "attackRange")) {}

}  // namespace KGetOpponentMapResponseJsonTypes

// OpponentData is held by value, so a built message always contains that record, while
// OpponentBuildings may be null. The member shares its type's name, hence the namespace in front
// of the type.
KGetOpponentMapResponse::KGetOpponentMapResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      StartTime(json.readTime("startTime")),
      EndTime(json.readTime("endTime")),
      OpponentData(json.readRecord<KGetOpponentMapResponseJsonTypes::OpponentData>("opponentData")),
      OpponentBuildings(json.readOptionalList<KGetOpponentMapResponseJsonTypes::OpponentBuilding>(
          "opponentBuildings")) {}

namespace KGetArmyResponseJsonTypes {

// Heal and Damage are read as floats but Health and OverTimeDmg as integers; keep each read in
// step with the type declared for its field.
Army::Army(const JsonValue& json)
    : Id(json.readInt("id")),
      UniqueId(json.readString("uniqueId")),
      Health(json.readInt("health")),
      Heal(json.readFloat("heal")),
      Damage(json.readFloat("damage")),
      Name(json.readString("name")),
      Lvl(json.readInt("lvl")),
      OverTimeDmg(json.readInt("overTimeDmg")) {}

Skill::Skill(const JsonValue& json)
    : Id(json.readInt("id")),
      UniqueId(json.readString("uniqueId")),
      IsAvailable(json.readBool("isAvailable")),
      Cost(json.readInt("cost")),
      Heal(json.readFloat("heal")),
      Damage(json.readFloat("damage")),
      Duration(json.readFloat("duration")),
      DragonCount(json.readInt("dragonCount")) {}

// ArmyId gives a kind of unit, as Army::Id does, whereas UniqueId belongs to the ship itself.
Ship::Ship(const JsonValue& json)
    : ArmyId(json.readInt("armyId")),
      ArmyCount(json.readInt("armyCount")),
      Model(json.readInt("model")),
      UniqueId(json.readString("uniqueId")) {}

}  // namespace KGetArmyResponseJsonTypes

// The three lists are read independently, so one may be null while the others are filled.
KGetArmyResponse::KGetArmyResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      SkillPoint(json.readInt("skillPoint")),
      Armies(json.readOptionalList<KGetArmyResponseJsonTypes::Army>("armies")),
      Skills(json.readOptionalList<KGetArmyResponseJsonTypes::Skill>("skills")),
      Ships(json.readOptionalList<KGetArmyResponseJsonTypes::Ship>("ships")) {}

namespace KReportAttackStateResponseJsonTypes {

// A different type from the army answer's Skill: this one carries only the ids and the next cost.
Skill::Skill(const JsonValue& json)
    : Id(json.readInt("id")),
      UniqueId(json.readString("uniqueId")),
      NextUseCost(json.readInt("nextUseCost")) {}

}  // namespace KReportAttackStateResponseJsonTypes

// At most one skill comes with a report. Copies of the message share that record through the
// pointer instead of duplicating it.
KReportAttackStateResponse::KReportAttackStateResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Energy(json.readInt("energy")),
      StarCount(json.readInt("starCount")),
      Progress(json.readInt("progress")),
      Skill(json.readOptionalRecord<KReportAttackStateResponseJsonTypes::Skill>("skill")) {}

// Uses the same two keys as the opponent map answer, but each message keeps its own copy of the
// window.
KStartAttackResponse::KStartAttackResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      StartTime(json.readTime("startTime")),
      EndTime(json.readTime("endTime")) {}

// Has no fields of its own; the value is still passed on because the base is built from it.
KQuitAttackResponse::KQuitAttackResponse(const JsonValue& json) : KResponseMessage(kKind, json) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::attack
