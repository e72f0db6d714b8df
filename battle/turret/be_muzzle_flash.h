#pragma once
// BEMuzzleFlash: a flickering muzzle flash: each frame while the game runs, a random uniform
// scale in [0.5, 1.5] and a random roll in [0, 90] degrees. Main thread.
#include "engine/core/component.h"

class BEMuzzleFlash : public engine::Component {
  public:
    void Update() override;
};
