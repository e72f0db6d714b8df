#pragma once
// Controls the player can press: the shared Selectable base (interactable flag, state
// colours, target graphic) and Button. A control is interactable when its own flag is set
// and every enclosing canvas group allows interaction; a press also needs the control active
// in the hierarchy and enabled.
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component {
  public:
    enum class Transition { None, ColorTint, SpriteSwap, Animation };

    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    // Enabled on an object active in the hierarchy.
    bool IsActive() const { return isActiveAndEnabled(); }

    ColorBlock colors;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    // The tint the current state gives the target graphic (normal or disabled colour).
    Color transitionColor() const;

    void Awake() override;
    // A completed click of the pointer (or of the test helper). Returns false when refused.
    virtual bool OnPointerClick() { return false; }

  private:
    bool interactable_ = true;
};

class Button : public Selectable {
  public:
    UIEvent<> onClick;
    // Runs onClick when the button is active and interactable; false otherwise.
    bool Press();
    bool OnPointerClick() override { return Press(); }
};

}  // namespace engine
