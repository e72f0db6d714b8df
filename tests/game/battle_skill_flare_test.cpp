// The flare: the registry's units go to the flared building (or to the flare), the newest
// flare takes them over from the older one, which then releases nobody, and the flared
// building's selection ring hides when the newest flare on it runs out.
#include <gtest/gtest.h>

#include <vector>

#include "battle/skill/skill_logic.h"
#include "tests/game/battle_skill_support.h"

namespace {

// Taps flares through the scene and follows them by their effect on units: who is sent where,
// which flare holds the units, and who is let go when a flare's time runs out. The tests read the
// newest flare from the battle's list and step time past chosen durations. A duration has to be
// put in values before the tap it is meant for. Units come from the shared registry, whose groups
// a flare refers to without owning them.
class FlareTest : public skilltest::SkillFixture {
  protected:
    // A flare area object on the building, as the flare tap finds it.
    static engine::GameObject* areaOf(Building* b) {
        engine::GameObject* area = engine::GameObject::Create("FlareArea", b->transform());
        area->setTag("OnlyForFlare");
        return area;
    }
    // Returns the last entry of the list, or null when the list was never made or is empty. The
    // pointer is borrowed; tests that outlive the flare keep a Ref instead.
    SkillLogic* liveFlare() {
        if (!battle()->l_flares || battle()->l_flares->empty())
            return nullptr;
        return battle()->l_flares->back().get();
    }
};

TEST_F(FlareTest, UnitsGoToTheFlaredBuildingAndHealersKeepTheirWork) {
    toGame();
    Building* mine = addBuilding(3, 18, 18, 3, "mine");
    addBuilding(3, 4, 4, 3, "other");
    BEUnit* archer = addUnit(0, glm::vec3(-10.0f, 0.0f, -10.0f));
    BEUnit* healer = addUnit(1, glm::vec3(-9.0f, 0.0f, -10.0f), 6);
    values.duration = 5.0f;
    // The tap passes both the building's centre object and the tagged area, which together make
    // this a flare on a building rather than on the ground.
    use(SceneBattle::eS_FLARE, centreOf(mine), mine->goCenter.get(), areaOf(mine));
    EXPECT_EQ(archer->go_needToFind.get(), mine->goCenter.get());
    EXPECT_TRUE(archer->b_needToFind);
    EXPECT_EQ(archer->goTarget.get(), mine->goCenter.get());
    EXPECT_EQ(archer->state, UnitState::Chase);
    EXPECT_FALSE(healer->go_needToFind) << "healers are not redirected";
    SkillLogic* flare = liveFlare();
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->buildingUniqueID, "mine");
    // Compares addresses, not contents: a copy with the same units would fail here, and would miss
    // units added to the registry afterwards.
    EXPECT_EQ(flare->l_units.groups(), &BEUnitManager::instance->UnitGroups)
        << "the registry's own list";
    ASSERT_TRUE(mine->go_buildingSelection);
    EXPECT_TRUE(mine->go_buildingSelection->activeSelf());
    EXPECT_FLOAT_EQ(mine->go_buildingSelection->transform()->localScale().x, 5.0f);
    const glm::vec3 at = flare->transform()->position();
    // The flare floats 2 above the building's centre.
    EXPECT_FLOAT_EQ(at.y, centreOf(mine).y + 2.0f);
    for (engine::Transform* shadow : flare->transform()->FindAllDeep("shadow"))
        EXPECT_FALSE(shadow->gameObject()->activeSelf());
}

TEST_F(FlareTest, UnitsDroppedLaterAreReleasedTooWhenTheFlareGoes) {
    toGame();
    Building* mine = addBuilding(3, 18, 18, 3, "mine");
    values.duration = 2.0f;
    use(SceneBattle::eS_FLARE, centreOf(mine), mine->goCenter.get(), areaOf(mine));
    // Dropped after the flare, idle with a target of its own.
    BEUnit* later = addUnit(3, glm::vec3(-10.0f, 0.0f, -10.0f));
    // Set by hand so that there is something to clear; a null target after the flare's 2 s then
    // shows that this late unit was released as well.
    later->goTarget = mine->goCenter.get();
    runFor(2.2);
    EXPECT_FALSE(liveFlare());
    EXPECT_FALSE(later->goTarget) << "the flare held the registry's list, not a copy";
}

