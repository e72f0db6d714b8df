// Taps on the battlefield: a ship sent to a landing place or to the nearest place's closest
// point, the long press that holds the camera and blocks a send, the interface in the way, the
// first tap's random selection; the ship's arrival and the drop of its load into the real unit
// registry.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/dock/ship.h"
#include "battle/deploy/battle_button.h"
#include "battle/deploy/deploy_seams.h"
#include "battle/health/be_health.h"
#include "battle/scene/next_opponent.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/be_unit.h"
#include "client/comm/kcomm_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/battle_deploy_support.h"
#include "tests/game/ui_test_rig.h"

namespace {

using deploytest::DeployFixture;
using uitest::HookRecorder;

// Calls the battle scene's touch handlers directly with rays onto the ground, then reads the
// outcome from the ships the scene made, the unit and skill buttons, and the requests counted by
// the test server. A lobby helper must lay out the army first. A test that cares which ship goes
// presses its button before the tap, since a first tap with nothing selected picks one at random.
// Tests of the drop can skip the flight by raising the arrival event with a handmade ship and then
// stepping the engine. Skill taps are read from recorders hung on the deployment seams.
class DeployTaps : public DeployFixture {
  protected:
    bool nextPanelShown() { return battle()->nextOppPanel->gameObject()->activeSelf(); }
};

TEST_F(DeployTaps, ATapOnAPlaceSendsTheShipToThePointAndKeepsTheNextOpponentPanel) {
    toStandardLobby();
    SceneBattle& b = *battle();
    b.OnButtonUnit(1, false);
    ASSERT_TRUE(nextPanelShown());
    b.OnTouch(down(5.0F, -22.5F));  // on ShipPlace1, the strip before the grid
    const auto sent = ships();
    ASSERT_EQ(sent.size(), 1u);
    // Inside a landing place the tapped ground point is kept as it is. The flight target below has
    // the same x and z but height 4, which is also the height the ship starts from.
    EXPECT_EQ(sent[0]->v3_deployTarget, glm::vec3(5.0F, 0.0F, -22.5F));
    EXPECT_EQ(sent[0]->v3_Target, glm::vec3(5.0F, 4.0F, -22.5F));
    EXPECT_EQ(sent[0]->i_selectedUnit, 1);
    EXPECT_TRUE(sent[0]->b_isFlyin);
    // No engine step has run since the tap, so this is where the flight starts, before any
    // movement.
    EXPECT_EQ(sent[0]->transform()->position(), glm::vec3(-50.0F, 4.0F, 0.0F));
    EXPECT_TRUE(nextPanelShown());
    // The button is spent and grey; the next unsent one is selected.
    EXPECT_TRUE(unit(1).isDeployed);
    // Button 1 of the standard lobby holds units of kind 2, and the path is expected to end in the
    // kind, not in the button's index.
    EXPECT_EQ(unit(1).iconPath(), "KGUI/ArmyTraining/Portrait/black/2");
    EXPECT_FALSE(unit(1).pulsing());
    // The selection moves from the spent button 1 to 2 without a press, so another tap would send
    // that ship.
    EXPECT_EQ(b.UnitSelected, 2);
    EXPECT_TRUE(b.doWorkersRun);
    // Sending asks the server for nothing.
    EXPECT_EQ(server().count("startAttackRequest"), 0u);
}

TEST_F(DeployTaps, ATapBetweenPlacesSendsTheShipToTheNearestPlacesClosestPointOnTheGround) {
    toStandardLobby();
    SceneBattle& b = *battle();
    b.OnButtonUnit(0, false);
    // Nearest place by its position: ShipPlace2 at (22, 0, 0), spanning x 20..24.
    b.OnTouch(down(10.0F, 5.0F));
    const auto sent = ships();
    ASSERT_EQ(sent.size(), 1u);
    // The tapped point is clamped to the place: x goes from 10 to the near edge at 20, while z
    // stays 5 because it already lies within the span.
    EXPECT_EQ(sent[0]->v3_deployTarget, glm::vec3(20.0F, 0.0F, 5.0F));
    // Unlike a tap on a place itself, a tap between places closes the next opponent panel.
    EXPECT_FALSE(nextPanelShown());
    EXPECT_TRUE(unit(0).isDeployed);
}

TEST_F(DeployTaps, EachShipGoesOutOnceAndTheLastOneHidesThePlaces) {
    toLobby({{1, 3, "ship-1"}, {2, 5, "ship-2"}}, {});
    SceneBattle& b = *battle();
    b.OnButtonUnit(0, false);
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_EQ(b.UnitSelected, 1);
    b.OnTouch(down(3.0F, -22.0F));
    EXPECT_EQ(ships().size(), 2u);
    EXPECT_EQ(b.UnitSelected, -1);
    // Nothing left: the tap ends at once, hiding the places.
    b.OnButtonUnit(0, false);
    // Pressing a spent button leaves the selection at -1, which is why the next step has to write
    // the index by hand to reach the tap handler with a spent ship.
    EXPECT_EQ(b.UnitSelected, -1);
    b.UnitSelected = 0;
    b.OnTouch(down(6.0F, -22.0F));
    EXPECT_EQ(ships().size(), 2u);
    EXPECT_FALSE(b.go_shipPlace->activeSelf());
}

TEST_F(DeployTaps, ATapThatHitsNothingOrComesWithoutAConnectionSendsNothing) {
    toStandardLobby();
    SceneBattle& b = *battle();
    b.OnButtonUnit(0, false);
    // Looking up into the sky.
    b.OnTouch(engine::Ray(glm::vec3(0.0F, 5.0F, 0.0F), glm::vec3(0.0F, 1.0F, 0.0F)));
    EXPECT_TRUE(ships().empty());
    KCommManager* manager = KCommManager::instance.load().get();
    ASSERT_NE(manager, nullptr);
    // With the shared instance withdrawn, the tap finds no connection. It is published again
    // straight after the tap because it is shared state that code outside this step uses too.
    KCommManager::instance.withdraw(manager);
    b.OnTouch(down(0.0F, -22.0F));
    KCommManager::instance.publish(manager);
    EXPECT_TRUE(ships().empty());
    // Neither failed tap used up the choice: button 0 is still selected and its ship can still be
    // sent.
    EXPECT_EQ(b.UnitSelected, 0);
}

TEST_F(DeployTaps, ALongPressHoldsTheCameraAndBlocksASendUntilTheTouchIsUp) {
    toStandardLobby();
    SceneBattle& b = *battle();
    BECameraRTS* camera = BECameraRTS::instance.get();
    ASSERT_NE(camera, nullptr);
    // Without a selected unit a long press holds nothing.
    b.OnLongPress(down(0.0F, -22.0F));
    EXPECT_FALSE(b.CommitEnabled);
    b.OnButtonUnit(0, false);
    b.OnLongPress(down(0.0F, -22.0F));
    EXPECT_TRUE(b.CommitEnabled);
    // The age reaches the full period within the call itself, as no frame runs between the press
    // and this check.
    EXPECT_FLOAT_EQ(b.CommitAge, b.CommitPeriod);
    EXPECT_FALSE(camera->camPanningUse.wanted());
    EXPECT_FALSE(camera->InertiaUse);
    // A ship is selected and the point is valid, so the commit flag set by the long press is what
    // stops this send.
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_TRUE(ships().empty());
    EXPECT_FALSE(unit(0).isDeployed);
    b.OnTouchUp(down(0.0F, -22.0F));
    EXPECT_FALSE(b.CommitEnabled);
    EXPECT_TRUE(camera->camPanningUse.wanted());
    EXPECT_TRUE(camera->InertiaUse);
    // The blocked tap did not clear the selection, so the same tap now works without pressing the
    // unit button again.
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_EQ(ships().size(), 1u);
}

TEST_F(DeployTaps, ATouchOverAButtonIsNoTap) {
    toStandardLobby();
    SceneBattle& b = *battle();
    // Let the canvas catch the pointer and put a control under it.
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* control = engine::CreateUIObject("Blocker", canvas->transform());
    auto* rect = engine::GetRectTransform(control);
    // With anchors and pivot at zero the 100 by 100 rectangle grows from one corner of the canvas,
    // so the pointer at 50, 50 is on it and at 500, 500 is off it.
    rect->setAnchors(glm::vec2(0.0F), glm::vec2(0.0F));
    rect->setPivot(glm::vec2(0.0F));
    rect->setSizeDelta(glm::vec2(100.0F));
    control->AddComponent<engine::Image>();
    b.OnButtonUnit(0, false);
    // The interface check uses this screen position, while the ground point comes from the ray, so
    // the two are set separately.
    b.v3_touchpos = glm::vec2(50.0F, 50.0F);
    // An image without a control does not count.
    b.OnTouchDown(down(1.0F, -22.0F));
    EXPECT_EQ(b.vPosClicked, glm::vec3(1.0F, 0.0F, -22.0F));
    control->AddComponent<engine::Button>();
    b.OnTouchDown(down(0.0F, -22.0F));
    // The second touch aimed at x 0, so the x of 1 left over from the first one shows that it was
    // ignored.
    EXPECT_EQ(b.vPosClicked, glm::vec3(1.0F, 0.0F, -22.0F));
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_TRUE(ships().empty());
    // Away from the control the tap goes through.
    b.v3_touchpos = glm::vec2(500.0F, 500.0F);
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_EQ(ships().size(), 1u);
}

TEST_F(DeployTaps, TheFirstTapSelectsARandomShipAndSendsIt) {
    toStandardLobby();
    SceneBattle& b = *battle();
    ASSERT_TRUE(b.b_isFirstTap);
    b.OnTouch(down(0.0F, -22.0F));
    EXPECT_FALSE(b.b_isFirstTap);
    const auto sent = ships();
    ASSERT_EQ(sent.size(), 1u);
    // The choice is random, so the test accepts any of the three buttons and then checks that the
    // one named by the ship is the one spent.
    const int chosen = sent[0]->i_selectedUnit;
    ASSERT_GE(chosen, 0);
    ASSERT_LT(chosen, 3);
    EXPECT_TRUE(unit(chosen).isDeployed);
    // Later taps with nothing selected choose nothing.
    b.UnitSelected = -1;
    // The first send has already selected another unsent button, so both the index and the held
    // button are cleared to get a state with nothing selected.
    b.BBSelected.reset();
    b.OnTouch(down(4.0F, -22.0F));
    EXPECT_EQ(ships().size(), 1u);
}

TEST_F(DeployTaps, AShipOfThreeDropsAUnitEveryTenthOfASecondNearItsPointAndInChase) {
    // The ship under test belongs to button 1, so a drop that wrongly used the first button would
    // show up in group 0 or in its count.
    toLobby({{1, 1, "ship-0"}, {1, 3, "ship-1"}}, {});
    SceneBattle& b = *battle();
    engine::GameObject* go = engine::GameObject::Create("ArrivedShip");
    Ship* ship = go->AddComponent<Ship>();
    ship->v3_deployTarget = glm::vec3(3.0F, 0.0F, -21.0F);
    ship->i_selectedUnit = 1;
    const double arrival = engine::Time::timeAsDouble();
    Ship::KEventShipArrived.raise(ship);
    std::vector<double> dropTimes;
    // The server's start answer is not raised in this test, so the battle stays unstarted and the
    // request count must grow by one with each drop.
    std::size_t starts = 0;
    // Forty frames are about 0.67 seconds, well past the third drop at 0.3, so a surplus fourth
    // unit would be noticed.
    for (int frame = 0; frame < 40; ++frame) {
        const std::size_t before = unitsOf(1).size();
        engine().step(1.0 / 60.0);
        const auto units = unitsOf(1);
        if (units.size() > before) {
            dropTimes.push_back(engine::Time::timeAsDouble() - arrival);
            BEUnit* dropped = units.back();
            EXPECT_EQ(dropped->state, UnitState::Chase);
            EXPECT_EQ(dropped->goTarget.get(), nullptr);
            EXPECT_EQ(dropped->shipUniqueID, "ship-1");
            EXPECT_EQ(dropped->GroupID, 1);
            EXPECT_EQ(dropped->Type, 1);
            const glm::vec3 at = dropped->transform()->position();
            // Units are scattered around the landing point, by at most 1 on each axis.
            EXPECT_LE(std::fabs(at.x - 3.0F), 1.0F);
            EXPECT_LE(std::fabs(at.z + 21.0F), 1.0F);
            // Each drop before the server's start asks for it.
            EXPECT_EQ(server().count("startAttackRequest"), ++starts);
        }
    }
    ASSERT_EQ(dropTimes.size(), 3u);
    const double expected[] = {0.1, 0.2, 0.3};
    // A drop becomes visible at the end of a frame, so it may appear up to one frame later than
    // its due time; the tiny extra absorbs rounding.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(dropTimes[static_cast<std::size_t>(i)], expected[i], 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(unit(1).Count, 0);
    EXPECT_EQ(unit(0).Count, 1);
    EXPECT_TRUE(unitsOf(0).empty());
    EXPECT_TRUE(b.isStartAttackCalled);
}

TEST_F(DeployTaps, DropsAfterTheStartRequestNothingAndAnEndedBattleLandsNoMore) {
    toLobby({{1, 4, "ship-1"}}, {});
    SceneBattle& b = *battle();
    // This sends the one start request counted below; the event that follows plays the server's
    // answer and puts the battle in game.
    b.GameStart();
    ASSERT_TRUE(gametest::RaiseKCommEvent(
        KComm::KEventFStartAttack, std::make_shared<const KAttackStart>(KAttackStart{
                                       static_cast<std::uint64_t>(UnixSecondsNow()),
                                       static_cast<std::uint64_t>(UnixSecondsNow() + 120), 0})));
    runFor(0.05);
    ASSERT_TRUE(b.InGame);
    engine::GameObject* go = engine::GameObject::Create("ArrivedShip");
    Ship* ship = go->AddComponent<Ship>();
    ship->i_selectedUnit = 0;
    Ship::KEventShipArrived.raise(ship);
    // Drops fall due at 0.1 and 0.2 seconds, so stopping at 0.22 leaves two of the four units
    // landed and two waiting.
    runFor(0.22);
    EXPECT_EQ(unitsOf(0).size(), 2u);
    EXPECT_EQ(server().count("startAttackRequest"), 1u);  // only the one above
    auto rep = std::make_shared<KEndAttackReport>();
    ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventEndAttackReport,
                                          std::shared_ptr<const KEndAttackReport>(rep)));
    // The remaining drops would be due at 0.3 and 0.4 seconds after the arrival, so this wait is
    // long enough to show that the end of the battle stops them.
    runFor(0.5);
    EXPECT_TRUE(b.GameEnd);
    EXPECT_EQ(unitsOf(0).size(), 2u);
    EXPECT_EQ(unit(0).Count, 2);
}

