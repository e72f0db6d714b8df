#pragma once
// The answers of an attack on another player's base: the opponent found, the opponent's base,
// the army the server assigns, the answers to the battle reports, the start and the quitting.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::attack {

// "findOpponentResponse": the opponent the server picked for an attack.
class KFindOpponentResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::findOpponentResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KFindOpponentResponse(const JsonValue& json);

    const std::int32_t OpponentId;
    // What the attack costs.
    const std::int32_t AttackCost;
    // When the lobby countdown before the attack ends (unix seconds).
    const std::uint64_t LobbyEndTime;
    // What the player lacks to pay for the attack; null when the key is absent.
    const std::shared_ptr<const construction::KStartConstructionResponseJsonTypes::Required>
        Required;
};

namespace KGetOpponentMapResponseJsonTypes {

// The opponent player.
struct OpponentData {
    explicit OpponentData(const JsonValue& json);

    const std::int32_t Id;
    const std::optional<std::string> Name;
    const std::int32_t CurrentLvl;
    const std::int32_t VictoryCup;
    // The most cups the attack can win.
    const std::int32_t MaxWonCup;
    // The resources that can be taken; null when the key is absent.
    const std::optional<std::vector<getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material>>
        Resources;
};

// One building of the opponent's base.
struct OpponentBuilding {
    explicit OpponentBuilding(const JsonValue& json);

    // Kind of building (Building::eB_ID).
    const std::int32_t Id;
    const std::optional<std::string> UniqueId;
    const std::optional<std::string> Name;
    const std::int32_t Lvl;
    const std::int32_t Model;
    // Hit points.
    const std::int32_t Health;
    // Side of the square footprint in tiles.
    const std::int32_t Size;
    // Server tile position: column and row (keys "tileposx" and "tileposy", all lower-case,
    // unlike the player's own map).
    const std::int32_t TileposX;
    const std::int32_t TileposY;
    // Damage value of a defensive building.
    const float Damage;
    // Being built or upgraded.
    const bool UnderConstruction;
    const float StunDuration;
    // Reach of a defensive building; null when the key is absent.
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::AttackRange> AttackRange;
};

}  // namespace KGetOpponentMapResponseJsonTypes

// "getOpponentMapResponse": the opponent's base and the attack window.
class KGetOpponentMapResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getOpponentMapResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetOpponentMapResponse(const JsonValue& json);

    // The attack window, unix seconds.
    const std::uint64_t StartTime;
    const std::uint64_t EndTime;
    const KGetOpponentMapResponseJsonTypes::OpponentData OpponentData;
    // Null when the key is absent.
    const std::optional<std::vector<KGetOpponentMapResponseJsonTypes::OpponentBuilding>>
        OpponentBuildings;
};

namespace KGetArmyResponseJsonTypes {

// One unit kind of the attacking army with its combat values.
struct Army {
    explicit Army(const JsonValue& json);

    // Kind of unit.
    const std::int32_t Id;
    const std::optional<std::string> UniqueId;
    // Hit points of one unit.
    const std::int32_t Health;
    const float Heal;
    const float Damage;
    const std::optional<std::string> Name;
    const std::int32_t Lvl;
    // Damage over time; 0 when the key is absent.
    const std::int32_t OverTimeDmg;
};

// One skill the attack may use.
struct Skill {
    explicit Skill(const JsonValue& json);

    // Kind of skill.
    const std::int32_t Id;
    const std::optional<std::string> UniqueId;
    // May be used in this attack.
    const bool IsAvailable;
    // Energy one use costs.
    const std::int32_t Cost;
    const float Heal;
    const float Damage;
    // How long the effect lasts, in seconds.
    const float Duration;
    const std::int32_t DragonCount;
};

// One ship and what it carries.
struct Ship {
    explicit Ship(const JsonValue& json);

    // Kind of unit aboard.
    const std::int32_t ArmyId;
    const std::int32_t ArmyCount;
    const std::int32_t Model;
    // The ship's id.
    const std::optional<std::string> UniqueId;
};

}  // namespace KGetArmyResponseJsonTypes

// "getArmyResponse": the army, skills and ships the player attacks with.
class KGetArmyResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getArmyResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetArmyResponse(const JsonValue& json);

    // Skill points (energy for skills) at the start.
    const std::int32_t SkillPoint;
    // Each list is null when its key is absent.
    const std::optional<std::vector<KGetArmyResponseJsonTypes::Army>> Armies;
    const std::optional<std::vector<KGetArmyResponseJsonTypes::Skill>> Skills;
    const std::optional<std::vector<KGetArmyResponseJsonTypes::Ship>> Ships;
};

namespace KReportAttackStateResponseJsonTypes {

// The skill a battle report concerned.
struct Skill {
    explicit Skill(const JsonValue& json);

    const std::int32_t Id;
    const std::optional<std::string> UniqueId;
    // Energy the next use costs.
    const std::int32_t NextUseCost;
};

}  // namespace KReportAttackStateResponseJsonTypes

// "reportAttackStateResponse": the answer to a battle report.
class KReportAttackStateResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::reportAttackStateResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KReportAttackStateResponse(const JsonValue& json);

    // Energy left for skills.
    const std::int32_t Energy;
    // Stars earned so far.
    const std::int32_t StarCount;
    // Destruction progress.
    const std::int32_t Progress;
    // Null when the key is absent.
    const std::shared_ptr<const KReportAttackStateResponseJsonTypes::Skill> Skill;
};

// "startAttackResponse": the attack's window.
class KStartAttackResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::startAttackResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KStartAttackResponse(const JsonValue& json);

    // Unix seconds.
    const std::uint64_t StartTime;
    const std::uint64_t EndTime;
};

// "quitAttackResponse": the envelope only.
class KQuitAttackResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::quitAttackResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KQuitAttackResponse(const JsonValue& json);
};

}  // namespace KorvelinGameComm::protocol::messages::generic::attack
