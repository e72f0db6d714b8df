#pragma once
// The building database: the ids of the building kinds the server knows, and the definition of
// one kind with its levels.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::getdatabase {

namespace KGetKorvelinDatabaseResponseJsonTypes {

// The footprint of a kind of building, in tiles.
struct TileSize {
    explicit TileSize(const JsonValue& json);

    const std::int32_t X;
    const std::int32_t Z;
};

// The texts of a kind of building.
struct Info {
    explicit Info(const JsonValue& json);

    // Language of the texts.
    const std::int32_t LangID;
    // The name text (key "info").
    const std::optional<std::string> KInfo;
    const std::optional<std::string> Desc;
};

// How many of a kind may stand at one town-hall level.
struct MaxCount {
    explicit MaxCount(const JsonValue& json);

    const std::int32_t THLvl;
    const std::int32_t BuildCount;
};

// One level of a kind of building.
struct BuildingDef {
    explicit BuildingDef(const JsonValue& json);

    const std::int32_t Model;
    const std::int32_t Lvl;
    const std::int32_t HitPoint;
    // Seconds to build or upgrade.
    const std::int32_t BuildTime;
    // Town-hall level required.
    const std::int32_t THLvlReq;
    const std::int32_t TQMax;
    // Unit capacity.
    const std::int32_t TroopCap;
    const std::vector<Material> BuildPrice;
    // Storage capacity per resource.
    const std::vector<Material> Capacity;
    // Production per resource.
    const std::vector<Material> Production;
};

// The definition of one kind of building.
struct Building {
    explicit Building(const JsonValue& json);

    const std::int32_t ID;
    const std::optional<std::string> Name;
    const std::optional<std::string> Category;
    const KGetKorvelinDatabaseResponseJsonTypes::TileSize TileSize;
    const KGetKorvelinDatabaseResponseJsonTypes::Info Info;
    // One entry per level.
    const std::vector<KGetKorvelinDatabaseResponseJsonTypes::BuildingDef> BuildingDef;
    // How many may stand, per town-hall level.
    const std::vector<KGetKorvelinDatabaseResponseJsonTypes::MaxCount> MaxCount;
};

}  // namespace KGetKorvelinDatabaseResponseJsonTypes

class KGetKorvelinDatabaseResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getKorvelinDatabaseResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetKorvelinDatabaseResponse(const JsonValue& json);

    // Ids of the building kinds the server knows.
    const std::vector<std::int32_t> Buildings;
};

class KGetKorvelinBuildingByIDResponse : public KResponseMessage {
  public:
    static constexpr auto kKind =
        KResponseMessageTypes::eMessageTypes::getKorvelinBuildingByIDResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetKorvelinBuildingByIDResponse(const JsonValue& json);

    const KGetKorvelinDatabaseResponseJsonTypes::Building Building;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::getdatabase
