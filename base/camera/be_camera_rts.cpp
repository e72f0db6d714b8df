/*
 * Turns pointer, wheel and two-finger input into listener calls and camera motion. Update first
 * drops input that belongs to screen controls, then passes on the held or released pointer, the
 * wheel and the pinch; LateUpdate adds the shake and the glide. Drags, wheel zooms and pinches
 * work alike: the start stores a ground pick and the root's position, and later frames place the
 * root from those stored values, so errors don't add up. Root moves go through SetCameraPosition
 * and zoom changes through SetCameraZoom, where the limits are applied.
 */
#include "base/camera/be_camera_rts.h"

#include "base/camera/camera_seams.h"
#include "base/camera/camera_shake.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/vector.h"
#include "engine/ui/event_system.h"

namespace {

using engine::Input;

// A touch further than this from where it went down is a drag.
constexpr float kDragThreshold = 5.0f;
// Below this the glide is over.
constexpr float kGlideStop = 0.01f;
// A pinch becomes a zoom once both fingers moved more than this from where they went down.
constexpr float kPinchMoveThreshold = 1.0f;
// The battle tutorial's step from which the player may move the camera.
constexpr int kBattleTutorialFreeCamera = 29;

// The primary pointer (mouse, or the first finger) is over a screen control.
bool PointerOverUI() {
    // With neither a mouse nor a touch there is no pointer to test.
    if (!Input::mousePresent() && Input::touchCount() == 0)
        return false;
    return !engine::RaycastAllUI(Input::mousePosition()).empty();
}

}  // namespace

CameraListnerSlot& CameraListnerSlot::operator=(BECameraRTSListner* listener) {
    listener_ = listener;
    // The old life cell goes first; otherwise a plain listener that follows an engine object would
    // read as none once that object is destroyed.
    alive_.reset();
    if (auto* object = dynamic_cast<engine::Object*>(listener))
        alive_ = object->lifeCell();
    return *this;
}

BECameraRTSListner* CameraListnerSlot::get() const {
    if (alive_ && !alive_->alive)
        return nullptr;
    return listener_;
}

void BECameraRTS::Awake() {
    instance = this;
    trCameraRoot = transform();
    takeCamera();
}

void BECameraRTS::takeCamera() {
    if (!trCamera)
        if (auto* camera = GetComponentInChildren<engine::Camera>(true))
            trCamera = camera->transform();
    if (!trCamera)
        return;
    camMain = trCamera->GetComponent<engine::Camera>();
    if (!camMain)
        return;
    // The limits depend on the projection because zoom means a size for one and a distance for the
    // other. The current zoom is read from the camera, so the first zoom starts from what the
    // scene shows: a perspective camera at local z -40 has zoom 40.
    if (camMain->orthographic) {
        zoomMin = 3.0f;
        zoomMax = 30.0f;
        zoomCurrent = camMain->orthographicSize;
        zoomSpeed = 0.5f;
    } else {
        zoomMin = 20.0f;
        zoomMax = 100.0f;
        zoomCurrent = -trCamera->localPosition().z;
        zoomSpeed = 2.0f;
    }
}

glm::vec3 BECameraRTS::rootPosition() const {
    return trCameraRoot ? trCameraRoot->position() : glm::vec3(0.0f);
}

bool BECameraRTS::pickGround(const glm::vec2& screenPoint, glm::vec3& pick) const {
    if (!camMain)
        return false;
    const engine::Ray through = camMain->ScreenPointToRay(screenPoint);
    float enter = 0.0f;
    if (!xzPlane.Raycast(through, enter))
        return false;
    // Taking the root's position off makes the pick independent of panning: while the root slides
    // over the ground, the same screen point gives the same pick. A drag can therefore compare
    // picks from different frames.
    pick = through.GetPoint(enter) - rootPosition();
    return true;
}

void BECameraRTS::SetCameraPosition(const glm::vec3& position) {
    if (!trCameraRoot)
        return;
    glm::vec3 placed = position;
    // Only x and z are limited, the height passes unchanged. With the default limits an x of 35
    // becomes 30.
    if (BorderUse) {
        placed.x = engine::Mathf::Clamp(placed.x, XMin, XMax);
        placed.z = engine::Mathf::Clamp(placed.z, ZMin, ZMax);
    }
    trCameraRoot->setPosition(placed);
}

