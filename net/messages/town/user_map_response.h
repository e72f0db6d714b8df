#pragma once
// The player's own town: level, experience, gems, cups, the four resources and every building.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::getusermap {

namespace KGetUserMapResponseJsonTypes {

// Production state of a producing building.
struct BuildingProduction {
    explicit BuildingProduction(const JsonValue& json);

    // The resource produced.
    const std::int32_t ResourceType;
    // Produced and not yet collected; read as a long and kept unsigned (negative reads as 0).
    const std::uint64_t Value;
    const bool Harvestable;
    const bool StorageIsFull;
};

// A running construction or upgrade, in seconds.
struct BuildingUpgrade {
    explicit BuildingUpgrade(const JsonValue& json);

    const double TimeLeft;
    const double TimeTotal;
};

// A running upgrade of a unit or skill, or a running training of units, in one building.
struct AttackerUpgrade {
    explicit AttackerUpgrade(const JsonValue& json);

    // Kind of unit or skill.
    const std::int32_t Id;
    const std::optional<std::string> UniqueId;
    // Kind of object; 0 when absent.
    const std::int32_t Type;
    const double TimeLeft;
    const double TimeTotal;
};

// One building of the player's town. The optional records stay null when their key is absent.
struct Building {
    explicit Building(const JsonValue& json);

    // Kind of building.
    const std::int32_t ID;
    // The server's id of this building (key "uniqueID", capital D).
    const std::optional<std::string> UniqueID;
    const std::optional<std::string> Name;
    const std::int32_t Lvl;
    // Server tile position: column and row.
    const std::int32_t TilePosX;
    const std::int32_t TilePosZ;
    // Side of the square footprint in tiles.
    const std::int32_t TileSize;
    const std::int32_t Model;
    const bool UpgradeAvailable;
    const std::shared_ptr<const BuildingProduction> Production;
    const std::shared_ptr<const BuildingUpgrade> Upgrade;
    const std::shared_ptr<const KGetUserMapResponseJsonTypes::AttackerUpgrade> AttackerUpgrade;
    const std::shared_ptr<const KGetUserMapResponseJsonTypes::AttackerUpgrade> ArmyTraining;
    const std::shared_ptr<const KGetUserMapResponseJsonTypes::AttackRange> AttackRange;
};

}  // namespace KGetUserMapResponseJsonTypes

class KGetUserMapResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getUserMapResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetUserMapResponse(const JsonValue& json);

    const std::int32_t Version;
    // Experience at which the current level began.
    const std::int32_t StartXP;
    const std::int32_t CurrentLvl;
    const std::int32_t CurrentXP;
    // Experience at which the next level begins.
    const std::int32_t MaxXP;
    const std::int32_t Gem;
    const std::int32_t VictoryCup;
    // What finding an opponent costs.
    const std::int32_t AttackCost;
    // From "resources"; null when the array has no entry of that type.
    const std::shared_ptr<const KGetUserMapResponseJsonTypes::Gold> UserGold;
    const std::shared_ptr<const KGetUserMapResponseJsonTypes::Wood> UserWood;
    const std::shared_ptr<const KGetUserMapResponseJsonTypes::Stone> UserStone;
    const std::shared_ptr<const KGetUserMapResponseJsonTypes::Iron> UserIron;
    const std::vector<KGetUserMapResponseJsonTypes::Building> Buildings;

  private:
    KGetUserMapResponse(const JsonValue& json,
                        KGetUserMapResponseJsonTypes::UserResources resources);
};

}  // namespace KorvelinGameComm::protocol::messages::generic::getusermap
