#pragma once
// KButton: paints the three pieces of a three-piece button (left, middle, right) with the
// button's normal or disabled colour as its interactable state changes. Main thread.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class KButton : public engine::Component {
  public:
    void Awake() override;
    // Once per frame: applies the state's colour when it differs from the one applied last.
    void Update() override;

    engine::Ref<engine::Image> left;
    engine::Ref<engine::Image> right;
    // Optional.
    engine::Ref<engine::Image> middle;
    // The button it sits on (the object's own when left empty).
    engine::Ref<engine::Button> button;
    // The colour applied last; transparent black until the first frame.
    engine::Color currentColor{0.0f, 0.0f, 0.0f, 0.0f};

  private:
    void paint(const engine::Color& color);
};
