#pragma once
// Drawn screen elements. Headless: they hold what a renderer would draw; the event system
// hits them by their rectangles.
//   Graphic   colour, raycastTarget (does it catch the pointer), its canvas
//   Text      the text verbatim (rich-text colour tags kept), font size, alignment
//   Image     sprite and fill (fill amount clamped to [0, 1])
//   Outline   an outline effect on the object's graphic
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/render/sprite.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) the element; nullptr when it is not on a canvas.
    Canvas* canvas() const;
    // Colour with the alpha of the enclosing canvas groups applied (what would be drawn).
    Color drawnColor() const;
    // Sets the colour's alpha only.
    void setAlpha(float alpha) { color.a = alpha; }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    const std::string& text() const { return text_; }
    void setText(std::string value) { text_ = std::move(value); }
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    // The text with rich-text tags (<color=...>, <b>, <i>, <size=...>) removed.
    std::string plainText() const;

  private:
    std::string text_;
};

// Removes the rich-text markup the toolkit understands; other angle brackets stay.
std::string StripRichText(const std::string& text);

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float value);  // clamped to [0, 1]; NaN counts as 0

  private:
    float fillAmount_ = 1.0f;
};

class Outline : public Component {
  public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;
};

}  // namespace engine
