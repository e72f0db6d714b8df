#pragma once
// TargetMovement: a moving part of a defence model. It moves between the points of its
// siblings named "moveCoord", at a speed set by the building kind, pausing 3 to 6 s at each,
// and never straight between the first and the last point. Runs on the engine's frame time.
// Main thread.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

class TargetMovement : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Transform>> l_coordTrans;
    engine::Ref<engine::Transform> t_target;
    glm::vec3 v3_targetToMove{0.0f};
    float timeToMove = 0.0f;
    float f_time = 0.0f;
    int ID = 0;
    float f_speed = 1.0f;
    bool b_canRotate = true;

    void Start() override;
    void Update() override;

  private:
    // Draws a point; takes it when it differs from the target and the move is not between the
    // first and the last point. False when the draw must be tried again.
    bool drawTarget();
};
