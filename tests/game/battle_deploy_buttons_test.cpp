// The battle's unit and skill buttons: their layout in two rows, their faces, selecting and
// deselecting them (with the tutorial's gates), affordability after each attack-state reply,
// and the lost-unit count.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "battle/deploy/battle_button.h"
#include "battle/health/be_health.h"
#include "battle/health/health_seams.h"
#include "battle/scene/scene_battle.h"
#include "client/comm/kcomm.h"
#include "client/player/kplayer_data.h"
#include "client/records/battle_records.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/battle_deploy_support.h"

namespace {

using deploytest::Army;
using deploytest::DeployFixture;

// Adds nothing to the shared fixture but a suite name. The tests drive a battle scene through it,
// and unit(i) and item(i) reach the buttons by index.
class DeployButtons : public DeployFixture {};

// Gives (-1, -1) when the transform is not a RectTransform. The expected positions all have a
// positive y, so the fallback can never pass for one of them.
glm::vec2 anchored(const BattleButton& button) {
    auto* rect = dynamic_cast<engine::RectTransform*>(button.tr.get());
    return rect ? rect->anchoredPosition() : glm::vec2(-1.0F);
}

// The reply to a report, as KComm raises it.
void deliverState(int energy, const std::string& skillUniqueId = "", int nextCost = 0) {
    auto state = std::make_shared<KReportStateResponse>();
    state->energy = energy;
    // Without an id the reply has no skill part at all, which is how a report that changes no
    // price looks. With one, the numeric id is always 10; the unique id and the next cost are what
    // vary.
    if (!skillUniqueId.empty())
        state->skill = std::make_shared<const KReportStateResponse::Skill>(
            battletest::FromJson<KReportStateResponse::Skill>(
                R"({"id":10,"uniqueId":")" + skillUniqueId + R"(","nextUseCost":)" +
                std::to_string(nextCost) + "}"));
    // An ASSERT in a helper returns from the helper alone: the failure is recorded, but the
    // calling test goes on.
    ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventReportAttackState,
                                          std::shared_ptr<const KReportStateResponse>(state)));
}

TEST_F(DeployButtons, FiveUnitsAndFiveSkillsTakeTwoRowsEachFromTheirCorner) {
    // An army is given as units with their id, load and ship id, and skills with their id and
    // whether they are available.
    toLobby({{1, 3, "s1"}, {2, 4, "s2"}, {3, 5, "s3"}, {4, 6, "s4"}, {5, 7, "s5"}},
            {{10, true}, {11, true}, {12, true}, {13, false}, {14, true}, {15, true}});
    SceneBattle& b = *battle();
    ASSERT_EQ(b.UnitButtons.size(), 5u);
    ASSERT_EQ(b.ItemButtons.size(), 5u);  // the unavailable skill 13 has none
    // Buttons are 164 apart and four fill a row: 82, 246, 410, 574, and the fifth starts the next
    // row at y 246. The skills mirror this from the opposite corner with negative x.
    const glm::vec2 unitAt[] = {{82, 82}, {246, 82}, {410, 82}, {574, 82}, {82, 246}};
    const glm::vec2 itemAt[] = {{-82, 82}, {-246, 82}, {-410, 82}, {-574, 82}, {-82, 246}};
    const int itemIds[] = {10, 11, 12, 14, 15};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(anchored(unit(i)), unitAt[i]);
        EXPECT_EQ(anchored(item(i)), itemAt[i]);
        EXPECT_EQ(unit(i).tr->parent(), b.trRootButtonUnit.get());
        EXPECT_EQ(item(i).tr->parent(), b.trRootButtonItem.get());
        // Faces: the load still alive, the price, the portraits.
        EXPECT_EQ(unit(i).Info->text(), "x" + std::to_string(3 + i));
        EXPECT_EQ(unit(i).iconPath(), "KGUI/ArmyTraining/Portrait/" + std::to_string(i + 1));
        EXPECT_EQ(item(i).ID, itemIds[i]);
        EXPECT_EQ(item(i).Info->text(), "5");
        EXPECT_EQ(item(i).iconPath(), "KGUI/SkillTraining/" + std::to_string(itemIds[i]));
        EXPECT_EQ(item(i).uniqueID, "s-" + std::to_string(itemIds[i]));
        EXPECT_FLOAT_EQ(unit(i).Border->color.a, 0.0F);
        EXPECT_FALSE(unit(i).UseCooltime);
        EXPECT_FALSE(item(i).UseCooltime);
    }
    // Both kinds in creation order: units first (the army loads them first).
    ASSERT_EQ(b.Buttons.size(), 10u);
    EXPECT_EQ(b.Buttons[0].get(), &unit(0));
    EXPECT_EQ(b.Buttons[5].get(), &item(0));
    // The scene's records of the answer match the buttons one to one.
    EXPECT_EQ(b.Units.size(), 5u);
    EXPECT_EQ(b.Items.size(), 5u);
}

