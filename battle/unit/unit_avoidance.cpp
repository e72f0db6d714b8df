/*
 * Decides how a walking unit deals with neighbours in its way and turns that decision into a
 * horizontal direction, working only on the values passed in and keeping no state.
 */
#include "battle/unit/unit_avoidance.h"

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

// The order of the tests decides. Two blockers that are not chasing still give SideStep while the
// push angle is above 0 and the last neighbour is not chasing; JoinAttack is reached only when one
// of these two conditions fails.
AvoidanceChoice ChooseAvoidance(const AvoidanceView& view) {
    if (view.blockingCount >= 1 && view.pushAngle > 0.0f && !view.lastNeighbourChasing)
        return AvoidanceChoice::SideStep;
    if (view.noneChasing && view.blockingCount >= 2)
        return AvoidanceChoice::JoinAttack;
    if (view.blockingCount == 0)
        return AvoidanceChoice::Straight;
    return AvoidanceChoice::Blend;
}

glm::vec3 AvoidanceDirection(AvoidanceChoice choice, const glm::vec3& dirToTarget,
                             const glm::vec3& push, bool sideRight) {
    glm::vec3 dir{0.0f};
    switch (choice) {
        case AvoidanceChoice::Straight:
            dir = dirToTarget;
            break;
        case AvoidanceChoice::SideStep:
            dir = engine::Quaternion::AngleAxis(sideRight ? kSideStepRight : kSideStepLeft,
                                                engine::Vector3::up) *
                  dirToTarget;
            break;
        case AvoidanceChoice::Blend:
            dir = dirToTarget + push;
            break;
        case AvoidanceChoice::JoinAttack:
            // Joining an attack involves no walking, so the zero vector is returned.
            return dir;
    }
    // Flattened before normalising, so the result has no height part and a step keeps its full
    // horizontal length.
    dir.y = 0.0f;
    return engine::Vector3::Normalize(dir);
}
