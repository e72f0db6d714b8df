#pragma once
// Units with a fire control, a gun and a health for the fire and health tests: a projectile
// template that records nothing itself (the projectile seam records each shot), unit objects
// with their "ProjectileRoot" / "Target" / "LaserTarget" children, and buildings as tagged
// centre objects with a health.
//
//   firetest::FireRig rig;                                      // an engine of its own
//   auto* archer = rig.unit(KUnitBase::eUT_ARCHER, KUnitBase::eAT_SINGLE, {0, 0, 0});
//   rig.engine.step();                                           // Start: the pool is built
#include <memory>
#include <string>
#include <vector>

#include "battle/fire/fire_seams.h"
#include "battle/fire/k_unit_base.h"
#include "battle/fire/k_unit_weapon.h"
#include "battle/health/be_health.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "tests/game/support/hook_guard.h"

namespace firetest {

using gametest::HookGuard;

// One shot handed to a projectile.
struct ShotRecord {
    engine::GameObject* projectile = nullptr;
    ArmyShot shot;
    double time = 0.0;
};

class FireRig {
  public:
    FireRig() {
        projectile = std::make_shared<engine::Template>("Arrow", [](engine::GameObject&) {});
    }

    // A unit of the type with a gun of the attack type; not started until the next frame.
    engine::GameObject* unitObject(KUnitBase::eUnitType type, KUnitBase::eArmyAttackType attack,
                                   glm::vec3 position, const std::string& name = "Unit") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->setTag("Unit");
        go->transform()->setPosition(position);
        engine::GameObject* muzzle = engine::GameObject::Create("ProjectileRoot", go->transform());
        muzzle->transform()->setLocalPosition({0.0f, 1.0f, 0.3f});
        engine::GameObject::Create("Target", go->transform());
        engine::GameObject::Create("LaserTarget", go->transform());
        go->AddComponent<BEHealth>();
        auto* gun = go->AddComponent<KUnitWeapon>();
        gun->attackType = attack;
        gun->go_projectile = projectile;
        gun->f_shootSpeed = 12.0f;
        gun->f_rangeToHit = 0.4f;
        auto* base = go->AddComponent<KUnitBase>();
        base->eu_type = type;
        base->f_shootDelay = 1.0f;
        return go;
    }
    KUnitBase* unit(KUnitBase::eUnitType type, KUnitBase::eArmyAttackType attack,
                    glm::vec3 position, const std::string& name = "Unit") {
        return unitObject(type, attack, position, name)->GetComponent<KUnitBase>();
    }

    // A building's centre object: tagged "Building", a box collider of the size, a health.
    engine::GameObject* building(glm::vec3 position, float size = 2.0f,
                                 const std::string& name = "Centre") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->setTag("Building");
        go->transform()->setPosition(position);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->setSize(glm::vec3(size));
        go->AddComponent<BEHealth>();
        return go;
    }

    // The projectiles of a gun that are in the air (switched on).
    static int inFlight(const KUnitWeapon& gun) {
        int n = 0;
        for (const auto& p : gun.l_projectiles)
            n += p && p->activeSelf() ? 1 : 0;
        return n;
    }

    engine::LogCapture log{engine::LogLevel::Debug};
    engine::Engine engine;
    std::shared_ptr<engine::Template> projectile;
    std::vector<ShotRecord> shots;
    HookGuard<Hook<engine::GameObject*, const ArmyShot&>,
              std::function<void(engine::GameObject*, const ArmyShot&)>>
        shotSeam{FireSeams::resetArmyProjectile, [this](engine::GameObject* p, const ArmyShot& s) {
                     shots.push_back({p, s, engine::Time::time()});
                 }};
};

// Steps frames until `seconds` of game time have passed since now.
inline void runFor(engine::Engine& e, double seconds) {
    const double end = engine::Time::time() + seconds;
    while (engine::Time::time() < end - 1e-9)
        e.step();
}

}  // namespace firetest
