#pragma once
// Slider: a value between minValue and maxValue (clamped, rounded with wholeNumbers). The
// optional fill rectangle's right anchor follows the normalised value.
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable {
  public:
    UIEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;

    float value() const { return value_; }
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool v);
    // 0 at minValue, 1 at maxValue (0 when they are equal).
    float normalizedValue() const;
    void setNormalizedValue(float v);

  private:
    void Set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
};

}  // namespace engine
