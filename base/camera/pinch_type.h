#pragma once
// The kind of a two-finger gesture on the camera rig.
enum class PinchType : int {
    None = -1,
    Zoom = 0,
    Rotate = 1,
    Up = 2,
    Max = 3,
};
