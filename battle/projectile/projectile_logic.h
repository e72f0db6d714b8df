#pragma once
// ProjectileLogic: a purely visual projectile (flight, trail fade, impact particles) that deals
// no damage. Main thread; contacts arrive during the fixed step.
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class BoxCollider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Template;
class TrailRenderer;
}  // namespace engine

class ProjectileLogic : public engine::Component {
  public:
    enum class eProjType : int {
        ePT_BULLET = 0,
        ePT_ICE_LASER = 1,
        ePT_HEAL = 2,
        ePT_RAPID = 3,
        ePT_STAND = 4,
        ept_FLAME_THROWER = 5,
        ePT_SHOCK = 6,
    };

    // Seconds after activation at which a projectile (other than a flame) switches itself off.
    static constexpr float kLifeTime = 1.0f;

    std::shared_ptr<engine::Template> go_impactPrefab;
    eProjType ept_type = eProjType::ePT_BULLET;
    float f_speed = 30.0f;
    bool b_canMove = false;
    engine::Ref<engine::GameObject> go_child;
    bool b_canFade = false;
    engine::Ref<engine::TrailRenderer> tr_renderer;
    engine::Ref<engine::ParticleSystem> ps_impact;
    engine::Ref<engine::BoxCollider> bc_collider;
    engine::Ref<engine::Rigidbody> rb_rigidbody;
    glm::vec3 v3_forwardSpeed{0.0f};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

  private:
    void showImpact();
    engine::Routine switchOffAfter(float seconds);
};
