#pragma once
// BECameraRTSListner: what a base scene's controller receives from the camera rig. The rig
// turns touches, mouse buttons and the wheel into these calls; the scene decides what they
// mean (select, drag a building, deploy units). Every ray is the one from the camera through
// the primary pointer (the mouse, or the first finger) in that frame.
//
// Called on the main thread, from the rig's per-frame step. A listener may switch the rig's
// camPanningUse and InertiaUse from inside a call; they take effect in the same frame.
#include "engine/math/geometry.h"

class BECameraRTSListner {
  public:
    virtual ~BECameraRTSListner() = default;

    // A finger or the primary button went down (not over a screen control).
    virtual void OnTouchDown(const engine::Ray& ray) = 0;
    // The touch ended; followed by OnDragEnd for a drag or OnTouch for a tap.
    virtual void OnTouchUp(const engine::Ray& ray) = 0;
    // A tap: a touch released without having moved more than 5 pixels.
    virtual void OnTouch(const engine::Ray& ray) = 0;
    // The touch moved more than 5 pixels for the first time.
    virtual void OnDragStart(const engine::Ray& ray) = 0;
    // A drag ended; also called on every frame that two fingers touch.
    virtual void OnDragEnd(const engine::Ray& ray) = 0;
    // Every frame of a drag.
    virtual void OnDrag(const engine::Ray& ray) = 0;
    // The touch was held still for the rig's LongTabPeriod; once per touch.
    virtual void OnLongPress(const engine::Ray& ray) = 0;
    // The wheel moved by value (axis units) in this frame.
    virtual void OnMouseWheel(float value) = 0;
};
