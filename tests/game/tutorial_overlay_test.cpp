// The tutorial overlay as the town builds it: the step table, where the arrow stands beside a
// control (the pivot rounding table), the fixed points of steps 28 and 29, the professors and
// the ray caster, the nickname and dragon steps, tap to continue (a blank button name does not
// advance) and the gender chooser.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "base/building/building.h"
#include "base/dragon/creature.h"
#include "base/town/scene_town.h"
#include "base/town/town_seams.h"
#include "base/tutorial/arrow_placement.h"
#include "base/tutorial/hero_selector.h"
#include "base/tutorial/tutorial_logic.h"
#include "base/tutorial/tutorial_seams.h"
#include "client/comm/kcomm.h"
#include "client/player/kplayer_data.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/script_input_driver.h"
#include "engine/log.h"
#include "engine/math/quaternion.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/command/command_seams.h"

namespace {

using uitest::HookRecorder;

// ---- the pure placement ----

TEST(TutorialArrowPlacement, PivotsAreRoundedToOneDecimalWithHalvesToEven) {
    struct Case {
        float pivot;
        float rounded;
    };
    // Exact halves go to the even tenth: 0.25 is 2.5 tenths and gives 0.2, 0.75 is 7.5 tenths and
    // gives 0.8. The float nearest 0.05 lies slightly above it, so it is no tie and goes up to
    // 0.1. Multiplying by ten in float would round that excess away and give 0, so this row also
    // holds the precision of the sum. For -0.04 a result of negative zero passes too, since the
    // comparison takes both zeros as equal.
    const Case cases[] = {
        {0.0f, 0.0f},  {0.5f, 0.5f},  {1.0f, 1.0f},   {0.25f, 0.2f}, {0.75f, 0.8f},
        {0.04f, 0.0f}, {0.96f, 1.0f}, {0.45f, 0.4f},  {0.55f, 0.6f}, {0.3f, 0.3f},
        {0.51f, 0.5f}, {0.49f, 0.5f}, {-0.04f, 0.0f}, {0.05f, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RoundPivot(c.pivot), c.rounded) << "pivot " << c.pivot;
}

TEST(TutorialArrowPlacement, TheArrowStandsAtTheMiddleOfTheChosenEdge) {
    using T = TutorialObject;
    // The sides differ so that a mix-up of width and height shows: half the width is 100, half the
    // height is 40.
    const glm::vec2 size{200.0f, 80.0f};
    struct Case {
        const char* name;
        int place;
        glm::vec2 pivot;
        glm::vec2 at;
        float rotation;
    };
    // The expected point is the middle of the edge measured from the pivot, (edge - pivot) * size
    // on each axis. For the right edge with pivot (0, 0) that is x = (1 - 0) * 200 = 200 and y =
    // (0.5 - 0) * 80 = 40. This holds only for pivots that round to 0, 0.5 or 1: with 0.3 the axis
    // gets no offset at all. The rotation depends on the edge alone, never on the pivot.
    const Case cases[] = {
        {"centre, left", T::eAP_LEFT, {0.5f, 0.5f}, {-100.0f, 0.0f}, 90.0f},
        {"centre, right", T::eAP_RIGHT, {0.5f, 0.5f}, {100.0f, 0.0f}, -90.0f},
        {"centre, top", T::eAP_TOP, {0.5f, 0.5f}, {0.0f, 40.0f}, 0.0f},
        {"centre, bottom", T::eAP_BOTTOM, {0.5f, 0.5f}, {0.0f, -40.0f}, 180.0f},
        {"lower left, left", T::eAP_LEFT, {0.0f, 0.0f}, {0.0f, 40.0f}, 90.0f},
        {"lower left, right", T::eAP_RIGHT, {0.0f, 0.0f}, {200.0f, 40.0f}, -90.0f},
        {"lower left, top", T::eAP_TOP, {0.0f, 0.0f}, {100.0f, 80.0f}, 0.0f},
        {"lower left, bottom", T::eAP_BOTTOM, {0.0f, 0.0f}, {100.0f, 0.0f}, 180.0f},
        {"upper right, left", T::eAP_LEFT, {1.0f, 1.0f}, {-200.0f, -40.0f}, 90.0f},
        {"upper right, right", T::eAP_RIGHT, {1.0f, 1.0f}, {0.0f, -40.0f}, -90.0f},
        {"upper right, top", T::eAP_TOP, {1.0f, 1.0f}, {-100.0f, 0.0f}, 0.0f},
        {"upper right, bottom", T::eAP_BOTTOM, {1.0f, 1.0f}, {-100.0f, -80.0f}, 180.0f},
        {"0.3 gives no offset", T::eAP_LEFT, {0.3f, 0.3f}, {0.0f, 0.0f}, 90.0f},
        {"0.3 on top too", T::eAP_TOP, {0.3f, 0.3f}, {0.0f, 0.0f}, 0.0f},
        {"0.96 counts as 1, 0.04 as 0", T::eAP_LEFT, {0.96f, 0.04f}, {-200.0f, 40.0f}, 90.0f},
        {"0.25 rounds to 0.2, not 0.3", T::eAP_BOTTOM, {0.25f, 0.5f}, {0.0f, -40.0f}, 180.0f},
        {"0.51 counts as the middle", T::eAP_RIGHT, {0.51f, 0.49f}, {100.0f, 0.0f}, -90.0f},
    };
    // All these values are compared with a tolerance of a few float steps, so the placement has to
    // use the rounded pivot: 0.96 taken as it is would give -192 instead of -200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrowPlacement placed = PlaceArrowBeside(c.place, c.pivot, size);
        EXPECT_TRUE(placed.placed);
        EXPECT_FLOAT_EQ(placed.position.x, c.at.x);
        EXPECT_FLOAT_EQ(placed.position.y, c.at.y);
        EXPECT_FLOAT_EQ(placed.rotation, c.rotation);
    }
    // A place that is not one of the four edges is answered through the placed flag, so a caller
    // has to read the flag before it uses the position.
    for (int unknown : {static_cast<int>(T::eAP_NONE), 4, 99})
        EXPECT_FALSE(PlaceArrowBeside(unknown, {0.5f, 0.5f}, size).placed) << unknown;
}

// ---- the overlay in the town ----

bool sameRotation(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative describe the same turn, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.9999 lets through a difference
    // of about 1.6 degrees.
    return std::abs(glm::dot(a, b)) > 0.9999f;
}

// Loads the real town with the tutorial switched on, a scripted finger as input and one extra
// control of known size under the canvas. The overlay is reached through its static instance, so
// the accessors below are valid only after SetUp has asserted that it exists.
class TutorialOverlayTest : public gametest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Input is static and outlives a test, so it is emptied before this engine and this driver
        // are attached.
        engine::Input::reset();
        engine::AttachInput(engine());
        script_ = std::make_shared<engine::ScriptInputDriver>();
        engine::Input::setDriver(script_);
        // Both flags are static too. They are set before the scene loads, so the town already
        // starts up with them, and TearDown puts them back.
        KPlayerData::b_needTutorial = true;
        KPlayerData::b_canTapTutorial = true;
        loadScene("Town");
        runFor(0.1);
        // A fatal failure here ends SetUp and keeps the test body from running, so no test
        // dereferences a missing overlay.
        ASSERT_TRUE(TutorialLogic::instance) << "the town builds its tutorial overlay";
        // A control to point at, as a screen's button would be.
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        control_ = engine::CreateUIObject("TargetButton", canvas->transform());
        rect_ = engine::GetRectTransform(control_);
        rect_->setSizeDelta({200.0f, 80.0f});
        rect_->setAnchoredPosition({300.0f, 100.0f});
        // Drops whatever the town sent while loading, so the request counts in the tests start
        // from zero.
        server().clear();
    }
    // Runs even when the assertion in SetUp failed, so the static flags don't reach the next test.
    void TearDown() override {
        engine::Input::reset();
        KPlayerData::b_needTutorial = false;
        KPlayerData::b_canTapTutorial = true;
        GameFixture::TearDown();
    }

    static TutorialLogic& overlay() { return *TutorialLogic::instance; }
    static engine::GameObject& arrow() { return *overlay().go_arrowRoot; }
    static bool raycasting() { return overlay().graphicRaycaster->enabled(); }
    // Lifts a finger from the middle of the screen now.
    void tapAndRun() {
        const double now = engine::Time::unscaledTimeAsDouble();
        // The tap is queued 0.02 s ahead on the unscaled clock, which puts it inside the 0.2 s
        // that run next. A run shorter than the lead would end before the finger comes down.
        script_->tap({640.0f, 360.0f}, now + 0.02);
        runFor(0.2);
    }

    // Shared with Input, which is handed the same driver; the fixture keeps its own reference to
    // queue taps later.
    std::shared_ptr<engine::ScriptInputDriver> script_;
    // Plain pointers into the scene's canvas, set anew by SetUp for each test and not to be used
    // once the scene is gone.
    engine::GameObject* control_ = nullptr;
    engine::RectTransform* rect_ = nullptr;
};

