#pragma once
// ImpactLifetime: switches a reused impact effect off once its particles have ended, so that
// its trigger (the KImpact on it) stops hurting or stunning whatever walks in afterwards. The
// projectile that owns the effect switches it on again for its next hit. Main thread.
#include "engine/core/component.h"

class ImpactLifetime : public engine::Component {
  public:
    void Update() override;
};
