/*
 * Turns the object by one of two modes, chosen anew each frame: a smooth spin, or steps paced by
 * tickTimer_.
 */
#include "base/scenery/rotate_objects.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

void RotateObjects::Update() {
    const float dt = engine::Time::deltaTime();
    if (!canRotateAngles) {
        // Turns per minute -> degrees per second: x 360 / 60.
        transform()->Rotate(glm::vec3(rotate_x, rotate_y, rotate_z) * 6.0f * dt);
        return;
    }
    tickTimer_ += dt;
    if (tickTimer_ > kTickSeconds) {
        glm::vec3 euler = transform()->eulerAngles();
        euler.z += rotateAngle;
        transform()->setEulerAngles(euler);
        // The excess is dropped: with 0.04 s frames a step comes every 0.12 s.
        tickTimer_ = 0.0f;
    }
}
