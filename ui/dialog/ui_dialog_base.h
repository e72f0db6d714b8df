#pragma once
// UIDialogBase: the base of the game's modal dialogs. It gives every dialog the same opening
// and closing animation and keeps the shared modal flag (UIDialogMessage::isModalShow).
//
// The component's object is the dim background (its own Image); `Dialog` is the visible panel
// under it, scaled and faded (through its CanvasGroup) by the animations. Each dialog is one
// long-lived object that its static Show fills and opens with ShowProcess, and its static Hide
// closes with _Hide. Main thread.
#include <vector>

#include "client/services/be_tween.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

class UIDialogBase : public engine::Component {
  public:
    // Opens the dialog: active at local position zero, panel scaled 0.7 -> 1 with ease-out-back
    // and faded in, background dimmed to alpha 0.5, all in 0.2 s. Sets the modal flag when
    // SetModal. A close still running (its tweens and its pending deactivation) is stopped.
    void ShowProcess();
    // Closes the dialog: time scale back to 1, panel scaled 1 -> 1.3 and faded out, background
    // cleared, all in 0.2 s, the object deactivated 0.3 s later; clears the modal flag when
    // SetModal. Does nothing while a tutorial step forbids taps.
    void _Hide();

    // The visible panel.
    engine::Ref<engine::Image> Dialog;
    // Whether opening and closing set and clear UIDialogMessage::isModalShow.
    bool SetModal = true;

    // The pending deactivation of a close, while one is pending (for tests and diagnostics).
    bool closePending() const { return static_cast<bool>(hideTween_); }

  private:
    void stopTweens();
    engine::Ref<engine::GameObject> panelObject() const;

    std::vector<engine::Ref<BETween>> tweens_;
    engine::Ref<BETween> hideTween_;
};
