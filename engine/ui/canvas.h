#pragma once
// Canvas: the root of a tree of screen elements. A screen-space overlay canvas on a root
// object covers the screen: its rectangle is the screen (Screen::width() x height() pixels,
// origin bottom-left), so each element's world position is its screen position. With an
// enabled CanvasScaler on its object (canvas_scaler.h) its rectangle is the screen divided by
// the scale factor and its scale is the factor, so children are laid out in reference units
// while their world positions stay screen pixels. Canvases
// draw in the order of their sortingOrder, then of creation; inside a canvas elements draw in
// hierarchy order, children over their parents, later siblings over earlier ones.
//
// GraphicRaycaster: the canvas's switch for pointer hits; a canvas without an enabled one
// catches no pointer.
#include "engine/core/component.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    void Awake() override;
    void LateUpdate() override;

    // True when no canvas sits above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Fits an overlay root canvas to the screen (with its scaler, if any) and keeps its
    // elements' anchored positions (walking them on the first fit and on every refit).
    void Refresh();
    // Screen pixels per canvas unit: the scaler's factor on a root overlay canvas, else 1.
    float scaleFactor() const { return scaleFactor_; }
    // Creation order, for stable sorting of canvases with the same sortingOrder.
    std::uint64_t creationIndex() const { return creationIndex_; }

  private:
    std::uint64_t creationIndex_ = 0;
    float scaleFactor_ = 1.0f;
    bool synced_ = false;  // its elements walked at least once
};

class GraphicRaycaster : public Component {
  public:
    // Kept for parity with hit masks; every element blocks by its rectangle.
    bool ignoreReversedGraphics = true;
};

}  // namespace engine
