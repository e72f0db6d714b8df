// The skills on a real battlefield: what doSkill reports and requests, and what lightning,
// heal, numb, fog and summon do to the real buildings, defences and units.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "base/dragon/dragon_base_battle.h"
#include "battle/fire/k_unit_base.h"
#include "battle/health/overtime_dmg.h"
#include "battle/skill/skill_logic.h"
#include "battle/skill/skill_projectile_logic.h"
#include "engine/math/vector.h"
#include "tests/game/battle_skill_support.h"

namespace {

using skilltest::SkillFixture;

// Each test sets the values a skill button would give, then calls use() with a skill and a point.
// The tests read the outcome from the server's request record or from the real objects on the
// field.
class SkillUseTest : public SkillFixture {};

TEST_F(SkillUseTest, EachUseIsReportedWithTheButtonsIdAndTheLobbyAsksForTheStart) {
    toLobby();
    values.uniqueID = "s-light";
    values.damage = 10.0f;
    // Counted beforehand, so the checks below compare differences and do not depend on what
    // reaching the lobby has sent.
    const std::size_t starts = server().count("startAttackRequest");
    use(SceneBattle::eS_LIGHTNING, glm::vec3(0.0f));
    EXPECT_EQ(skillReports(), std::vector<std::string>{"s-light"});
    EXPECT_EQ(server().count("startAttackRequest"), starts + 1) << "a skill in the lobby starts";
    EXPECT_EQ(battle()->es_currentSkill, SceneBattle::eS_NONE) << "the use clears the selection";

    // No skill selected: the start is asked again, nothing is reported.
    battle()->doSkill(glm::vec3(0.0f), nullptr, nullptr);
    EXPECT_EQ(server().count("startAttackRequest"), starts + 2);
    EXPECT_EQ(skillReports().size(), 1u);

    // A flare without a centre is reported and places nothing.
    values.uniqueID = "s-flare";
    use(SceneBattle::eS_FLARE, glm::vec3(0.0f));
    EXPECT_EQ(skillReports(), (std::vector<std::string>{"s-light", "s-flare"}));
    // The list is created only with a first flare, so it is still null and not merely empty.
    EXPECT_FALSE(battle()->l_flares);
}

TEST_F(SkillUseTest, WithoutTheButtonSeamTheArmysSkillRecordGivesTheValues) {
    toLobby();
    // With the button's seam gone, the values must come from the army the manager holds, picked by
    // ItemSelected.
    SkillSeams::selectedSkill.clear();
    battle()->ItemSelected = 0;  // the army's first skill: lightning, "s-10"
    use(SceneBattle::eS_LIGHTNING, glm::vec3(0.0f));
    EXPECT_EQ(skillReports(), std::vector<std::string>{"s-10"});
}

TEST_F(SkillUseTest, OnlyTheTutorialStepOfUsingASkillAsksForTheNextStep) {
    struct Case {
        int state;
        std::size_t asks;
    };
    // The tutorial has to be on for the whole fight. Of the four states only 26 asks for the next
    // step; 25 and 27 check the neighbours on both sides, and 0 a state far from it.
    KPlayerData::b_needTutorial = true;
    toGame();
    for (const Case c : {Case{26, 1}, Case{25, 0}, Case{27, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.state);
        KPlayerData::i_currentTutorialState = c.state;
        // The request count runs on through the loop, so each round measures its own increase.
        const std::size_t before = server().count("getTutorialObjectRequest");
        use(SceneBattle::eS_LIGHTNING, glm::vec3(0.0f));
        EXPECT_EQ(server().count("getTutorialObjectRequest") - before, c.asks);
    }
    // This flag is static and would otherwise switch the tutorial on for later tests. The state
    // needs no reset, since the last round leaves it at 0.
    KPlayerData::b_needTutorial = false;
}

TEST_F(SkillUseTest, TemplateIndicesFollowTheSkillIds) {
    // The order is not a plain offset: 12 goes to the last index, 6, and 13 to 16 close the gap at
    // 2 to 5. Ids on either side of 10 to 16 give -1. The seven indices match the seven templates
    // checked below.
    const std::vector<std::pair<int, int>> cases = {{10, 0}, {11, 1}, {12, 6},  {13, 2}, {14, 3},
                                                    {15, 4}, {16, 5}, {-1, -1}, {9, -1}, {17, -1}};
    for (const auto& [id, index] : cases)
        EXPECT_EQ(SceneBattle::convertSkillIDToindex(id), index) << id;
    toLobby();
    ASSERT_EQ(battle()->l_skills.size(), 7u);
    for (const auto& tmpl : battle()->l_skills)
        EXPECT_NE(tmpl, nullptr);
}

// ---- lightning ----

class LightningTest : public SkillFixture {};

TEST_F(LightningTest, ABuildingInsideTakesTheDamage0point7SecondsLater) {
    toGame();
    Building* mine = addBuilding(3, 18, 18, 3, "mine");
    ASSERT_TRUE(healthOf(mine));
    values.damage = 120.0f;
    runFor(0.1);
    use(SceneBattle::eS_LIGHTNING, centreOf(mine));
    const float start = now();
    ASSERT_TRUE(runUntil([&] { return healthOf(mine)->health < 500.0f; }, 2.0));
    // The strike is found by watching the health frame by frame, so the tolerance has to cover a
    // few frames.
    EXPECT_NEAR(now() - start, 0.7f, 0.05f);
    // The building starts with 500, and one strike of 120 leaves 380. The three further seconds
    // would show a second strike as 260.
    EXPECT_FLOAT_EQ(healthOf(mine)->health, 380.0f);
    runFor(3.0);
    EXPECT_FLOAT_EQ(healthOf(mine)->health, 380.0f) << "one strike per building";
}

// ---- heal ----

class HealTest : public SkillFixture {};

TEST_F(HealTest, AHealOf50Gives25TicksOf2Over6point72Seconds) {
    toGame();
    BEUnit* unit = addUnit(0, glm::vec3(5.0f, 0.0f, 5.0f));
    ASSERT_TRUE(healthOf(unit));
    // Lowered so that there is something to heal and the full 50 can be added: 100 becomes 150.
    healthOf(unit)->health = 100.0f;
    values.Heal = 50.0f;
    values.duration = 7.0f;
    runFor(0.1);
    use(SceneBattle::eS_HEAL, unit->transform()->position());
    std::vector<float> tickTimes;
    float last = healthOf(unit)->health;
    // Nine seconds of frames, longer than the 7 second duration, so a tick that came too late or
    // too often would be counted as well.
    for (int frame = 0; frame < 60 * 9; ++frame) {
        runFor(1.0 / 60.0);
        const float h = healthOf(unit)->health;
        if (h != last) {
            // 50 spread over 25 ticks is 2 each. Two ticks falling into one frame would show here
            // as 4.
            EXPECT_NEAR(h - last, 2.0f, 1e-4f);
            tickTimes.push_back(now());
            last = h;
        }
    }
    ASSERT_EQ(tickTimes.size(), 25u);
    // The 7 second duration divided by 25 ticks gives one every 0.28 seconds. Between the first
    // and the last lie 24 gaps, and 24 times 0.28 is 6.72.
    EXPECT_NEAR(tickTimes.back() - tickTimes.front(), 6.72f, 0.05f);
    EXPECT_FLOAT_EQ(healthOf(unit)->health, 150.0f);
}

// ---- numb ----

class NumbTest : public SkillFixture {};

TEST_F(NumbTest, TheFirstNumbShocksAndALaterOverlappingNumbTakesTheDefenceOver) {
    toGame();
    Building* tower = addBuilding(Building::SNIPER_TOWER, 18, 18, 3, "tower");
    KDefenseBase* defense = defenseOf(tower);
    ASSERT_NE(defense, nullptr);
    runFor(0.1);
    values.duration = 3.0f;
    use(SceneBattle::eS_NUMB, centreOf(tower));
    runFor(0.1);
    ASSERT_TRUE(battle()->l_numbs);
    ASSERT_EQ(battle()->l_numbs->size(), 1u);
    // A plain pointer, good only while the first numb lives. It is last used about 1.2 seconds
    // into its 3; after that the test asks the list's entry instead.
    SkillLogic* first = (*battle()->l_numbs)[0].get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->skill_projectile_logic->l_numbCollection, battle()->l_numbs)
        << "the first numb shares the list";
    EXPECT_TRUE(defense->b_isShock) << "the first numb shocks";
    EXPECT_EQ(first->skill_projectile_logic->buildings.size(), 1u);
    // The building shows the numb's mark for the duration.
    EXPECT_EQ(tower->goCenter->GetComponentsInChildren<OvertimeDmg>(true).size(), 1u);

    runFor(1.0);
    values.duration = 5.0f;
    // Half a unit to the side, so the two areas overlap and both contain the tower. The first numb
    // must then give the building up, or its end would also end the shock of the second.
    use(SceneBattle::eS_NUMB, centreOf(tower) + glm::vec3(0.5f, 0.0f, 0.0f));
    runFor(0.1);
    EXPECT_TRUE(first->skill_projectile_logic->buildings.empty()) << "taken over";
    // About 3.4 seconds after the first use, so that numb's 3 seconds are over, while the second
    // has run for 2.3 of its 5.
    runFor(2.2);  // the first numb is gone
    // The list keeps its entry when a numb ends; the reference in it turns empty. Code that walks
    // the list has to expect such entries.
    EXPECT_FALSE((*battle()->l_numbs)[0]);
    EXPECT_TRUE(defense->b_isShock) << "the second numb holds it";
    // Now 5.3 seconds after the second use, and nothing holds the defence any longer.
    runFor(3.0);  // so is the second
    EXPECT_FALSE(defense->b_isShock);
}

TEST_F(NumbTest, AShockedTowerDoesNotFireUntilTheNumbEnds) {
    toGame();
    Building* tower = addBuilding(Building::SNIPER_TOWER, 18, 18, 3, "tower");
    values.duration = 3.0f;
    runFor(0.1);
    use(SceneBattle::eS_NUMB, centreOf(tower));
    runFor(0.1);
    // The unit arrives only after the numb has taken hold, so the tower has no chance to hit it
    // beforehand. At 2.6 seconds it must be unhurt; at 5.1, two seconds after the numb's end, it
    // must have been hit.
    BEUnit* unit = addUnit(0, centreOf(tower) + glm::vec3(-6.0f, 0.0f, 0.0f));
    const float full = healthOf(unit)->health;
    runFor(2.5);
    EXPECT_FLOAT_EQ(healthOf(unit)->health, full);
    runFor(2.5);
    ASSERT_TRUE(unit);
    EXPECT_LT(healthOf(unit)->health, full) << "the tower fires again";
}

// ---- fog ----

class FogTest : public SkillFixture {};

TEST_F(FogTest, AUnitInTheFogIsNotTargetedByDefencesUntilTheFogGoes) {
    toGame();
    // The unit is in the fog before the tower stands.
    BEUnit* unit = addUnit(0, glm::vec3(-6.5f, 0.0f, -0.5f));
    const float full = healthOf(unit)->health;
    values.duration = 3.0f;
    use(SceneBattle::eS_FOG, unit->transform()->position());
    runFor(0.1);
    // The fog enters itself in the unit's own list. The test later finds that list empty, which is
    // what lets defences choose the unit again.
    EXPECT_EQ(unit->l_smokeList.size(), 1u);
    addBuilding(Building::SNIPER_TOWER, 18, 18, 3, "tower");
    runFor(2.5);
    EXPECT_FLOAT_EQ(healthOf(unit)->health, full) << "hidden";
    runFor(2.5);
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->l_smokeList.empty()) << "the fog took itself out";
    EXPECT_LT(healthOf(unit)->health, full) << "seen again";
}

