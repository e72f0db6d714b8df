// The battle tutorial through the battle's own overlay: the server's steps 25 to 29 raised as
// tutorial answers reach the real TutorialLogic of the "Battle" scene, whose arrow points at
// the first skill button, the sniper tower, the first unit button and the two fixed points;
// the player's presses and taps are gated by the step and the last tap hands the battle back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "base/tutorial/tutorial_logic.h"
#include "battle/deploy/battle_button.h"
#include "battle/scene/scene_battle.h"
#include "client/comm/kcomm.h"
#include "client/player/kplayer_data.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "tests/game/battle_deploy_support.h"
#include "tests/game/grid_support.h"

namespace {

using deploytest::DeployFixture;

class BattleTutorialOverlay : public DeployFixture {
  protected:
    void SetUp() override {
        DeployFixture::SetUp();
        KPlayerData::b_needTutorial = true;
        toStandardLobby();
        ASSERT_TRUE(TutorialLogic::instance) << "the battle builds its tutorial overlay";
        tower_ = addBuilding(Building::SNIPER_TOWER, 6);
        ASSERT_NE(tower_, nullptr);
    }
    void TearDown() override {
        KPlayerData::b_needTutorial = false;
        DeployFixture::TearDown();
    }

    // A tutorial answer as the server sends it for the battle: the woman speaks, the arrow
    // stands left of the control, and the control is a blank name.
    void deliverStep(int state, int arrowPlace = TutorialObject::eAP_LEFT) {
        auto step = std::make_shared<TutorialObject>();
        step->currentState = state;
        step->professor = TutorialObject::eP_Female;
        step->arrowPlace = static_cast<TutorialObject::eArrowPlace>(arrowPlace);
        step->nameOfButton = " ";
        step->s_helpText = "step " + std::to_string(state);
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventTutorialObject,
                                              std::shared_ptr<const TutorialObject>(step)));
        runFor(0.05);
        ASSERT_EQ(overlay().currentTutObj.currentState, state);
    }
    static TutorialLogic& overlay() { return *TutorialLogic::instance; }
    static engine::GameObject& arrow() { return *overlay().go_arrowRoot; }
    std::size_t asked() { return server().count("getTutorialObjectRequest"); }
    engine::Button* retreat() { return battle()->goButtonRetreat->GetComponent<engine::Button>(); }

    Building* tower_ = nullptr;
};

TEST_F(BattleTutorialOverlay, TheOverlayIsTheBattlesOwnAndTakesTheBattlesRows) {
    // The overlay under the battle's canvas, not a town's left over.
    engine::Transform* canvas = engine::GameObject::Find("Canvas")->transform();
    EXPECT_EQ(overlay().transform()->parent(), canvas);
    EXPECT_TRUE(overlay().gameObject()->activeSelf());
    EXPECT_FALSE(arrow().activeSelf());
    for (int step : {25, 26, 27, 28, 29})
        EXPECT_NE(overlay().FindRow(step), nullptr) << step;
}

TEST_F(BattleTutorialOverlay, TheServersStepsWalkTheArrowAndThePlayerThroughTheBattle) {
    SceneBattle& b = *battle();
    ASSERT_FALSE(retreat()->interactable());
    ASSERT_FALSE(b.nextOpponentBtn->interactable());

    // A step before the battle's own: every press and tap is ignored.
    deliverStep(24, TutorialObject::eAP_NONE);
    std::size_t n = asked();
    b.OnButtonItem(0);
    EXPECT_EQ(b.ItemSelected, -1) << "a skill press before 25";
    b.OnButtonUnit(0, false);
    EXPECT_EQ(b.UnitSelected, -1) << "a unit press before 27";
    EXPECT_EQ(asked(), n);

    // 25: the arrow beside the first skill button; its press asks for 26.
    deliverStep(25);
    EXPECT_TRUE(arrow().activeSelf());
    EXPECT_EQ(arrow().transform()->parent(), item(0).tr.get());
    EXPECT_TRUE(overlay().graphicRaycaster->enabled()) << "the professor speaks";
    b.OnButtonUnit(0, false);
    EXPECT_EQ(b.UnitSelected, -1) << "a unit press before 27";
    b.OnButtonItem(0);
    EXPECT_EQ(asked(), ++n);
    EXPECT_EQ(b.ItemSelected, 0);

    // 26: the arrow over the sniper tower, at its screen point, under the overlay again.
    deliverStep(26, TutorialObject::eAP_RIGHT);
    EXPECT_TRUE(arrow().activeSelf());
    EXPECT_EQ(arrow().transform()->parent(), overlay().transform());
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 screen = camera->WorldToScreenPoint(tower_->transform()->position());
    EXPECT_NEAR(arrow().transform()->position().x, screen.x, 1e-2f);
    EXPECT_NEAR(arrow().transform()->position().y, screen.y, 1e-2f);
    // Using the skill on the field asks for 27 and sends no ship.
    n = asked();
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_EQ(asked(), ++n);
    EXPECT_EQ(b.ItemSelected, -1);
    EXPECT_TRUE(ships().empty());

    // 27: the arrow beside the first unit button; its press asks for 28.
    deliverStep(27);
    EXPECT_EQ(arrow().transform()->parent(), unit(0).tr.get());
    n = asked();
    b.OnButtonUnit(0, false);
    EXPECT_EQ(asked(), ++n);
    EXPECT_EQ(b.UnitSelected, 0);
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_TRUE(ships().empty()) << "a send before 28";
    EXPECT_EQ(asked(), n);

    // 28: the arrow at its fixed point whatever the step's place; the tap sends the ship and
    // asks for 29.
    deliverStep(28, TutorialObject::eAP_BOTTOM);
    EXPECT_TRUE(arrow().activeSelf());
    EXPECT_EQ(arrow().transform()->parent(), overlay().transform());
    EXPECT_NEAR(arrow().transform()->localPosition().x, -420.0f, 1e-3f);
    EXPECT_NEAR(arrow().transform()->localPosition().y, 0.0f, 1e-3f);
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_EQ(ships().size(), 1u);
    EXPECT_EQ(asked(), ++n);
    EXPECT_FALSE(retreat()->interactable());

    // 29: the other fixed point; a tap with no unit selected frees the arrow, hides the
    // overlay and gives Retreat and the next opponent back.
    deliverStep(29, TutorialObject::eAP_TOP);
    EXPECT_TRUE(arrow().activeSelf());
    EXPECT_NEAR(arrow().transform()->localPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(arrow().transform()->localPosition().y, 160.0f, 1e-3f);
    if (b.UnitSelected != -1)
        b.OnButtonUnit(b.UnitSelected, false);  // pressing the selected button deselects it
    ASSERT_EQ(b.UnitSelected, -1);
    b.OnTouch(down(5.0F, 5.0F));
    EXPECT_FALSE(arrow().activeSelf());
    EXPECT_EQ(arrow().transform()->parent(), overlay().transform());
    EXPECT_FALSE(overlay().gameObject()->activeSelf());
    EXPECT_TRUE(retreat()->interactable());
    EXPECT_TRUE(b.nextOpponentBtn->interactable());
}

}  // namespace
