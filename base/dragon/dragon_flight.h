#pragma once
// One frame of a dragon's flight towards a goal, shared by the town's and the battle's lair:
// the point on its path moves by speed × dt (never past the goal) and the dragon turns to
// face its way by turn × dt. Main thread.
#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

// True when the dragon reaches the goal in this frame.
bool StepDragonFlight(glm::vec3& posByPath, const glm::vec3& goal, engine::Transform& dragon,
                      float speed, float turn, float dt);
