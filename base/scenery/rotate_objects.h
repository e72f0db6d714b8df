#pragma once
// RotateObjects: spins its object about its local axes (rotate_x/y/z turns per minute), or,
// with canRotateAngles, ticks it: every time more than 0.1 s has gathered, rotateAngle degrees
// are added to its world z Euler angle. Main thread, once per frame.
#include "engine/core/component.h"

class RotateObjects : public engine::Component {
  public:
    static constexpr float kTickSeconds = 0.1f;

    float rotate_x = 0.0f;
    float rotate_y = 0.0f;
    float rotate_z = 0.0f;
    bool canRotateAngles = false;
    float rotateAngle = 0.0f;

    void Update() override;

  private:
    float tickTimer_ = 0.0f;
};
