#pragma once
// The avoidance decision of a chasing unit, taken from what its neighbours within reach show:
//   no blocking neighbour                                          straight at the target
//   blocking ones, the push turns it off its line, and the last
//   neighbour met is not chasing                                   side-step (120 degrees to
//                                                                  the right-hand side, -210
//                                                                  to the other)
//   otherwise, none of the blocking ones chasing and two or more   join their attack
//   otherwise                                                      target direction + push
// A neighbour blocks when it is not idle, is of the same unit type and movement kind, and lies
// within 100 degrees of the direction to the target.
#include <glm/vec3.hpp>

enum class AvoidanceChoice { Straight, SideStep, JoinAttack, Blend };

struct AvoidanceView {
    int blockingCount = 0;
    // No blocking neighbour is in Chase.
    bool noneChasing = true;
    // Degrees between the direction to the target and the summed push.
    float pushAngle = 0.0f;
    // The last neighbour met (blocking or not) is in Chase.
    bool lastNeighbourChasing = false;
};

inline constexpr float kBlockingAngle = 100.0f;
inline constexpr float kSideStepRight = 120.0f;
inline constexpr float kSideStepLeft = -210.0f;

AvoidanceChoice ChooseAvoidance(const AvoidanceView& view);

// The direction the unit walks for a choice (SideStep rotates the direction to the target
// about the vertical axis; Blend adds the push); y = 0 and normalised. JoinAttack: zero.
glm::vec3 AvoidanceDirection(AvoidanceChoice choice, const glm::vec3& dirToTarget,
                             const glm::vec3& push, bool sideRight);
