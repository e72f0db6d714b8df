#pragma once
// Seams through which the camera rig asks the screens and the tutorial what it cannot see
// itself. Each is a Hook (client/hooks/hook.h) that its owner installs; with none installed
// the answer keeps the value the rig passes in (no modal panel; no tutorial step).
//
// Both are called on the main thread, from the rig's frame callbacks.
#include "client/hooks/hook.h"

struct CameraSeams {
    // UIDialogMessage::isModalShow: a modal panel is open. The installed function sets the
    // flag to true while one is (the rig passes false). While it is set the glide and the shake
    // pause; touch gestures still arrive.
    static inline Hook<bool&> isModalShow;
    // TutorialLogic::steps: the tutorial overlay's step counter. The installed function writes
    // it (the rig passes -1, "no step").
    static inline Hook<int&> tutorialSteps;
};

namespace camera_seams {
// What the hooks answer now.
inline bool ModalShown() {
    bool open = false;
    CameraSeams::isModalShow.call(open);
    return open;
}
inline int TutorialStep() {
    int step = -1;
    CameraSeams::tutorialSteps.call(step);
    return step;
}
}  // namespace camera_seams
