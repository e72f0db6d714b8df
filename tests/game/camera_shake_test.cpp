// The camera shake: its fade over the duration, its offset range, and the rig running it late
// in the frame (paused while a modal panel is open, the camera left at local x and y 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/camera/camera_shake.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "tests/game/camera_rig_support.h"

namespace {

TEST(CameraShakeFormula, FullStrengthForSevenTwelfthsThenFadingToNothing) {
    struct Case {
        float elapsed, duration, fade;
    };
    const std::vector<Case> cases = {
        {0.0f, 1.0f, 0.0f},  {0.5f, 1.0f, 0.0f}, {7.0f / 12.0f, 1.0f, 0.0f}, {0.8f, 1.0f, 0.52f},
        {0.9f, 1.0f, 0.76f}, {1.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 1.0f},         {0.4f, 0.5f, 0.52f},
        {0.25f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f},  // no duration: nothing to shake
    };
    for (const Case& c : cases)
        EXPECT_NEAR(camera_shake::Fade(c.elapsed, c.duration), c.fade, 1e-5f)
            << c.elapsed << " of " << c.duration;
}

TEST(CameraShakeFormula, TheOffsetSpansAFifthOfTheMagnitudeSidewaysAndTwiceThatUpAndDown) {
    struct Case {
        float magnitude, elapsed, r1, r2;
        glm::vec2 offset;
    };
    const std::vector<Case> cases = {
        {1.0f, 0.0f, 0.0f, 0.0f, {-0.2f, -0.4f}},   {1.0f, 0.0f, 1.0f, 1.0f, {0.2f, 0.4f}},
        {0.4f, 0.1f, 0.5f, 0.5f, {0.0f, 0.0f}},     {0.4f, 0.1f, 1.0f, 0.0f, {0.08f, -0.16f}},
        {2.0f, 0.8f, 1.0f, 1.0f, {0.192f, 0.384f}},  // faded to 0.48 of its strength
        {2.0f, 1.0f, 1.0f, 1.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec2 o = camera_shake::Offset(c.magnitude, c.elapsed, 1.0f, c.r1, c.r2);
        EXPECT_NEAR(o.x, c.offset.x, 1e-5f) << c.magnitude << " at " << c.elapsed;
        EXPECT_NEAR(o.y, c.offset.y, 1e-5f) << c.magnitude << " at " << c.elapsed;
    }
}

class CameraShake : public camtest::CameraRigTest {};

TEST_F(CameraShake, TheRigShakesTheCameraAndLeavesItAtZeroPausingUnderAModal) {
    // A camera at the rig's own height 0, as the scenes' opening move puts it.
    camtest::RigOptions options;
    options.cameraOffset = {0.0f, 0.0f, -35.0f};
    buildRig(options);
    bool modal = false;
    camtest::ModalSeamGuard seam(modal);

    rig().Shake(0.4f, 0.5f);
    float widestX = 0.0f;
    float widestY = 0.0f;
    for (int frame = 0; frame < 15; ++frame) {  // 0.25 s: full strength
        engine().step();
        const glm::vec3 local = rig().trCamera->localPosition();
        EXPECT_LE(std::abs(local.x), 0.08f + 1e-6f);
        EXPECT_LE(std::abs(local.y), 0.16f + 1e-6f);
        EXPECT_FLOAT_EQ(local.z, -35.0f) << "the distance is kept";
        widestX = std::max(widestX, std::abs(local.x));
        widestY = std::max(widestY, std::abs(local.y));
    }
    EXPECT_GT(widestX, 0.02f) << "it shakes";
    EXPECT_GT(widestY, 0.04f);

    modal = true;
    const glm::vec3 frozen = rig().trCamera->localPosition();
    const float elapsed = rig().fShakeElapsed;
    runFor(1.0);
    EXPECT_EQ(rig().trCamera->localPosition(), frozen) << "paused while the panel is open";
    EXPECT_FLOAT_EQ(rig().fShakeElapsed, elapsed);

    modal = false;
    runFor(0.4);
    EXPECT_GE(rig().fShakeElapsed, rig().fShakeDuration);
    EXPECT_EQ(rig().trCamera->localPosition(), glm::vec3(0.0f, 0.0f, -35.0f));
}

}  // namespace
