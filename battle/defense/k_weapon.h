#pragma once
// KWeapon: the gun of a defence building, on the model next to its KDefenseBase. It keeps the
// projectile pool (10 bullets, 1 cannonball, 1 beam, 6 rockets, 1 freeze beam, none for a
// trap), the muzzle point "Root", the aim point "Target" with the turret's idle turning, and
// the beam end "LaserTarget", and fires one shot of its kind at a time. Main thread.
#include <memory>
#include <vector>

#include "battle/defense/defense_type.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

class TargetMovement;

class KWeapon : public engine::Component {
  public:
    DefenseType defenseType = DefenseType::eBT_NONE;
    std::shared_ptr<engine::Template> go_projectile;
    float f_shootSpeed = 0.0f;
    bool b_rotProjToEnemy = false;
    engine::Ref<engine::GameObject> go_projRoot;
    float f_rangeToHit = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> l_projectiles;
    engine::Ref<engine::GameObject> go_targetForLaser;
    engine::Ref<engine::GameObject> go_targetForOther;
    engine::Ref<engine::Transform> t_targetToHit;
    engine::Ref<TargetMovement> tm_movement;
    float f_damage = 0.0f;
    float f_stunDuration = 0.0f;
    bool isLaserPointShooter = false;

    // Seconds between two rockets of a salvo.
    static constexpr float kRocketGap = 0.35f;

    // How many projectiles the pool of a kind holds.
    static int PoolSize(DefenseType type);

    void InitWeapon();
    void Shoot(engine::Transform* target, float damage, float stunDuration);
    void EnviromentMove(bool on);

    void Start() override;
    void Update() override;

  private:
    void singleShot();
    void placeAtMuzzle(engine::GameObject& projectile, bool turnToTarget, float raise);
    engine::Routine rocketSalvo();
};