TEST_F(TutorialOverlayTest, TheStepTableHoldsItsFifteenRowsInOrderAndTheTownFindsThem) {
    // Each row is step, category, id. A category of -1 is also the default of a fresh row, so it
    // marks a step without a category.
    const std::vector<std::vector<int>> expected = {
        {6, 1, 16},  {7, -1, 0},   {13, 2, 28}, {14, -1, 0},  {15, -1, 1},
        {16, -1, 0}, {19, 2, 28},  {20, -1, 0}, {21, -1, 1},  {22, -1, 0},
        {25, -1, 0}, {26, -1, 16}, {27, -1, 0}, {28, -1, 16}, {29, -1, 16},
    };
    // The rows are flattened to vectors so that one comparison covers count, order and values, and
    // a failure prints the whole table.
    std::vector<std::vector<int>> rows;
    for (const DialogStates& row : overlay().l_dstates)
        rows.push_back({row.step, row.category, row.id});
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(DialogStates{}.category, -1);
    EXPECT_EQ(DialogStates{}.id, -1);
    EXPECT_EQ(overlay().getCurrentStep(), 0) << "nothing writes the step counter";

    // The town's lookup goes through the installed seam to the overlay's table.
    struct Lookup {
        int state;
        bool found;
        TownTutorialRow row;
    };
    // Steps 8, 30 and 0 have no row: one falls in a gap of the table, one lies past its end and
    // one before its start.
    const Lookup lookups[] = {
        {13, true, {13, 2, 28}}, {15, true, {15, -1, 1}}, {29, true, {29, -1, 16}},
        {8, false, {}},          {30, false, {}},         {0, false, {}},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.state);
        // Fresh on each pass, so for a missing step the row must still hold its defaults and can't
        // pass with values left by the lookup before.
        TownTutorialRow row;
        bool found = false;
        // The call succeeds for the missing steps as well: its result only tells that the seam was
        // answered, while found tells whether there is a row.
        ASSERT_TRUE(TownSeams::tutorialRow.call(l.state, row, found));
        EXPECT_EQ(found, l.found);
        EXPECT_EQ(row.step, l.row.step);
        EXPECT_EQ(row.category, l.row.category);
        EXPECT_EQ(row.id, l.row.id);
    }
}

