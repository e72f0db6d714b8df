// The battle tutorial: the server's steps 25 to 29 pointed at the first skill button, the
// sniper tower (or the lumber mill), the first unit button and the fixed points; a step of no
// row at the control it names; and the player's taps that move the tutorial on.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "base/town/town_seams.h"
#include "battle/deploy/battle_button.h"
#include "battle/deploy/deploy_seams.h"
#include "battle/scene/next_opponent.h"
#include "battle/scene/scene_battle.h"
#include "client/comm/kcomm.h"
#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/battle_deploy_support.h"
#include "tests/game/grid_support.h"
#include "tests/game/ui_test_rig.h"

namespace {

using deploytest::DeployFixture;
using uitest::HookRecorder;

using SetupRecorder = HookRecorder<const TutorialObject&, engine::Ref<engine::Transform>,
                                   const std::optional<TownTutorialRow>&>;

// Feeds tutorial steps to the battle scene and checks what it hands to the overlay: the control to
// press, the building to point at and the step's row. The setup hangs a small row table on the
// town seam, each delivered step goes through the real event, and a recorder on the deployment
// seam keeps the result. The last test instead writes the current state by hand between the
// player's taps. The seam and the player data are static, so what a test puts there has to be
// taken back.
class DeployTutorial : public DeployFixture {
  protected:
    void SetUp() override {
        DeployFixture::SetUp();
        // The battle's rows of the overlay's step table.
        rowToken_ =
            TownSeams::tutorialRow.install([](int state, TownTutorialRow& row, bool& found) {
                // Just 28 and 29 are expected to reach the overlay with their row. The rows for 7,
                // 25, 26 and 27 are there so that a scene passing on every row it finds would fail
                // the tests.
                const TownTutorialRow rows[] = {{7, -1, 0},  {25, -1, 0},  {26, -1, 16},
                                                {27, -1, 0}, {28, -1, 16}, {29, -1, 16}};
                for (const TownTutorialRow& r : rows)
                    if (r.step == state) {
                        // The flag is set on a match and otherwise left alone, so steps such as 12
                        // and 40 count as having no row.
                        row = r;
                        found = true;
                        return;
                    }
            });
    }
    void TearDown() override {
        // The hook sits in a static seam and would outlive the fixture, so it is removed by its
        // token before the base tears down.
        TownSeams::tutorialRow.clearIf(rowToken_);
        DeployFixture::TearDown();
    }
    void deliverStep(int state, const std::string& button = "") {
        auto step = std::make_shared<TutorialObject>();
        step->currentState = state;
        step->nameOfButton = button;
        step->s_helpText = "step " + std::to_string(state);
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventTutorialObject,
                                              std::shared_ptr<const TutorialObject>(step)));
        // A few frames let the scene act on the step before the caller reads the recorder.
        runFor(0.05);
    }

  private:
    const void* rowToken_ = nullptr;
};

TEST_F(DeployTutorial, StepsTwentyFiveAndTwentySevenPointAtTheFirstSkillAndUnitButtons) {
    toStandardLobby();
    SetupRecorder setup(DeploySeams::tutorialSetupStep);
    // The tutorial battle starts with them not interactable.
    for (KAttackUnit* button : {&unit(0)})
        button->tr->Find("Background")
            ->gameObject()
            ->GetComponent<engine::Button>()
            ->setInteractable(false);
    // Both buttons are switched off first, so finding them interactable later proves that the step
    // itself enabled them.
    item(0)
        .tr->Find("Background")
        ->gameObject()
        ->GetComponent<engine::Button>()
        ->setInteractable(false);
    engine::LogCapture log;
    struct Case {
        int state;
        engine::Transform* button;
    };
    const Case cases[] = {{25, item(0).tr.get()}, {27, unit(0).tr.get()}};
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The step also names a control that does not exist. The button chosen by the step number
        // must win, and the missing name must not be logged.
        deliverStep(c.state, "Nothing");
        EXPECT_EQ(KPlayerData::i_currentTutorialState, c.state);
        EXPECT_TRUE(log.contains("Tutorial Step: " + std::to_string(c.state)));
        ASSERT_EQ(setup.count(), ++n);
        const auto& [step, target, row] = setup.calls().back();
        EXPECT_EQ(step.currentState, c.state);
        EXPECT_EQ(step.t_needToPress.get(), c.button);
        EXPECT_EQ(target.get(), nullptr);
        EXPECT_FALSE(row.has_value());
        EXPECT_TRUE(c.button->Find("Background")
                        ->gameObject()
                        ->GetComponent<engine::Button>()
                        ->interactable());
    }
    EXPECT_FALSE(log.contains("Tutorial button NULL!"));
}

TEST_F(DeployTutorial, StepTwentySixPointsAtTheSniperTowerElseTheLumberMillElseNothing) {
    toStandardLobby();
    SetupRecorder setup(DeploySeams::tutorialSetupStep);
    engine::LogCapture log;
    // The field holds neither kind of building yet, so the step is logged and dropped without
    // reaching the overlay.
    deliverStep(26);
    EXPECT_TRUE(log.contains("NO ID 5 or 16!"));
    EXPECT_EQ(setup.count(), 0u);

    // The mill goes up before the tower so that the fallback is seen on its own first.
    Building* mill = addBuilding(Building::LUMBER_MILL, 2);
    ASSERT_NE(mill, nullptr);
    deliverStep(26);
    ASSERT_EQ(setup.count(), 1u);
    EXPECT_EQ(std::get<1>(setup.calls().back()).get(), mill->transform());
    EXPECT_FALSE(std::get<2>(setup.calls().back()).has_value());

    // Both kinds now stand on the field, and the target must switch to the tower although the mill
    // was there earlier.
    Building* tower = addBuilding(Building::SNIPER_TOWER, 6);
    ASSERT_NE(tower, nullptr);
    deliverStep(26);
    ASSERT_EQ(setup.count(), 2u);
    EXPECT_EQ(std::get<1>(setup.calls().back()).get(), tower->transform());
}

