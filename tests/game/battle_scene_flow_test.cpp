// The battle scene's server flow: the opponent's base one building per fixed step, the army,
// the lobby countdown, the start, the reports, the end and the way back to the town.
#include <gtest/gtest.h>

#include <limits>

#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "battle/scene/battle_army.h"
#include "client/player/be_setting.h"
#include "client/scene/current_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "tests/game/battle_scene_support.h"

namespace {

using battletest::Army;
using battletest::BattleFixture;
using gametest::RaiseKCommEvent;

// Tests built on the fixture's steps, which have to come in the server's order: loadBattle,
// deliverMap, deliverArmy, deliverStart, deliverEnd. toLobby() and toGame() run them up to those
// points. What the scene asks for is read from server(), and what it hands on to the buttons, the
// damage display and the result is read from seams.
class BattleFlowTest : public BattleFixture {};

TEST_F(BattleFlowTest, WakesAsTheBattleAndAsksForTheOpponentsBase) {
    // The opponent's id goes in here and must come back out in the request for the map.
    loadBattle(77);
    EXPECT_EQ(CurrentScene::Type(), SceneType::Battle);
    ASSERT_EQ(server().count("getOpponentMapRequest"), 1u);
    EXPECT_EQ(server().last().integer("opponentId"), 77);
    EXPECT_EQ(server().last().integer("isView"), 0);
    ASSERT_TRUE(battle()->loadingLogic);
    EXPECT_TRUE(battle()->loadingLogic->gameObject()->activeSelf()) << "built behind the clouds";
    EXPECT_FALSE(battle()->goEnemyDamagePanel->activeSelf());
    EXPECT_TRUE(battle()->nextOppPanel->gameObject()->activeSelf());
}

TEST_F(BattleFlowTest, PutsTheBaseOnTheGridOneBuildingPerFixedStepThenAsksForTheArmyOnce) {
    loadBattle();
    deliverMap(4);
    std::vector<std::size_t> counts;
    for (int step = 0; step < 6; ++step) {
        // Advancing by exactly the fixed step gives one fixed update per frame, so each count
        // shows the work of a single step.
        engine().step(engine::Time::fixedDeltaTime());  // one fixed step per frame
        counts.push_back(BEGround::instance()->GetBuildingList().size());
    }
    // Four buildings take four steps; the two further steps show that none is placed twice.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(server().count("getArmyRequest"), 1u);
    EXPECT_FLOAT_EQ(battle()->loadingLogic->img_loadingFill->fillAmount(), 1.0F);
    // The base stays complete from now on, so a request made from that condition alone would be
    // repeated during this second.
    runFor(1.0);
    EXPECT_EQ(server().count("getArmyRequest"), 1u);
}

TEST_F(BattleFlowTest, AnEmptyBaseAsksForTheArmyInTheFirstStepAfterTheMap) {
    loadBattle();
    // With no building to place there is no last one to trigger the request, so the empty map has
    // to count as finished by itself.
    deliverMap(0);
    engine().step(engine::Time::fixedDeltaTime());
    EXPECT_EQ(server().count("getArmyRequest"), 1u);
    EXPECT_TRUE(battle()->loadingLogic->animator->GetBool("canMoveOut")) << "the clouds open";
}

TEST_F(BattleFlowTest, ArmyAnswerLaysOutButtonsTextsAndRewards) {
    toLobby();
    // The text starts with the group, the unit and the count: "0:1x3" is group 0 with three of
    // unit 1, followed at the end by the ship's own id.
    EXPECT_EQ(seams.log.units, (std::vector<std::string>{"0:1x3/2/ship-1", "1:2x5/2/ship-2"}));
    EXPECT_EQ(seams.log.skills, (std::vector<std::string>{"0:10"})) << "only available skills";
    EXPECT_EQ(seams.prefabLoads, 1);
    EXPECT_EQ(battle()->textEnergy->text(), "30");
    EXPECT_EQ(battle()->textEnemyName->text(), "Opponent 77");
    EXPECT_EQ(battle()->textEnemyLevel->text(), "7");
    EXPECT_EQ(battle()->txt_cupText->text(), "310");
    EXPECT_EQ(battle()->txt_nextOppCost->text(), "1277");
    // Cups first, then every resource that is not 0.
    engine::Transform* rewards = battle()->trRootRewardList.get();
    // Cups and two resources. The amounts are formatted with a thousands separator, so 12500 reads
    // "12,500".
    ASSERT_EQ(rewards->childCount(), 3);
    auto value = [&](int i) {
        return rewards->GetChild(i)
            ->Find("Text")
            ->gameObject()
            ->GetComponent<engine::Text>()
            ->text();
    };
    EXPECT_EQ(value(0), "24");
    EXPECT_EQ(value(1), "12,500");
    EXPECT_EQ(value(2), "800");
}

class BattleEnergyDisplayTest : public BattleFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BattleEnergyDisplayTest, FiveSkillsOrMoreMoveTheEnergyDisplay) {
    const int skills = GetParam();
    loadBattle();
    deliverMap(0);
    runFor(0.1);
    std::vector<std::pair<int, bool>> list;
    // All of them are available, so the number of skill buttons equals the parameter.
    for (int i = 0; i < skills; ++i)
        list.push_back({10 + i, true});
    // Taken before the army arrives, because the move happens when the skills are laid out; up to
    // four skills must leave this position as it is.
    const glm::vec2 before = battle()->trRootEnergy->anchoredPosition();
    deliverArmy(Army({{1, 1, "s"}}, list));
    runFor(0.05);
    const glm::vec2 after = battle()->trRootEnergy->anchoredPosition();
    if (skills <= 4)
        EXPECT_EQ(after, before);
    else
        EXPECT_EQ(after, glm::vec2(-20.0F, 342.0F));
}