TEST_F(TutorialOverlayTest, TheArrowIsParentedToTheControlAtTheChosenEdge) {
    struct Case {
        TutorialObject::eArrowPlace place;
        glm::vec2 pivot;
        glm::vec3 at;
        float rotation;
    };
    // The last two rows mix the axes. Right edge with pivot (0, 1): x = 200, y = (0.5 - 1) * 80 =
    // -40. Top edge with pivot (0.3, 0): x stays 0 because 0.3 gives no offset, while y is still
    // (1 - 0) * 80 = 80.
    const Case cases[] = {
        {TutorialObject::eAP_LEFT, {0.5f, 0.5f}, {-100.0f, 0.0f, 0.0f}, 90.0f},
        {TutorialObject::eAP_BOTTOM, {0.5f, 0.5f}, {0.0f, -40.0f, 0.0f}, 180.0f},
        {TutorialObject::eAP_RIGHT, {0.0f, 1.0f}, {200.0f, -40.0f, 0.0f}, -90.0f},
        {TutorialObject::eAP_TOP, {0.3f, 0.0f}, {0.0f, 80.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.place));
        // The pivot has to be set before SetupStep, which works out the arrow's position from it
        // at that moment.
        rect_->setPivot(c.pivot);
        // Made visible first, otherwise the check for a clear background at the end of the pass
        // would hold without SetupStep doing anything.
        overlay().tutor_panel_image->setAlpha(0.5f);
        TutorialObject step;
        step.currentState = 7;
        step.arrowPlace = c.place;
        step.nameOfButton = "TargetButton";
        step.t_needToPress = rect_;
        overlay().SetupStep(step);
        ASSERT_TRUE(overlay().go_arrowRoot);
        EXPECT_TRUE(arrow().activeSelf());
        EXPECT_EQ(arrow().transform()->parent(), control_->transform());
        // Being a child of the control, the arrow has a local position that counts from the
        // control's pivot, which is why it can be compared with the values of the placement table.
        const glm::vec3 local = arrow().transform()->localPosition();
        EXPECT_NEAR(local.x, c.at.x, 1e-3f);
        EXPECT_NEAR(local.y, c.at.y, 1e-3f);
        EXPECT_TRUE(sameRotation(arrow().transform()->rotation(),
                                 engine::Quaternion::Euler(0.0f, 0.0f, c.rotation)));
        EXPECT_FLOAT_EQ(overlay().tutor_panel_image->color.a, 0.0f) << "the background clears";
    }
    // The pressed control frees the arrow: back under the overlay, hidden.
    ASSERT_TRUE(TutorialLogicSeam::freeArrow.call());
    EXPECT_EQ(arrow().transform()->parent(), overlay().transform());
    EXPECT_FALSE(arrow().activeSelf());
}

