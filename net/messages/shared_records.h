#pragma once
// Records that messages of both the town side and the battle side share. Each record is built
// from its JSON object by the lenient reading rules (net/messages/json_reader.h) and is never
// changed afterwards: its fields are const.
//
// Message classes and their records live under
// KorvelinGameComm::protocol::messages::generic::<namespace of the message>, the records in a
// namespace named after the message class plus JsonTypes, for example
// generic::getusermap::KGetUserMapResponseJsonTypes::Gold.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/messages/json_reader.h"

namespace KorvelinGameComm::protocol::messages::generic {

namespace getdatabase::KGetKorvelinDatabaseResponseJsonTypes {

// An amount of one resource: {"type", "value"}.
struct Material {
    explicit Material(const JsonValue& json);
    Material(std::int32_t materialType, std::int32_t value);

    // A PayType value: 1 gold, 2 wood, 3 stone, 4 iron.
    const std::int32_t MaterialType;
    const std::int32_t Value;
};

}  // namespace getdatabase::KGetKorvelinDatabaseResponseJsonTypes

namespace getdatabase::KGetBuildingInfoByIdResponseJsonTypes {

// A price in one resource: {"resourceType", "value"}.
struct Cost {
    explicit Cost(const JsonValue& json);
    Cost(std::int32_t resourceType, std::int32_t value);

    const std::int32_t ResourceType;
    const std::int32_t Value;
};

}  // namespace getdatabase::KGetBuildingInfoByIdResponseJsonTypes

namespace construction::KStartConstructionResponseJsonTypes {

// The time window of a running job (construction, upgrade or training), unix seconds.
struct Construction {
    explicit Construction(const JsonValue& json);

    const std::uint64_t StartTime;
    const std::uint64_t EndTime;
};

// What the player still lacks for a job, and the gem price of it.
struct Required {
    explicit Required(const JsonValue& json);

    const std::vector<getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material> Resources;
    const std::int32_t Gem;
};

}  // namespace construction::KStartConstructionResponseJsonTypes

namespace getusermap::KGetUserMapResponseJsonTypes {

// Inner and outer reach of a defensive building. The inner reach is read as an integer.
struct AttackRange {
    explicit AttackRange(const JsonValue& json);

    const float From;
    const float To;
};

// One entry of a "resources" array of the player's amounts.
struct Resource {
    explicit Resource(const JsonValue& json);

    // 1 gold, 2 wood, 3 stone, 4 iron.
    const std::int32_t ResourceType;
    const std::int32_t CurrentValue;
    // The storage limit.
    const std::int32_t MaxValue;
};

// The player's amount of one resource and its storage limit; never read from JSON directly.
struct MaterialItem {
    MaterialItem(std::int32_t currentValue, std::int32_t maxValue)
        : CurrentValue(currentValue), MaxValue(maxValue) {}

    const std::int32_t CurrentValue;
    const std::int32_t MaxValue;
};

struct Gold : MaterialItem {
    using MaterialItem::MaterialItem;
};
struct Wood : MaterialItem {
    using MaterialItem::MaterialItem;
};
struct Stone : MaterialItem {
    using MaterialItem::MaterialItem;
};
struct Iron : MaterialItem {
    using MaterialItem::MaterialItem;
};

// The four resources of a message that carries a "resources" array. A type without an entry
// stays null; an entry of any other type is skipped; a later entry of a type replaces an
// earlier one.
struct UserResources {
    std::shared_ptr<const Gold> UserGold;
    std::shared_ptr<const Wood> UserWood;
    std::shared_ptr<const Stone> UserStone;
    std::shared_ptr<const Iron> UserIron;
};

// Reads the "resources" array of a message's JSON object by the rule above.
UserResources ReadUserResources(const JsonValue& message);

}  // namespace getusermap::KGetUserMapResponseJsonTypes

}  // namespace KorvelinGameComm::protocol::messages::generic
