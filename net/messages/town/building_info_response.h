#pragma once
// The data of one placed building for its info and upgrade dialogs: the current level, the next
// level and what the building produces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::getdatabase {

namespace KGetBuildingInfoByIdResponseJsonTypes {

// One stat line of a level.
struct Info {
    explicit Info(const JsonValue& json);
    Info(std::optional<std::string> name, std::int32_t iconId, float value);

    const std::optional<std::string> Name;
    // Which icon the line shows.
    const std::int32_t IconId;
    const float Value;
};

// The current level.
struct Default {
    explicit Default(const JsonValue& json);

    const std::optional<std::string> Name;
    const std::optional<std::string> Desc;
    const std::int32_t Lvl;
    const std::vector<Info> Infos;
};

// Something the next level unlocks.
struct Unlock {
    explicit Unlock(const JsonValue& json);

    const std::int32_t IconId;
    const std::int32_t Type;
    const std::optional<std::string> Name;
    const std::optional<std::string> Desc;
    const std::optional<std::string> Value;
};

// The next level.
struct Upgrade {
    // Stat lines exactly as the server sent them.
    explicit Upgrade(const JsonValue& json);
    // Stat lines that match a current-level line at the same index (same name and icon) hold
    // the gain over that line instead of the next level's absolute value.
    Upgrade(const JsonValue& json, const std::vector<Info>& currentLevel);

    // Seconds the upgrade takes.
    const std::int32_t Time;
    const bool CanBuild;
    // The server's reason; empty when absent.
    const std::string WhyCantBuild;
    // The building is at its highest level.
    const bool IsMax;
    const std::vector<Info> Infos;
    const std::vector<Cost> Costs;
    const std::vector<Unlock> Unlocks;
};

// What the building produces.
struct Production {
    explicit Production(const JsonValue& json);

    // Key "type".
    const std::int32_t ResourceType;
    const std::int32_t Value;
};

}  // namespace KGetBuildingInfoByIdResponseJsonTypes

class KGetBuildingInfoByIdResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getBuildingInfoByIdResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetBuildingInfoByIdResponse(const JsonValue& json);

    const std::optional<std::string> BuildingUniqueId;
    const std::int32_t Category;
    const KGetBuildingInfoByIdResponseJsonTypes::Default Default;
    // Its matching stat lines hold differences to the current level (see Upgrade).
    const KGetBuildingInfoByIdResponseJsonTypes::Upgrade Upgrade;
    const KGetBuildingInfoByIdResponseJsonTypes::Production Production;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::getdatabase