// Four and five lie on the two sides of the limit, and seven shows that the position does not
// depend on how far past it the count is.
INSTANTIATE_TEST_SUITE_P(SkillCounts, BattleEnergyDisplayTest, ::testing::Values(4, 5, 7));

TEST_F(BattleFlowTest, TheCameraMovesInOnceTheCloudsHaveOpened) {
    loadBattle();
    ASSERT_TRUE(BECameraRTS::instance && BECameraRTS::instance->trCamera);
    engine::Transform* eye = BECameraRTS::instance->trCamera.get();
    const glm::vec3 start = eye->localPosition();
    // No map has been delivered yet, so the clouds stay closed for the whole second.
    runFor(1.0);
    EXPECT_EQ(eye->localPosition(), start) << "behind the closed clouds nothing moves";
    // An empty base is finished in the first step, which opens the clouds without waiting for
    // buildings.
    deliverMap(0);
    runFor(1.2);  // the clouds open in 1 s
    EXPECT_FALSE(battle()->loadingLogic->gameObject()->activeSelf());
    EXPECT_FALSE(battle()->b_canMoveCam);
    runFor(1.2);
    // Read 2.4 s after the map, when the move has ended; the eye rests on its local z axis at -40.
    const glm::vec3 end = eye->localPosition();
    EXPECT_NEAR(end.x, 0.0F, 1e-3F);
    EXPECT_NEAR(end.y, 0.0F, 1e-3F);
    EXPECT_NEAR(end.z, -40.0F, 1e-3F);
}

