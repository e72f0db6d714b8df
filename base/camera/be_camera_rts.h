#pragma once
// BECameraRTS: the camera rig of every scene that shows a base (town, viewed base, battle,
// map editor). It sits on the rig's root, which pans over the ground; the camera is a child
// of the root (trCamera, its Camera camMain). Each frame it turns touches, the primary mouse
// button and the wheel into the calls of its Listner, pans the root so that the ground point
// picked under the finger stays under it, zooms by pinch and wheel keeping the picked ground
// point in place, and late in the frame lets a released drag glide on and runs the shake.
//
// Gestures: a touch becomes a drag once it is more than 5 pixels from where it went down, a
// long press after LongTabPeriod without that; its release gives OnTouchUp, then OnDragEnd
// (drag) or OnTouch (tap). Two fingers make a pinch; while it runs panning is off, and when it
// ends panning is what the scene last set (PanningSwitch): a scene that switched panning off,
// before or during the pinch, keeps it off.
//
// Nothing reaches the rig in the town while the tutorial runs, nor while the first touch is
// over a screen control (IsOverUI); a touch that went down on a control gives no gesture at
// all. A drag released over a control still ends (OnTouchUp, OnDragEnd) but does not glide; a
// release there is no tap, and neither is lifting both fingers of a pinch together. In a battle
// tutorial, until its step 29, the rig delivers gestures but neither pans nor zooms. While a modal
// panel is open (CameraSeams::isModalShow) the glide and the shake pause.
//
// Main thread only.
#include <array>
#include <cstddef>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/camera/be_camera_rts_listner.h"
#include "base/camera/pinch_type.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/geometry.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// camPanningUse: whether one-finger drags pan the camera. The scenes switch it (off while the
// player drags a building or a deployment, on again afterwards); a running pinch holds panning
// off on top of that without taking the scene's switch, so when the pinch ends panning is
// what the scene last asked for, whether it asked before or during the pinch.
class PanningSwitch {
  public:
    PanningSwitch& operator=(bool on) {
        wanted_ = on;
        return *this;
    }
    // Panning now: the scene wants it and no pinch holds it off.
    operator bool() const { return wanted_ && !held_; }
    // What the scene last asked for.
    bool wanted() const { return wanted_; }
    // The rig's own hold during a pinch.
    void hold(bool held) { held_ = held; }

  private:
    bool wanted_ = true;
    bool held_ = false;
};

// The rig's receiver. A listener that is an engine object (a scene controller) reads as none
// once it is destroyed; any other listener must be cleared by its owner before it goes.
class CameraListnerSlot {
  public:
    CameraListnerSlot& operator=(BECameraRTSListner* listener);
    CameraListnerSlot& operator=(std::nullptr_t) {
        return *this = static_cast<BECameraRTSListner*>(nullptr);
    }
    BECameraRTSListner* get() const;
    explicit operator bool() const { return get() != nullptr; }
    BECameraRTSListner* operator->() const { return get(); }

  private:
    BECameraRTSListner* listener_ = nullptr;
    std::shared_ptr<engine::LifeCell> alive_;
};

class BECameraRTS : public engine::Component {
  public:
    // The rig of the loaded scene: the last one created.
    static inline engine::Ref<BECameraRTS> instance;

    // The rig's parts. The root is this object's transform; the camera is the first camera
    // below it unless the scene sets trCamera before the rig wakes.
    engine::Ref<engine::Transform> trCameraRoot;
    engine::Ref<engine::Transform> trCamera;
    engine::Ref<engine::Camera> camMain;

    CameraListnerSlot Listner;
    PanningSwitch camPanningUse;

    bool BorderUse = true;
    float XMin = -30.0f;
    float XMax = 30.0f;
    float ZMin = -30.0f;
    float ZMax = 30.0f;

    float zoomMin = 3.0f;
    float zoomMax = 30.0f;
    float zoomCurrent = 0.0f;
    float zoomSpeed = 0.5f;

    bool InertiaUse = true;
    bool InertiaActive = false;
    glm::vec3 InertiaSpeed{0.0f};
    float InertiaAge = 0.0f;

    float LongTabPeriod = 0.5f;
    bool LongTabCheck = false;
    float ClickAfter = 0.0f;

    bool bInTouch = false;
    bool Dragged = false;
    glm::vec2 mousePosStart{0.0f};
    engine::Ray ray;
    engine::Plane xzPlane{{0.0f, 1.0f, 0.0f}, 0.0f};
    glm::vec3 vPickStart{0.0f};
    glm::vec3 vPickOld{0.0f};
    glm::vec3 vCamRootPosOld{0.0f};
    glm::vec3 vCameraPanDir{0.0f};

    bool InZoom = false;

    bool InPinch = false;
    PinchType pinchType = PinchType::None;
    std::array<glm::vec2, 2> vTouchPosStart{};
    float ZoomStart = 0.0f;
    float fPinchDistanceStart = 0.0f;
    glm::vec2 vPinchDirStart{0.0f};
    glm::vec3 vPinchPickCenterStart{0.0f};
    glm::vec3 vCamRootRotStart{0.0f};
    glm::vec3 vCamRootRot{0.0f};

    float fShakeMagnitude = 0.0f;
    float fShakeDuration = 0.0f;
    float fShakeElapsed = 0.0f;

    // Puts the root at position; with BorderUse x and z are held inside the limits.
    void SetCameraPosition(const glm::vec3& position);
    // zoomCurrent = value held inside the zoom limits: an orthographic camera's size, or a
    // perspective camera's local distance behind the root (local z = -value).
    void SetCameraZoom(float value);
    void SetCameraZoomRatio(float ratio);
    // Moves the root so that the ground point under screenPoint is pick (relative to the root)
    // again, starting from vCamRootPosOld.
    void UpjustPickPos(const glm::vec2& screenPoint, const glm::vec3& pick);
    // Starts a shake of the camera's local x and y.
    void Shake(float magnitude, float duration);
    // At least one touch, and the first one is over an element drawn on a canvas.
    static bool IsOverUI();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

  private:
    // Where the ray through screenPoint meets the ground, relative to the root; false when it
    // does not (a ray parallel to the ground or pointing away from it).
    bool pickGround(const glm::vec2& screenPoint, glm::vec3& pick) const;
    glm::vec3 rootPosition() const;
    void takeCamera();
    void endPinch();
    void onPrimaryHeld(int touches, bool battleLocked);
    void onPrimaryReleased(bool overUI);
    void followFinger(const glm::vec2& pointer, bool moveCamera);
    void onWheel(float value, const glm::vec2& pointer);
    void onTwoFingers();
    void runShake();
    void runGlide();

    bool pressedOnUI_ = false;
};
