/*
 * Keeps a running average of the frame time in Update, which OnGUI then formats and draws.
 */
#include "client/services/fps_display.h"

#include <cmath>
#include <cstdio>

#include "engine/core/gui.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"

std::string FPSDisplay::Format(float smoothedSeconds) {
    const float msec = smoothedSeconds * 1000.0f;
    // The average is zero until the first Update, so the test prevents a division by zero.
    const float fps = smoothedSeconds > 0.0f ? 1.0f / smoothedSeconds : 0.0f;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", static_cast<double>(msec),
                  static_cast<double>(fps));
    return buffer;
}

void FPSDisplay::Update() {
    // Moves a tenth of the way to the newest frame: from 0.016, a frame of 0.026 gives 0.017.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

void FPSDisplay::OnGUI() {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    // Integer division rounds down: a height of 1080 gives 21.
    fontSize = h * 2 / 100;
    text = Format(deltaTime);
    engine::GUI::Label(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(fontSize), text);
}
