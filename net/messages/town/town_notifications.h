#pragma once
// Notifications the server sends unprompted about the player's town: a finished construction,
// changed player data, a producer with enough to collect, a completed side quest. They carry
// no result and no error text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/kmessage.h"
#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::notification {

namespace KConstructionFinishedNotifyJsonTypes {

// A building that can now be upgraded.
struct UpgradeAvailable {
    explicit UpgradeAvailable(const JsonValue& json);

    const std::optional<std::string> UniqueId;
};

}  // namespace KConstructionFinishedNotifyJsonTypes

// A construction or upgrade has finished.
class KConstructionFinishedNotify : public KMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::constructionFinishedNotify;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KConstructionFinishedNotify(const JsonValue& json);

    // The building's new model number and level.
    const std::int32_t Model;
    const std::int32_t Level;
    // Object kind.
    const std::int32_t Type;
    const std::optional<std::string> UniqueId;
    // No more of this kind may be built.
    const bool MaxCountReached;
    // Null when the key is absent.
    const std::optional<std::vector<KConstructionFinishedNotifyJsonTypes::UpgradeAvailable>>
        UpgradeAvailable;
};

// The player's level, experience, gems, cups or resources changed.
class KUserDataChangedNotify : public KMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::userDataChangedNotify;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KUserDataChangedNotify(const JsonValue& json);

    const std::int32_t CurrentLvl;
    const std::int32_t CurrentXP;
    const std::int32_t StartXP;
    const std::int32_t MaxXP;
    const std::int32_t Gem;
    const std::int32_t VictoryCup;
    const std::int32_t AttackCost;
    // The town hall can be upgraded.
    const bool CapUpgradeAvailable;
    // From "resources"; null for a type without an entry.
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::Gold> UserGold;
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::Wood> UserWood;
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::Stone> UserStone;
    const std::shared_ptr<const getusermap::KGetUserMapResponseJsonTypes::Iron> UserIron;

  private:
    KUserDataChangedNotify(const JsonValue& json,
                           getusermap::KGetUserMapResponseJsonTypes::UserResources resources);
};

// A producing building has enough to collect.
class KReachedProductsMilestoneNotify : public KMessage {
  public:
    static constexpr auto kKind =
        KResponseMessageTypes::eMessageTypes::reachedProductsMilestoneNotify;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KReachedProductsMilestoneNotify(const JsonValue& json);

    const std::int32_t ResourceType;
    const std::int32_t Value;
    const std::optional<std::string> BuildingUniqueId;
    const bool StorageIsFull;
};

// A side quest is completed.
class KQuestCompletedNotify : public KMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::questCompletedNotify;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KQuestCompletedNotify(const JsonValue& json);

    // 64-bit like the main-quest id of the quest list, so that any id the list carries is
    // matched exactly.
    const std::int64_t MainQuestId;
    const std::int32_t SideQuestId;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::notification