TEST_F(TutorialOverlayTest, StepsTwentyEightAndTwentyNinePutTheArrowAtTheirFixedPoints) {
    struct Case {
        int step;
        glm::vec3 at;
    };
    // Each pass starts from an arrow that hangs on the control, so that moving back under the
    // overlay is part of what is checked.
    for (const Case& c : {Case{28, {-420.0f, 0.0f, 0.0f}}, Case{29, {0.0f, 160.0f, 0.0f}}}) {
        SCOPED_TRACE(c.step);
        // First parented to the control by an ordinary step, to see it taken back.
        TutorialObject pointing;
        pointing.arrowPlace = TutorialObject::eAP_LEFT;
        pointing.t_needToPress = rect_;
        overlay().SetupStep(pointing);
        ASSERT_EQ(arrow().transform()->parent(), control_->transform());
        // The left edge has turned the arrow by 90 degrees. Had the next step looked at its own
        // bottom edge, the arrow would stand at 180, and a dot product of about 0.71 would fail
        // the comparison below.
        const glm::quat turned = arrow().transform()->localRotation();

        TutorialObject step;
        step.currentState = c.step;
        step.arrowPlace = TutorialObject::eAP_BOTTOM;  // not looked at
        step.t_needToPress = rect_;
        // The row is handed in as the third argument, with no building as the second; both steps
        // have a row in the table, each with category -1.
        overlay().SetupStep(step, nullptr, overlay().FindRow(c.step));
        EXPECT_TRUE(arrow().activeSelf());
        EXPECT_EQ(arrow().transform()->parent(), overlay().transform());
        const glm::vec3 local = arrow().transform()->localPosition();
        EXPECT_NEAR(local.x, c.at.x, 1e-3f);
        EXPECT_NEAR(local.y, c.at.y, 1e-3f);
        EXPECT_TRUE(sameRotation(arrow().transform()->localRotation(), turned))
            << "the rotation is left as it was";
    }
}

