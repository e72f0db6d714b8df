#pragma once
// Answers about construction jobs: starting, cancelling and speeding one up, its gem price,
// and harvesting what buildings produced.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::construction {

// The answer to starting a construction or upgrade. Result: 0 started; 1 resources missing;
// 2 gems missing; other values failed.
class KStartConstructionResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::startConstructionResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KStartConstructionResponse(const JsonValue& json);

    // The object kind of the request.
    const std::int32_t Type;
    // For a new building the id the server has just given it.
    const std::optional<std::string> UniqueId;
    // The request's echo text, returned unchanged.
    const std::optional<std::string> Echo;
    const KStartConstructionResponseJsonTypes::Construction Construction;
    // What is missing (results 1 and 2).
    const KStartConstructionResponseJsonTypes::Required Required;
};

// The answer to cancelling a construction: the refund and the player's new amounts, both read
// from the one "resources" array.
class KAbortConstructionResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::abortConstructionResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KAbortConstructionResponse(const JsonValue& json);

    const std::int32_t Type;
    const std::optional<std::string> UniqueId;
    // The resources given back, one per array entry ("type", "value").
    const std::vector<getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material> Resources;
    // The player's new amounts from the same entries ("resourceType", "currentValue",
    // "maxValue"); null for a type without such an entry.
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::Gold> UserGold;
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::Wood> UserWood;
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::Stone> UserStone;
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::Iron> UserIron;

  private:
    KAbortConstructionResponse(const JsonValue& json,
                               getusermap::KGetUserMapResponseJsonTypes::UserResources resources);
};

// Result: 0 done; 5 not enough gems; other values failed.
class KSpeedUpConstructionResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::speedUpConstructionResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KSpeedUpConstructionResponse(const JsonValue& json);

    const std::optional<std::string> UniqueId;
    const std::int32_t Type;
};

// The gem price of speeding a job up.
class KGetSUGemCountResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getSUGemCountResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetSUGemCountResponse(const JsonValue& json);

    const std::int32_t Type;
    const std::optional<std::string> UniqueId;
    // Gems the speed-up costs now.
    const std::int32_t GemCount;
    // When that price changes next (unix seconds).
    const std::uint64_t NextChangeTime;
};

namespace KProductsHarvestResponseJsonTypes {

// What one building yielded.
struct Building {
    explicit Building(const JsonValue& json);

    const std::optional<std::string> BuildingUniqueId;
    const std::int32_t ResourceType;
    // The amount collected.
    const std::int32_t Value;
};

}  // namespace KProductsHarvestResponseJsonTypes

// Result: 0 collected; for 3 and more the game logs the error text.
class KProductsHarvestResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::productsHarvestResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KProductsHarvestResponse(const JsonValue& json);

    const std::vector<KProductsHarvestResponseJsonTypes::Building> Buildings;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::construction
