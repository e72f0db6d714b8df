#pragma once
// The answers about the player's attacker objects (kinds of unit and skills): the list of them,
// the data of an object's current level and the data of its next level.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::attacker {

namespace KGetListOfAttackerObjectsResponseJsonTypes {

// One unit kind or skill the player owns.
struct AttackerObject {
    explicit AttackerObject(const JsonValue& json);

    // The object may be upgraded now.
    const bool CanUpgrade;
    // Kind of unit or skill.
    const std::int32_t ID;
    // The server's reason when it may not be upgraded.
    const std::optional<std::string> WhyCantUpgrade;
    const std::optional<std::string> UniqueId;
    // Price of the next upgrade.
    const std::vector<getdatabase::KGetBuildingInfoByIdResponseJsonTypes::Cost> UpgradePrice;
};

}  // namespace KGetListOfAttackerObjectsResponseJsonTypes

// "getListOfAttackerObjectsResponse": the units or the skills the player owns.
class KGetListOfAttackerObjectsResponse : public KResponseMessage {
  public:
    static constexpr auto kKind =
        KResponseMessageTypes::eMessageTypes::getListOfAttackerObjectsResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetListOfAttackerObjectsResponse(const JsonValue& json);

    // The kind asked for (KComm::eAttackerTypes: 1 units, 2 skills).
    const std::int32_t Type;
    const std::vector<KGetListOfAttackerObjectsResponseJsonTypes::AttackerObject> Objects;
};

namespace KGetDefaultAttackerInfoResponseJsonTypes {

// One stat line of an attacker object.
struct InfoItem {
    explicit InfoItem(const JsonValue& json);

    const std::optional<std::string> Name;
    // The value as display text.
    const std::optional<std::string> Value;
    const std::int32_t IconId;
};

// An attacker object's current level.
struct AttackerDefault {
    explicit AttackerDefault(const JsonValue& json);

    const std::optional<std::string> Name;
    const std::optional<std::string> Desc;
    const std::int32_t Lvl;
    const std::vector<InfoItem> Infos;
};

}  // namespace KGetDefaultAttackerInfoResponseJsonTypes

// "getDefaultAttackerInfoResponse": the current level of one unit kind or skill.
class KGetDefaultAttackerInfoResponse : public KResponseMessage {
  public:
    static constexpr auto kKind =
        KResponseMessageTypes::eMessageTypes::getDefaultAttackerInfoResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetDefaultAttackerInfoResponse(const JsonValue& json);

    // 1 unit, 2 skill.
    const std::int32_t Type;
    // The object asked about.
    const std::optional<std::string> UniqueId;
    const KGetDefaultAttackerInfoResponseJsonTypes::AttackerDefault Default;
};

namespace KGetUpgradeAttackerInfoResponseJsonTypes {

// An attacker object's next level.
struct AttackerUpgrade {
    explicit AttackerUpgrade(const JsonValue& json);

    const std::optional<std::string> Name;
    // The server's reason when CanUpgrade is false.
    const std::optional<std::string> WhyCantUpgrade;
    // The next level.
    const std::int32_t Lvl;
    // Seconds the upgrade takes.
    const std::int32_t Time;
    const bool CanUpgrade;
    // Stat lines of the next level, as the server sends them (absolute values).
    const std::vector<KGetDefaultAttackerInfoResponseJsonTypes::InfoItem> Infos;
    const std::vector<getdatabase::KGetBuildingInfoByIdResponseJsonTypes::Cost> Costs;
};

}  // namespace KGetUpgradeAttackerInfoResponseJsonTypes

// "getUpgradeAttackerInfoResponse": the next level of one unit kind or skill.
class KGetUpgradeAttackerInfoResponse : public KResponseMessage {
  public:
    static constexpr auto kKind =
        KResponseMessageTypes::eMessageTypes::getUpgradeAttackerInfoResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetUpgradeAttackerInfoResponse(const JsonValue& json);

    // 1 unit, 2 skill.
    const std::int32_t Type;
    const std::optional<std::string> UniqueId;
    const KGetUpgradeAttackerInfoResponseJsonTypes::AttackerUpgrade Upgrade;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::attacker