TEST_F(DeployTaps, AShipForNoButtonDropsNothing) {
    toLobby({{1, 2, "ship-1"}}, {});
    engine::GameObject* go = engine::GameObject::Create("ArrivedShip");
    Ship* ship = go->AddComponent<Ship>();
    // The lobby has one ship, so 0 is the sole valid index and 4 points past the buttons.
    ship->i_selectedUnit = 4;
    engine::LogCapture log;
    Ship::KEventShipArrived.raise(ship);
    runFor(0.5);
    EXPECT_TRUE(log.contains("a ship arrived for no unit button"));
    EXPECT_TRUE(unitsOf(0).empty());
}

TEST_F(DeployTaps, ASentShipFliesInAndItsUnitsLand) {
    toLobby({{2, 2, "ship-1"}}, {});
    SceneBattle& b = *battle();
    b.OnButtonUnit(0, false);
    b.OnTouch(down(-4.0F, -22.0F));
    ASSERT_EQ(ships().size(), 1u);
    // The wait has to cover the whole flight from the start position as well as the two drops
    // after it.
    runFor(8.0);
    const auto landed = unitsOf(0);
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_EQ(landed[0]->Type, 2);
    // The ship object still exists after unloading; arrival just ends its flying state.
    EXPECT_FALSE(ships()[0]->b_isFlyin);
    EXPECT_EQ(unit(0).Count, 0);
}

