// The dragon's fire: 15 balls made on the first use and thrown one every 0.35 s, each landing
// with a fifteenth of the skill's damage; later uses throw only the balls that have landed by
// their turn, and a ball that meets no ground is taken back after its flight bound.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/dragon/dragon_base_battle.h"
#include "battle/health/k_impact.h"
#include "battle/skill/skill_projectile_logic.h"
#include "engine/render/particle_system.h"
#include "tests/game/battle_skill_support.h"

namespace {

class FireTest : public skilltest::SkillFixture {
  protected:
    // Steps the seconds and records when each ball was thrown (it became active).
    void watch(double seconds) {
        auto& balls = *battle()->l_fireSkill;
        if (wasActive.size() < balls.size())
            wasActive.resize(balls.size(), false);
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int f = 0; f < frames; ++f) {
            runFor(1.0 / 60.0);
            for (std::size_t i = 0; i < balls.size(); ++i) {
                const bool active = balls[i] && balls[i]->activeSelf();
                if (active && !wasActive[i])
                    throws.push_back({i, now()});
                wasActive[i] = active;
            }
        }
    }
    struct Throw {
        std::size_t ball;
        float time;
    };
    std::vector<Throw> throws;
    std::vector<bool> wasActive;
};

TEST_F(FireTest, FifteenBallsOneEvery0point35SecondsEachWithAFifteenthOfTheDamage) {
    toGame();
    Building* mine = addBuilding(3, 18, 18, 3, "mine", 5000);
    values.damage = 300.0f;
    runFor(0.1);
    use(SceneBattle::eS_FIRE, centreOf(mine));
    const float start = now();
    ASSERT_TRUE(battle()->l_fireSkill);
    ASSERT_EQ(battle()->l_fireSkill->size(), 15u);
    EXPECT_TRUE(battle()->b_isFireLogicActive);
    const auto* root = battle()->db_Dragon->go_ProjectileRoot.get();
    for (const auto& ball : *battle()->l_fireSkill) {
        ASSERT_TRUE(ball);
        EXPECT_EQ(ball->transform()->parent(), root);
        EXPECT_FLOAT_EQ(ball->GetComponent<SkillProjectileLogic>()->f_damage, 20.0f);
    }
    // The first ball leaves at once.
    throws.push_back({0, start});
    wasActive.assign(15, false);
    wasActive[0] = (*battle()->l_fireSkill)[0]->activeSelf();
    EXPECT_TRUE(wasActive[0]);
    watch(7.0);
    ASSERT_EQ(throws.size(), 15u);
    for (std::size_t i = 0; i < throws.size(); ++i) {
        EXPECT_EQ(throws[i].ball, i);
        EXPECT_NEAR(throws[i].time - start, 0.35f * static_cast<float>(i), 0.04f) << i;
    }
    // Every ball landed and went back; each impact carried a fifteenth of the damage.
    const float lost = 5000.0f - healthOf(mine)->health;
    EXPECT_GT(lost, 0.0f);
    EXPECT_NEAR(std::fmod(lost, 20.0f), 0.0f, 1e-3f);
    EXPECT_LE(lost, 300.0f + 1e-3f);
    for (const auto& ball : *battle()->l_fireSkill) {
        EXPECT_FALSE(ball->activeSelf());
        auto* logic = ball->GetComponent<SkillProjectileLogic>();
        ASSERT_TRUE(logic->ps_impact) << "its impact was made";
        EXPECT_FLOAT_EQ(logic->ps_impact->gameObject()->GetComponent<KImpact>()->f_damage, 20.0f);
    }
}

TEST_F(FireTest, ASecondUseThrowsOnlyTheBallsThatHaveLandedByTheirTurn) {
    struct Case {
        double after;
        std::size_t throwsBy10s;
    };
    // 2 s later every ball has landed by its turn; 0.5 s later the balls still in flight are
    // passed over and the two throws share out the fifteen.
    for (const Case c : {Case{2.0, 30}, Case{0.5, 15}}) {
        SCOPED_TRACE(c.after);
        toGame();
        values.damage = 150.0f;
        use(SceneBattle::eS_FIRE, glm::vec3(2.0f, 0.0f, 2.0f));
        throws.assign(1, {0, now()});
        wasActive.assign(15, false);
        wasActive[0] = true;
        watch(c.after);
        values.damage = 9999.0f;  // later uses keep the first use's balls and values
        use(SceneBattle::eS_FIRE, glm::vec3(-2.0f, 0.0f, 2.0f));
        watch(10.0 - c.after);
        EXPECT_EQ(throws.size(), c.throwsBy10s);
        for (const auto& ball : *battle()->l_fireSkill)
            EXPECT_FLOAT_EQ(ball->GetComponent<SkillProjectileLogic>()->f_damage, 10.0f);
        TearDown();
        SetUp();
        throws.clear();
        wasActive.clear();
    }
}

TEST_F(FireTest, ABallThatMeetsNoGroundIsTakenBackAfterItsFlightBound) {
    toGame();
    values.damage = 150.0f;
    // Far past the terrain's edge: the balls fly on below it.
    use(SceneBattle::eS_FIRE, glm::vec3(400.0f, 0.0f, 400.0f));
    engine::GameObject* first = (*battle()->l_fireSkill)[0].get();
    ASSERT_TRUE(first->activeSelf());
    runFor(2.8);
    EXPECT_TRUE(first->activeSelf()) << "still in flight";
    runFor(0.3);
    EXPECT_FALSE(first->activeSelf()) << "taken back after 3 s";
    EXPECT_FALSE(first->GetComponent<SkillProjectileLogic>()->ps_impact) << "without an impact";
    runFor(6.0);
    for (const auto& ball : *battle()->l_fireSkill)
        EXPECT_FALSE(ball->activeSelf());
}

}  // namespace