// A repeated army answer must replace the buttons, not add to them, and must drop the selection,
// which would otherwise refer to a button of the old set.
TEST_F(DeployButtons, ASecondArmyAnswerLaysOutTheSameButtonsAgain) {
    toStandardLobby();
    // Selects a unit first, so that the cleared selection checked below is a real change.
    battle()->OnButtonUnit(1, false);
    server().manager()->KSetAttackUnits(Army({{1, 3, "ship-1"}, {2, 5, "ship-2"}}, {{10, true}}));
    ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventGetArmy));
    runFor(0.05);
    EXPECT_EQ(battle()->UnitButtons.size(), 2u);
    EXPECT_EQ(battle()->ItemButtons.size(), 1u);
    EXPECT_EQ(battle()->Buttons.size(), 3u);
    EXPECT_EQ(battle()->UnitSelected, -1);
    EXPECT_EQ(battle()->BBSelected, nullptr);
    // The child count shows that the old buttons' objects have left the root too, not just the
    // scene's lists.
    EXPECT_EQ(battle()->trRootButtonUnit->childCount(), 2);
}

TEST_F(DeployButtons, ClickingTheButtonObjectsPressesThem) {
    toStandardLobby();
    // Presses the engine's button control on the Background child, so the wiring from the control
    // to the scene is tested as well as the handler.
    auto* control = unit(2).tr->Find("Background")->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Press());
    EXPECT_EQ(battle()->UnitSelected, 2);
    auto* skill = item(1).tr->Find("Background")->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->Press());
    EXPECT_EQ(battle()->ItemSelected, 1);
    EXPECT_EQ(battle()->UnitSelected, -1);
}

// The selection goes to the highest index not yet sent, not to the first: index 2 of three ships,
// then index 1 once ship 2 is marked as sent.
TEST_F(DeployButtons, SelectNextUnitLeavesTheLastUnsentShipSelected) {
    toStandardLobby();
    SceneBattle& b = *battle();
    b.SelectNextUnit();
    EXPECT_EQ(b.UnitSelected, 2);
    EXPECT_EQ(b.BBSelected.get(), &unit(2));
    EXPECT_FALSE(unit(0).pulsing());
    EXPECT_FALSE(unit(1).pulsing());
    EXPECT_TRUE(unit(2).pulsing());
    // With the third sent, the second is the last unsent one.
    b.UnitSelected = -1;
    b.BBSelected->SelectToggle();
    b.BBSelected.reset();
    unit(2).isDeployed = true;
    b.SelectNextUnit();
    EXPECT_EQ(b.UnitSelected, 1);
    EXPECT_TRUE(unit(1).pulsing());
    EXPECT_FALSE(unit(0).pulsing());
}

// The rows run on one scene without a reset, so each starts from the selection the row before it
// left; their order matters. An index of -1 means nothing selected, and the last two rows press
// indices without a button.
TEST_F(DeployButtons, PressesSelectDeselectAndDropTheOtherKind) {
    toStandardLobby();
    SceneBattle& b = *battle();
    struct Step {
        const char* what;
        bool skill;
        int index;
        int unitSelected;
        int itemSelected;
        int currentSkill;
        const BattleButton* pulsing;  // the one pulsing button, or none
    };
    const Step steps[] = {
        {"unit 0", false, 0, 0, -1, -1, &unit(0)},
        {"unit 1 replaces it", false, 1, 1, -1, -1, &unit(1)},
        {"unit 1 again deselects", false, 1, -1, -1, -1, nullptr},
        {"skill 0 selects", true, 0, -1, 0, 10, &item(0)},
        {"skill 1 replaces it", true, 1, -1, 1, 11, &item(1)},
        {"a unit drops the skill", false, 2, 2, -1, 11, &unit(2)},
        {"a skill drops the unit", true, 0, -1, 0, 10, &item(0)},
        {"the skill again deselects", true, 0, -1, -1, -1, nullptr},
        {"no such unit", false, 7, -1, -1, -1, nullptr},
        {"no such skill", true, -1, -1, -1, -1, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.skill)
            b.OnButtonItem(step.index);
        else
            b.OnButtonUnit(step.index, false);
        EXPECT_EQ(b.UnitSelected, step.unitSelected);
        EXPECT_EQ(b.ItemSelected, step.itemSelected);
        // Skips one row, the unit that drops a skill: no item is selected there while 11 stands in
        // the table, so the current skill is left unchecked.
        if (step.itemSelected != -1 || step.currentSkill == -1) {
            EXPECT_EQ(static_cast<int>(b.es_currentSkill), step.currentSkill);
        }
        EXPECT_EQ(b.BBSelected.get(), step.pulsing);
        // Goes over both kinds of button, so a pulse left on a deselected one is caught as well.
        for (const auto& button : b.Buttons)
            EXPECT_EQ(button->pulsing(), button.get() == step.pulsing);
    }
}