TEST_F(TutorialOverlayTest, AStepWithoutArrowShowsNoneAndABuildingStepPointsAtTheBuilding) {
    TutorialObject pointing;
    pointing.arrowPlace = TutorialObject::eAP_TOP;
    pointing.t_needToPress = rect_;
    // Brings the arrow up first, so that the step without one has something to hide.
    overlay().SetupStep(pointing);
    ASSERT_TRUE(arrow().activeSelf());

    TutorialObject none;
    none.arrowPlace = TutorialObject::eAP_NONE;
    overlay().SetupStep(none);
    EXPECT_FALSE(arrow().activeSelf()) << "no arrow and no row: no arrow";

    // An arrow with no control to point at is not left standing where the last step had it.
    TutorialObject lost;
    lost.arrowPlace = TutorialObject::eAP_LEFT;
    // The step before hid the arrow, so it is put back on the control before the step that has
    // lost its target.
    overlay().SetupStep(pointing);
    overlay().SetupStep(lost);
    EXPECT_FALSE(arrow().activeSelf());
    EXPECT_EQ(arrow().transform()->parent(), overlay().transform());

    // Over a building: at the main camera's screen point of the building, upright.
    engine::GameObject* building = engine::GameObject::Create("SomeBuilding");
    building->transform()->setPosition({3.0f, 0.0f, 4.0f});
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    TutorialObject over;
    // Beside a control the bottom edge would turn the arrow by 180 degrees; over a building the
    // place only has to be something other than none, and the arrow stays unturned.
    over.arrowPlace = TutorialObject::eAP_BOTTOM;
    overlay().SetupStep(over, building->transform());
    EXPECT_TRUE(arrow().activeSelf());
    EXPECT_EQ(arrow().transform()->parent(), overlay().transform());
    // The arrow's world position is compared directly with screen pixels, so the overlay's canvas
    // has to use the same units as the camera's screen point.
    const glm::vec3 screen = camera->WorldToScreenPoint(building->transform()->position());
    EXPECT_NEAR(arrow().transform()->position().x, screen.x, 1e-2f);
    EXPECT_NEAR(arrow().transform()->position().y, screen.y, 1e-2f);
    // The first value is w, so this is the identity rotation.
    EXPECT_TRUE(sameRotation(arrow().transform()->rotation(), glm::quat(1, 0, 0, 0)));
}

TEST_F(TutorialOverlayTest, TheProfessorSpeaksAndTheOverlayCatchesTouchesOnlyThen) {
    struct Case {
        TutorialObject::eProfessors professor;
        bool man, woman, raycast;
        float alpha;
    };
    // A speaking professor brings three things together: the ray caster goes on, the background
    // gets an alpha of 0.5 and b_canTapTutorial goes off. Without a professor all three are the
    // other way round.
    const Case cases[] = {
        {TutorialObject::eP_Female, false, true, true, 0.5f},
        {TutorialObject::eP_Male, true, false, true, 0.5f},
        {TutorialObject::eP_NONE, false, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.professor));
        // The cases share one overlay, so the background of the last pass is taken away first and
        // the alpha checked below comes from this step alone.
        overlay().removeBackground();
        TutorialObject step;
        step.professor = c.professor;
        step.s_helpText = "Build a gold mine";
        overlay().SetupStep(step);
        EXPECT_EQ(overlay().img_man->gameObject()->activeSelf(), c.man);
        EXPECT_EQ(overlay().img_woman->gameObject()->activeSelf(), c.woman);
        EXPECT_EQ(raycasting(), c.raycast);
        // The flag is always the opposite of the ray caster here; code that changes one has to
        // change the other.
        EXPECT_EQ(KPlayerData::b_canTapTutorial.load(), !c.raycast);
        EXPECT_FLOAT_EQ(overlay().tutor_panel_image->color.a, c.alpha);
        if (c.man) {
            EXPECT_EQ(overlay().txt_bulb_man->text(), "Build a gold mine");
        }
        if (c.woman) {
            EXPECT_EQ(overlay().txt_bulb_woman->text(), "Build a gold mine");
        }
    }
}