// ---- summon ----

class SummonTest : public SkillFixture {};

TEST_F(SummonTest, ThreeMiniDragonsComeAtATenthOfASecondApartNearThePoint) {
    toGame();
    values.dragonCount = 3;
    const glm::vec3 at(4.0f, 0.0f, -3.0f);
    use(SceneBattle::eS_SUMMON, at);
    const float start = now();
    std::vector<float> times;
    std::vector<glm::vec3> places;
    for (int frame = 0; frame < 60 && times.size() < 3; ++frame) {
        runFor(1.0 / 60.0);
        // Catches up with every dragon that appeared in this frame and notes its place at first
        // sight, before it has had time to fly off.
        while (times.size() < battle()->miniDragons().size()) {
            times.push_back(now() - start);
            places.push_back(
                battle()->miniDragons()[times.size() - 1]->transform()->localPosition());
        }
    }
    ASSERT_EQ(times.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(times[i], 0.1f * static_cast<float>(i + 1), 0.02f) << i;
    int registered = 0;
    for (const auto& group : BEUnitManager::instance->UnitGroups)
        registered += static_cast<int>(group.size());
    // The battle keeps the summoned dragons in its own list, so code that goes through UnitGroups
    // does not meet them.
    EXPECT_EQ(registered, 0) << "not in the registry's groups";
    for (const glm::vec3& p : places) {
        // The limit holds for each axis alone, so the places lie in a square 3 units wide around
        // the point and not in a circle.
        EXPECT_LE(std::fabs(p.x - at.x), 1.5f);
        EXPECT_LE(std::fabs(p.z - at.z), 1.5f);
    }
    for (const auto& dragon : battle()->miniDragons()) {
        ASSERT_TRUE(dragon);
        EXPECT_FLOAT_EQ(dragon->transform()->localScale().x, 0.3f);
        const auto* fire = dragon->GetComponent<KUnitBase>();
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->eu_type, KUnitBase::eUT_MINI_DRAGON);
        // The damage of one shot is scaled by the delay between shots, which makes 135 a second
        // whatever the delay is. With a delay of 0.5 a shot would do 67.5.
        EXPECT_FLOAT_EQ(fire->f_damage, fire->f_shootDelay * 135.0f);
        EXPECT_FLOAT_EQ(healthOf(dragon.get())->maxHealth, 400.0f);
        EXPECT_FLOAT_EQ(healthOf(dragon.get())->health, 400.0f);
    }
}

