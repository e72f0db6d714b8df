// After the battle's end no skill hurts anything or reports to the server: a lightning strike
// landing after the end, the fireballs, the mini dragons, and a skill used after the end. Each
// case runs once without the end as well, to show the same source does kill and report.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/fire/k_unit_base.h"
#include "tests/game/battle_skill_support.h"

namespace {

// Plays a skill against a building named "mine" and looks for that id among the destroy reports.
// The first three tests loop over ends = false and true, so the pass without the end proves that
// the chosen damage and waiting time would have produced a report. The fixture is rebuilt between
// passes, and the building has to be placed again. The last test needs no such contrast: it
// delivers the end first and compares counts before and after two uses.
class SkillEndTest : public skilltest::SkillFixture {
  protected:
    bool reported(const std::string& id) const {
        const auto list = destroyReports();
        return std::find(list.begin(), list.end(), id) != list.end();
    }
    // Ends with SetUp even after the last pass, because gtest itself still calls TearDown once
    // when the test returns. The values member survives the rebuild, so a pass sets the fields it
    // depends on again.
    void next() {
        TearDown();
        SetUp();
    }
};

TEST_F(SkillEndTest, ALightningStrikeLandingAfterTheEndSendsNothing) {
    for (const bool ends : {false, true}) {
        SCOPED_TRACE(ends);
        toGame();
        Building* mine = addBuilding(3, 18, 18, 3, "mine");
        values.damage = 1000.0f;
        runFor(0.1);
        use(SceneBattle::eS_LIGHTNING, centreOf(mine));
        runFor(0.3);
        if (ends)
            deliverEnd(true, 3);
        runFor(1.0);
        EXPECT_EQ(reported("mine"), !ends);
        EXPECT_EQ(static_cast<bool>(mine && mine->goCenter), ends) << "alive only after the end";
        next();
    }
}

TEST_F(SkillEndTest, FireballsInFlightAtTheEndHurtNothing) {
    for (const bool ends : {false, true}) {
        SCOPED_TRACE(ends);
        toGame();
        Building* mine = addBuilding(3, 18, 18, 3, "mine");
        values.damage = 15000.0f;  // one impact destroys the mine
        runFor(0.1);
        use(SceneBattle::eS_FIRE, centreOf(mine));
        runFor(0.5);
        if (ends)
            deliverEnd(false, 0);
        runFor(0.1);
        if (ends) {
            for (const auto& ball : *battle()->l_fireSkill)
                EXPECT_FALSE(ball->activeSelf()) << "the balls are taken back";
        }
        // The last of the fifteen balls would leave at 14 * 0.35 = 4.9 s. By now 0.5 + 0.1 + 6.0 =
        // 6.6 s have passed since the use, so late throws are covered too.
        runFor(6.0);
        EXPECT_EQ(reported("mine"), !ends);
        next();
    }
}

TEST_F(SkillEndTest, MiniDragonsStopAtTheEndAndTheirKillsSendNothing) {
    for (const bool ends : {false, true}) {
        SCOPED_TRACE(ends);
        toGame();
        Building* mine = addBuilding(3, 18, 18, 3, "mine", 2000);
        values.dragonCount = 3;
        runFor(0.1);
        use(SceneBattle::eS_SUMMON, centreOf(mine) + glm::vec3(-3.0f, 0.0f, 0.0f));
        runFor(0.5);
        // Checked before the end, so that the loop over the dragons below cannot pass on an empty
        // list.
        ASSERT_EQ(battle()->miniDragons().size(), 3u);
        if (ends)
            deliverEnd(false, 0);
        runFor(0.1);
        if (ends)
            for (const auto& dragon : battle()->miniDragons()) {
                ASSERT_TRUE(dragon);
                EXPECT_EQ(dragon->state, UnitState::Idle);
                EXPECT_TRUE(dragon->GetComponent<KUnitBase>()->stopAttacking);
                EXPECT_FALSE(dragon->GetComponent<KUnitBase>()->isFiring);
            }
        runFor(15.0);
        EXPECT_EQ(reported("mine"), !ends) << "the dragons shoot the mine down unless ended";
        next();
    }
}

TEST_F(SkillEndTest, ASkillUsedAfterTheEndSendsAndPlacesNothing) {
    toGame();
    deliverEnd(true, 1);
    runFor(0.1);
    ASSERT_TRUE(battle()->GameEnd);
    // Counted after the end was delivered, so requests sent up to then do not matter.
    const std::size_t requests = server().requests().size();
    values.dragonCount = 2;
    use(SceneBattle::eS_SUMMON, glm::vec3(0.0f));
    use(SceneBattle::eS_FIRE, glm::vec3(0.0f));
    runFor(1.0);
    EXPECT_EQ(server().requests().size(), requests);
    EXPECT_TRUE(battle()->miniDragons().empty());
    EXPECT_FALSE(battle()->l_fireSkill);
}

}  // namespace
