#pragma once
// EnvMove: moves (b_canMove: local position) or swings (b_canRotate: local rotation, from and
// to read as Euler angles in degrees) its object back and forth between from and to, pausing a
// random 2 to 4 whole seconds at each end. The rotation is what is measured when both are set.
// Movement is at most 1 unit and 30 degrees per second. Main thread, once per frame.
#include <glm/vec3.hpp>

#include "engine/core/component.h"

class EnvMove : public engine::Component {
  public:
    static constexpr float kArrived = 0.001f;
    static constexpr float kMoveSpeed = 1.0f;
    static constexpr float kTurnSpeed = 30.0f;

    bool b_canMove = false;
    bool b_canRotate = false;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};

    void Start() override;
    void Update() override;

    const glm::vec3& target() const { return target_; }
    float pauseLength() const { return pauseLength_; }

  private:
    // Distance of the local position, or angle of the local rotation, to a stop.
    float distanceTo(const glm::vec3& stop) const;
    void chooseNextStop();
    void drawPauseLength();

    glm::vec3 target_{0.0f};
    float pauseLength_ = 2.0f;
    float paused_ = 0.0f;
};
