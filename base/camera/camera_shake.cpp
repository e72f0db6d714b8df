/*
 * Turns elapsed shake time and two random numbers into a camera offset, keeping no state.
 */
#include "base/camera/camera_shake.h"

#include "engine/math/mathf.h"

namespace camera_shake {

float Fade(float elapsed, float duration) {
    if (duration <= 0.0f)
        return 1.0f;
    // At 7/12 of the duration this is (0.35 + 0.4) * 4 - 3 = 0; before that the clamp holds 0.
    return engine::Mathf::Clamp((elapsed / duration * 0.6f + 0.4f) * 4.0f - 3.0f, 0.0f, 1.0f);
}

glm::vec2 Offset(float magnitude, float elapsed, float duration, float r1, float r2) {
    const float strength = (1.0f - Fade(elapsed, duration)) * magnitude;
    return {strength * (r1 * 0.4f - 0.2f), strength * (r2 * 0.4f - 0.2f) * 2.0f};
}

}  // namespace camera_shake
