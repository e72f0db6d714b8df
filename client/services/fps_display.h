#pragma once
// FPSDisplay: a diagnostic label with the smoothed frame time and rate, drawn every frame in
// red at the upper left as "16.7 ms (60 fps)".
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"

class FPSDisplay : public engine::Component {
  public:
    // Smoothed unscaled frame time, seconds.
    float deltaTime = 0.0f;
    // What the last frame drew.
    std::string text;
    int fontSize = 0;
    engine::Color textColor = engine::Color::red();

    // The label text for a smoothed frame time.
    static std::string Format(float smoothedSeconds);

    void Update() override;
    void OnGUI() override;
};
