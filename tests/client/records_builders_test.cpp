/*
 * Checks the builders that turn network messages into the client's records. Each test writes a
 * message as JSON, parses it, passes it to a builder and compares the fields. Builders that take a
 * shared pointer can let the record's lists point into the message and keep it alive, while those
 * that take a reference leave nothing tied to it. Lists missing from a message must come out
 * empty, not null, so that readers can loop over them directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/records/record_builders.h"
#include "net/messages/json_reader.h"

namespace msg = KorvelinGameComm::protocol::messages::generic;
using KorvelinGameComm::JsonDocument;

namespace {

// A message built from the JSON under its root key.
template <class M>
std::shared_ptr<const M> parse(const std::string& json) {
    // The document dies when this function returns, so the message must hold its own values and
    // not point into the JSON.
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(doc.parse(json, &error)) << error;
    return std::make_shared<const M>(doc.root());
}

// Times are unsigned, so a plain 1000 - 1120 would wrap to a huge number; the builders must give
// -120. The int form also clamps: 10,000,000,000 seconds become 2,147,483,647, and the same span
// backwards becomes the smallest int.
TEST(RecordsTimes, DifferencesOfUnsignedTimesAreSigned) {
    const struct {
        std::uint64_t earlier, later;
        std::int64_t seconds;
        int asInt;
    } cases[] = {
        {1000, 1120, 120, 120},
        {1120, 1000, -120, -120},
        {0, 0, 0, 0},
        {1'700'000'000, 0, -1'700'000'000, -1'700'000'000},
        {0, 10'000'000'000ULL, 10'000'000'000LL, 2'147'483'647},
        {10'000'000'000ULL, 0, -10'000'000'000LL, -2'147'483'647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records::secondsBetween(c.earlier, c.later), c.seconds) << c.earlier;
        EXPECT_EQ(records::secondsBetweenAsInt(c.earlier, c.later), c.asInt) << c.earlier;
    }
    // The result is the first time minus the second: 1120 and 1000 give 120, and swapping them
    // gives -120.
    EXPECT_FLOAT_EQ(records::makeUnderAttack(1120, 1000).f_time, 120.0F);
    EXPECT_FLOAT_EQ(records::makeUnderAttack(1000, 1120).f_time, -120.0F);
}

TEST(RecordsUser, FromTheUserMapKeepsItsBuildingsAliveAndLeavesTheCapitolFlagOff) {
    // The resources are listed with type 2 before type 1, so the checks on gold (type 1, 50 of
    // 800) and wood (type 2, 70 of 900) show that they are matched by type and not by position.
    auto map = parse<msg::getusermap::KGetUserMapResponse>(R"({
        "result":0,"startXP":100,"currentLvl":3,"currentXP":150,"maxXP":400,"gem":25,
        "victoryCup":17,"attackCost":60,
        "resources":[{"resourceType":2,"currentValue":70,"maxValue":900},
                     {"resourceType":1,"currentValue":50,"maxValue":800}],
        "buildings":[{"id":5,"uniqueID":"u-1","lvl":2},{"id":9,"uniqueID":"u-2"}]})");
    User user = records::makeUser(map);
    // Kept only to compare addresses. It stays valid after the reset because the record's building
    // list shares ownership of the message.
    const msg::getusermap::KGetUserMapResponse* raw = map.get();
    map.reset();  // the record alone keeps the message

    EXPECT_EQ(user.name, "");
    EXPECT_EQ(user.DragonSex, -1);
    EXPECT_EQ(user.CurrentLvl, 3);
    EXPECT_EQ(user.StartXP, 100);
    EXPECT_EQ(user.CurrentXP, 150);
    EXPECT_EQ(user.MaxXP, 400);
    EXPECT_EQ(user.Gem, 25);
    EXPECT_EQ(user.attackCost, 60);
    EXPECT_EQ(user.VictoryCups, 17);
    // This message carries no such flag, so the record leaves it off; the change notification in
    // the next test does set it.
    EXPECT_FALSE(user.CanUpgradeCapitolium);
    ASSERT_NE(user.UserGold, nullptr);
    EXPECT_EQ(user.UserGold->CurrentValue, 50);
    EXPECT_EQ(user.UserGold->MaxValue, 800);
    ASSERT_NE(user.UserWood, nullptr);
    EXPECT_EQ(user.UserWood->CurrentValue, 70);
    // A resource type missing from the message leaves a null pointer, unlike the lists, so a
    // reader has to check it before use.
    EXPECT_EQ(user.UserStone, nullptr);
    EXPECT_EQ(user.UserIron, nullptr);
    ASSERT_EQ(user.buildings->size(), 2U);
    EXPECT_EQ(user.buildings.get(), &raw->Buildings) << "the list is the message's, not a copy";
    // The unique ID is optional in the message, hence the fallback.
    EXPECT_EQ((*user.buildings)[0].UniqueID.value_or(""), "u-1");
    EXPECT_EQ((*user.buildings)[1].ID, 9);
}

TEST(RecordsUser, FromTheChangeNotificationHasNoBuildingsButTheCapitolFlag) {
    // Only type 4 is sent, which fills the iron entry and leaves gold null. The number 1 in
    // capUpgradeAvailable becomes true.
    auto changed = parse<msg::notification::KUserDataChangedNotify>(R"({
        "currentLvl":4,"currentXP":10,"startXP":5,"maxXP":50,"gem":3,"victoryCup":2,
        "attackCost":9,"capUpgradeAvailable":1,
        "resources":[{"resourceType":4,"currentValue":11,"maxValue":22}]})");
    User user = records::makeUser(*changed);
    EXPECT_EQ(user.CurrentLvl, 4);
    EXPECT_EQ(user.StartXP, 5);
    EXPECT_EQ(user.MaxXP, 50);
    EXPECT_EQ(user.attackCost, 9);
    EXPECT_EQ(user.VictoryCups, 2);
    EXPECT_TRUE(user.CanUpgradeCapitolium);
    ASSERT_NE(user.UserIron, nullptr);
    EXPECT_EQ(user.UserIron->MaxValue, 22);
    EXPECT_EQ(user.UserGold, nullptr);
    // The notification has no buildings at all, yet the record must hold a list that can be looped
    // over.
    ASSERT_NE(user.buildings, nullptr);
    EXPECT_TRUE(user.buildings->empty());
}

TEST(RecordsOpponent, FindThenMapFillsOneOpponentWithoutLosingTheFindFields) {
    auto found = parse<msg::attack::KFindOpponentResponse>(R"({
        "result":3,"opponentId":77,"attackCost":250,"lobbyEndTime":5000,
        "required":{"resources":[{"type":1,"value":500},{"type":2,"value":300}],"gem":12}})");
    // Shared and const, as a published record would be: the merge below must work on a copy.
    auto first = std::make_shared<const KOpponent>(records::makeOpponent(*found));
    EXPECT_EQ(first->i_ID, 77);
    EXPECT_EQ(first->i_AttackCost, 250);
    EXPECT_EQ(first->i_Gem, 12);
    EXPECT_EQ(first->lobbyTime, 5000U);
    // Each required resource becomes a pair of type and value, in the order of the message.
    EXPECT_EQ(first->l_resources, (std::vector<std::vector<int>>{{1, 500}, {2, 300}}));
    EXPECT_TRUE(first->buildings->empty());
    EXPECT_EQ(first->data, nullptr);

    // The map gives 78 where the find answer gave 77, so the merged record shows which message
    // wins for a field that both carry.
    auto map = parse<msg::attack::KGetOpponentMapResponse>(R"({
        "result":0,"startTime":6000,"endTime":6180,
        "opponentData":{"id":78,"name":"Rival","currentLvl":9},
        "opponentBuildings":[{"id":1,"uniqueId":"o-1"},{"id":2,"uniqueId":"o-2"},{"id":3}]})");
    // Copies the earlier opponent and lays the map's fields over it. Attack cost, gems and lobby
    // time are not in the map and must come through from the find answer.
    KOpponent merged = records::withOpponentMap(first, map);
    EXPECT_EQ(merged.i_ID, 78);
    EXPECT_EQ(merged.s_Name, "Rival");
    EXPECT_EQ(merged.startTime, 6000U);
    EXPECT_EQ(merged.endTime, 6180U);
    EXPECT_EQ(merged.buildings->size(), 3U);
    ASSERT_NE(merged.data, nullptr);
    EXPECT_EQ(merged.data->CurrentLvl, 9);
    EXPECT_EQ(merged.i_AttackCost, 250);
    EXPECT_EQ(merged.i_Gem, 12);
    EXPECT_EQ(merged.lobbyTime, 5000U);
    EXPECT_EQ(first->i_ID, 77) << "the published opponent is not changed";

    // With no earlier opponent the merge starts from an empty record: the map's fields are filled
    // and the rest stay at zero or empty.
    KOpponent fresh = records::withOpponentMap(nullptr, map);
    EXPECT_EQ(fresh.i_ID, 78);
    EXPECT_EQ(fresh.i_AttackCost, 0);
    EXPECT_TRUE(fresh.l_resources.empty());
}

TEST(RecordsOpponent, WithoutRequiredNothingIsMissing) {
    // Leaves out the whole required block, so the builder must cope with the missing object and
    // not just with an empty list inside it.
    auto found = parse<msg::attack::KFindOpponentResponse>(R"({"result":0,"opponentId":5})");
    KOpponent opponent = records::makeOpponent(*found);
    EXPECT_EQ(opponent.i_Gem, 0);
    EXPECT_TRUE(opponent.l_resources.empty());
}

TEST(RecordsBattle, AnswersWithoutTheirListsGiveEmptyListsNeverNull) {
    // The messages below carry single numbers but none of their lists, as a failed answer might.
    auto army = records::makeAttackUnits(
        parse<msg::attack::KGetArmyResponse>(R"({"result":4,"skillPoint":7})"));
    auto end = records::makeEndAttackReport(
        parse<msg::notification::KEndAttackNotify>(R"({"starCount":1,"cupCount":-4})"));
    auto quests =
        records::makeQuestData(parse<msg::getusermap::KGetListOfQuestsResponse>(R"({"result":1})"));
    auto ranking = records::makeRankedUsers(
        parse<msg::getusermap::KGetRankedUsersResponse>(R"({"result":1})"));
    // The lists have different element types, so their addresses are compared as plain void
    // pointers in one loop.
    for (const void* list : {static_cast<const void*>(army.l_ships.get()),
                             static_cast<const void*>(army.l_armies.get()),
                             static_cast<const void*>(army.l_skills.get()),
                             static_cast<const void*>(end.l_resources.get()),
                             static_cast<const void*>(end.l_destroyedUnits.get()),
                             static_cast<const void*>(quests.l_mainQuests.get()),
                             static_cast<const void*>(ranking.users.get())})
        EXPECT_NE(list, nullptr);
    EXPECT_TRUE(army.l_ships->empty() && army.l_armies->empty() && army.l_skills->empty());
    EXPECT_TRUE(end.l_resources->empty() && end.l_destroyedUnits->empty());
    EXPECT_TRUE(quests.l_mainQuests->empty() && ranking.users->empty());
    EXPECT_EQ(army.i_skillPoints, 7);
    EXPECT_EQ(end.i_starCount, 1);
    EXPECT_EQ(end.i_cupCount, -4);
    // A missing isWin counts as not won.
    EXPECT_FALSE(end.isWin);

    // Null messages (a failed answer) give the records' empty forms too.
    EXPECT_TRUE(records::makeAttackUnits(nullptr).l_ships->empty());
    // The cup count of the empty form is 10, not 0, so a zero cannot be used to tell that the
    // message was missing.
    EXPECT_EQ(records::makeEndAttackReport(nullptr).i_cupCount, 10);
    EXPECT_EQ(records::makeReportState(nullptr).skill, nullptr);
}

TEST(RecordsBattle, FullAnswersAreCarriedInOrder) {
    // Two skills are sent so that the check on the second one shows the order being kept.
    auto army = records::makeAttackUnits(parse<msg::attack::KGetArmyResponse>(R"({
        "skillPoint":30,"armies":[{"id":3,"uniqueId":"a3","health":90}],
        "skills":[{"id":10,"uniqueId":"s10","cost":4},{"id":12,"uniqueId":"s12"}],
        "ships":[{"armyId":3,"armyCount":8,"model":1,"uniqueId":"ship1"}]})"));
    ASSERT_EQ(army.l_armies->size(), 1U);
    EXPECT_EQ((*army.l_armies)[0].Health, 90);
    ASSERT_EQ(army.l_skills->size(), 2U);
    EXPECT_EQ((*army.l_skills)[1].UniqueId.value_or(""), "s12");
    ASSERT_EQ(army.l_ships->size(), 1U);
    EXPECT_EQ((*army.l_ships)[0].ArmyCount, 8);

    auto state = records::makeReportState(parse<msg::attack::KReportAttackStateResponse>(
        R"({"energy":12,"starCount":2,"progress":55,"skill":{"id":11,"nextUseCost":6}})"));
    EXPECT_EQ(state.energy, 12);
    EXPECT_EQ(state.starCount, 2);
    EXPECT_EQ(state.progress, 55);
    // The skill is a pointer that is set only when the message has one; the null message in the
    // test above leaves it null.
    ASSERT_NE(state.skill, nullptr);
    EXPECT_EQ(state.skill->NextUseCost, 6);

    // The second resource has the value 0 and must still be carried: the list keeps two entries,
    // without dropping empty ones.
    auto end = records::makeEndAttackReport(parse<msg::notification::KEndAttackNotify>(R"({
        "starCount":3,"cupCount":21,"isWin":1,
        "resources":[{"type":1,"value":900},{"type":3,"value":0}],
        "destroyedUnits":[{"unitId":4,"unitCount":2}]})"));
    EXPECT_EQ(end.i_cupCount, 21);
    EXPECT_TRUE(end.isWin);
    ASSERT_EQ(end.l_resources->size(), 2U);
    EXPECT_EQ((*end.l_resources)[0].Value, 900);
    ASSERT_EQ(end.l_destroyedUnits->size(), 1U);
    EXPECT_EQ((*end.l_destroyedUnits)[0].UnitCount, 2);
}

TEST(RecordsTutorial, AStepKeepsTheServersValues) {
    // The state, professor and arrow place arrive as plain numbers, and the flags as 0 or 1. The
    // builder turns professor 1 and arrow place 3 into the matching enum values.
    auto step = parse<msg::tutorial::KGetTutorialObjectResponse>(R"({
        "currentState":14,"professor":1,"arrowPlace":3,"helpText":"Tap here",
        "buttonName":"btnShop","canShowCharacterSelector":1,"showAttackOnUserMap":0,
        "showNameSelector":1})");
    TutorialObject tobj = records::makeTutorialObject(*step);
    EXPECT_EQ(tobj.currentState, 14);
    EXPECT_EQ(tobj.professor, TutorialObject::eP_Female);
    EXPECT_EQ(tobj.arrowPlace, TutorialObject::eAP_BOTTOM);
    EXPECT_EQ(tobj.s_helpText, "Tap here");
    EXPECT_EQ(tobj.nameOfButton, "btnShop");
    EXPECT_TRUE(tobj.b_canShowDragonSelector);
    EXPECT_FALSE(tobj.b_showAttackOnMap);
    EXPECT_TRUE(tobj.b_showNameSelector);

    // The message is a temporary that is gone after this statement, so the record must own its
    // texts. -1 maps to the NONE values, and missing texts become empty ones.
    TutorialObject empty = records::makeTutorialObject(
        *parse<msg::tutorial::KGetTutorialObjectResponse>(R"({"professor":-1,"arrowPlace":-1})"));
    EXPECT_EQ(empty.professor, TutorialObject::eP_NONE);
    EXPECT_EQ(empty.arrowPlace, TutorialObject::eAP_NONE);
    EXPECT_EQ(empty.s_helpText, "");
    EXPECT_EQ(empty.nameOfButton, "");
}

TEST(RecordsQuests, TheQuestAndRankingListsAreTheAnswers) {
    // The quest ID is 2^53 + 1, the first whole number a double cannot hold. Read through a double
    // it would come out as 9007199254740992, so this proves that IDs are parsed as integers.
    auto quests = records::makeQuestData(parse<msg::getusermap::KGetListOfQuestsResponse>(R"({
        "quests":[{"mainQuestId":9007199254740993,"mainQuestName":"First",
                   "sideQuests":[{"sideQuestId":2,"targetValue":5}]}]})"));
    ASSERT_EQ(quests.l_mainQuests->size(), 1U);
    EXPECT_EQ((*quests.l_mainQuests)[0].MainQuestId, 9007199254740993LL);
    // The ranks stay in the order of the answer; the second entry is checked because a reversed
    // list would show there.
    auto ranking = records::makeRankedUsers(parse<msg::getusermap::KGetRankedUsersResponse>(
        R"({"users":[{"userID":1,"rank":1},{"userID":2,"rank":2}]})"));
    ASSERT_EQ(ranking.users->size(), 2U);
    EXPECT_EQ((*ranking.users)[1].Rank, 2);
}

}  // namespace
