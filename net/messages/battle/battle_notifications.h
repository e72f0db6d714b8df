#pragma once
// The battle side's unprompted server messages: a training finished, an attack ended, the attack
// on the player's own base finished, an attack started. Notifications carry no result and no
// error text, only their own data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/kmessage.h"
#include "net/messages/json_reader.h"
#include "net/messages/response_message_types.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::notification {

// "trainingFinishedNotify": a training for a ship has finished.
class KTrainingFinishedNotify : public KMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::trainingFinishedNotify;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KTrainingFinishedNotify(const JsonValue& json);

    const std::optional<std::string> ArmyUniqueId;
    const std::optional<std::string> ShipUniqueId;
};

namespace KEndAttackNotifyJsonTypes {

// Units of one kind lost in the attack.
struct DestroyedUnit {
    explicit DestroyedUnit(const JsonValue& json);

    // Kind of unit.
    const std::int32_t UnitId;
    const std::int32_t UnitCount;
};

}  // namespace KEndAttackNotifyJsonTypes

// "endAttackNotify": an attack has ended.
class KEndAttackNotify : public KMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::endAttackNotify;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KEndAttackNotify(const JsonValue& json);

    const std::int32_t StarCount;
    // Cups won or lost.
    const std::int32_t CupCount;
    const bool IsWin;
    // Resources taken; null when the key is absent.
    const std::optional<std::vector<getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material>>
        Resources;
    // Units lost; null when the key is absent.
    const std::optional<std::vector<KEndAttackNotifyJsonTypes::DestroyedUnit>> DestroyedUnits;
};

// "attackFinishedNotify": the attack on the player's own base has ended. It has no fields; the
// value under its root key is not read.
class KAttackFinishedNotify : public KMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::attackFinishedNotify;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KAttackFinishedNotify(const JsonValue& json);
};

// "startAttackNotify": an attack's window, sent unprompted.
class KStartAttackNotify : public KMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::startAttackNotify;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KStartAttackNotify(const JsonValue& json);

    // Unix seconds.
    const std::uint64_t StartTime;
    const std::uint64_t EndTime;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::notification