// The two cases differ in what happens to the existing selection: pressing an emptied ship clears
// it, pressing a sent ship leaves it alone.
TEST_F(DeployButtons, EmptiedAndSentShipsCannotBeSelected) {
    toStandardLobby();
    SceneBattle& b = *battle();
    unit(0).Count = 0;
    b.OnButtonUnit(1, false);
    // A button whose units have all been dropped deselects.
    b.OnButtonUnit(0, false);
    EXPECT_EQ(b.UnitSelected, -1);
    EXPECT_FALSE(unit(1).pulsing());
    // A sent ship's button does nothing at all.
    b.OnButtonUnit(1, false);
    // Ship 1 is selected again just before, so that its surviving selection shows that the press
    // on the sent ship had no effect.
    unit(2).isDeployed = true;
    b.OnButtonUnit(2, false);
    EXPECT_EQ(b.UnitSelected, 1);
    EXPECT_TRUE(unit(1).pulsing());
}

TEST_F(DeployButtons, TheTutorialGatesThePressesUntilItsSteps) {
    toStandardLobby();
    SceneBattle& b = *battle();
    KPlayerData::b_needTutorial = true;
    // Getting to the lobby may already have sent such requests, so the count is taken as a
    // baseline and later checks compare against it.
    const std::size_t asked = server().count("getTutorialObjectRequest");
    // canSkip goes to the unit handler alone; the skill rows leave it false. The states cover the
    // step before each gate, the step itself and the one after it.
    struct Step {
        int state;
        bool skill;
        bool canSkip;
        bool selects;
        bool asksNext;
    };
    const Step steps[] = {
        {24, true, false, false, false},   // skills wait for step 25
        {25, true, false, true, true},     // the step's own press asks for the next step
        {26, true, false, true, false},    // later presses go on without asking
        {26, false, false, false, false},  // units wait for step 27
        {26, false, true, true, false},    // unless the test may be skipped
        {27, false, false, true, true},   {28, false, false, true, false},
    };
    std::size_t expectedAsks = asked;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.state) + (step.skill ? " skill" : " unit"));
        // Clears the last row's selection by hand, so that a 0 or -1 below is the result of this
        // press and a second press on button 0 does not deselect it.
        b.UnitSelected = -1;
        b.ItemSelected = -1;
        // SelectToggle flips the pulse, so it is called only on a button that is pulsing;
        // otherwise it would switch the pulse on.
        if (b.BBSelected && b.BBSelected->pulsing())
            b.BBSelected->SelectToggle();
        b.BBSelected.reset();
        KPlayerData::i_currentTutorialState = step.state;
        if (step.skill)
            b.OnButtonItem(0);
        else
            b.OnButtonUnit(0, step.canSkip);
        EXPECT_EQ(step.skill ? b.ItemSelected : b.UnitSelected, step.selects ? 0 : -1);
        // The expected count carries over between rows and rises at steps 25 and 27 alone, so a
        // stray request shows up in the row that sent it.
        if (step.asksNext)
            ++expectedAsks;
        EXPECT_EQ(server().count("getTutorialObjectRequest"), expectedAsks);
    }
}

