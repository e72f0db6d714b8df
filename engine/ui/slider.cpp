/*
 * Keeps a number within two bounds and mirrors it in the fill rectangle's anchors. Value changes
 * meet in Set, which clamps, stores, redraws and then notifies, and does nothing when the clamped
 * value is unchanged.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::clampValue(float v) const {
    if (std::isnan(v))
        v = min_;
    // Bounds given in reverse order still clamp correctly.
    float lo = std::fmin(min_, max_);
    float hi = std::fmax(min_, max_);
    v = v < lo ? lo : (v > hi ? hi : v);
    if (whole_)
        v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float c = clampValue(v);
    if (c == value_)
        return;
    value_ = c;
    updateVisuals();
    if (notify)
        onValueChanged.Invoke(value_);
}

void Slider::setMinValue(float v) {
    min_ = v;
    Set(value_, true);
    // Set returns early if the value still fits, yet the fraction changes: value 5 with the
    // maximum going from 10 to 20 drops the fill from 0.5 to 0.25.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (min_ == max_)
        return 0.0f;
    float n = (value_ - min_) / (max_ - min_);
    return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

void Slider::setNormalizedValue(float v) {
    if (std::isnan(v))
        v = 0.0f;
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    setValue(min_ + (max_ - min_) * v);
}

void Slider::updateVisuals() {
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 mx = fill->anchorMax();
        fill->setAnchors({0.0f, fill->anchorMin().y}, {normalizedValue(), mx.y});
    }
}

}  // namespace engine
