#pragma once
// The building shop: its categories and the offers in each.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::getshop {

namespace KGetShopResponseJsonTypes {

// One offer of the building shop.
struct Building {
    explicit Building(const JsonValue& json);

    // The player may build one now.
    const bool CanBuild;
    const std::int32_t ID;
    const std::optional<std::string> Name;
    const std::optional<std::string> Description;
    const std::int32_t CurrentCount;
    const std::int32_t MaxCount;
    const std::int32_t Level;
    const std::vector<getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material> BuildPrice;
    // Seconds to build.
    const std::int32_t BuildTime;
    // The server's reason when CanBuild is false; null when absent.
    const std::optional<std::string> WhyCantBuild;
    const std::int32_t TileSize;
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::AttackRange> AttackRange;
};

struct Category {
    explicit Category(const JsonValue& json);

    const std::int32_t Id;
    const std::optional<std::string> Name;
    const std::vector<KGetShopResponseJsonTypes::Building> Buildings;
};

}  // namespace KGetShopResponseJsonTypes

class KGetShopResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getShopResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetShopResponse(const JsonValue& json);

    const std::vector<KGetShopResponseJsonTypes::Category> Categories;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::getshop