TEST_F(DeployTutorial, StepsTwentyEightAndTwentyNineCarryTheirRows) {
    toStandardLobby();
    SetupRecorder setup(DeploySeams::tutorialSetupStep);
    for (int state : {28, 29}) {
        SCOPED_TRACE(state);
        deliverStep(state);
        const auto& [step, target, row] = setup.calls().back();
        EXPECT_EQ(step.currentState, state);
        EXPECT_EQ(target.get(), nullptr);
        // Stops the test here if the row is missing, since the checks below read through it.
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->step, state);
        EXPECT_EQ(row->id, 16);
    }
    EXPECT_EQ(setup.count(), 2u);
}

TEST_F(DeployTutorial, AStepWithoutItsButtonOrRowPointsAtTheControlItNames) {
    // No skills and no ships: steps 25 and 27 find no button.
    toLobby({}, {});
    SetupRecorder setup(DeploySeams::tutorialSetupStep);
    engine::LogCapture log;
    engine::Button* retreat = battle()->goButtonRetreat->GetComponent<engine::Button>();
    // Switched off so that the check at the end shows that a control found by name is enabled as
    // well.
    retreat->setInteractable(false);
    struct Case {
        int state;
        std::string button;
        engine::Transform* pressed;
        bool nullLogged;
    };
    // A name that matches nothing is logged as missing, while a blank or empty one is passed over
    // silently. Any scene object can be named, as the panel in the last case shows.
    const Case cases[] = {
        {25, "ButtonRetreat", battle()->goButtonRetreat->transform(), false},
        {27, "NoSuchButton", nullptr, true},
        {12, " ", nullptr, false},  // a blank names nothing
        {7, "", nullptr, false},    // another scene's row
        {40, "PanelBattle", engine::GameObject::Find("PanelBattle")->transform(), false},
    };
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The log is emptied for each case, or the line from the missing button in step 27 would
        // count against the later ones.
        log.clear();
        deliverStep(c.state, c.button);
        // The overlay is set up even when there is nothing to press, unlike step 26 without a
        // building.
        ASSERT_EQ(setup.count(), ++n);
        const auto& [step, target, row] = setup.calls().back();
        EXPECT_EQ(step.t_needToPress.get(), c.pressed);
        EXPECT_EQ(target.get(), nullptr);
        EXPECT_FALSE(row.has_value());
        EXPECT_EQ(log.contains("Tutorial button NULL!"), c.nullLogged);
    }
    EXPECT_TRUE(retreat->interactable());
}

TEST_F(DeployTutorial, ThePlayersTapsMoveTheTutorialFromTwentyEightToItsEnd) {
    // Set before the scene loads, because the retreat and next opponent buttons are expected to
    // start out locked.
    KPlayerData::b_needTutorial = true;
    toLobby({{1, 2, "ship-1"}, {2, 2, "ship-2"}}, {{10, true}});
    SceneBattle& b = *battle();
    HookRecorder<> arrows(DeploySeams::tutorialFreeArrow);
    HookRecorder<> hides(DeploySeams::tutorialHide);
    engine::Button* retreat = b.goButtonRetreat->GetComponent<engine::Button>();
    ASSERT_FALSE(retreat->interactable());
    ASSERT_FALSE(b.nextOpponentBtn->interactable());
    // Loading may already have asked for a step, so later counts are measured from this number.
    const std::size_t asked = server().count("getTutorialObjectRequest");

    // Step 27: the unit press asks for step 28. A tap before 28 sends nothing.
    KPlayerData::i_currentTutorialState = 26;
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_EQ(b.UnitSelected, -1);  // the first tap's random press is ignored before 27
    KPlayerData::i_currentTutorialState = 27;
    b.OnButtonUnit(0, false);
    EXPECT_EQ(server().count("getTutorialObjectRequest"), asked + 1);
    // No server answer is delivered here, so the state is put back to 27 by hand to tap while step
    // 28 is still awaited.
    KPlayerData::i_currentTutorialState = 27;
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_TRUE(ships().empty());

    // Step 28: the tap asks for 29 and selects the next button first, whose ship goes.
    KPlayerData::i_currentTutorialState = 28;
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_EQ(server().count("getTutorialObjectRequest"), asked + 2);
    const auto sent = ships();
    ASSERT_EQ(sent.size(), 1u);
    // Button 0 was selected by the press in step 27. The tap moves the selection to 1 before
    // sending, so the ship of button 1 goes out and not that of button 0.
    EXPECT_EQ(sent[0]->i_selectedUnit, 1);
    EXPECT_FALSE(retreat->interactable());

    // Step 29: a tap with nothing selected frees the arrow, hides the overlay and gives the
    // buttons back.
    KPlayerData::i_currentTutorialState = 29;
    // The send may have left another button selected, so both the index and the held button are
    // cleared for a tap with no ship to send.
    b.UnitSelected = -1;
    b.BBSelected.reset();
    b.OnTouch(down(5.0F, 5.0F));
    EXPECT_EQ(arrows.count(), 1u);
    EXPECT_EQ(hides.count(), 1u);
    EXPECT_FALSE(b.go_TutorialPanel->activeSelf());
    EXPECT_TRUE(retreat->interactable());
    EXPECT_TRUE(b.nextOpponentBtn->interactable());
    // The flag is static player data and would make later tests load the battle in tutorial mode.
    KPlayerData::b_needTutorial = false;
}

}  // namespace
