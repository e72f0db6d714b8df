#pragma once
// ScrollRect: a content rectangle moved inside a viewport (the scroll rect's own rectangle
// unless one is set). Normalised positions run from 0 (left / bottom) to 1 (right / top).
// The content is expected to be a child of the viewport.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    glm::vec2 velocity{0.0f};
    UIEvent<glm::vec2> onValueChanged;

    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);
    void setVerticalNormalizedPosition(float v);
    glm::vec2 normalizedPosition() const;
    void setNormalizedPosition(glm::vec2 v);
    // Moves the content by a pointer drag delta (viewport units), on the enabled axes.
    void Scroll(glm::vec2 delta);
    void StopMovement() { velocity = glm::vec2(0.0f); }

  private:
    RectTransform* view() const;
    // Content minimum and size, and view minimum and size, along an axis, in view space.
    bool measure(int axis, float& contentMin, float& contentSize, float& viewMin,
                 float& viewSize) const;
    float normalized(int axis) const;
    void setNormalized(int axis, float v);
};

}  // namespace engine
