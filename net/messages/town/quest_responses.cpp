/*
 * Builds the quest list and the answer to a reward claim from JSON. Both use the same quest and
 * task records, but the list nests them under "quests" while the claim answer spreads one quest
 * over its top level. Optional lists keep an absent key apart from an empty array.
 */
#include "net/messages/town/quest_responses.h"

#include "net/messages/town/list_reading.h"

#include <utility>

namespace KorvelinGameComm::protocol::messages::generic::getusermap {

namespace KGetListOfQuestsResponseJsonTypes {

SideQuest::SideQuest(const JsonValue& json)
    : SideQuestId(json.readInt("sideQuestId")),
      CurrentValue(json.readInt("currentValue")),
      TargetValue(json.readInt("targetValue")),
      Collected(json.readBool("collected")),
      CompletedTime(json.readTime("completedTime")),
      RewardType(json.readInt("rewardType")),
      RewardValue(json.readInt("rewardValue")),
      SideQuestDesc(json.readString("sideQuestDesc")) {}

// With "sideQuests" absent or null, SideQuests is std::nullopt; with [] it holds an empty vector.
MainQuest::MainQuest(const JsonValue& json)
    : MainQuestId(json.readLong("mainQuestId")),
      MainQuestName(json.readString("mainQuestName")),
      SideQuests(readOptionalRecordList<SideQuest>(json, "sideQuests")) {}

// Takes its parts by value and moves them in, so a caller passing named objects pays for one copy
// of each.
MainQuest::MainQuest(std::int64_t mainQuestId, std::optional<std::string> mainQuestName,
                     std::optional<std::vector<SideQuest>> sideQuests)
    : MainQuestId(mainQuestId),
      MainQuestName(std::move(mainQuestName)),
      SideQuests(std::move(sideQuests)) {}

}  // namespace KGetListOfQuestsResponseJsonTypes

KGetListOfQuestsResponse::KGetListOfQuestsResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Quests(readOptionalRecordList<KGetListOfQuestsResponseJsonTypes::MainQuest>(json, "quests")) {
}

namespace KClaimQuestRewardResponseJsonTypes {

Reward::Reward(const JsonValue& json) : Type(json.readInt("type")), Value(json.readInt("value")) {}

}  // namespace KClaimQuestRewardResponseJsonTypes

// MainQuest is built from the three members before it, which works because the header declares
// them first: members are initialized in declaration order, whatever order is written here. They
// are const, so they are copied and remain set.
KClaimQuestRewardResponse::KClaimQuestRewardResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      MainQuestId(json.readLong("mainQuestId")),
      MainQuestName(json.readString("mainQuestName")),
      SideQuests(
          readOptionalRecordList<KGetListOfQuestsResponseJsonTypes::SideQuest>(json, "sideQuests")),
      MainQuest(MainQuestId, MainQuestName, SideQuests),
      Rewards(readOptionalRecordList<KClaimQuestRewardResponseJsonTypes::Reward>(json, "rewards")) {
}

}  // namespace KorvelinGameComm::protocol::messages::generic::getusermap
