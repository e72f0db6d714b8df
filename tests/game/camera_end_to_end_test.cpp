// The camera rig in the town scene, end to end: a scripted drag between two world points, a
// pinch over a third and a tap on a fourth, as the executable's input script plays them
// (world points turned into pixels when each gesture starts). The listener stands in for the
// town's touch handling and checks where each ray lands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/town/scene_town.h"
#include "engine/core/engine.h"
#include "tests/game/camera_rig_support.h"

namespace {

using camtest::ExpectNear;
using camtest::Gesture;
using G = Gesture;

class CameraInTheTown : public camtest::CameraRigTest {
  protected:
    CameraInTheTown() { sceneToLoad = "Town"; }

    // Plays one gesture from now and steps until its fingers are lifted and a little more.
    template <class Play>
    void gesture(Play play) {
        play(script(), at(0.05));
        playScript(0.1);
    }
};

TEST_F(CameraInTheTown, ADragAPinchAndATapLandWhereTheScriptMeantThem) {
    ASSERT_EQ(activeScene(), "Town");
    ASSERT_TRUE(SceneTown::instance);
    rig().InertiaUse = false;

    // drag-world 4 0 6 -3 0 -2 0.5: the ground point under the first finger position ends
    // under the second.
    const glm::vec3 a{4.0f, 0.0f, 6.0f};
    const glm::vec3 b{-3.0f, 0.0f, -2.0f};
    const glm::vec2 from = screenOf(a);
    const glm::vec2 to = screenOf(b);
    gesture([&](auto& s, double t) {
        s.drag(from, to, t, 0.5);
        s.longPress(to, t + 0.5, 0.1);
    });
    ExpectNear(groundUnder(to), a, 1e-3f, "the dragged point");
    ExpectNear(rootPosition(), a - b, 1e-3f, "the root moved by the difference");
    ASSERT_TRUE(listener().first(G::TouchDown));
    ExpectNear(listener().first(G::TouchDown)->ground, a, 1e-3f, "the touch down's ray");
    ExpectNear(listener().calls.back().ground, a, 1e-3f, "the drag end's ray");

    // A pinch over world point c, the fingers 60 pixels further apart: 6 nearer, c stays.
    const glm::vec3 c{2.0f, 0.0f, -5.0f};
    const glm::vec2 centre = screenOf(c);
    const float zoom = rig().zoomCurrent;
    listener().calls.clear();
    gesture([&](auto& s, double t) {
        s.pinch(centre, 200.0f, 260.0f, t, 0.5);
        s.pinch(centre, 260.0f, 260.0f, t + 0.5, 0.1);
    });
    EXPECT_NEAR(rig().zoomCurrent, zoom - 6.0f, 1e-4f);
    ExpectNear(groundUnder(centre), c, 2e-3f, "the point between the fingers");
    EXPECT_EQ(listener().count(G::Touch), 0) << "a pinch is no tap";
    EXPECT_TRUE(rig().camPanningUse) << "panning is back after the pinch";

    // tap-world at d: the tap's ray meets the ground at d.
    const glm::vec3 d{-6.0f, 0.0f, 3.0f};
    listener().calls.clear();
    const glm::vec3 beforeTap = rootPosition();
    gesture([&](auto& s, double t) { s.tap(screenOf(d), t); });
    EXPECT_EQ(listener().count(G::Touch), 1);
    ASSERT_TRUE(listener().first(G::Touch));
    ExpectNear(listener().first(G::Touch)->ground, d, 1e-3f, "the tap's ray");
    ExpectNear(rootPosition(), beforeTap, 0.0f, "a tap does not move the camera");
}

}  // namespace
