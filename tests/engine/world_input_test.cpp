/*
 * Checks how scripted gestures become per-frame touch, mouse, wheel and key state. Each test
 * schedules gestures on a script driver with start times in seconds, then calls frame(), which
 * updates Input at the current time and moves the clock on. Input is static, so the fixture resets
 * it around each test and installs a fresh driver. Expectations hold only for the latest frame, so
 * the number of frame() calls before a check is part of the test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/input/script_input_driver.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::reset();
        driver_ = std::make_shared<ScriptInputDriver>();
        Input::setDriver(driver_);
    }
    // Input's state is global, so without this reset the driver and any held touches would carry
    // over into later tests.
    void TearDown() override { Input::reset(); }
    // Runs one frame of 1/60 s.
    void frame() {
        // The update sees the time before it advances, so the first call runs at t = 0 and call n
        // at (n - 1) / 60.
        Input::update(time_, dt_);
        time_ += dt_;
    }
    std::shared_ptr<ScriptInputDriver> driver_;
    double time_ = 0.0;
    float dt_ = 1.0f / 60.0f;
};

TEST_F(InputTest, TapGivesBeganThenEndedAndDrivesTheMouse) {
    driver_->tap({100, 200}, 0.0);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 200));
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    frame();
    frame();  // t = 0.05: released
    // The ended touch is still reported for this one frame, so its Ended phase can be read; it is
    // gone on the next.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(driver_->finished(time_));
}

TEST_F(InputTest, TapShorterThanAFrameIsStillSeen) {
    // The tap lasts from 0.001 to 0.002 s, wholly between the frames at 0 and 1/60. Press and
    // release are therefore spread over two frames instead of being lost.
    driver_->tap({5, 5}, 0.001, 0.001);
    frame();  // t = 0: not yet
    EXPECT_EQ(Input::touchCount(), 0);
    frame();  // t = 1/60: the tap is over already but must still be seen once
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, DragMovesLinearlyWithDeltas) {
    driver_->drag({0, 0}, {60, 0}, 0.0, 1.0);
    frame();
    for (int i = 0; i < 30; ++i)
        frame();  // t = 0.5
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // 60 pixels in one second is 30 pixels at t = 0.5, and 60 / 60 = 1 pixel per frame for the
    // delta.
    EXPECT_NEAR(t.position.x, 30.0f, 0.01f);
    EXPECT_NEAR(t.deltaPosition.x, 1.0f, 0.01f);
    EXPECT_NEAR(Input::mousePosition().x, 30.0f, 0.01f);
}

TEST_F(InputTest, PinchHasTwoFingersInOrderAndFirstDrivesMouse) {
    driver_->pinch({400, 300}, 100, 200, 0.0, 0.5);
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_NEAR(Input::GetTouch(1).position.x - Input::GetTouch(0).position.x, 100.0f, 0.01f);
    EXPECT_EQ(Input::mousePosition(), Input::GetTouch(0).position);
    for (int i = 0; i < 29; ++i)
        frame();  // t just below 0.5
    // The 30th call runs at 29/60 = 0.483 s, where the gap is 100 + 100 * 0.483 / 0.5, about
    // 196.7. The tolerance of 4 covers the missing 3.3.
    EXPECT_NEAR(Input::GetTouch(1).position.x - Input::GetTouch(0).position.x, 200.0f, 4.0f);
    // Out-of-range index is an empty touch, not a crash.
    EXPECT_EQ(Input::GetTouch(7).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(-1).position, glm::vec2(0));
}

TEST_F(InputTest, WheelAndKeysLastOneFrameOrTheirSpan) {
    // At 0.02 s the wheel falls between the second frame (0.0167) and the third (0.0333), so it
    // shows up on the third. The key's span ends at 0.03, so its release appears on that same
    // frame.
    driver_->wheel(2.0f, 0.02, {10, 20}).key(KeyCode::Escape, 0.0, 0.03);
    frame();  // t = 0
    EXPECT_EQ(Input::mouseScrollDelta().y, 0.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    frame();  // t = 1/60
    EXPECT_EQ(Input::mouseScrollDelta().y, 0.0f);
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    frame();  // t = 2/60 >= 0.02 wheel; key released
    EXPECT_EQ(Input::mouseScrollDelta().y, 2.0f);
    // The wheel event carries a position and moves the mouse there.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 20));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    frame();
    EXPECT_EQ(Input::mouseScrollDelta().y, 0.0f);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, NoDriverMeansNoInput) {
    // Drops the driver that SetUp installed, so the update below runs with none.
    Input::reset();
    Input::update(0.0, dt_);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A button number that nothing has pressed simply reads as not held.
    EXPECT_FALSE(Input::GetMouseButton(5));
    EXPECT_FALSE(Input::anyKey());
}

}  // namespace