// ---- the dragon's turn ----

class DragonTurnTest : public SkillFixture {};

TEST_F(DragonTurnTest, TheDragonTurnsAtMost10RadiansASecondAndNoLongerOnceFireWasUsed) {
    toGame();
    DragonBaseBattle* dragon = battle()->db_Dragon.get();
    ASSERT_NE(dragon, nullptr);
    const glm::vec3 before = dragon->transform()->forward();
    // The target lies to the side and only one frame follows, so the limit on the turn decides the
    // angle and not the target.
    battle()->setDragonTurnTarget(dragon->transform()->position() + glm::vec3(20.0f, 0.0f, 0.0f));
    runFor(1.0 / 60.0);
    const float turned = engine::Vector3::Angle(before, dragon->transform()->forward());
    EXPECT_GT(turned, 1.0f);
    // 10 radians a second over 1/60 second is 0.1667 radians, or about 9.55 degrees. The lower
    // bound of 1 degree shows that the dragon turns at all.
    EXPECT_LE(turned, glm::degrees(10.0f / 60.0f) + 0.01f);

    values.damage = 150.0f;
    use(SceneBattle::eS_FIRE, glm::vec3(0.0f));
    EXPECT_TRUE(battle()->b_isFireLogicActive);
    const glm::vec3 fixed = dragon->transform()->forward();
    // The target is now on the opposite side. Half a second would allow a turn of up to 5 radians,
    // so a direction that hardly moves shows that the fire holds the dragon.
    battle()->setDragonTurnTarget(dragon->transform()->position() + glm::vec3(-20.0f, 0.0f, 0.0f));
    runFor(0.5);
    EXPECT_LT(engine::Vector3::Angle(fixed, dragon->transform()->forward()), 0.01f);
}

}  // namespace
