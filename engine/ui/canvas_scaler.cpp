/*
 * Works out how many screen pixels one canvas unit takes. The canvas on the same object asks for
 * the factor while fitting itself, and enabling or disabling the scaler makes that canvas fit
 * again at once.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // Phrased as a negated test so that NaN also gives 1; past it, both ratios are positive and
    // their logarithms defined.
    if (!(screenWidth >= 1.0f && screenHeight >= 1.0f && referenceResolution.x >= 1.0f &&
          referenceResolution.y >= 1.0f))
        return 1.0f;
    const float w = screenWidth / referenceResolution.x;
    const float h = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(w, h);
        case ScreenMatchMode::Shrink:
            return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            const float logW = std::log2(w);
            const float logH = std::log2(h);
            // Blending logarithms balances opposite ratios: 2 and 0.5 at match 0.5 give 1, where a
            // plain average gives 1.25.
            return std::exp2(logW + (logH - logW) * match);
        }
    }
}

void CanvasScaler::OnEnable() {
    refreshCanvas();
}

void CanvasScaler::OnDisable() {
    refreshCanvas();
}

void CanvasScaler::refreshCanvas() {
    if (Canvas* canvas = GetComponent<Canvas>())
        canvas->Refresh();
}

}  // namespace engine