TEST_F(BattleFlowTest, FakeShadowsFollowTheShadowSetting) {
    loadBattle();
    engine::GameObject* worker = engine::GameObject::Create("Worker");
    // The objects are set up by tag and child name, since the scene looks them up and does not
    // know them beforehand. "Body" is there to show that children which are not shadows are left
    // alone.
    worker->setTag("Worker");
    engine::GameObject* plane = engine::GameObject::Create("Shadow_plane", worker->transform());
    engine::GameObject* other = engine::GameObject::Create("Body", worker->transform());
    engine::GameObject* unit = engine::GameObject::Create("Unit");
    unit->setTag("Unit");
    engine::GameObject* unitShadow = engine::GameObject::Create("unit_shadow", unit->transform());
    BESetting::ShadowsEnabled = 1;
    battle()->removeShadows();
    battle()->removeShadowsOnUnits();
    EXPECT_FALSE(plane->activeSelf()) << "real shadows drawn: the fake one goes";
    EXPECT_TRUE(other->activeSelf());
    EXPECT_FALSE(unitShadow->activeSelf());
    // The way back is the harder one: the shadow children are inactive now, so the search has to
    // reach inactive objects to switch them on again.
    BESetting::ShadowsEnabled = 0;
    battle()->removeShadows();
    battle()->removeShadowsOnUnits();
    EXPECT_TRUE(plane->activeSelf());
    EXPECT_TRUE(unitShadow->activeSelf());
}

// ---- the lobby countdown ----

TEST_F(BattleFlowTest, LobbyCountdownRequestsExactlyOneStartWhenItRunsOut) {
    toLobby(2, 10);
    const double loaded = engine::Time::timeAsDouble();
    // The lobby was given ten seconds, of which the setup has used a few frames.
    EXPECT_NEAR(battle()->timeStart, 10.0 - 0.05, 0.1);
    // Leaves just under half a second on the countdown, so no request may have gone out; the
    // further second below takes it past zero.
    runFor(9.5 - (engine::Time::timeAsDouble() - loaded));
    EXPECT_EQ(server().count("startAttackRequest"), 0u);
    EXPECT_FALSE(battle()->textTime->text().empty());
    runFor(1.0);
    EXPECT_EQ(server().count("startAttackRequest"), 1u);
    EXPECT_TRUE(battle()->isStartAttackCalled);
    runFor(5.0);
    EXPECT_EQ(server().count("startAttackRequest"), 1u) << "the countdown asks once";
}

TEST_F(BattleFlowTest, ALobbyEndAlreadyPastStartsOnTheFirstFrame) {
    // The lobby's end lies five seconds in the past before the army has even been asked for.
    loadBattle(77, -5);
    deliverMap(0);
    engine().step(engine::Time::fixedDeltaTime());
    deliverArmy(Army({{1, 2, "s"}}, {}));
    engine().step(engine::Time::fixedDeltaTime());  // the army loads in the fixed step
    EXPECT_EQ(server().count("startAttackRequest"), 1u) << "and the frame after it starts";
}

TEST_F(BattleFlowTest, EveryDropOrSkillRequestsTheStartAgainUntilTheServerStarts) {
    toLobby();
    // Called twice in a row without an answer: a request under way does not hold back the next
    // one; only the server's start ends the asking.
    battle()->GameStart();
    battle()->GameStart();
    EXPECT_EQ(server().count("startAttackRequest"), 2u);
    deliverStart(120);
    runFor(0.05);
    battle()->GameStart();
    EXPECT_EQ(server().count("startAttackRequest"), 2u) << "in game the start is not asked";
}

// ---- the start ----

TEST_F(BattleFlowTest, TheServersStartRunsTheBattleCountdown) {
    toLobby();
    deliverStart(180);
    runFor(0.05);
    EXPECT_TRUE(battle()->InGame);
    EXPECT_NEAR(battle()->timeEnd, 180.0F, 0.2F);
    EXPECT_EQ(battle()->textInfo->text(), "Battle ends in:");
    EXPECT_EQ(battle()->textButtonRetreat->text(), "Retreat");
    EXPECT_FALSE(battle()->goReward->activeSelf());
    EXPECT_TRUE(battle()->goEnemyDamagePanel->activeSelf());
    EXPECT_FALSE(battle()->nextOppPanel->gameObject()->activeSelf());
    EXPECT_TRUE(battle()->doWorkersRun);
    // Two more seconds must take two off: 180 becomes 178, within the same tolerance.
    runFor(2.0);
    EXPECT_NEAR(battle()->timeEnd, 178.0F, 0.2F);
}

