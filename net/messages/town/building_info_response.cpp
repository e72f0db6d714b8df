/*
 * Reads the info and upgrade data of one building and turns the next level's stat lines into gains
 * over the current level. The response reads the current level first and hands its lines to the
 * two-argument Upgrade constructor, which passes both lists through asDifferences. The
 * one-argument Upgrade constructor skips that step and keeps absolute values.
 */
#include "net/messages/town/building_info_response.h"

#include "net/messages/town/list_reading.h"

#include <utility>

namespace KorvelinGameComm::protocol::messages::generic::getdatabase {

namespace KGetBuildingInfoByIdResponseJsonTypes {

namespace {

// Returns as many lines as upgrade has, in the same order. Extra lines in current are ignored, and
// upgrade lines beyond its end are copied unchanged.
std::vector<Info> asDifferences(const std::vector<Info>& upgrade,
                                const std::vector<Info>& current) {
    std::vector<Info> lines;
    lines.reserve(upgrade.size());
    for (std::size_t i = 0; i < upgrade.size(); ++i) {
        const Info& line = upgrade[i];
        // Lines are paired by index, not searched for, so a line that moved to another position
        // keeps its absolute value. Two absent names compare as equal.
        if (i < current.size() && line.Name == current[i].Name &&
            line.IconId == current[i].IconId) {
            // With 120 now and 150 at the next level the line holds 30; a falling stat gives a
            // negative value. Info has const fields, so a new line is built.
            lines.emplace_back(line.Name, line.IconId, line.Value - current[i].Value);
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace

Info::Info(const JsonValue& json)
    : Name(json.readString("name")),
      IconId(json.readInt("iconId")),
      Value(json.readFloat("value")) {}

Info::Info(std::optional<std::string> name, std::int32_t iconId, float value)
    : Name(std::move(name)), IconId(iconId), Value(value) {}

Default::Default(const JsonValue& json)
    : Name(json.readString("name")),
      Desc(json.readString("desc")),
      Lvl(json.readInt("lvl")),
      Infos(readRecordList<Info>(json, "infos")) {}

Unlock::Unlock(const JsonValue& json)
    : IconId(json.readInt("iconId")),
      Type(json.readInt("type")),
      Name(json.readString("name")),
      Desc(json.readString("desc")),
      Value(json.readString("value")) {}

Upgrade::Upgrade(const JsonValue& json)
    : Time(json.readInt("time")),
      CanBuild(json.readBool("canBuild")),
      WhyCantBuild(json.readStringOrEmpty("whyCantBuild")),
      IsMax(json.readBool("isMax")),
      Infos(readRecordList<Info>(json, "infos")),
      Costs(readRecordList<Cost>(json, "costs")),
      Unlocks(readRecordList<Unlock>(json, "unlocks")) {}

Upgrade::Upgrade(const JsonValue& json, const std::vector<Info>& currentLevel)
    : Time(json.readInt("time")),
      CanBuild(json.readBool("canBuild")),
      WhyCantBuild(json.readStringOrEmpty("whyCantBuild")),
      IsMax(json.readBool("isMax")),
      Infos(asDifferences(readRecordList<Info>(json, "infos"), currentLevel)),
      Costs(readRecordList<Cost>(json, "costs")),
      Unlocks(readRecordList<Unlock>(json, "unlocks")) {}

Production::Production(const JsonValue& json)
    : ResourceType(json.readInt("type")), Value(json.readInt("value")) {}

}  // namespace KGetBuildingInfoByIdResponseJsonTypes

// Upgrade reads Default.Infos, so Default must stay declared before Upgrade in the class: members
// are initialized in declaration order, whatever the order written here.
KGetBuildingInfoByIdResponse::KGetBuildingInfoByIdResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      BuildingUniqueId(json.readString("buildingUniqueId")),
      Category(json.readInt("category")),
      Default(json.readRecord<KGetBuildingInfoByIdResponseJsonTypes::Default>("default")),
      Upgrade(json.child("upgrade"), Default.Infos),
      Production(json.readRecord<KGetBuildingInfoByIdResponseJsonTypes::Production>("production")) {
}

}  // namespace KorvelinGameComm::protocol::messages::generic::getdatabase
