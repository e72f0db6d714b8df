/*
 * Answers what an element would look like when drawn: its canvas, its colour after group fading,
 * its text without markup and its fill amount. The colour and plain text are worked out on each
 * call and leave the stored values unchanged.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetRectTransform(gameObject());
}

Canvas* Graphic::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

Color Graphic::drawnColor() const {
    Color c = color;
    // An own alpha of 0.8 under a group of 0.5 gives 0.4.
    c.a *= GroupsAlpha(gameObject());
    return c;
}

std::string StripRichText(const std::string& text) {
    static const char* const kTags[] = {"color", "b", "i", "size", "material", "quad"};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i);
            // Without a closing bracket the "<" is ordinary text.
            if (close != std::string::npos) {
                std::size_t nameStart = i + 1;
                // Skipping the slash lets closing tags match the same names.
                if (nameStart < close && text[nameStart] == '/')
                    ++nameStart;
                std::size_t nameEnd = nameStart;
                // The name ends at "=" or a space, so "<color=red>" is looked up as "color", while
                // "<3>" matches nothing and stays.
                while (nameEnd < close && text[nameEnd] != '=' && text[nameEnd] != ' ')
                    ++nameEnd;
                std::string name = text.substr(nameStart, nameEnd - nameStart);
                bool known = false;
                for (const char* tag : kTags)
                    known = known || name == tag;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

std::string Text::plainText() const {
    return supportRichText ? StripRichText(text_) : text_;
}

void Image::setFillAmount(float value) {
    // NaN fails both comparisons below and would otherwise be stored.
    if (std::isnan(value))
        value = 0.0f;
    fillAmount_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

}  // namespace engine
