// The camera rig's touch gestures from scripted input: what a touch becomes (tap, drag, long
// press), in which order the listener hears it, and when nothing is heard at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/player/kplayer_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/game/camera_rig_support.h"

namespace {

using camtest::Gesture;
using camtest::kMiddle;
using G = Gesture;

// The bounds in the long-press test assume that the fixture steps the engine at this frame length.
constexpr double kGestureFrame = 1.0 / 60.0;

// Writes each name followed by a space, so an empty list gives an empty string, and a failed
// comparison prints readable gesture names instead of enum values.
std::string Describe(const std::vector<Gesture>& gestures) {
    std::string out;
    for (Gesture g : gestures)
        out += camtest::Name(g) + " ";
    return out;
}

class CameraGestures : public camtest::CameraRigTest {};

// One scripted touch and what the listener should hear. The start passed to play is on the
// absolute unscaled clock, and expected is compared with the collapsed sequence, where a run of
// Drag calls counts as one.
struct GestureCase {
    const char* name;
    std::function<void(engine::ScriptInputDriver&, double start)> play;
    std::vector<Gesture> expected;
};

TEST_F(CameraGestures, EachTouchBecomesTheGesturesItShould) {
    const glm::vec2 a = kMiddle;
    const std::vector<GestureCase> cases = {
        {"a short touch is a tap",
         [&](auto& s, double t) { s.tap(a, t, 0.05); },
         {G::TouchDown, G::TouchUp, G::Touch}},
        {"moving 4 pixels stays a tap",
         [&](auto& s, double t) { s.drag(a, a + glm::vec2(4.0f, 0.0f), t, 0.3); },
         {G::TouchDown, G::TouchUp, G::Touch}},
        {"moving 12 pixels is a drag",
         [&](auto& s, double t) { s.drag(a, a + glm::vec2(0.0f, 12.0f), t, 0.3); },
         {G::TouchDown, G::DragStart, G::Drag, G::TouchUp, G::DragEnd}},
        {"held 0.6 s gives the long press, then the tap at the release",
         [&](auto& s, double t) { s.longPress(a, t, 0.6); },
         {G::TouchDown, G::LongPress, G::TouchUp, G::Touch}},
        {"held 0.4 s is only a tap",
         [&](auto& s, double t) { s.longPress(a, t, 0.4); },
         {G::TouchDown, G::TouchUp, G::Touch}},
        {"a long-pressed touch can still become a drag",
         [&](auto& s, double t) {
             // The drag starts at the same place and moment as the hold ends, so the finger never
             // lifts between them. That is why the expected list has a single TouchDown.
             s.longPress(a, t, 0.6);
             s.drag(a, a + glm::vec2(60.0f, 0.0f), t + 0.6, 0.3);
         },
         {G::TouchDown, G::LongPress, G::DragStart, G::Drag, G::TouchUp, G::DragEnd}},
        {"a drag back to its start is still a drag at the release",
         [&](auto& s, double t) {
             // At the release the finger is back where it went down. The touch still ends in
             // DragEnd instead of Touch, and the last 0.8 s of stillness adds no LongPress.
             const glm::vec2 b = a + glm::vec2(80.0f, 40.0f);
             s.drag(a, b, t, 0.3);
             s.drag(b, a, t + 0.3, 0.3);
             s.longPress(a, t + 0.6, 0.8);
         },
         {G::TouchDown, G::DragStart, G::Drag, G::TouchUp, G::DragEnd}},
        {"two taps are two touches",
         [&](auto& s, double t) {
             // The first tap ends at t + 0.05 and the second starts at t + 0.3, which leaves a
             // quarter of a second with no finger down, so the second one begins with its own
             // TouchDown.
             s.tap(a, t, 0.05);
             s.tap(a + glm::vec2(100.0f, 0.0f), t + 0.3, 0.05);
         },
         {G::TouchDown, G::TouchUp, G::Touch, G::TouchDown, G::TouchUp, G::Touch}},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one rig and listener. A new driver and an empty call list keep the
        // previous case's calls out of this comparison.
        resetScript();
        c.play(script(), at(0.05));
        playScript();
        EXPECT_EQ(Describe(listener().sequence()), Describe(c.expected));
        EXPECT_FALSE(rig().bInTouch) << "the touch is over";
    }
}

TEST_F(CameraGestures, TheLongPressComesOnceAfterHalfASecondStill) {
    struct Case {
        double hold;
        bool longPress;
    };
    // 0.45 and 0.55 bracket the half second, and the 2.0 hold would show a press that repeats.
    for (const Case c : {Case{0.3, false}, Case{0.45, false}, Case{0.55, true}, Case{2.0, true}}) {
        SCOPED_TRACE(c.hold);
        resetScript();
        script().longPress(kMiddle, at(0.05), c.hold);
        playScript();
        ASSERT_EQ(listener().count(G::LongPress), c.longPress ? 1 : 0);
        EXPECT_EQ(listener().count(G::Touch), 1) << "the release is a tap";
        if (!c.longPress)
            continue;
        const double after =
            listener().first(G::LongPress)->time - listener().first(G::TouchDown)->time;
        // The frame the finger went down counts its own frame time, so the press fires in the
        // frame that completes half a second of holding (30 frames, 29 after the down frame).
        EXPECT_GE(after, 0.5 - kGestureFrame - 1e-6);
        // Only rounding is allowed above half a second, so a press one frame late fails.
        EXPECT_LE(after, 0.5 + 1e-6);
    }
}

// With the start at 0.05, the finger moves out until 0.35, is back at 0.65 and stays there until
// 1.65. The runFor calls stop at 0.35, 0.70 and 1.40, so each reading is taken with the finger
// still down.
TEST_F(CameraGestures, ADragBackWithinFivePixelsKeepsDraggingWithoutMovingTheCamera) {
    rig().InertiaUse = false;
    const glm::vec2 b = kMiddle + glm::vec2(120.0f, -60.0f);
    const double t = at(0.05);
    script().drag(kMiddle, b, t, 0.3);
    script().drag(b, kMiddle, t + 0.3, 0.3);
    script().longPress(kMiddle, t + 0.6, 1.0);

    runFor(0.35);
    const glm::vec3 away = rootPosition();
    EXPECT_GT(glm::length(away), 1.0f) << "the drag out moved the camera";
    runFor(0.35);  // back at the start
    const glm::vec3 back = rootPosition();
    // count adds up each single call, unlike sequence, so the difference taken below is the number
    // of Drag calls during the hold: 0.7 s is about 42 frames, checked against 40.
    const int dragsBack = listener().count(G::Drag);
    runFor(0.7);
    EXPECT_EQ(rootPosition(), back) << "held within 5 pixels of the start: no pan";
    EXPECT_GE(listener().count(G::Drag) - dragsBack, 40) << "but OnDrag every frame";
    EXPECT_EQ(listener().count(G::LongPress), 0) << "a dragged touch is no long press";
    playScript();
    EXPECT_EQ(listener().count(G::DragEnd), 1);
    EXPECT_EQ(listener().count(G::Touch), 0);
}

// Where the touch begins decides: even the drag that leaves the control for open ground stays
// unheard and moves nothing.
TEST_F(CameraGestures, ATouchThatStartsOnAScreenControlDeliversNothing) {
    const glm::vec2 control{200.0f, 600.0f};
    // The control covers x from 120 to 280 and y from 540 to 660.
    addControl(control, {160.0f, 120.0f});
    struct Case {
        const char* name;
        std::function<void(engine::ScriptInputDriver&, double)> play;
    };
    const std::vector<Case> cases = {
        {"a tap on it", [&](auto& s, double t) { s.tap(control, t); }},
        {"a long press on it", [&](auto& s, double t) { s.longPress(control, t, 0.8); }},
        {"a drag from it onto the ground",
         [&](auto& s, double t) { s.drag(control, kMiddle, t, 0.4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetScript();
        const glm::vec3 before = rootPosition();
        c.play(script(), at(0.05));
        // This stops 0.03 s after the touch began. IsOverUI has to be asked while the finger is
        // down, because it is false without a touch.
        runFor(0.08);
        EXPECT_TRUE(BECameraRTS::IsOverUI());
        playScript();
        EXPECT_EQ(Describe(listener().sequence()), "");
        EXPECT_EQ(rootPosition(), before);
    }
    EXPECT_FALSE(BECameraRTS::IsOverUI()) << "no touch: never over the interface";

    // The same drag from the ground is heard and pans.
    resetScript();
    // The drag ends at (200, 400), below the control's lower edge at y 540, so it touches open
    // ground from start to end.
    script().drag(kMiddle, control + glm::vec2(0.0f, -200.0f), at(0.05), 0.4);
    playScript();
    EXPECT_EQ(Describe(listener().sequence()),
              Describe({G::TouchDown, G::DragStart, G::Drag, G::TouchUp, G::DragEnd}));
}

// The counterpart of the test above: a touch that began on the ground keeps its gestures to the
// end, even when the finger is lifted over a control.
TEST_F(CameraGestures, ADragReleasedOverAControlStillEndsAndTheNextTouchIsNew) {
    const glm::vec2 control{200.0f, 600.0f};
    addControl(control, {160.0f, 120.0f});
    const double t = at(0.05);
    script().drag(kMiddle, control, t, 0.4);
    // The drag ends at t + 0.4, so the finger is up for 0.4 s before this tap and the tap must
    // open a new touch.
    script().tap(kMiddle, t + 0.8);
    playScript();
    EXPECT_EQ(Describe(listener().sequence()),
              Describe({G::TouchDown, G::DragStart, G::Drag, G::TouchUp, G::DragEnd, G::TouchDown,
                        G::TouchUp, G::Touch}));
    EXPECT_FALSE(rig().InertiaActive) << "no glide from a release over a control";
}

// Gestures and camera movement are blocked separately. The town tutorial stops both, while the
// battle tutorial still delivers the touch gestures and holds the camera until step 29.
TEST_F(CameraGestures, InTheTownTutorialNothingArrivesAndInTheBattleTutorialTheCameraStays) {
    struct Case {
        const char* name;
        SceneType kind;
        bool tutorial;
        int step;  // -1: no tutorial overlay
        // Whether touch gestures reach the listener; moves below covers pan, zoom and the wheel
        // call.
        bool gestures;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"town", SceneType::Town, false, -1, true, true},
        {"town tutorial", SceneType::Town, true, -1, false, false},
        {"battle", SceneType::Battle, false, -1, true, true},
        {"battle tutorial before step 29", SceneType::Battle, true, 12, true, false},
        {"battle tutorial without its overlay", SceneType::Battle, true, -1, true, false},
        {"battle tutorial at step 29", SceneType::Battle, true, 29, true, true},
        {"viewed base with the tutorial flag", SceneType::View, true, -1, true, true},
    };
    rig().InertiaUse = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeScene(c.kind);
        KPlayerData::b_needTutorial = c.tutorial;
        // The guard lives until the end of this pass, so its step is taken out again before the
        // next case.
        camtest::TutorialStepGuard step(c.step);
        // Starting from the origin lets the length of the root position below serve as the
        // distance panned.
        rig().SetCameraPosition({0.0f, 0.0f, 0.0f});
        const float zoom = rig().zoomCurrent;
        resetScript();
        const double t = at(0.05);
        script().drag(kMiddle, kMiddle + glm::vec2(90.0f, 50.0f), t, 0.3);
        // The drag is over at t + 0.3, so the wheel turns with no finger down.
        script().wheel(4.0f, t + 0.6, kMiddle);
        playScript();
        EXPECT_EQ(listener().count(G::DragEnd), c.gestures ? 1 : 0);
        // The wheel call follows moves and not gestures: before step 29 the listener hears the
        // DragEnd but no Wheel.
        EXPECT_EQ(listener().count(G::Wheel), c.moves ? 1 : 0) << "the wheel is blocked whole";
        EXPECT_EQ(glm::length(rootPosition()) > 0.5f, c.moves) << "pan";
        EXPECT_EQ(rig().zoomCurrent != zoom, c.moves) << "wheel zoom";
        // The next pass creates its scene object before it sets the flag, so the flag must already
        // be down by then.
        KPlayerData::b_needTutorial = false;
    }
}

TEST_F(CameraGestures, ADestroyedListenerIsNoneAndTheCameraStillPans) {
    rig().InertiaUse = false;
    engine::Object::Destroy(&listener());
    // The step lets the destruction take effect, after which the rig's reference tests as empty.
    engine().step();
    EXPECT_FALSE(rig().Listner);
    // This uses the script that buildRig installed. resetScript would clear the calls of the
    // listener just destroyed.
    script().drag(kMiddle, kMiddle + glm::vec2(100.0f, 0.0f), at(0.05), 0.3);
    playScript();
    EXPECT_GT(glm::length(rootPosition()), 1.0f);
}

}  // namespace
