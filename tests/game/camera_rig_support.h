#pragma once
// A base scene with the camera rig on "CameraRoot", scripted touches and a listener that
// records every gesture the rig delivers, for the camera tests.
//
//   class PanTest : public camtest::CameraRigTest {};
//   TEST_F(PanTest, ...) { script().drag(a, b, at(0.1), 0.3); runFor(1.0); calls(); }
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/camera/be_camera_rts.h"
#include "base/camera/be_camera_rts_listner.h"
#include "client/scene/scene_base.h"
#include "engine/core/component.h"
#include "engine/input/script_input_driver.h"
#include "tests/game/support/game_fixture.h"

namespace camtest {

// The middle of the 1280 x 720 screen.
inline constexpr glm::vec2 kMiddle{640.0f, 360.0f};

// Each axis of the vector within the tolerance.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                       const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

enum class Gesture { TouchDown, TouchUp, Touch, DragStart, DragEnd, Drag, LongPress, Wheel };
std::string Name(Gesture g);

struct Call {
    Gesture gesture;
    double time = 0.0;     // unscaled engine time of the frame
    float wheel = 0.0f;    // OnMouseWheel's value
    glm::vec3 root{0.0f};  // the rig root's position when the call came
    // Where the call's ray meets the ground (y = 0); false when it does not.
    bool grounded = false;
    glm::vec3 ground{0.0f};
};

// Records the rig's calls. Optional reactions switch the rig's panning the way the scenes do.
class RecordingListener : public engine::Component, public BECameraRTSListner {
  public:
    std::vector<Call> calls;
    // Switches panning and glide off on a long press and on again at touch up.
    bool holdPanningOnLongPress = false;

    void OnTouchDown(const engine::Ray& ray) override;
    void OnTouchUp(const engine::Ray& ray) override;
    void OnTouch(const engine::Ray& ray) override;
    void OnDragStart(const engine::Ray& ray) override;
    void OnDragEnd(const engine::Ray& ray) override;
    void OnDrag(const engine::Ray& ray) override;
    void OnLongPress(const engine::Ray& ray) override;
    void OnMouseWheel(float value) override;

    // The gestures in order, runs of OnDrag and of two-finger OnDragEnd folded into one.
    std::vector<Gesture> sequence() const;
    int count(Gesture g) const;
    std::optional<Call> first(Gesture g) const;

  private:
    void record(Gesture g, const engine::Ray* ray, float wheel = 0.0f);
};

// A scene controller of a given kind, so the rig sees the town or the battle as current.
class KindOfScene : public SceneBase {
  public:
    SceneType kind = SceneType::Town;
    void Awake() override { Init(kind); }
};

struct RigOptions {
    bool orthographic = false;
    float orthographicSize = 10.0f;
    glm::vec3 cameraOffset{0.0f, 30.0f, -30.0f};
};

class CameraRigTest : public gametest::GameFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A registered scene SetUp loads before it builds the rig there; none: the fixture's own.
    std::string sceneToLoad;
    // The pixel at which the camera shows the world point now.
    glm::vec2 screenOf(const glm::vec3& world) const;

    // Builds the base scene and its rig; SetUp builds the default (perspective) one.
    void buildRig(const RigOptions& options);
    // Makes a controller of this kind the current scene.
    void makeScene(SceneType kind);
    // A screen control (an image) centred at the pixel, of the given size.
    void addControl(glm::vec2 centre, glm::vec2 size);

    // Engine time `seconds` from now, for scripting.
    static double at(double seconds);
    engine::ScriptInputDriver& script() { return *script_; }
    // A fresh script and an empty record, for the next case of a table.
    void resetScript();
    BECameraRTS& rig() { return *rig_; }
    RecordingListener& listener() { return *listener_; }
    glm::vec3 rootPosition() const;
    // Where the ray through the pixel meets the ground (world), as the camera sees it now.
    glm::vec3 groundUnder(glm::vec2 pixel) const;
    // Steps until the script has been played out, then `settle` seconds more.
    void playScript(double settle = 0.1);

  private:
    std::shared_ptr<engine::ScriptInputDriver> script_;
    engine::Ref<BECameraRTS> rig_;
    engine::Ref<RecordingListener> listener_;
    engine::Ref<engine::GameObject> canvas_;
    bool built_ = false;
};

// Installs a modal flag into the rig's seam for its lifetime.
class ModalSeamGuard {
  public:
    explicit ModalSeamGuard(const bool& open);
    ~ModalSeamGuard();
    ModalSeamGuard(const ModalSeamGuard&) = delete;
    ModalSeamGuard& operator=(const ModalSeamGuard&) = delete;

  private:
    const void* token_;
};

// Installs a tutorial step into the rig's seam for its lifetime.
class TutorialStepGuard {
  public:
    explicit TutorialStepGuard(int step);
    ~TutorialStepGuard();
    TutorialStepGuard(const TutorialStepGuard&) = delete;
    TutorialStepGuard& operator=(const TutorialStepGuard&) = delete;

  private:
    const void* token_;
};

}  // namespace camtest