TEST_F(DeployButtons, AnUnaffordableSkillIgnoresPressesUntilAReplyMakesItAffordable) {
    toLobby({{1, 3, "ship-1"}}, {{10, true}, {11, true}});
    SceneBattle& b = *battle();
    // New skill buttons are clickable whatever the energy.
    EXPECT_TRUE(item(0).canClick);
    b.OnButtonItem(1);
    ASSERT_EQ(b.ItemSelected, 1);

    // The reply prices skill 10 at 9 and leaves 4 energy: both turn black, the selected one
    // is deselected.
    deliverState(4, "s-10", 9);
    runFor(0.05);
    EXPECT_EQ(item(0).Price, 9);
    EXPECT_EQ(item(0).Info->text(), "9");
    EXPECT_EQ(item(1).Price, 5);
    for (int i : {0, 1}) {
        EXPECT_FALSE(item(i).canClick);
        EXPECT_EQ(item(i).iconPath(), "KGUI/SkillTraining/black/" + std::to_string(item(i).ID));
    }
    EXPECT_EQ(b.ItemSelected, -1);
    EXPECT_EQ(b.es_currentSkill, SceneBattle::eS_NONE);
    EXPECT_FALSE(item(1).pulsing());
    // A press on a button that cannot be clicked is ignored, so nothing becomes selected.
    b.OnButtonItem(1);
    EXPECT_EQ(b.ItemSelected, -1);

    // A reply without a skill keeps the prices: 5 pays skill 11 only.
    deliverState(5);
    runFor(0.05);
    EXPECT_FALSE(item(0).canClick);
    EXPECT_TRUE(item(1).canClick);
    EXPECT_EQ(item(1).iconPath(), "KGUI/SkillTraining/11");
    b.OnButtonItem(1);
    EXPECT_EQ(b.ItemSelected, 1);
    // An unaffordable skill that is not selected only turns black.
    deliverState(5, "s-10", 12);
    runFor(0.05);
    EXPECT_EQ(b.ItemSelected, 1);
}

// The ships start with 3, 5 and 2 units and the losses add up from row to row. An unknown ship id
// changes nothing, and the last loss empties the text instead of showing x0.
TEST_F(DeployButtons, LostUnitsCountDownTheirShipsButton) {
    toStandardLobby();
    struct Step {
        const char* ship;
        std::vector<std::string> texts;
    };
    const Step steps[] = {
        {"ship-2", {"x3", "x4", "x2"}}, {"ship-1", {"x2", "x4", "x2"}},
        {"nobody", {"x2", "x4", "x2"}}, {"ship-3", {"x2", "x4", "x1"}},
        {"ship-3", {"x2", "x4", ""}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ship);
        HealthSeams::updateUnitDeadCount.call(std::string(step.ship));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(unit(i).Info->text(), step.texts[static_cast<std::size_t>(i)]);
    }
    // DeadCount runs downwards: ship-3 started with 2 and lost 2, which leaves 0. Count is
    // separate and tells how many can still be dropped.
    EXPECT_EQ(unit(2).DeadCount, 0);
    EXPECT_EQ(unit(2).Count, 2);  // still aboard: losing units takes none off the ship
}

// Commit takes one unit and answers whether there was one: 2 to 1, 1 to 0, then false with Count
// staying at 0. CountMax keeps the original load, and Use refuses an empty ship.
TEST_F(DeployButtons, CommitTakesUnitsOffUntilTheShipIsEmpty) {
    toLobby({{1, 2, "ship-1"}}, {});
    EXPECT_TRUE(unit(0).Commit());
    EXPECT_TRUE(unit(0).Commit());
    EXPECT_FALSE(unit(0).Commit());
    EXPECT_EQ(unit(0).Count, 0);
    EXPECT_EQ(unit(0).CountMax, 2);
    EXPECT_FALSE(unit(0).Use());
}

// Needs no scene: the item is built straight from a skill record and its clock is advanced by
// direct calls to Update.
TEST(BattleButtonCooltime, AUsedButtonFillsDownAndIsFreeAfterItsPeriod) {
    KAttackUnits::Skill skill = battletest::FromJson<KAttackUnits::Skill>(
        R"({"id":12,"uniqueId":"s","isAvailable":1,"cost":7,"heal":2,"damage":3,"duration":4,"dragonCount":5})");
    KBattleItem item(skill, nullptr, true);
    EXPECT_EQ(item.Price, 7);
    EXPECT_FLOAT_EQ(item.Heal, 2.0F);
    EXPECT_FLOAT_EQ(item.damage, 3.0F);
    EXPECT_FLOAT_EQ(item.duration, 4.0F);
    EXPECT_EQ(item.dragonCount, 5);
    // Use only answers whether the button may be used; it does not set Used, so the Update after
    // it leaves the clock at 0.
    EXPECT_TRUE(item.Use());
    item.Update(1.0F);
    EXPECT_FLOAT_EQ(item.timeAfterUse, 0.0F);  // not used: nothing runs
    item.Used = true;
    // The clock adds up to 1.0 + 1.5 = 2.5 and the button is still in use. One more second would
    // make 3.5, which is past the period, and the clock goes back to 0 without carrying the excess
    // over. The skill's duration of 4 is therefore not the period.
    item.Update(1.0F);
    item.Update(1.5F);
    EXPECT_FLOAT_EQ(item.timeAfterUse, 2.5F);
    EXPECT_TRUE(item.Used);
    item.Update(1.0F);
    EXPECT_FALSE(item.Used);
    EXPECT_FLOAT_EQ(item.timeAfterUse, 0.0F);
}

}  // namespace