void BECameraRTS::SetCameraZoom(float value) {
    zoomCurrent = engine::Mathf::Clamp(value, zoomMin, zoomMax);
    if (!camMain)
        return;
    if (camMain->orthographic) {
        camMain->orthographicSize = zoomCurrent;
    } else if (trCamera) {
        const glm::vec3 local = trCamera->localPosition();
        trCamera->setLocalPosition({local.x, local.y, -zoomCurrent});
    }
}

void BECameraRTS::SetCameraZoomRatio(float ratio) {
    // Ratio 0 is the minimum and 1 the maximum; 0.5 between 3 and 30 gives 16.5. Ratios outside 0
    // to 1 end at the limits.
    SetCameraZoom(zoomMin + (zoomMax - zoomMin) * ratio);
}

void BECameraRTS::UpjustPickPos(const glm::vec2& screenPoint, const glm::vec3& pick) {
    glm::vec3 now;
    if (!pickGround(screenPoint, now))
        return;
    // The caller must have stored vCamRootPosOld when it took the pick. If the pick was x = 4 and
    // the same screen point now gives x = 3, the offset is -1 and the root moves by +1, which
    // brings the old point back.
    const glm::vec3 offset = now - pick;
    vCameraPanDir = offset;
    SetCameraPosition(vCamRootPosOld - offset);
}

void BECameraRTS::Shake(float magnitude, float duration) {
    fShakeMagnitude = magnitude;
    fShakeDuration = duration;
    // Setting the elapsed time back to zero starts the shake, so a new call replaces one that is
    // still running.
    fShakeElapsed = 0.0f;
}

bool BECameraRTS::IsOverUI() {
    // Counts touches only, so a mouse without a touch is never over a control here; PointerOverUI
    // covers the mouse.
    if (Input::touchCount() < 1)
        return false;
    return !engine::RaycastAllUI(Input::GetTouch(0).position).empty();
}

void BECameraRTS::Update() {
    // A touch that goes down on a screen control belongs to the control until it is lifted,
    // also once the finger slides off it.
    if (Input::GetMouseButtonDown(0))
        pressedOnUI_ = PointerOverUI();
    else if (!Input::GetMouseButton(0))
        pressedOnUI_ = false;

    const SceneType scene = CurrentScene::Type();
    if (scene == SceneType::Town && KPlayerData::b_needTutorial)
        return;
    // bInTouch stays as it is on this return, so a drag whose finger passes over a control is held
    // up and can go on or end in a later frame.
    if (IsOverUI())
        return;

    const int touches = Input::touchCount();
    // This has to come before the primary button is handled, so that a finger left over from the
    // pinch is taken as a new touch in the same frame.
    if (touches <= 1 && InPinch)
        endPinch();

    const glm::vec2 pointer = Input::mousePosition();
    if (camMain)
        ray = camMain->ScreenPointToRay(pointer);
    const bool overUI = PointerOverUI();
    const bool battleLocked = scene == SceneType::Battle && KPlayerData::b_needTutorial &&
                              camera_seams::TutorialStep() != kBattleTutorialFreeCamera;

    if (Input::GetMouseButton(0)) {
        if (overUI || pressedOnUI_)
            return;
        onPrimaryHeld(touches, battleLocked);
    } else if (bInTouch) {
        onPrimaryReleased(overUI);
    }

    if (battleLocked)
        return;

    if (!overUI)
        onWheel(Input::mouseWheelAxis(), pointer);

    if (Input::touchCount() == 2)
        onTwoFingers();
}

void BECameraRTS::endPinch() {
    InPinch = false;
    // The remaining finger gets its own start point this way; measured from the old one, the
    // camera would jump.
    bInTouch = false;
    pinchType = PinchType::None;
    // Panning as the scene last set it, before or during the pinch.
    camPanningUse.hold(false);
}