TEST_F(TutorialOverlayTest, ATapAsksForTheNextStepOnlyWhenTheStepNamesNoControl) {
    struct Case {
        const char* name;
        std::string button;
        bool dragon;
        std::size_t requests;
    };
    // The tap advances only if the button name has no characters at all. A single space counts as
    // a name, though no control is found by it, and the dragon chooser blocks the tap even with an
    // empty name.
    const Case cases[] = {
        {"an empty button name", "", false, 1},
        {"a blank button name", " ", false, 0},
        {"a named control", "TargetButton", false, 0},
        {"the dragon chooser", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clear();
        TutorialObject step;
        // Step 10 has no row in the step table, so the outcome rests on the button name and the
        // chooser flag alone.
        step.currentState = 10;
        step.professor = TutorialObject::eP_Male;
        step.nameOfButton = c.button;
        step.b_canShowDragonSelector = c.dragon;
        overlay().SetupStep(step);
        runFor(0.1);
        // Time passing must not advance the step, so this is checked before the finger comes down.
        EXPECT_EQ(server().count("getTutorialObjectRequest"), 0u) << "not without a tap";
        tapAndRun();
        // Fatal on a mismatch, because the lines below index the first request.
        ASSERT_EQ(server().count("getTutorialObjectRequest"), c.requests);
        if (c.requests) {
            EXPECT_TRUE(server().requests("getTutorialObjectRequest")[0].integer("saveState"));
        }
    }
}

TEST_F(TutorialOverlayTest, TheNicknameStepHidesTheOverlayAndTheNextStepShowsItAgain) {
    // Stands at the seam that opens the nickname picker and counts the calls, so the test needs no
    // real picker.
    HookRecorder<> picker(TutorialSeams::namePickShow);
    TutorialObject name;
    name.currentState = 23;
    name.professor = TutorialObject::eP_Male;
    name.b_showNameSelector = true;
    overlay().SetupStep(name);
    EXPECT_FALSE(overlay().gameObject()->activeSelf());
    EXPECT_EQ(picker.count(), 1u);
    tapAndRun();
    EXPECT_EQ(server().count("getTutorialObjectRequest"), 0u) << "a hidden overlay takes no tap";

    TutorialObject next;
    next.currentState = 24;
    next.professor = TutorialObject::eP_Female;
    // SetupStep is called on an overlay that is inactive, so it has to switch the object on itself
    // and can't wait for an update. The picker's count stays at 1, as this step doesn't ask for
    // it.
    overlay().SetupStep(next);
    EXPECT_TRUE(overlay().gameObject()->activeSelf());
    EXPECT_EQ(picker.count(), 1u);
}

TEST_F(TutorialOverlayTest, TheDragonChooserAppliesTheChosenDragonAndAsksForTheNextStep) {
    auto lairTemplate = engine::Resources::LoadTemplate("Prefabs/Character/DragonBase");
    ASSERT_TRUE(lairTemplate);
    engine::GameObject* lair = engine::Object::Instantiate(lairTemplate);
    // The chooser goes by this name to find the building, so the copy has to carry it exactly.
    ASSERT_EQ(lair->name(), HeroSelector::kDragonBuildingName);
    Building* building = lair->GetComponent<Building>();
    ASSERT_NE(building, nullptr);
    building->goCenter = engine::GameObject::Create("OldModel", lair->transform());
    // A second reference to the old model, needed because goCenter is overwritten with the new
    // one. It turns empty when the object is destroyed, which is what the test reads later.
    engine::Ref<engine::GameObject> oldModel = building->goCenter;

    TutorialObject step;
    step.currentState = 3;
    step.professor = TutorialObject::eP_Female;
    step.b_canShowDragonSelector = true;
    overlay().SetupStep(step);
    runFor(0.05);
    ASSERT_TRUE(overlay().go_HeroSelector->activeSelf());
    EXPECT_TRUE(raycasting()) << "the chooser catches touches";
    EXPECT_FALSE(KPlayerData::b_canTapTutorial.load());

    int raised = 0;
    engine::Connection counted = HeroSelector::KEventHeroSelected.subscribe([&] { ++raised; });
    // Invokes the click directly, so neither the input driver nor the ray caster takes part in the
    // choice.
    overlay()
        .go_HeroSelector->transform()
        ->Find("Female")
        ->gameObject()
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    // The choice is sent half a second after the press: nothing may be out at 0.3 s, and the
    // further 0.4 s bring the total to 0.7 s, past the delay.
    runFor(0.3);
    EXPECT_EQ(server().count("setGenderRequest"), 0u) << "half a second after the press";
    runFor(0.4);
    ASSERT_EQ(server().count("setGenderRequest"), 1u);
    // The female dragon is number 1, both in the request and in currentDragon.
    EXPECT_EQ(server().requests("setGenderRequest")[0].integer("gender"), 1);
    EXPECT_EQ(KPlayerData::currentDragon.load(), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(oldModel) << "the old model is gone";
    ASSERT_TRUE(building->goCenter);
    EXPECT_EQ(building->goCenter->transform()->parent(), lair->transform());
    EXPECT_NEAR(building->goCenter->transform()->localScale().x, 1.2f, 1e-5f);
    EXPECT_TRUE(sameRotation(building->goCenter->transform()->localRotation(),
                             engine::Quaternion::Euler(0.0f, 180.0f, 0.0f)));
    EXPECT_NE(building->goCenter->GetComponent<Dragon>(), nullptr);
    // The overlay's answer to the choice: the next step, and touches caught again.
    ASSERT_EQ(server().count("getTutorialObjectRequest"), 1u);
    EXPECT_TRUE(server().requests("getTutorialObjectRequest")[0].integer("saveState"));
    EXPECT_TRUE(raycasting());
}

TEST_F(TutorialOverlayTest, AChoiceWithoutTheDragonBuildingOnlyLogs) {
    int raised = 0;
    engine::Connection counted = HeroSelector::KEventHeroSelected.subscribe([&] { ++raised; });
    engine::LogCapture log(engine::LogLevel::Error);
    TutorialObject step;
    step.b_canShowDragonSelector = true;
    overlay().SetupStep(step);
    runFor(0.05);
    // No building with the dragon's name was created in this test, so the choice has nothing to
    // apply itself to.
    overlay().go_HeroSelector->GetComponent<HeroSelector>()->OnHeroSelected(0);
    // Twice the half second delay of a normal choice, so the zero counts below can't come from
    // looking too early.
    runFor(1.0);
    EXPECT_TRUE(log.contains("ERROR!!!"));
    EXPECT_EQ(server().count("setGenderRequest"), 0u);
    EXPECT_EQ(server().count("getTutorialObjectRequest"), 0u);
    EXPECT_EQ(raised, 0);
}

TEST_F(TutorialOverlayTest, TheTownsTutorialStepReachesTheOverlay) {
    // The town's dispatch (a step raised as the server's answer) goes through the installed
    // seams to the overlay: the HUD button named by the step gets the arrow.
    engine::GameObject* shop = engine::GameObject::Find("ButtonShop");
    ASSERT_NE(shop, nullptr);
    auto step = std::make_shared<TutorialObject>();
    step->currentState = 4;
    step->professor = TutorialObject::eP_NONE;
    step->arrowPlace = TutorialObject::eAP_TOP;
    step->nameOfButton = "ButtonShop";
    step->s_helpText = "Open the shop";
    // The town shows steps once it plays: hand it an empty base.
    runFor(1.0);
    ASSERT_TRUE(
        gametest::RaiseKCommEvent(KComm::KEventUserDataArrived, std::make_shared<const User>()));
    runFor(0.5);
    ASSERT_TRUE(SceneTown::instance->b_canUpdateGame);
    ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventTutorialObject,
                                          std::shared_ptr<const TutorialObject>(step)));
    runFor(0.1);
    EXPECT_EQ(overlay().currentTutObj.currentState, 4);
    // The step was sent with a name only; the town has looked the control up and filled in
    // t_needToPress on the way to the overlay.
    EXPECT_EQ(overlay().currentTutObj.t_needToPress.get(), engine::GetRectTransform(shop));
    EXPECT_TRUE(arrow().activeSelf());
    EXPECT_EQ(arrow().transform()->parent(), shop->transform());
}

}  // namespace
