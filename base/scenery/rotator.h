#pragma once
// Rotator: turns its object about its local vertical axis at RotationSpeed degrees per second.
// Main thread, once per frame.
#include "engine/core/component.h"

class Rotator : public engine::Component {
  public:
    float RotationSpeed = 70.0f;

    void Update() override;
};
