#pragma once
// WizardOverrun: the damage trigger carried along the wizard's overshoot beam. A building that
// enters it, other than the beam's own target, gets the overshoot's impact effect (made once,
// reused) carrying the beam's damage. Main thread; contacts arrive during the fixed step.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleSystem;
class Template;
class Transform;
}  // namespace engine

class WizardOverrun : public engine::Component {
  public:
    engine::Ref<engine::Transform> t_notToShoot;
    engine::Ref<engine::ParticleSystem> ps_impact;
    std::shared_ptr<engine::Template> go_impactPrefab;
    float f_damage = 0.0f;

    void OnTriggerEnter(engine::Collider* other) override;
};
