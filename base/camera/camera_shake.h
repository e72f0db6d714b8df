#pragma once
// The camera shake's offset: full strength for the first 7/12 of the duration, fading to
// nothing at its end. r1 and r2 are random numbers in [0, 1]; the offset is (x, y) of the
// camera's local position.
#include <glm/vec2.hpp>

namespace camera_shake {

// How far the shake has faded at `elapsed` seconds of `duration`: 0 full strength, 1 gone.
float Fade(float elapsed, float duration);

glm::vec2 Offset(float magnitude, float elapsed, float duration, float r1, float r2);

}  // namespace camera_shake
