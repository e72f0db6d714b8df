/*
 * Moves a dragon one frame along a straight line to its goal, turning it gradually towards its
 * heading; the caller keeps posByPath between frames.
 */
#include "base/dragon/dragon_flight.h"

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

bool StepDragonFlight(glm::vec3& posByPath, const glm::vec3& goal, engine::Transform& dragon,
                      float speed, float turn, float dt) {
    float step = speed * dt;
    const float distance = glm::distance(posByPath, goal);
    const bool arrived = step > distance;
    if (arrived)
        step = distance;
    const glm::vec3 diff = goal - posByPath;
    // A zero vector has no direction to normalize, so within 0.01 the dragon stays put; the return
    // value does not depend on this branch.
    if (glm::length(diff) > 0.01f) {
        const glm::vec3 direction = glm::normalize(diff);
        dragon.setRotation(engine::Quaternion::Slerp(
            dragon.rotation(), engine::Quaternion::LookRotation(direction), turn * dt));
        posByPath += direction * step;
        dragon.setPosition(posByPath);
    }
    return arrived;
}
