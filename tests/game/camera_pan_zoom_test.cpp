// The camera rig's movement: panning keeps the picked ground point under the finger and stops
// at the limits, pinch and wheel zoom for both projections keep the point under the fingers,
// the pinch gives panning back as the scene had it, and the glide after a released drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "tests/game/camera_rig_support.h"

namespace {

using camtest::ExpectNear;
using camtest::Gesture;
using camtest::kMiddle;

class CameraPanZoom : public camtest::CameraRigTest {};

// The ground point is measured before the drag with the root at the origin, then looked up again
// under the finger's end position. Equality means the root moved by exactly the ground distance
// the finger covered.
TEST_F(CameraPanZoom, APanKeepsThePickedGroundPointUnderTheFinger) {
    rig().InertiaUse = false;
    // Limits this wide keep clamping out of the result, which would otherwise pull the point away
    // from the finger.
    rig().XMin = rig().ZMin = -1000.0f;
    rig().XMax = rig().ZMax = 1000.0f;
    struct Case {
        glm::vec2 from, to;
    };
    for (const Case c : {Case{kMiddle, {900.0f, 250.0f}}, Case{{300.0f, 500.0f}, {700.0f, 100.0f}},
                         Case{{1000.0f, 600.0f}, {990.0f, 300.0f}}}) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y);
        rig().SetCameraPosition({0.0f, 0.0f, 0.0f});
        resetScript();
        const glm::vec3 picked = groundUnder(c.from);
        const double t = at(0.05);
        script().drag(c.from, c.to, t, 0.4);
        // Holding at the end position for 0.2 s gives the rig frames that see the finger there
        // before it lifts.
        script().longPress(c.to, t + 0.4, 0.2);
        playScript();
        EXPECT_GT(glm::length(rootPosition()), 1.0f) << "the camera moved";
        ExpectNear(groundUnder(c.to), picked, 1e-3f, "the picked point is under the finger");
    }
}

