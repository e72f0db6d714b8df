#pragma once
// CanvasScaler: scales a root screen-space canvas with the screen, so that elements laid out in
// the units of a reference resolution (1920 x 1080 by default) keep their proportions on any
// screen. It sits on the canvas's object; the canvas reads it whenever it fits itself to the
// screen (canvas.h).
//
// With ScaleWithScreenSize the scale factor s compares the screen with the reference:
//   MatchWidthOrHeight  s = 2^lerp(log2(screenW / refW), log2(screenH / refH), match)
//                       (match 0 follows the width, 1 the height, between them a blend)
//   Expand              s = min(screenW / refW, screenH / refH)  (the whole reference shows)
//   Shrink              s = max(screenW / refW, screenH / refH)  (the reference fills it)
// With ConstantPixelSize s is scaleFactor. The canvas's rectangle is then the screen divided
// by s and its scale is s: a child's anchored position and size are in canvas units, and its
// world position (its screen position) is s times as far from the canvas's corner.
#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace engine {

class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // clamped to [0, 1]
    float scaleFactor = 1.0f;         // ConstantPixelSize only

    // The factor for a screen of the given size (1 for sizes or references below 1).
    float ScaleFactorFor(float screenWidth, float screenHeight) const;

    // The canvas on this object fits itself again with (or without) this scaler.
    void OnEnable() override;
    void OnDisable() override;

  private:
    void refreshCanvas();
};

}  // namespace engine
