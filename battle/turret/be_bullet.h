#pragma once
// BEBullet: a bullet of the kit's turret system: straight (Simple), homing, ballistic
// (Projectile, arriving after 2 seconds) or a beam (Laser), with single or area damage when it
// ends. It comes from and returns to the object pool. Main thread.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

enum class BulletType : int { Simple = 0, Homing = 1, Projectile = 2, Laser = 3 };

class BEBullet : public engine::Component {
  public:
    // Seconds a ballistic bullet takes to its target.
    static constexpr float kFlightTime = 2.0f;

    BulletType bulletType = BulletType::Simple;
    engine::Ref<engine::Transform> target;
    float damage = 2.0f;
    float force = 2.0f;
    float hitRange = 0.05f;
    bool broadAttackEnabled = false;
    float broadAttackRange = 1.0f;
    float speed = 10.0f;
    float turnSpeed = 1.3f;
    float lifeTime = 1.0f;
    bool lifeTimeEnabled = true;
    float distMax = 10000.0f;
    std::string EnemyTag;
    bool HitCheck = true;
    float dist = 0.0f;
    float fAge = 0.0f;
    bool Initialized = false;
    bool Live = false;
    glm::vec3 dir{0.0f};
    glm::vec3 startPos{0.0f};
    glm::vec3 v{0.0f};
    glm::vec3 s{0.0f};
    float gravity = 9.8f;

    void Init(engine::Transform* to);
    // OnDamage(damage) on the object's health, unless the damage is below 0.01.
    void DamageApply(engine::GameObject* object);

    void Update() override;

  private:
    void end();
};
