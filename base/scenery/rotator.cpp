/*
 * Scales the turn by the frame time, so its speed does not depend on the frame rate.
 */
#include "base/scenery/rotator.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

void Rotator::Update() {
    transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), RotationSpeed * engine::Time::deltaTime());
}