void BECameraRTS::onPrimaryHeld(int touches, bool battleLocked) {
    const glm::vec2 pointer = Input::mousePosition();
    if (!bInTouch) {
        ClickAfter = 0.0f;
        bInTouch = true;
        LongTabCheck = true;
        Dragged = false;
        mousePosStart = pointer;
        if (auto* listener = Listner.get())
            listener->OnTouchDown(ray);
        glm::vec3 pick;
        // Both picks start out equal, so the first step measured for the glide covers only
        // movement since the touch began.
        if (pickGround(pointer, pick))
            vPickStart = vPickOld = pick;
        vCamRootPosOld = rootPosition();
        // A new touch stops a glide that is still running and clears its speed and age.
        if (InertiaUse) {
            InertiaActive = false;
            InertiaAge = 0.0f;
            InertiaSpeed = glm::vec3(0.0f);
        }
    }

    const float moved = engine::Vector2::Distance(pointer, mousePosStart);
    // A mouse reports no touches, hence at most one instead of exactly one. A second finger stops
    // the drag here and leaves the movement to the pinch.
    if (touches <= 1 && moved > kDragThreshold) {
        const bool starting = !Dragged;
        Dragged = true;
        if (starting)
            if (auto* listener = Listner.get())
                listener->OnDragStart(ray);
        // The start may have replaced or removed the listener.
        if (auto* listener = Listner.get())
            listener->OnDrag(ray);
        if (!battleLocked)
            followFinger(pointer, true);
    } else if (Dragged && moved <= kDragThreshold) {
        // A drag that comes back near its start stays a drag and can't turn into a tap or long
        // press. The camera rests meanwhile, but the glide speed is still updated.
        if (auto* listener = Listner.get())
            listener->OnDrag(ray);
        if (!battleLocked)
            followFinger(pointer, false);
    } else if (!Dragged && moved <= kDragThreshold) {
        ClickAfter += engine::Time::deltaTime();
        if (LongTabCheck && ClickAfter > LongTabPeriod) {
            // Cleared so that one touch gives at most one long press.
            LongTabCheck = false;
            if (auto* listener = Listner.get())
                listener->OnLongPress(ray);
        }
    }
}

void BECameraRTS::followFinger(const glm::vec2& pointer, bool moveCamera) {
    if (!camPanningUse)
        return;
    glm::vec3 pick;
    if (!pickGround(pointer, pick))
        return;
    // A running average that favours the newest step: from rest, two steps of 1 give 0.7 and then
    // 0.91. A finger held still lets it shrink to 0.3 of its value each frame, so a drag that
    // stops before the release hardly glides.
    if (InertiaUse)
        InertiaSpeed = 0.3f * InertiaSpeed + 0.7f * (pick - vPickOld);
    if (moveCamera) {
        // The root moves against the finger: a pick that went from x = 2 to x = 5 moves the root
        // by -3 from where the touch began.
        vCameraPanDir = pick - vPickStart;
        SetCameraPosition(vCamRootPosOld - vCameraPanDir);
    }
    vPickOld = pick;
}

void BECameraRTS::onPrimaryReleased(bool overUI) {
    bInTouch = false;
    if (auto* listener = Listner.get())
        listener->OnTouchUp(ray);
    if (Dragged) {
        // A drag released over a screen control still ends, so the scene can put back what
        // it lifted; it does not glide on.
        if (!overUI && InertiaUse && engine::Vector3::Magnitude(InertiaSpeed) > kGlideStop)
            InertiaActive = true;
        if (auto* listener = Listner.get())
            listener->OnDragEnd(ray);
    } else if (!overUI && !InPinch) {
        // Fingers lifted together at the end of a pinch are no tap.
        if (auto* listener = Listner.get())
            listener->OnTouch(ray);
    }
}

void BECameraRTS::onWheel(float value, const glm::vec2& pointer) {
    if (value == 0.0f) {
        InZoom = false;
        return;
    }
    if (auto* listener = Listner.get())
        listener->OnMouseWheel(value);
    // The anchor is taken once for a run of wheel frames and lasts until a frame without wheel
    // movement clears InZoom.
    if (!InZoom) {
        InZoom = true;
        mousePosStart = pointer;
        glm::vec3 pick;
        if (pickGround(pointer, pick))
            vPickStart = pick;
        vCamRootPosOld = rootPosition();
    }
    // The zoom must change before the correction below, which measures how far the point under the
    // pointer has shifted. A positive value zooms in: 40 with a value of 1 and a speed of 2 gives
    // 38.
    SetCameraZoom(zoomCurrent - value * zoomSpeed);
    UpjustPickPos(pointer, vPickStart);
}