// ---- skills ----

class DeploySkillTaps : public DeployFixture {
  protected:
    // A building of the kind with a flare area child above the ground at (x, z).
    engine::GameObject* flareArea(int id, float x, float z) {
        engine::GameObject* root = engine::GameObject::Create("Building" + std::to_string(id));
        root->transform()->setPosition(glm::vec3(x, 0.0F, z));
        auto* building = root->AddComponent<Building>();
        building->ID = id;
        engine::GameObject* centre = engine::GameObject::Create("Centre", root->transform());
        building->goCenter = centre;
        engine::GameObject* area = engine::GameObject::Create("FlareArea", root->transform());
        area->setTag("OnlyForFlare");
        // The sphere rises above the ground, so a ray from straight above meets it before the
        // ground plane.
        area->AddComponent<engine::SphereCollider>()->setRadius(2.0F);
        // The tap follows without an engine step, so the new colliders' positions are handed to
        // the physics here; otherwise the ray could miss them.
        engine::Physics::SyncTransforms();
        return area;
    }
};

TEST_F(DeploySkillTaps, ASkillTapFindsTheFlareAreaOrFallsBackToTheGroundAndDeselects) {
    toStandardLobby();
    SceneBattle& b = *battle();
    engine::GameObject* tower = flareArea(Building::SNIPER_TOWER, 5.0F, 5.0F);
    flareArea(25, -5.0F, 5.0F);  // a trap
    engine::GameObject* groundPlane = engine::GameObject::Find("GroundPlane");
    ASSERT_NE(groundPlane, nullptr);
    HookRecorder<const glm::vec3&, engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>>
        skills(DeploySeams::doSkill);
    HookRecorder<const glm::vec3&> turns(DeploySeams::dragonTurnTo);
    struct Case {
        const char* what;
        float x, z;
        engine::GameObject* center;
        engine::GameObject* area;
    };
    // The trap has the same tagged area as the tower, yet it must give the same result as open
    // ground: the ground plane as centre and no area.
    const Case cases[] = {
        {"on a defence's flare area", 5.0F, 5.0F,
         tower->transform()->parent()->Find("Centre")->gameObject(), tower},
        {"on a trap's area", -5.0F, 5.0F, groundPlane, nullptr},
        {"on open ground", 0.0F, -10.0F, groundPlane, nullptr},
    };
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each tap clears the skill selection, so the button is pressed again for every case.
        b.OnButtonItem(1);
        ASSERT_EQ(b.es_currentSkill, SceneBattle::eS_FLARE);
        b.OnTouch(down(c.x, c.z));
        ASSERT_EQ(skills.count(), ++n);
        const auto& [pos, center, area] = skills.calls().back();
        // Even when the ray strikes the raised sphere first, the skill gets the point on the
        // ground, with y 0.
        EXPECT_EQ(pos, glm::vec3(c.x, 0.0F, c.z));
        EXPECT_EQ(center.get(), c.center);
        EXPECT_EQ(area.get(), c.area);
        ASSERT_EQ(turns.count(), n);
        EXPECT_EQ(std::get<0>(turns.calls().back()), glm::vec3(c.x, 0.0F, c.z));
        EXPECT_EQ(b.ItemSelected, -1);
        EXPECT_EQ(b.es_currentSkill, SceneBattle::eS_NONE);
        EXPECT_FALSE(item(1).pulsing());
        EXPECT_TRUE(ships().empty());
    }
    // Without a selected skill a tap uses none.
    b.b_isFirstTap = false;
    // The first tap flag is cleared above so that this tap cannot pick a random ship and send it.
    b.OnTouch(down(0.0F, -10.0F));
    EXPECT_EQ(skills.count(), n);
}

}  // namespace