TEST_F(FlareTest, ASecondFlareTakesTheUnitsOverAndRemovingTheFirstResetsNobody) {
    toGame();
    Building* mine = addBuilding(3, 18, 18, 3, "mine");
    BEUnit* archer = addUnit(0, glm::vec3(-10.0f, 0.0f, -10.0f));
    archer->state = UnitState::Idle;
    values.duration = 2.0f;
    use(SceneBattle::eS_FLARE, centreOf(mine), mine->goCenter.get(), areaOf(mine));
    // Held as a Ref because the flare is destroyed during the test, and the Ref then tests false
    // where a raw pointer would dangle.
    engine::Ref<SkillLogic> first = liveFlare();
    ASSERT_TRUE(first);
    runFor(0.5);
    values.duration = 5.0f;
    use(SceneBattle::eS_FLARE, glm::vec3(-12.0f, 0.0f, -12.0f), nullptr, nullptr);
    // Without an area a flare needs a centre (the ground hit); this tap had none.
    EXPECT_EQ(liveFlare(), first.get());
    const auto grounds = engine::GameObject::FindGameObjectsWithTag("Ground");
    ASSERT_EQ(grounds.size(), 1u) << "the battle field has one ground";
    engine::GameObject* groundHit = grounds.front();
    use(SceneBattle::eS_FLARE, glm::vec3(-12.0f, 0.0f, -12.0f), groundHit, nullptr);
    SkillLogic* second = liveFlare();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first.get());
    // The new flare replaces the old one in the list, although the old object lives on until its
    // own time runs out.
    EXPECT_EQ(battle()->l_flares->size(), 1u);
    EXPECT_TRUE(first->l_units.empty()) << "given up";
    // Giving up the units must drop the first flare's link to the groups. Clearing the groups
    // through that link would empty the registry for the whole battle.
    EXPECT_EQ(BEUnitManager::instance->UnitGroups[0].size(), 1u)
        << "the registry's own groups are never cleared";
    EXPECT_EQ(archer->go_flareToMove.get(), second->gameObject());
    archer->state = UnitState::Idle;
    // The first flare had 2 s and is now 0.5 + 2.0 = 2.5 s old. The second, placed at 0.5 s, lasts
    // until 5.5 s.
    runFor(2.0);  // the first flare is gone
    EXPECT_FALSE(first);
    EXPECT_EQ(archer->go_flareToMove.get(), second->gameObject()) << "nobody was reset";
    // Brings the clock to 6.0 s, half a second past the second flare's end.
    runFor(3.5);  // so is the second
    EXPECT_FALSE(archer->go_flareToMove) << "released by the flare that held it";
}

TEST_F(FlareTest, ASecondFlareOnTheSameBuildingRestartsTheRingsHiding) {
    toGame();
    Building* mine = addBuilding(3, 18, 18, 3, "mine");
    values.duration = 2.0f;
    use(SceneBattle::eS_FLARE, centreOf(mine), mine->goCenter.get(), areaOf(mine));
    runFor(1.0);
    values.duration = 3.0f;
    use(SceneBattle::eS_FLARE, centreOf(mine), mine->goCenter.get(), areaOf(mine));
    // At 2.5 s the first flare's 2 s are over, but the second, placed at 1.0 s for 3 s, holds the
    // ring until 4.0 s. A hiding still timed by the first flare would fail here.
    runFor(1.5);  // past the first flare's end
    EXPECT_TRUE(mine->go_buildingSelection->activeSelf());
    // Now at 4.2 s, past the second flare's end.
    runFor(1.7);
    EXPECT_FALSE(mine->go_buildingSelection->activeSelf());
}

TEST_F(FlareTest, AFlareOnADestroyedBuildingHidesAtOnceButKeepsItsUnitsToTheEnd) {
    toGame();
    Building* mine = addBuilding(3, 18, 18, 3, "mine");
    BEUnit* archer = addUnit(0, glm::vec3(-10.0f, 0.0f, -10.0f));
    values.duration = 3.0f;
    use(SceneBattle::eS_FLARE, centreOf(mine), mine->goCenter.get(), areaOf(mine));
    engine::Ref<SkillLogic> flare = liveFlare();
    ASSERT_TRUE(flare);
    runFor(0.2);
    // Far more than the building's default health of 500, so one hit destroys it.
    healthOf(mine)->OnDamage(10000.0f);
    runFor(0.1);
    ASSERT_TRUE(flare);
    EXPECT_FALSE(flare->gameObject()->activeSelf()) << "hidden with its building";
    EXPECT_FALSE(flare->l_units.empty()) << "its units are still its own";
    archer->state = UnitState::Idle;
    // The archer targets itself because the mine is gone: this target stays alive, so a null later
    // points to the release and not to a destroyed object.
    archer->goTarget = archer->gameObject();
    // The flare is now 0.2 + 0.1 + 3.0 = 3.3 s old, past its 3 s. Being hidden neither shortened
    // its life nor skipped the release.
    runFor(3.0);
    EXPECT_FALSE(flare);
    EXPECT_FALSE(archer->goTarget) << "released when its time ran out";
}

}  // namespace
