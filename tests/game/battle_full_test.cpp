// The whole scripted battle against the test game server's full attack scenario (a base of 57
// buildings with 22 defences and 24 walls, an army of 100 units from four ships, healers among
// them), in process and in lockstep with the server (battle_full_run.h): the opponent is found,
// the battle puts the base on the grid and loads the army, the ships are sent by taps on the
// landing places and drop their units, the first drop asks for the start, the server starts
// the attack, a lightning is cast with a tap, the fight reports destroyed buildings and lost
// units, the server ends it, exactly one result dialog opens, the field stays frozen, nothing
// more is reported and the dialog's OK leads back to the town. Two runs with one seed end in
// the same state, also when the server's answers are slow.
#include <gtest/gtest.h>

#include "tests/game/battle_full_run.h"
#include "tests/game/support/game_fixture.h"

namespace {

class BattleFullTest : public ::testing::Test {
  protected:
    void SetUp() override { gametest::ResetGameState(); }
    void TearDown() override { gametest::ResetGameState(); }

    static battlefull::FullBattleResult play(std::uint64_t seed, int answerDelayMs = 0,
                                             double fightSeconds = 30.0) {
        battlefull::FullBattleOptions options;
        options.seed = seed;
        options.fightSeconds = fightSeconds;
        options.answerDelay = std::chrono::milliseconds(answerDelayMs);
        battlefull::FullBattleResult result = battlefull::FullBattle(options).play();
        gametest::ResetGameState();
        return result;
    }
};

TEST_F(BattleFullTest, TheWholeBattlePlaysToOneResultAndBackWithTheFieldFrozenAtTheEnd) {
    const battlefull::FullBattleResult first = play(21);
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.buildingsAtStart, 57u) << "the whole base is on the grid";
    EXPECT_EQ(first.unitButtons, 4u);
    EXPECT_EQ(first.shipsSent, 4);
    EXPECT_EQ(first.unitsDropped, 100) << "every ship dropped its whole load";
    EXPECT_TRUE(first.skillCast);
    EXPECT_EQ(first.skillReports, 1u) << "the lightning was reported once";
    EXPECT_GT(first.buildingReports, 0u) << "the army destroyed buildings";
    EXPECT_LT(first.buildingsAtEnd, first.buildingsAtStart);
    EXPECT_GT(first.unitReports, 0u) << "the defences killed units";
    EXPECT_LT(first.unitsAlive, 100);
    EXPECT_EQ(first.reportsAfterEnd, 0u) << "nothing is reported after the end";
    EXPECT_EQ(first.hashAfterEnd, first.hashAtEnd) << "the field is frozen";
    EXPECT_EQ(first.resultOpens, 1) << "exactly one result dialog";
    EXPECT_TRUE(first.backInTown);
    EXPECT_EQ(first.quits, 1u) << "one OK, one quit";
    EXPECT_TRUE(first.expectationsMet) << first.expectations;
}

// One seed, one outcome: a second run, whose every answer the server holds back a while (as on
// a loaded machine, where the answers come late and the receive thread runs late), ends in the
// same state after the same frames with the same reports.
TEST_F(BattleFullTest, OneSeedEndsInOneStateHoweverLateTheAnswersCome) {
    const battlefull::FullBattleResult first = play(21);
    const battlefull::FullBattleResult slow = play(21, 3);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(slow.error, "");
    EXPECT_EQ(slow.fightFrames, first.fightFrames);
    EXPECT_EQ(slow.hashAtEnd, first.hashAtEnd);
    EXPECT_EQ(slow.buildingReports, first.buildingReports);
    EXPECT_EQ(slow.unitReports, first.unitReports);
    EXPECT_EQ(slow.unitsAlive, first.unitsAlive);
}

// The seed matters: another one ends elsewhere (shorter fights are enough to tell).
TEST_F(BattleFullTest, AnotherSeedEndsInAnotherState) {
    const battlefull::FullBattleResult first = play(21, 0, 10.0);
    const battlefull::FullBattleResult other = play(22, 0, 10.0);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(other.error, "");
    EXPECT_NE(other.hashAtEnd, first.hashAtEnd);
}

}  // namespace
