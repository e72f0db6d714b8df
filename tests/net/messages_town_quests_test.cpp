// Quests: the quest list, the quest-completed notification and the claim-reward answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "net/messages/town/quest_responses.h"
#include "net/messages/town/town_notifications.h"
#include "tests/net/messages_town_support.h"

namespace {

using namespace town_messages_test;
namespace g = KorvelinGameComm::protocol::messages::generic;
using g::getusermap::KClaimQuestRewardResponse;
using g::getusermap::KGetListOfQuestsResponse;
using g::getusermap::KGetListOfQuestsResponseJsonTypes::SideQuest;
using g::notification::KQuestCompletedNotify;

// Quest messages are decoded from JSON text and checked down to their side quests. These expected
// rows and the helper below them serve both the quest list and the claim answer, which share the
// SideQuest type. Lists in these messages are optional, so the tests ask for a value before they
// dereference one, and they keep "no list" apart from "empty list". Quest ids are 64 bits wide,
// which several values chosen above the 32-bit range check.
struct SideRow {
    std::int32_t id, current, target;
    bool collected;
    std::uint64_t completedTime;
    std::int32_t rewardType, rewardValue;
    const char* desc;
};

// Compares side quests with the expected rows by position, so the order in the JSON counts. The
// assertion on the size stops the helper before any index can run past the shorter list, but it
// returns only from here and the calling test continues.
void expectSideQuests(const std::vector<SideQuest>& actual, const std::vector<SideRow>& rows) {
    ASSERT_EQ(actual.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The description labels each failure with the side quest it belongs to.
        SCOPED_TRACE(rows[i].desc);
        const SideQuest& q = actual[i];
        expectFields({
            F("SideQuestId", q.SideQuestId, rows[i].id),
            F("CurrentValue", q.CurrentValue, rows[i].current),
            F("TargetValue", q.TargetValue, rows[i].target),
            F("Collected", q.Collected, rows[i].collected),
            F("RewardType", q.RewardType, rows[i].rewardType),
            F("RewardValue", q.RewardValue, rows[i].rewardValue),
            F("SideQuestDesc", q.SideQuestDesc, rows[i].desc),
        });
        EXPECT_EQ(q.CompletedTime, rows[i].completedTime);
    }
}

// The three quests show the three states of a side quest list: filled for the first, missing for
// the second and empty for the third.
TEST(TownQuestMessages, QuestListGolden) {
    const auto m = decodeAs<KGetListOfQuestsResponse>(
        R"({"getListOfQuestsResponse":{"result":0,"errorMessage":"","quests":[)"
        R"({"mainQuestId":4294967301,"mainQuestName":"Builder","sideQuests":[)"
        R"({"sideQuestId":1,"currentValue":3,"targetValue":3,"collected":1,)"
        R"("completedTime":1767040000,"rewardType":5,"rewardValue":10,)"
        R"("sideQuestDesc":"Build three houses"},)"
        R"({"sideQuestId":2,"currentValue":1,"targetValue":5,"collected":0,"completedTime":0,)"
        R"("rewardType":5,"rewardValue":25,"sideQuestDesc":"Upgrade five buildings"}]},)"
        R"({"mainQuestId":7,"mainQuestName":"Warlord"},)"
        R"({"mainQuestId":9007199254740993,"mainQuestName":"Hoarder","sideQuests":[]}]}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MESSAGETYPE, 47);
    EXPECT_EQ(m->Result, 0);
    EXPECT_EQ(m->ErrorMessage, "");
    ASSERT_TRUE(m->Quests.has_value());
    const auto& quests = *m->Quests;
    ASSERT_EQ(quests.size(), 3u);

    // 4294967301 is 2^32 + 5, so an id cut down to 32 bits would arrive as 5.
    EXPECT_EQ(quests[0].MainQuestId, 4294967301LL);
    EXPECT_EQ(quests[0].MainQuestName, "Builder");
    ASSERT_TRUE(quests[0].SideQuests.has_value());
    // The braces build the vector of expected rows in place. "collected" is sent as 1 and 0 and is
    // expected as true and false, and the open quest has a completed time of 0.
    expectSideQuests(*quests[0].SideQuests,
                     {{1, 3, 3, true, 1767040000, 5, 10, "Build three houses"},
                      {2, 1, 5, false, 0, 5, 25, "Upgrade five buildings"}});

    EXPECT_EQ(quests[1].MainQuestId, 7);
    EXPECT_EQ(quests[1].MainQuestName, "Warlord");
    EXPECT_FALSE(quests[1].SideQuests.has_value());  // no key: no list

    EXPECT_EQ(quests[2].MainQuestId, 9007199254740993LL);  // exact beyond 2^53
    // An empty array is still a list. The value must be there before it can be asked whether it is
    // empty.
    ASSERT_TRUE(quests[2].SideQuests.has_value());
    EXPECT_TRUE(quests[2].SideQuests->empty());
}

// The three texts differ only in "quests": left out, null, or an empty array. The first two mean
// that no list was sent, and only the third gives a list, with nothing in it.
TEST(TownQuestMessages, QuestListOnlyWhenPresent) {
    const auto absent = decodeAs<KGetListOfQuestsResponse>(R"({"getListOfQuestsResponse":{}})");
    const auto null =
        decodeAs<KGetListOfQuestsResponse>(R"({"getListOfQuestsResponse":{"quests":null}})");
    const auto empty =
        decodeAs<KGetListOfQuestsResponse>(R"({"getListOfQuestsResponse":{"quests":[]}})");
    ASSERT_NE(absent, nullptr);
    ASSERT_NE(null, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(absent->Quests.has_value());
    EXPECT_FALSE(null->Quests.has_value());
    ASSERT_TRUE(empty->Quests.has_value());
    EXPECT_TRUE(empty->Quests->empty());
}

TEST(TownQuestMessages, QuestCompletedCarriesWideIds) {
    // Naming the member through its class needs no object, so the type is checked at compile time.
    // A change to a 32-bit or unsigned id stops the build before any case runs.
    static_assert(std::is_same_v<decltype(KQuestCompletedNotify::MainQuestId), const std::int64_t>);
    struct Case {
        const char* id;
        std::int64_t expected;
    };
    // 2147483648 is 2^31 and would turn negative in a signed 32-bit id. 9007199254740993 would
    // lose its last digit in a double. The quoted value must give the same id as the plain one, so
    // ids sent as text are accepted.
    const Case cases[] = {
        {"12", 12},
        {"2147483648", 2147483648LL},  // just above the 32-bit range
        {"4294967301", 4294967301LL},
        {"9007199254740993", 9007199254740993LL},
        {"\"4294967301\"", 4294967301LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The id is inserted as raw JSON, so the quotes of the last case reach the reader. The
        // side quest id stays at 2 in every case, which shows that a wide main id does not disturb
        // the field after it.
        const auto m = decodeAs<KQuestCompletedNotify>(
            std::string(R"({"questCompletedNotify":{"mainQuestId":)") + c.id +
            R"(,"sideQuestId":2}})");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->MESSAGETYPE, 49);
        EXPECT_EQ(m->MainQuestId, c.expected);
        EXPECT_EQ(m->SideQuestId, 2);
    }
}

// The main quest's id, name and side quests lie directly in the answer, next to "result", and are
// gathered into the MainQuest member. "rewards" lies on the same level but stays outside it.
TEST(TownQuestMessages, ClaimRewardGolden) {
    const auto m = decodeAs<KClaimQuestRewardResponse>(
        R"({"claimQuestRewardResponse":{"result":0,"errorMessage":"","mainQuestId":4294967301,)"
        R"("mainQuestName":"Builder","sideQuests":[{"sideQuestId":2,"currentValue":5,)"
        R"("targetValue":5,"collected":1,"completedTime":1767049999,"rewardType":5,)"
        R"("rewardValue":25,"sideQuestDesc":"Upgrade five buildings"}],)"
        R"("rewards":[{"type":5,"value":25},{"type":1,"value":300}]}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MESSAGETYPE, 50);
    EXPECT_EQ(m->Result, 0);
    EXPECT_EQ(m->ErrorMessage, "");
    EXPECT_EQ(m->MainQuest.MainQuestId, 4294967301LL);
    EXPECT_EQ(m->MainQuest.MainQuestName, "Builder");
    ASSERT_TRUE(m->MainQuest.SideQuests.has_value());
    expectSideQuests(*m->MainQuest.SideQuests,
                     {{2, 5, 5, true, 1767049999, 5, 25, "Upgrade five buildings"}});
    // Rewards is optional as well, so its value is checked before the entries are read; they must
    // keep the order of the array.
    ASSERT_TRUE(m->Rewards.has_value());
    ASSERT_EQ(m->Rewards->size(), 2u);
    EXPECT_EQ((*m->Rewards)[0].Type, 5);
    EXPECT_EQ((*m->Rewards)[0].Value, 25);
    EXPECT_EQ((*m->Rewards)[1].Type, 1);
    EXPECT_EQ((*m->Rewards)[1].Value, 300);
}

// MainQuest is a plain member and exists in every case. What changes is whether its fields find
// their keys at the top level of the answer.
TEST(TownQuestMessages, ClaimRewardMainQuestFromTopLevelOnly) {
    struct Case {
        const char* name;
        const char* body;
        std::int64_t id;
        // Optional, so that a row can expect a missing name, which is something other than an
        // empty one.
        std::optional<std::string> questName;
        bool sideQuests;
        bool rewards;
    };
    // The second row leaves out the name and sends both lists empty, so the lists have a value
    // while the name has none. In the third row the id 8 sits inside a nested object and must not
    // be found, which leaves the id at 0.
    const Case cases[] = {
        {"no side quests, no rewards", R"({"mainQuestId":3,"mainQuestName":"Q"})", 3, "Q", false,
         false},
        {"empty lists", R"({"mainQuestId":3,"sideQuests":[],"rewards":[]})", 3, std::nullopt, true,
         true},
        // A nested main-quest object is not how this answer carries it.
        {"nested object ignored",
         R"({"mainQuest":{"mainQuestId":8,"mainQuestName":"N","sideQuests":[]}})", 0, std::nullopt,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = decodeAs<KClaimQuestRewardResponse>(
            std::string(R"({"claimQuestRewardResponse":)") + c.body + "}");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->MainQuest.MainQuestId, c.id);
        // Two optionals are equal when both are empty or both hold the same text, so this one line
        // covers the rows with and without a name.
        EXPECT_EQ(m->MainQuest.MainQuestName, c.questName);
        EXPECT_EQ(m->MainQuest.SideQuests.has_value(), c.sideQuests);
        if (c.sideQuests) {
            EXPECT_TRUE(m->MainQuest.SideQuests->empty());
        }
        EXPECT_EQ(m->Rewards.has_value(), c.rewards);
    }
}

}  // namespace