void BECameraRTS::onTwoFingers() {
    // Sent in each frame with two fingers down, even if no drag had started, so a listener has to
    // accept repeated calls.
    if (auto* listener = Listner.get())
        listener->OnDragEnd(ray);

    const glm::vec2 t0 = Input::GetTouch(0).position;
    const glm::vec2 t1 = Input::GetTouch(1).position;
    const float distance = engine::Vector2::Distance(t0, t1);
    const glm::vec2 direction = engine::Vector2::Normalize(t1 - t0);
    const glm::vec2 middle = t0 + (t1 - t0) * 0.5f;
    if (camMain)
        ray = camMain->ScreenPointToRay(middle);
    glm::vec3 center{0.0f};
    const bool picked = pickGround(middle, center);

    // The first frame of a pinch only stores the starting values; zooming begins with the next
    // one.
    if (!InPinch) {
        vTouchPosStart = {t0, t1};
        ZoomStart = zoomCurrent;
        vCamRootRotStart = vCamRootRot =
            trCameraRoot ? trCameraRoot->localEulerAngles() : glm::vec3(0.0f);
        vCamRootPosOld = rootPosition();
        InPinch = true;
        vPinchPickCenterStart = picked ? center : glm::vec3(0.0f);
        fPinchDistanceStart = distance;
        vPinchDirStart = direction;
        camPanningUse.hold(true);
        return;
    }

    const glm::vec2 moved0 = t0 - vTouchPosStart[0];
    const glm::vec2 moved1 = t1 - vTouchPosStart[1];
    if (engine::Vector2::Magnitude(moved0) > kPinchMoveThreshold &&
        engine::Vector2::Magnitude(moved1) > kPinchMoveThreshold) {
        // Fingers moving in nearly the same or nearly opposite directions make a zoom; at 90
        // degrees the type stays as it was. Once set, it lasts until endPinch.
        const float angle = engine::Vector2::Angle(moved0, moved1);
        if (angle < 30.0f || angle > 150.0f)
            pinchType = PinchType::Zoom;
    }

    if (pinchType == PinchType::Up) {
        const float rise = Input::GetTouch(0).deltaPosition.y;
        vCamRootRot.x = engine::Mathf::Clamp(
            vCamRootRot.x - rise * engine::Time::deltaTime() * 10.0f, 10.0f, 90.0f);
        if (trCameraRoot)
            trCameraRoot->setLocalEulerAngles(vCamRootRot);
    } else {
        // Worked out from the zoom at the start of the pinch, not from the last frame. With a
        // speed of 2, fingers 100 pixels further apart change the zoom by -10, from 50 to 40.
        SetCameraZoom(ZoomStart + (distance - fPinchDistanceStart) * zoomSpeed * -0.05f);
    }
    if (pinchType == PinchType::Zoom || pinchType == PinchType::Rotate)
        UpjustPickPos(middle, vPinchPickCenterStart);
}

void BECameraRTS::LateUpdate() {
    // Neither clock advances on this return, so a shake or glide goes on later from where it
    // stopped.
    if (camera_seams::ModalShown() || IsOverUI())
        return;
    runShake();
    runGlide();
}

void BECameraRTS::runShake() {
    if (fShakeElapsed >= fShakeDuration || !trCamera)
        return;
    fShakeElapsed += engine::Time::deltaTime();
    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    const glm::vec2 offset =
        camera_shake::Offset(fShakeMagnitude, fShakeElapsed, fShakeDuration, r1, r2);
    // Local z is kept because a perspective camera's zoom is stored there.
    trCamera->setLocalPosition({offset.x, offset.y, trCamera->localPosition().z});
}

void BECameraRTS::runGlide() {
    if (!InertiaUse || !InertiaActive)
        return;
    if (engine::Vector3::Magnitude(InertiaSpeed) <= kGlideStop) {
        InertiaActive = false;
        return;
    }
    // The speed is a distance per frame, subtracted just as in a drag so that the glide keeps its
    // direction.
    SetCameraPosition(rootPosition() - InertiaSpeed);
    // The age is the share of speed lost in this frame: at 0.1 a speed of 0.5 drops to 0.45. It
    // grows with time, so the glide fades gently at first and then quickly.
    InertiaSpeed = engine::Vector3::Lerp(InertiaSpeed, glm::vec3(0.0f), InertiaAge);
    InertiaAge += engine::Time::smoothDeltaTime();
}