TEST_F(BattleFlowTest, ARefusedStartLeavesTheBattleInTheLobby) {
    toLobby();
    // Created before the answer is delivered, because it can only hold messages logged while it
    // exists.
    engine::LogCapture log;
    // The second argument is the answer's result code; one other than zero is a refusal, even
    // though the end time is a valid one.
    deliverStart(180, 3);
    runFor(0.05);
    EXPECT_FALSE(battle()->InGame);
    EXPECT_TRUE(log.contains("refused the start"));
    EXPECT_TRUE(battle()->goReward->activeSelf());
    // A report of the end after it is not taken either.
    deliverEnd(true, 3);
    // Longer than the second between an end report and its result, so an empty list means the
    // report was dropped and not that it is still waiting.
    runFor(1.5);
    EXPECT_TRUE(seams.results.empty());
}

TEST_F(BattleFlowTest, AStartWhoseEndHasPassedLeavesTheTimeTextAsItIs) {
    toLobby();
    runFor(0.5);
    // The last text of the lobby countdown; with the end three seconds past there is no time left
    // to show, so this one stays.
    const std::string shown = battle()->textTime->text();
    deliverStart(-3);
    runFor(0.5);
    EXPECT_TRUE(battle()->InGame);
    EXPECT_EQ(battle()->textTime->text(), shown);
}

// ---- reports and the end ----

TEST_F(BattleFlowTest, AttackStateRepliesShowEnergyStarsAndPercentage) {
    toGame();
    auto reply = std::make_shared<KReportStateResponse>();
    reply->energy = 17;
    reply->starCount = 1;
    reply->progress = 42;
    ASSERT_TRUE(RaiseKCommEvent(KComm::KEventReportAttackState,
                                std::shared_ptr<const KReportStateResponse>(reply)));
    // The answer is handled by the scene, which passes the energy on to the skill prices and the
    // stars with the percentage to the damage display.
    runFor(0.05);
    EXPECT_EQ(battle()->Energy, 17);
    EXPECT_EQ(battle()->textEnergy->text(), "17");
    EXPECT_EQ(seams.energies, (std::vector<int>{17}));
    EXPECT_EQ(seams.pricedSkills, (std::vector<int>{-1})) << "no skill record: no price";
    EXPECT_EQ(seams.damage, (std::vector<std::pair<int, int>>{{1, 42}}));
}

TEST_F(BattleFlowTest, EnergyDeltaRefusesOnlyWhatWouldGoBelowZero) {
    toLobby();
    // The energy is 30 here: taking 30 leaves 0 and is allowed, while taking 31 would leave -1.
    // The method only answers the question; the value is the same after all three calls.
    EXPECT_TRUE(battle()->EnergyDelta(-30));
    EXPECT_FALSE(battle()->EnergyDelta(-31));
    EXPECT_TRUE(battle()->EnergyDelta(5));
    EXPECT_EQ(battle()->Energy, 30) << "it changes nothing";
}

TEST_F(BattleFlowTest, TheEndReportFreezesTheFieldAndOpensTheResultOnce) {
    toGame();
    deliverEnd(true, 2);
    runFor(0.05);
    EXPECT_TRUE(battle()->GameEnd);
    EXPECT_EQ(seams.unitStops, 1);
    EXPECT_EQ(battle()->textInfo->text(), "");
    EXPECT_EQ(battle()->textTime->text(), "");
    EXPECT_FALSE(battle()->goButtonRetreat->activeSelf());
    EXPECT_TRUE(seams.results.empty()) << "after a second";
    // Carries the opposite outcome, so if it replaced the first report the result would read false
    // and 0 instead of true and 2.
    deliverEnd(false, 0);
    runFor(1.0);
    ASSERT_EQ(seams.results.size(), 1u) << "a second end report is ignored";
    EXPECT_EQ(seams.results[0], (std::pair<bool, int>{true, 2}));
    // Compared exactly after another second, since a stopped countdown must not change by even a
    // frame.
    const float frozen = battle()->timeEnd;
    runFor(1.0);
    EXPECT_EQ(battle()->timeEnd, frozen) << "the countdown stops";
}

