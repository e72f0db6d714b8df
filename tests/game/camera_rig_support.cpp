/*
 * Builds a camera rig in a small scene, drives it with scripted input and records what its
 * listener hears. SetUp attaches input to the engine, loads a scene if one is named and builds the
 * rig. Tests then queue gestures on the script in absolute unscaled time and step the engine until
 * the script has finished. The listener stamps its calls with the same clock, along with the root
 * position and the ground point under the ray. A new driver is always stored in script_ and handed
 * to engine::Input together, so the gestures a test queues are the ones the engine plays.
 */
#include "tests/game/camera_rig_support.h"

#include <gtest/gtest.h>

#include "base/camera/camera_seams.h"
#include "client/player/kplayer_data.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/support/base_scene_builder.h"

namespace camtest {

// There is no default label, so a compiler can warn when a new gesture is missing here. A value
// outside the enum gives a question mark.
std::string Name(Gesture g) {
    switch (g) {
        case Gesture::TouchDown:
            return "TouchDown";
        case Gesture::TouchUp:
            return "TouchUp";
        case Gesture::Touch:
            return "Touch";
        case Gesture::DragStart:
            return "DragStart";
        case Gesture::DragEnd:
            return "DragEnd";
        case Gesture::Drag:
            return "Drag";
        case Gesture::LongPress:
            return "LongPress";
        case Gesture::Wheel:
            return "Wheel";
    }
    return "?";
}

// Notes the gesture with the root position at the moment of the call, before later frames move the
// camera. The ground point is set when there is a ray and it meets the plane y = 0; otherwise
// grounded keeps its initial value.
void RecordingListener::record(Gesture g, const engine::Ray* ray, float wheel) {
    Call call{g, engine::Time::unscaledTimeAsDouble(), wheel};
    if (BECameraRTS::instance)
        call.root = BECameraRTS::instance->transform()->position();
    float enter = 0.0f;
    if (ray && engine::Plane({0.0f, 1.0f, 0.0f}, 0.0f).Raycast(*ray, enter)) {
        call.grounded = true;
        call.ground = ray->GetPoint(enter);
    }
    calls.push_back(call);
}

void RecordingListener::OnTouchDown(const engine::Ray& ray) {
    record(Gesture::TouchDown, &ray);
}
// With holdPanningOnLongPress set, this turns panning and glide on whatever they were before, so a
// test's own InertiaUse = false does not last past the first touch up.
void RecordingListener::OnTouchUp(const engine::Ray& ray) {
    record(Gesture::TouchUp, &ray);
    if (holdPanningOnLongPress && BECameraRTS::instance) {
        BECameraRTS::instance->camPanningUse = true;
        BECameraRTS::instance->InertiaUse = true;
    }
}
void RecordingListener::OnTouch(const engine::Ray& ray) {
    record(Gesture::Touch, &ray);
}
void RecordingListener::OnDragStart(const engine::Ray& ray) {
    record(Gesture::DragStart, &ray);
}
void RecordingListener::OnDragEnd(const engine::Ray& ray) {
    record(Gesture::DragEnd, &ray);
}
void RecordingListener::OnDrag(const engine::Ray& ray) {
    record(Gesture::Drag, &ray);
}
void RecordingListener::OnLongPress(const engine::Ray& ray) {
    record(Gesture::LongPress, &ray);
    // Recording comes first and the switch second, as in OnTouchUp, which turns both back on.
    if (holdPanningOnLongPress && BECameraRTS::instance) {
        BECameraRTS::instance->camPanningUse = false;
        BECameraRTS::instance->InertiaUse = false;
    }
}
void RecordingListener::OnMouseWheel(float value) {
    record(Gesture::Wheel, nullptr, value);
}

// Drag and DragEnd can arrive in frame after frame, so runs of them shrink to one entry: Drag,
// Drag, TouchUp, DragEnd, DragEnd becomes Drag, TouchUp, DragEnd. Other gestures are kept even
// when repeated, so a doubled Touch still shows. The calls themselves stay as recorded.
std::vector<Gesture> RecordingListener::sequence() const {
    std::vector<Gesture> out;
    for (const Call& c : calls) {
        const bool repeat = !out.empty() && out.back() == c.gesture &&
                            (c.gesture == Gesture::Drag || c.gesture == Gesture::DragEnd);
        if (!repeat)
            out.push_back(c.gesture);
    }
    return out;
}

int RecordingListener::count(Gesture g) const {
    int n = 0;
    for (const Call& c : calls)
        n += c.gesture == g ? 1 : 0;
    return n;
}

// Returns a copy, which stays valid when calls is cleared, and nothing if the gesture was not
// heard.
std::optional<Call> RecordingListener::first(Gesture g) const {
    for (const Call& c : calls)
        if (c.gesture == g)
            return c;
    return std::nullopt;
}

// The input state and the tutorial flag are static and would carry over from an earlier test, so
// they are reset here and again in TearDown. The named scene is loaded before the rig is built
// into it.
void CameraRigTest::SetUp() {
    GameFixture::SetUp();
    engine::Input::reset();
    engine::AttachInput(engine());
    KPlayerData::b_needTutorial = false;
    if (!sceneToLoad.empty())
        loadScene(sceneToLoad);
    buildRig({});
}

void CameraRigTest::TearDown() {
    engine::Input::reset();
    KPlayerData::b_needTutorial = false;
    GameFixture::TearDown();
}

// Runs once from SetUp, and again when a test wants other options. Each run replaces the rig, the
// listener and the script, so references taken earlier must not be used afterwards.
void CameraRigTest::buildRig(const RigOptions& options) {
    if (built_) {
        // A fresh scene for a rig of other options: drop the first one.
        engine::Object::Destroy(engine::GameObject::Find("CameraRoot"));
        engine::Object::Destroy(engine::GameObject::Find("Canvas"));
        engine::Object::Destroy(engine::GameObject::Find("Listener"));
        engine::Object::Destroy(canvas_.get());
        // The step lets the destruction take effect before objects with the same names are created
        // again.
        engine().step();
    }
    built_ = true;
    gametest::BaseSceneOptions sceneOptions;
    sceneOptions.cameraOffset = options.cameraOffset;
    const gametest::BaseScene scene = gametest::BuildBaseScene(sceneOptions);
    // The base scene's HUD canvas takes no pointer here; the controls get a canvas of their own.
    canvas_ = engine::CreateUIObject("Controls");
    canvas_->AddComponent<engine::Canvas>();
    canvas_->AddComponent<engine::GraphicRaycaster>();
    // Projection and size are set before the rig component is added, so the rig finds them when it
    // takes its starting zoom.
    scene.camera->orthographic = options.orthographic;
    scene.camera->orthographicSize = options.orthographicSize;
    rig_ = scene.cameraRoot->AddComponent<BECameraRTS>();
    listener_ = engine::GameObject::Create("Listener")->AddComponent<RecordingListener>();
    rig_->Listner = listener_.get();
    script_ = std::make_shared<engine::ScriptInputDriver>();
    engine::Input::setDriver(script_);
    // One step lets the new components start before a test reads the rig.
    engine().step();
}

void CameraRigTest::makeScene(SceneType kind) {
    engine::GameObject* go = engine::GameObject::Create("SceneController");
    // Awake waits for the object's activation, so the kind is set before it runs.
    go->SetActive(false);
    auto* controller = go->AddComponent<KindOfScene>();
    controller->kind = kind;
    go->SetActive(true);
}

// Centre and size are in screen pixels. A centre of (200, 600) becomes an anchored position of
// (-440, 240) from the middle.
void CameraRigTest::addControl(glm::vec2 centre, glm::vec2 size) {
    engine::GameObject* go = engine::CreateUIObject("Control", canvas_->transform());
    auto* rect = engine::GetRectTransform(go);
    rect->setSizeDelta(size);
    // Anchored to the middle of the screen.
    rect->setAnchoredPosition(centre - glm::vec2(640.0f, 360.0f));
    // The image gives the raycaster on the controls' canvas something to hit.
    go->AddComponent<engine::Image>();
}

// Drops gestures still queued and calls already heard, but leaves the rig's position, zoom and
// switches as they are. The listener must still exist.
void CameraRigTest::resetScript() {
    script_ = std::make_shared<engine::ScriptInputDriver>();
    engine::Input::setDriver(script_);
    listener_->calls.clear();
}

double CameraRigTest::at(double seconds) {
    return engine::Time::unscaledTimeAsDouble() + seconds;
}

glm::vec3 CameraRigTest::rootPosition() const {
    return rig_->transform()->position();
}

glm::vec2 CameraRigTest::screenOf(const glm::vec3& world) const {
    const glm::vec3 screen = rig_->camMain->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

// A ray that misses the ground marks the test as failed but does not stop it, so the returned
// point means nothing then.
glm::vec3 CameraRigTest::groundUnder(glm::vec2 pixel) const {
    const engine::Ray r = rig_->camMain->ScreenPointToRay(pixel);
    float enter = 0.0f;
    EXPECT_TRUE(engine::Plane({0.0f, 1.0f, 0.0f}, 0.0f).Raycast(r, enter));
    return r.GetPoint(enter);
}

// The step limit ends the loop even if the script never finishes. The settle time adds frames
// after the last scripted moment, in which the rig can handle the release.
void CameraRigTest::playScript(double settle) {
    for (int guard = 0; guard < 10000 && !script_->finished(engine::Time::unscaledTimeAsDouble());
         ++guard)
        engine().step();
    runFor(settle);
}

// The hook keeps a reference to the caller's bool, so later changes are seen at the next question.
// The bool must outlive this guard.
ModalSeamGuard::ModalSeamGuard(const bool& open)
    : token_(CameraSeams::isModalShow.install([&open](bool& out) { out = open; })) {}
ModalSeamGuard::~ModalSeamGuard() {
    CameraSeams::isModalShow.clearIf(token_);
}

// The step is copied, so unlike the modal guard the answer stays fixed for the guard's lifetime.
TutorialStepGuard::TutorialStepGuard(int step)
    : token_(CameraSeams::tutorialSteps.install([step](int& out) { out = step; })) {}
TutorialStepGuard::~TutorialStepGuard() {
    CameraSeams::tutorialSteps.clearIf(token_);
}

}  // namespace camtest