// Each case computes the unclamped movement from the ground points under both finger positions,
// clamps it per axis and expects the root to end there. The other axis must move as if there were
// no limit.
TEST_F(CameraPanZoom, PanningIntoALimitStopsAtItOnThatAxisOnly) {
    rig().InertiaUse = false;
    struct Case {
        const char* name;
        bool border;
        float xMin, xMax, zMin, zMax;
        glm::vec2 from, to;
    };
    const std::vector<Case> cases = {
        {"x limit", true, -2.0f, 2.0f, -30.0f, 30.0f, {300.0f, 300.0f}, {1000.0f, 400.0f}},
        {"x limit the other way",
         true,
         -2.0f,
         2.0f,
         -30.0f,
         30.0f,
         {1000.0f, 300.0f},
         {300.0f, 400.0f}},
        {"z limit", true, -30.0f, 30.0f, -1.0f, 1.5f, {600.0f, 100.0f}, {700.0f, 650.0f}},
        {"inside the limits",
         true,
         -30.0f,
         30.0f,
         -30.0f,
         30.0f,
         {300.0f, 300.0f},
         {1000.0f, 400.0f}},
        {"limits off", false, -2.0f, 2.0f, -1.0f, 1.0f, {300.0f, 100.0f}, {1000.0f, 650.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root goes back to the origin under wide limits first, so the previous case's limits
        // play no part. The case's own limits follow.
        rig().BorderUse = true;
        rig().XMin = rig().ZMin = -30.0f;
        rig().XMax = rig().ZMax = 30.0f;
        rig().SetCameraPosition({0.0f, 0.0f, 0.0f});
        rig().BorderUse = c.border;
        rig().XMin = c.xMin;
        rig().XMax = c.xMax;
        rig().ZMin = c.zMin;
        rig().ZMax = c.zMax;
        // Unclamped, the root moves against the finger's ground movement.
        const glm::vec3 free = groundUnder(c.from) - groundUnder(c.to);
        glm::vec3 expected = free;
        if (c.border) {
            // With x limits of -2 and 2, a free movement of (-9, 0, 4) would be expected as (-2,
            // 0, 4).
            expected.x = std::clamp(free.x, c.xMin, c.xMax);
            expected.z = std::clamp(free.z, c.zMin, c.zMax);
        }
        resetScript();
        const double t = at(0.05);
        script().drag(c.from, c.to, t, 0.4);
        script().longPress(c.to, t + 0.4, 0.1);
        playScript();
        ExpectNear(rootPosition(), expected, 1e-3f, "root");
    }
}

// One zoom from startZoom to expected. A smaller value is nearer in both projections.
struct ZoomCase {
    const char* name;
    bool orthographic;
    float startZoom;  // orthographic size, or the camera's distance behind the root
    bool wheel;       // the wheel instead of a pinch
    float from, to;   // finger distances in pixels; for the wheel, from is the scroll
    float expected;
};

// A pinch changes the zoom by pixels times zoomSpeed times 0.05: 100 px give 2.5 at speed 0.5 and
// 10 at speed 2. The wheel changes it by scroll times 0.1 times zoomSpeed, so 5 gives 0.25 or 1.
// Spreading and positive scroll zoom in. Results beyond a limit stop at it: 4 - 2.5 = 1.5 becomes
// 3, and 29 + 5 = 34 becomes 30.
TEST_F(CameraPanZoom, PinchAndWheelZoomBothProjectionsAndKeepThePointUnderTheFingers) {
    const std::vector<ZoomCase> cases = {
        {"orthographic spread 100 px", true, 10.0f, false, 200.0f, 300.0f, 7.5f},
        {"orthographic close 100 px", true, 10.0f, false, 300.0f, 200.0f, 12.5f},
        {"orthographic at the near limit", true, 4.0f, false, 200.0f, 300.0f, 3.0f},
        {"orthographic at the far limit", true, 29.0f, false, 400.0f, 200.0f, 30.0f},
        {"perspective spread 100 px", false, 30.0f, false, 200.0f, 300.0f, 20.0f},
        {"perspective close 100 px", false, 30.0f, false, 300.0f, 200.0f, 40.0f},
        {"perspective at the near limit", false, 25.0f, false, 200.0f, 300.0f, 20.0f},
        {"orthographic wheel", true, 10.0f, true, 5.0f, 0.0f, 9.75f},
        {"perspective wheel", false, 30.0f, true, 5.0f, 0.0f, 29.0f},
        {"perspective wheel back", false, 30.0f, true, -10.0f, 0.0f, 32.0f},
    };
    // Away from the screen's middle, a zoom alone would shift the ground point under the fingers,
    // so the test needs the root to move along with it.
    const glm::vec2 centre{820.0f, 430.0f};
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        camtest::RigOptions options;
        options.orthographic = c.orthographic;
        options.orthographicSize = c.startZoom;
        // The perspective zoom is the camera's distance behind the root, hence the negative z. The
        // orthographic cases take their zoom from orthographicSize instead.
        options.cameraOffset = {0.0f, c.startZoom, -c.startZoom};
        // This replaces the rig, the listener and the script, so they are fetched again through
        // their accessors afterwards.
        buildRig(options);
        ASSERT_FLOAT_EQ(rig().zoomCurrent, c.startZoom);
        EXPECT_FLOAT_EQ(rig().zoomSpeed, c.orthographic ? 0.5f : 2.0f);
        const glm::vec3 picked = groundUnder(centre);
        const double t = at(0.05);
        if (c.wheel) {
            script().wheel(c.from, t, centre);
        } else {
            script().pinch(centre, c.from, c.to, t, 0.5);
            // Equal distances hold the fingers still for 0.2 s, so the final spacing is seen
            // before they lift and adds no zoom of its own.
            script().pinch(centre, c.to, c.to, t + 0.5, 0.2);
        }
        playScript();
        EXPECT_NEAR(rig().zoomCurrent, c.expected, 1e-4f);
        // The zoom ends up in a different place for each projection: the camera's size, or its
        // local z with the sign turned.
        if (c.orthographic)
            EXPECT_NEAR(rig().camMain->orthographicSize, c.expected, 1e-4f);
        else
            EXPECT_NEAR(rig().trCamera->localPosition().z, -c.expected, 1e-4f);
        ExpectNear(groundUnder(centre), picked, 2e-3f, "the point between the fingers");
        EXPECT_FALSE(rig().InPinch);
        EXPECT_FALSE(rig().InZoom);
        if (c.wheel) {
            ASSERT_EQ(listener().count(Gesture::Wheel), 1);
            // The listener gets a tenth of the scripted scroll, so 5 arrives as 0.5.
            EXPECT_FLOAT_EQ(listener().first(Gesture::Wheel)->wheel, c.from * 0.1f);
        } else {
            EXPECT_EQ(listener().count(Gesture::Touch), 0) << "a pinch is no tap";
            // The pinch lasts 0.7 s, about 42 frames. count does not collapse the repeats as
            // sequence does.
            EXPECT_GE(listener().count(Gesture::DragEnd), 30) << "a drag end every frame";
        }
    }
}

// Runs with panning on and off beforehand, because a pinch that simply switched panning on at its
// end would pass the first case alone.
TEST_F(CameraPanZoom, AfterAPinchPanningIsAsTheSceneHadIt) {
    for (const bool panning : {true, false}) {
        SCOPED_TRACE(panning);
        resetScript();
        rig().camPanningUse = panning;
        const double t = at(0.05);
        script().pinch(kMiddle, 200.0f, 320.0f, t, 0.4);
        // The pinch runs from 0.05 to 0.45, so this stops in the middle of it.
        runFor(0.2);
        EXPECT_TRUE(rig().InPinch);
        EXPECT_FALSE(rig().camPanningUse) << "no panning during a pinch";
        playScript();
        EXPECT_EQ(rig().camPanningUse, panning);
        EXPECT_EQ(rig().pinchType, PinchType::None);
    }
}

// A value written during the pinch is remembered but not shown: camPanningUse reads false until
// the fingers lift, then gives the last value written.
TEST_F(CameraPanZoom, APinchEndsWithPanningAsTheSceneLastSetItEvenDuringThePinch) {
    // A scene may switch panning while the fingers are down (a listener call in a two-finger
    // frame): the pinch's end must not overrule that switch.
    struct Case {
        const char* what;
        bool before;
        bool during;
    };
    for (const Case c : {Case{"switched off during the pinch", true, false},
                         Case{"switched on during the pinch", false, true},
                         Case{"kept off", false, false}, Case{"kept on", true, true}}) {
        SCOPED_TRACE(c.what);
        resetScript();
        rig().camPanningUse = c.before;
        script().pinch(kMiddle, 200.0f, 320.0f, at(0.05), 0.5);
        // The fingers are down from 0.05 to 0.55, so the switch below falls inside the pinch.
        runFor(0.25);
        ASSERT_TRUE(rig().InPinch);
        rig().camPanningUse = c.during;
        EXPECT_FALSE(rig().camPanningUse) << "the pinch still holds panning off";
        playScript();
        EXPECT_FALSE(rig().InPinch);
        EXPECT_EQ(static_cast<bool>(rig().camPanningUse), c.during);
    }
}

// Finger 0 is down from 0.05 to 1.25 and finger 1 from 0.15 to 0.75, while the long press is due
// at about 0.55. The stops at 0.3, 0.7 and 0.9 lie before the press, between the press and the
// second finger's lift, and after that lift.
TEST_F(CameraPanZoom, ALongPressThatSwitchesPanningOffDuringAPinchKeepsItOffAfterThePinch) {
    // Finger 0 held still gives its long press while the second finger is down; the scene's
    // switch made then outlives the pinch, so the held finger's later drag does not pan.
    listener().holdPanningOnLongPress = true;
    const double t = at(0.05);
    script().longPress(kMiddle, t, 1.2);  // finger 0
    // The last argument makes this finger 1, which joins while finger 0 stays down.
    script().longPress(kMiddle + glm::vec2(200.0f, 0.0f), t + 0.1, 0.6, 1);
    runFor(0.3);
    ASSERT_TRUE(rig().InPinch);
    ASSERT_EQ(listener().count(Gesture::LongPress), 0);
    runFor(0.4);
    ASSERT_EQ(listener().count(Gesture::LongPress), 1) << "the long press came during the pinch";
    runFor(0.2);
    ASSERT_FALSE(rig().InPinch) << "the second finger lifted";
    EXPECT_FALSE(rig().camPanningUse) << "the pinch's end keeps the scene's switch";
    playScript();
    EXPECT_TRUE(rig().camPanningUse) << "the touch's end gave it back";
}

// Here the long press comes before the pinch. Finger 0 holds from 0.05 to 1.45 and then drags
// until 1.85, and finger 1 is down from 0.75 to 1.05. The stops at 0.65, 0.95, 1.25 and 1.70 fall
// after the press, in the pinch, after the pinch and in the late drag.
TEST_F(CameraPanZoom, APinchDuringALongPressLeavesPanningOffUntilTheTouchEnds) {
    // The battle's way: a long press switches panning and glide off, touch up on again.
    listener().holdPanningOnLongPress = true;
    const glm::vec2 held = kMiddle;
    const double t = at(0.05);
    script().longPress(held, t, 1.4);  // finger 0
    script().drag(held + glm::vec2(150.0f, 0.0f), held + glm::vec2(260.0f, 0.0f), t + 0.7, 0.3, 1);
    script().drag(held, held + glm::vec2(200.0f, 120.0f), t + 1.4, 0.4);  // finger 0 moves on
    runFor(0.65);
    ASSERT_EQ(listener().count(Gesture::LongPress), 1);
    ASSERT_FALSE(rig().camPanningUse);
    runFor(0.3);
    EXPECT_TRUE(rig().InPinch) << "the second finger";
    runFor(0.3);
    EXPECT_FALSE(rig().InPinch) << "the second finger lifted";
    EXPECT_FALSE(rig().camPanningUse) << "the pinch's end keeps the scene's switch";
    // Taken after the pinch, since zooming may move the root too, so the comparison covers the
    // held finger's drag alone.
    const glm::vec3 before = rootPosition();
    runFor(0.45);
    EXPECT_EQ(rootPosition(), before) << "the held finger's drag does not pan";
    playScript();
    EXPECT_TRUE(rig().camPanningUse) << "the touch's end gave it back";
}

// The modal state is read through a reference to the local flag, so assigning modal changes what
// the rig is told from then on. An open panel freezes the glide without ending it.
TEST_F(CameraPanZoom, AReleasedDragGlidesOnPausesUnderAModalAndStops) {
    bool modal = false;
    camtest::ModalSeamGuard seam(modal);
    script().drag(kMiddle, kMiddle + glm::vec2(300.0f, 0.0f), at(0.05), 0.15);
    runFor(0.05);
    modal = true;  // opens during the drag: gestures still arrive
    // The short settle time stops soon after the release, while the glide is still active and can
    // be seen to pause.
    playScript(0.02);
    ASSERT_EQ(listener().count(Gesture::DragEnd), 1);
    ASSERT_TRUE(rig().InertiaActive);
    const glm::vec3 released = rootPosition();
    runFor(0.5);
    EXPECT_EQ(rootPosition(), released) << "paused while the panel is open";
    EXPECT_TRUE(rig().InertiaActive);

    modal = false;
    runFor(0.1);
    const glm::vec3 moving = rootPosition();
    EXPECT_GT(glm::length(moving - released), 0.05f) << "glides on once it closed";
    // Keeps going the way the drag pushed it.
    EXPECT_GT(glm::dot(moving - released, released), 0.0f);
    runFor(3.0);
    EXPECT_FALSE(rig().InertiaActive) << "the glide runs out";
    const glm::vec3 stopped = rootPosition();
    runFor(0.5);
    EXPECT_EQ(rootPosition(), stopped);

    // Without glide a released drag stays where it was let go.
    rig().InertiaUse = false;
    // The flag is false again by now, so only InertiaUse can keep the root still after this
    // release.
    resetScript();
    script().drag(kMiddle, kMiddle + glm::vec2(-300.0f, 0.0f), at(0.05), 0.15);
    playScript(0.02);
    const glm::vec3 letGo = rootPosition();
    runFor(0.5);
    EXPECT_EQ(rootPosition(), letGo);
    EXPECT_FALSE(rig().InertiaActive);
}

// Under an even mapping the finger's ground speed is constant, which lets the smoothed speed be
// compared with a single frame's step.
TEST_F(CameraPanZoom, TheGlideTakesTheFingersGroundSpeedPerFrame) {
    // An orthographic camera maps pixels to the ground evenly: 10 pixels a frame are one
    // fixed ground step a frame.
    camtest::RigOptions options;
    options.orthographic = true;
    buildRig(options);
    const glm::vec2 from{400.0f, 300.0f};
    const glm::vec2 step{10.0f, 4.0f};
    const glm::vec3 perFrame = groundUnder(from + step) - groundUnder(from);
    // 30 steps of (10, 4) pixels in 0.5 s are 30 frames, one step in each.
    script().drag(from, from + step * 30.0f, at(0.0), 0.5);
    // Stepping until the DragEnd is heard stops in the frame of the release, where playScript
    // would run on into the glide. The guard ends the loop if no DragEnd comes.
    for (int guard = 0; guard < 200 && listener().count(Gesture::DragEnd) == 0; ++guard)
        engine().step();
    ASSERT_EQ(listener().count(Gesture::DragEnd), 1);
    ASSERT_TRUE(rig().InertiaActive);
    ExpectNear(rig().InertiaSpeed, perFrame, 1e-3f, "the smoothed speed at the release");

    // Each glide step moves the root back by the speed, which then fades with the glide's age.
    const glm::vec3 before = rootPosition();
    const glm::vec3 speed = rig().InertiaSpeed;
    // Speed and age are read before the step because the step changes both. An age of 0.1 would
    // leave nine tenths of the speed.
    const float age = rig().InertiaAge;
    engine().step();
    ExpectNear(rootPosition(), before - speed, 1e-5f, "one glide step");
    ExpectNear(rig().InertiaSpeed, speed * (1.0f - age), 1e-5f, "the speed fades");
}

// Position limits apply to x and z and leave y alone: (-31, 2, 31) becomes (-30, 2, 30). With
// BorderUse off the position is taken as given.
TEST_F(CameraPanZoom, TheRigsOwnCallsClampPositionAndZoom) {
    struct Case {
        glm::vec3 position;
        bool border;
        glm::vec3 expected;
    };
    for (const Case c : {Case{{10.0f, 0.0f, -40.0f}, true, {10.0f, 0.0f, -30.0f}},
                         Case{{-31.0f, 2.0f, 31.0f}, true, {-30.0f, 2.0f, 30.0f}},
                         Case{{-31.0f, 0.0f, 31.0f}, false, {-31.0f, 0.0f, 31.0f}}}) {
        rig().BorderUse = c.border;
        rig().SetCameraPosition(c.position);
        ExpectNear(rootPosition(), c.expected, 0.0f, "SetCameraPosition");
    }
    // Perspective: limits 20 to 100, the camera sits at local z -zoom.
    struct ZoomCase {
        float value;
        bool ratio;
        float expected;
    };
    // A ratio runs from the near limit to the far one: 0.5 gives 20 + 0.5 * 80 = 60, and 1 gives
    // 100. Plain values outside the limits are clamped to them.
    for (const ZoomCase c : {ZoomCase{70.0f, false, 70.0f}, ZoomCase{5.0f, false, 20.0f},
                             ZoomCase{500.0f, false, 100.0f}, ZoomCase{0.5f, true, 60.0f},
                             ZoomCase{1.0f, true, 100.0f}}) {
        if (c.ratio)
            rig().SetCameraZoomRatio(c.value);
        else
            rig().SetCameraZoom(c.value);
        EXPECT_FLOAT_EQ(rig().zoomCurrent, c.expected);
        EXPECT_FLOAT_EQ(rig().trCamera->localPosition().z, -c.expected);
        EXPECT_FLOAT_EQ(rig().trCamera->localPosition().y, 30.0f) << "height kept";
    }
}

}  // namespace