TEST_F(BattleFlowTest, AnEndReportBeforeTheStartIsIgnored) {
    toLobby();
    deliverEnd(true, 3);
    runFor(1.5);
    EXPECT_FALSE(battle()->GameEnd);
    EXPECT_TRUE(seams.results.empty());
    EXPECT_EQ(seams.unitStops, 0);
}

TEST_F(BattleFlowTest, TheResultsWayBackSendsOneQuitAndLoadsTheTown) {
    toGame();
    deliverEnd(false, 0);
    runFor(1.2);
    ASSERT_EQ(seams.results.size(), 1u);
    // The result dialog's OK.
    battle()->StartCoroutine(battle()->ReturnTown());
    battle()->StartCoroutine(battle()->ReturnTown());
    EXPECT_TRUE(battle()->b_switchingScenes);
    EXPECT_EQ(server().count("quitAttackRequest"), 1u);
    // Together with the next wait this brackets the change of scene between 0.9 and 1.4 s after
    // leaving.
    runFor(0.9);
    EXPECT_EQ(activeScene(), "Battle");
    runFor(0.5);
    EXPECT_EQ(activeScene(), "Town");
    EXPECT_EQ(server().count("quitAttackRequest"), 1u);
}

// ---- retreat ----

TEST_F(BattleFlowTest, RetreatInTheLobbyLeavesAtOnce) {
    toLobby();
    // No battle has started, so the first press leaves without asking; the second falls into the
    // leaving and must not send another quit.
    battle()->OnButtonRetreat();
    battle()->OnButtonRetreat();
    EXPECT_EQ(server().count("quitAttackRequest"), 1u) << "one quit per leaving";
    runFor(1.3);
    EXPECT_EQ(activeScene(), "Town");
}

TEST_F(BattleFlowTest, RetreatInGameAsksForConfirmationThenQuits) {
    toGame();
    // In game the first press only changes the button's text, and it is the second that sends the
    // quit.
    battle()->OnButtonRetreat();
    EXPECT_EQ(battle()->textButtonRetreat->text(), "Confirm?");
    EXPECT_EQ(server().count("quitAttackRequest"), 0u);
    battle()->OnButtonRetreat();
    EXPECT_EQ(server().count("quitAttackRequest"), 1u);
    // Longer than the way back takes elsewhere, so staying in the battle shows that the quit alone
    // does not change the scene.
    runFor(1.5);
    EXPECT_EQ(activeScene(), "Battle") << "the server's end report closes the battle";
}

// ---- the army ----

TEST_F(BattleFlowTest, ASecondArmyAnswerGivesTheSameButtonsAndNoSelection) {
    toLobby();
    const battletest::ButtonLog first = seams.log;
    // Selections are set on purpose, so that the values of -1 and eS_NONE below come from the
    // second layout and not from the start.
    battle()->UnitSelected = 1;
    battle()->ItemSelected = 0;
    battle()->es_currentSkill = SceneBattle::eS_LIGHTNING;
    // Emptied so that it holds the second layout alone; were the buttons added to the old ones,
    // the comparison with the first log would fail.
    seams.log = {};
    deliverArmy(Army({{1, 3, "ship-1"}, {2, 5, "ship-2"}}, {{10, true}, {11, false}}));
    runFor(0.05);
    EXPECT_EQ(seams.log.units, first.units);
    EXPECT_EQ(seams.log.skills, first.skills);
    EXPECT_EQ(battle()->Units.size(), 2u);
    EXPECT_EQ(battle()->Items.size(), 1u);
    EXPECT_EQ(battle()->UnitSelected, -1);
    EXPECT_EQ(battle()->ItemSelected, -1);
    EXPECT_EQ(battle()->es_currentSkill, SceneBattle::eS_NONE);
    EXPECT_EQ(battle()->armyLoadCount(), 2);
    EXPECT_EQ(battle()->trRootRewardList->childCount(), 3) << "rewards not doubled";
}

