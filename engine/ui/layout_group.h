#pragma once
// Horizontal and vertical layout groups: place the active child elements of their object in
// a row or a column, inside the padding, with spacing between them, aligned by childAlignment.
// Children keep their own sizes unless the group controls them (then a forced expansion
// shares the free space, or the cross axis fills the group). Layout runs late in every frame,
// or at once with CalculateLayout().
#include "engine/core/component.h"
#include "engine/ui/graphic.h"

namespace engine {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class LayoutGroup : public Component {
  public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    void LateUpdate() override { CalculateLayout(); }
    void CalculateLayout();

  protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    bool vertical_;
};

class HorizontalLayoutGroup : public LayoutGroup {
  public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
  public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

}  // namespace engine
