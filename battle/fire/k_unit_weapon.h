#pragma once
// KUnitWeapon: an attacking unit's gun. It keeps a small pool of projectiles made up front for
// the unit's type, finds its muzzle ("ProjectileRoot"), aim point ("Target") and beam end
// ("LaserTarget"), picks the first other building on the line of fire for the shot to pass,
// and fires by its attack type: single shot, cannonball, laser beam, rocket salvo, melee hit or
// heal. Projectiles go back to the pool by switching themselves off. Main thread.
#include <memory>
#include <vector>

#include "battle/fire/k_unit_base.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

class BEHealth;

class KUnitWeapon : public engine::Component {
  public:
    // Seconds between the rockets of one salvo.
    static constexpr float kSalvoInterval = 0.35f;

    KUnitBase::eArmyAttackType attackType = KUnitBase::eAT_NONE;
    std::shared_ptr<engine::Template> go_projectile;
    float f_shootSpeed = 0.0f;
    bool b_rotProjToEnemy = false;
    engine::Ref<engine::GameObject> go_projRoot;
    float f_rangeToHit = 0.0f;
    // The pool: the projectile objects (each carries a KBProjectile), in pool order.
    std::vector<engine::Ref<engine::GameObject>> l_projectiles;
    engine::Ref<engine::GameObject> go_targetForLaser;
    engine::Ref<engine::GameObject> go_targetForOther;
    engine::Ref<engine::Transform> t_targetToHit;
    float f_damage = 0.0f;
    engine::Ref<BEHealth> be_health;
    engine::Ref<engine::GameObject> be_unit;  // the unit's object (its BEUnit)
    engine::Ref<KUnitBase> unitBase;
    engine::Ref<engine::Transform> t_wizzardOverShoot;

    // How many projectiles the pool of a unit type holds (0 for healers and unknown types).
    static int PoolSize(KUnitBase::eUnitType type);

    void Awake() override;
    // Keeps the aim point on the current target.
    void Update() override;
    // The wizard's overshoot point goes with its gun.
    void OnDestroy() override;

    void initProjectiles(KUnitBase::eUnitType type);
    void Shoot(engine::Transform* target, float damage, KUnitBase::eUnitType type);
    // The first building other than the target on the line from the target back to the unit
    // (raised by 0.5), or none.
    engine::GameObject* BuildingToPass(engine::Transform* target) const;

  private:
    engine::GameObject* firstFreeProjectile(std::size_t from = 0) const;
    void fireProjectile(engine::GameObject* projectile, engine::GameObject* ignore);
    void singleShot(engine::GameObject* ignore);
    engine::Routine rocketSalvo(engine::Ref<engine::Transform> target,
                                engine::Ref<engine::GameObject> ignore);
    void laser();
    void meleeHit();
    void heal();
};