TEST(BattleArmyLayoutTest, ShipsArmiesAndSkillsInOrder) {
    struct Case {
        const char* name;
        std::vector<battletest::ShipSpec> ships;
        std::vector<std::pair<int, bool>> skills;
        std::size_t units;
        std::size_t skillRows;
        int dropped;
    };
    // The kinds repeat after nine (ship 9 is kind 1 again), yet sixteen groups are expected:
    // groups go by ship, and equal kinds are not merged.
    std::vector<battletest::ShipSpec> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.push_back({1 + i % 9, 2, "ship-" + std::to_string(i)});
    // Skills that are not available get no row, and ships past the sixteenth are counted as
    // dropped instead of disappearing unnoticed.
    const std::vector<Case> cases = {
        {"empty answer", {}, {}, 0, 0, 0},
        {"one ship per kind", {{1, 3, "a"}, {4, 2, "b"}}, {{10, true}}, 2, 1, 0},
        {"no skill available", {{1, 3, "a"}}, {{10, false}, {12, false}}, 1, 0, 0},
        {"sixteen groups at most", seventeen, {}, 16, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BattleArmyLayout layout = LayOutArmy(*Army(c.ships, c.skills));
        EXPECT_EQ(layout.units.size(), c.units);
        EXPECT_EQ(layout.skills.size(), c.skillRows);
        EXPECT_EQ(layout.droppedShips, c.dropped);
    }
    // Kind 4 is put before kind 1 to show that the answer's order is kept and not sorted by id.
    const BattleArmyLayout two = LayOutArmy(*Army({{4, 2, "b"}, {1, 3, "a"}}, {}));
    ASSERT_EQ(two.units.size(), 2u);
    EXPECT_EQ(two.units[0].ID, 4);
    EXPECT_EQ(two.units[0].shipUniqueID, "b");
    EXPECT_EQ(two.units[1].Count, 3);
}

TEST_F(BattleFlowTest, SeventeenShipsGetSixteenButtons) {
    loadBattle();
    deliverMap(0);
    runFor(0.1);
    std::vector<battletest::ShipSpec> ships;
    for (int i = 0; i < 17; ++i)
        ships.push_back({1, 1, "ship-" + std::to_string(i)});
    engine::LogCapture log;
    deliverArmy(Army(ships, {}));
    runFor(0.05);
    EXPECT_EQ(seams.log.units.size(), 16u);
    // Groups count from 0, so the sixteenth button is number 15 and "ship-16" is the one left out.
    EXPECT_EQ(seams.log.units.back(), "15:1x1/2/ship-15");
    EXPECT_TRUE(log.contains("1 ships past the 16 unit groups get no button"));
}

TEST(BattleTimeTest, SignedDifferencesOfTheServersUnsignedTimes) {
    struct Case {
        std::uint64_t at;
        std::int64_t now;
        std::int64_t expected;
    };
    // Plain unsigned subtraction would turn 990 - 1000 into a huge positive number; here it must
    // be -10. The largest unsigned time does not fit a signed result and is held at the signed
    // maximum instead of wrapping to a negative one.
    const std::vector<Case> cases = {
        {1000, 990, 10},
        {990, 1000, -10},
        {0, 1700000000, -1700000000},
        {1700000030, 1700000000, 30},
        {~0ULL, 0, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignedSecondsUntil(c.at, c.now), c.expected) << c.at << " - " << c.now;
}

}  // namespace
