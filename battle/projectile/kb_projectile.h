#pragma once
// KBProjectile: the pooled projectile of both sides of a fight.
//
// A gun keeps inactive projectiles made from its projectile template; to fire it stores the
// shot with resetProjectile (a defence) or resetArmyProjectile (a unit) and activates the
// object. Activation starts the flight of the shot's kind: a straight bullet, a cannonball
// thrown at 60 degrees, a beam, a rocket, a rapid-fire bullet with a small spread, or a melee
// contact that waits at the muzzle. Hits come as trigger contacts filtered by tag; a hit places
// the projectile's impact effect and deals the shot's damage (ProjectileSeams::onDamage). The
// projectile returns to its pool by deactivating itself, at the latest 4 seconds after a shot
// (routines end on deactivation, so an old removal never reaches a reused projectile).
//
// A bullsEye defence shot at a unit is steered each fixed step: its velocity is
// normalise(intercept point - position) x f_speed, where the intercept point is the first-order
// intercept of the unit (its measured velocity) by a shot of speed f_speed from the
// projectile's position at rest.
//
// Main thread only; contacts arrive during the fixed step.
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "battle/defense/defense_type.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class LineRenderer;
class ParticleSystem;
class Rigidbody;
class Template;
class Transform;
}  // namespace engine

class WizardOverrun;

class KBProjectile : public engine::Component {
  public:
    using TemplatePtr = std::shared_ptr<engine::Template>;

    // Values of KUnitBase::eArmyAttackType, the kinds of a unit's shot.
    static constexpr int eAT_NONE = -1;
    static constexpr int eAT_SINGLE = 0;
    static constexpr int eAT_CANNONBALL = 1;
    static constexpr int eAT_LASER = 2;
    static constexpr int eAT_ROCKET = 3;
    static constexpr int eAT_RAPID = 4;
    static constexpr int eAT_HIT = 5;
    static constexpr int eAT_HEAL = 6;

    // Seconds after a shot at which the projectile is removed at the latest.
    static constexpr float kRemoveAfter = 4.0f;
    // Seconds an impact made for one hit (a template without particles) stays.
    static constexpr float kPerHitImpactLife = 1.0f;

    TemplatePtr go_impactPrefab;
    bool b_isStun = false;
    engine::Ref<engine::ParticleSystem> ps_impact;
    DefenseType edb_type = DefenseType::eBT_NONE;
    // a KUnitBase::eArmyAttackType value
    int eub_type = eAT_NONE;
    engine::Ref<engine::Rigidbody> rb_rigidbody;
    float f_speed = 0.0f;
    engine::Ref<engine::Transform> t_target;
    engine::Ref<engine::Transform> t_laserTarget;
    engine::Ref<engine::LineRenderer> lr_laserLine;
    float f_rangeToHit = 0.0f;
    bool canImpactOnlyGround = false;
    float f_damage = 0.0f;
    float f_stunDuration = 0.0f;
    engine::Ref<engine::Transform> t_wizzardOverShoot;
    bool canWizardOverShoot = false;
    glm::vec3 v3_wizzardOverShootEnd{0.0f};
    bool canSingleShoot = false;
    TemplatePtr go_wizardOvershootPrefab;
    engine::Ref<engine::GameObject> go_overShoot;
    engine::Ref<WizardOverrun> wo_overShoot;
    engine::Ref<engine::Transform> t_toIgnore;
    engine::Ref<engine::Transform> t_parent;
    // the shooting unit's object, whose fire control gives the range of its shots
    engine::Ref<engine::GameObject> unitBase;
    bool bullsEye = false;

    // A unit's shot. The laser target and the overshoot point are stored only when given.
    void resetArmyProjectile(engine::Transform* shooter, float damage, int attackType, float speed,
                             engine::Transform* target, float rangeToHit,
                             engine::Transform* toIgnore, engine::Transform* laserTarget,
                             engine::Transform* overShoot);
    // A defence's shot. The laser target is stored only when given.
    void resetProjectile(float damage, DefenseType type, float speed, engine::Transform* target,
                         float rangeToHit, float stunDuration, engine::Transform* laserTarget);

    static glm::vec3 FirstOrderIntercept(const glm::vec3& shooterPosition,
                                         const glm::vec3& shooterVelocity, float shotSpeed,
                                         const glm::vec3& targetPosition,
                                         const glm::vec3& targetVelocity);
    // Never negative and never NaN: 0 when no intercept exists.
    static float FirstOrderInterceptTime(float shotSpeed, const glm::vec3& targetRelativePosition,
                                         const glm::vec3& targetRelativeVelocity);
    // The launch velocity of a 60-degree throw from `from` landing at `to` under gravity g; zero
    // when the point cannot be reached that way (too steep above) or lies at `from`.
    static glm::vec3 CannonballVelocity(const glm::vec3& from, const glm::vec3& to, float g);

    // Deactivates the projectile after that many seconds.
    void keepAlive(int seconds);
    // Number of impacts since the last activation.
    int impactCount() const { return impactCount_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

  private:
    void launchCannonball();
    void launchRocket();
    void launchBeam(bool byUnit);
    void applySpread();
    void steerBullsEye();
    void updateOverShoot();
    void createImpact(const glm::vec3& position, const glm::quat& rotation);
    engine::Routine removeAfter(float seconds);
    engine::Routine beamEnd(float seconds, bool overShoot);
    engine::Routine wizardDamage();

    int impactCount_ = 0;
    engine::Ref<engine::GameObject> impactObject_;
};
