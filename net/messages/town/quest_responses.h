#pragma once
// The player's quests and the answer to claiming a side quest's reward.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"

namespace KorvelinGameComm::protocol::messages::generic::getusermap {

namespace KGetListOfQuestsResponseJsonTypes {

// One task of a main quest.
struct SideQuest {
    explicit SideQuest(const JsonValue& json);

    // Id within the main quest.
    const std::int32_t SideQuestId;
    const std::int32_t CurrentValue;
    const std::int32_t TargetValue;
    // The reward has been claimed.
    const bool Collected;
    // When the task was completed (unix seconds), 0 while open.
    const std::uint64_t CompletedTime;
    const std::int32_t RewardType;
    const std::int32_t RewardValue;
    const std::optional<std::string> SideQuestDesc;
};

struct MainQuest {
    explicit MainQuest(const JsonValue& json);
    MainQuest(std::int64_t mainQuestId, std::optional<std::string> mainQuestName,
              std::optional<std::vector<SideQuest>> sideQuests);

    const std::int64_t MainQuestId;
    const std::optional<std::string> MainQuestName;
    // Null when the key is absent.
    const std::optional<std::vector<SideQuest>> SideQuests;
};

}  // namespace KGetListOfQuestsResponseJsonTypes

class KGetListOfQuestsResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getListOfQuestsResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetListOfQuestsResponse(const JsonValue& json);

    // Null when the key is absent.
    const std::optional<std::vector<KGetListOfQuestsResponseJsonTypes::MainQuest>> Quests;
};

namespace KClaimQuestRewardResponseJsonTypes {

// What was granted.
struct Reward {
    explicit Reward(const JsonValue& json);

    const std::int32_t Type;
    const std::int32_t Value;
};

}  // namespace KClaimQuestRewardResponseJsonTypes

// The main quest comes back written flat at the top level of the answer.
class KClaimQuestRewardResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::claimQuestRewardResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

  private:
    const std::int64_t MainQuestId;
    const std::optional<std::string> MainQuestName;
    const std::optional<std::vector<KGetListOfQuestsResponseJsonTypes::SideQuest>> SideQuests;

  public:
    explicit KClaimQuestRewardResponse(const JsonValue& json);

    // Built from the top-level "mainQuestId", "mainQuestName" and "sideQuests".
    const KGetListOfQuestsResponseJsonTypes::MainQuest MainQuest;
    // Null when the key is absent.
    const std::optional<std::vector<KClaimQuestRewardResponseJsonTypes::Reward>> Rewards;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::getusermap
