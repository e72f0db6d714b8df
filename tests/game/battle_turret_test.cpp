// The kit's turret, weapon, bullet, laser and muzzle flash: a Simple bullet hits when fired and
// again when it ends, a limited weapon stops after its last bullet, a ballistic bullet arrives
// after 2 s, the turret acts only in battle, the laser fades back into the pool.
#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "battle/turret/be_bullet.h"
#include "battle/turret/be_laser.h"
#include "battle/turret/be_muzzle_flash.h"
#include "battle/turret/be_turret.h"
#include "battle/turret/be_weapon.h"
#include "client/scene/scene_base.h"
#include "client/services/be_object_pool.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "tests/game/battle_combat_support.h"

namespace {

using combattest::CombatRig;
using engine::GameObject;

// Builds small turret scenes from templates registered in code, steps the rig's engine, and reads
// the outcome from the rig's recorded hits and deaths or from the components. A turret picks a
// target and passes it to its weapon, the weapon spawns bullets from its prefab, and a bullet or
// laser lives for a set time after its spawn. Templates must be registered before they are loaded,
// and a weapon needs its prefab and target before it fires.
constexpr const char* kBullet = "Tests/Turret/Bullet";
constexpr const char* kShell = "Tests/Turret/Shell";

class TurretTest : public ::testing::Test {
  protected:
    // Registers two templates that differ just in bullet type, before the test body can load them.
    // The weapon helper uses the Simple one; the ballistic test spawns the other directly.
    void SetUp() override {
        engine::Resources::RegisterTemplate(kBullet, [](GameObject& root) {
            root.AddComponent<BEBullet>()->bulletType = BulletType::Simple;
        });
        engine::Resources::RegisterTemplate(kShell, [](GameObject& root) {
            root.AddComponent<BEBullet>()->bulletType = BulletType::Projectile;
        });
    }
    // A weapon at the origin looking along +z at enemies tagged "Unit".
    BEWeapon* weapon(int bullets, bool infinite) {
        GameObject* go = GameObject::Create("Gun");
        auto* gun = go->AddComponent<BEWeapon>();
        gun->bulletPrefab = engine::Resources::LoadTemplate(kBullet);
        gun->EnemyTag = "Unit";
        // No spread, so shots go straight along the gun's forward axis and hit counts do not
        // depend on chance.
        gun->coneAngle = 0.0f;
        gun->bulletCount = bullets;
        gun->bulletInfinite = infinite;
        gun->fireType = FireType::Semi_Auto;
        return gun;
    }
    CombatRig rig;
};

TEST_F(TurretTest, SimpleBulletHitsWhenFiredAndItsTargetAgainWhenItEnds) {
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 5.0f));
    BEWeapon* gun = weapon(1, false);
    gun->damagePerSecond = 20.0f;
    gun->frequency = 10.0f;
    gun->goTarget = unit;
    rig.engine().step();
    gun->StartFire();
    rig.engine().step();
    // After a single step the bullet is still on its way, so this one hit is the shot's own; the
    // amount is 20 / 10 = 2.
    ASSERT_EQ(rig.hitsOn("Grunt").size(), 1u);
    EXPECT_FLOAT_EQ(rig.hitsOn("Grunt")[0].amount, 2.0f) << "damage per second / frequency";
    // The unit stands 5 away, so at 10 per second the flight takes about half a second and is over
    // well within this wait.
    rig.runFor(1.0);  // the bullet flies the ray's hit distance at 10 per second
    ASSERT_EQ(rig.hitsOn("Grunt").size(), 2u);
    EXPECT_FLOAT_EQ(rig.hitsOn("Grunt")[1].amount, 2.0f) << "the bullet's own damage";
}

TEST_F(TurretTest, LimitedWeaponStopsAfterItsLastBulletAndRefusesToStartAgain) {
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 5.0f));
    BEWeapon* gun = weapon(3, false);
    gun->goTarget = unit;
    rig.engine().step();
    gun->StartFire();
    rig.runFor(1.0);
    EXPECT_EQ(gun->bulletCount, 0);
    EXPECT_FALSE(gun->firing);
    // Refused because the count is 0 and the weapon is not infinite. The hit count below is read
    // after this call.
    gun->StartFire();
    EXPECT_FALSE(gun->firing);
    EXPECT_EQ(rig.hitsOn("Grunt").size(), 6u) << "three shots, each hitting twice";

    // One bullet with the infinite flag set: still firing after 0.5 s shows that the count does
    // not stop it.
    BEWeapon* endless = weapon(1, true);
    endless->transform()->setPosition(glm::vec3(0.0f, 0.0f, -1.0f));
    endless->goTarget = unit;
    rig.engine().step();
    endless->StartFire();
    rig.runFor(0.5);
    EXPECT_TRUE(endless->firing);
    // no target: it stops
    endless->goTarget.reset();
    // The weapon notices the lost target during its update, so a frame has to pass before firing
    // drops.
    rig.engine().step();
    EXPECT_FALSE(endless->firing);
}

TEST_F(TurretTest, BallisticBulletArrivesAfterTwoSeconds) {
    GameObject* target = GameObject::Create("Spot");
    target->transform()->setPosition(glm::vec3(4.0f, 0.0f, 6.0f));
    GameObject* shell = BEObjectPool::Spawn(engine::Resources::LoadTemplate(kShell),
                                            glm::vec3(0.0f, 1.0f, 0.0f), glm::quat(1, 0, 0, 0));
    auto* bullet = shell->GetComponent<BEBullet>();
    // Turns off hit checks, so the flight is judged by time and position alone.
    bullet->HitCheck = false;
    bullet->Init(target->transform());
    rig.runFor(1.0);
    EXPECT_TRUE(bullet->Live);
    // Start height is 1 and the target's is 0, so a straight path would be at 0.5 by half time.
    // Being above 1 proves an arc.
    EXPECT_GT(shell->transform()->position().y, 1.0f) << "it climbs first";
    rig.runFor(1.0);
    EXPECT_NEAR(bullet->fAge, 2.0f, 1e-4f);
    EXPECT_LT(glm::length(shell->transform()->position() - target->transform()->position()), 1e-3f);
}

TEST_F(TurretTest, TurretActsOnlyInTheBattleScene) {
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 3.0f));
    BEWeapon* gun = weapon(10, true);
    // The turret sits on the gun's own object, so turning the turret aims the weapon too.
    auto* turret = gun->gameObject()->AddComponent<BETurret>();
    turret->Weapon = gun;
    turret->AttackRange = 4.0f;
    // The unit is 3 away and the range is 4, so distance cannot be why no target is found.
    rig.runFor(0.2);
    EXPECT_FALSE(turret->goTarget) << "no battle scene";

    GameObject* scene = GameObject::Create("Battle");
    scene->AddComponent<SceneBase>()->Init(SceneType::Battle);
    rig.engine().step();
    // One step is enough for the turret to find the unit and hand the same target to its weapon.
    EXPECT_EQ(turret->goTarget.get(), unit);
    EXPECT_EQ(gun->goTarget.get(), unit);
    rig.runFor(0.5);
    EXPECT_TRUE(gun->firing);
    // A dot product above 0.99 means facing within about 8 degrees of +z, where the unit stands.
    EXPECT_GT(glm::dot(turret->transform()->forward(), glm::vec3(0.0f, 0.0f, 1.0f)), 0.99f);

    // Moves the unit to 9, beyond the range of 4. The turret must drop its target and the weapon
    // must stop, even though the unit is still alive.
    unit->transform()->setPosition(glm::vec3(0.0f, 0.0f, 9.0f));
    rig.runFor(0.1);
    EXPECT_FALSE(turret->goTarget) << "out of range";
    EXPECT_FALSE(gun->firing);
}

TEST_F(TurretTest, TurretKeepsItsUnitsAndRemovesThemOnReset) {
    engine::Resources::RegisterTemplate("Tests/Turret/Unit", [](GameObject&) {});
    GameObject* go = GameObject::Create("Barracks");
    auto* turret = go->AddComponent<BETurret>();
    turret->UnitPrefab = engine::Resources::LoadTemplate("Tests/Turret/Unit");
    turret->UnitMax = 2;
    // Prefab and maximum are set first, since Init creates the units from them.
    turret->Init();
    ASSERT_EQ(turret->Units.size(), 2u);
    GameObject* first = turret->Units[0].get();
    GameObject* second = turret->Units[1].get();
    GameObject* building = GameObject::Create("Hall");
    // Answers for the first unit and leaves target untouched for others, so the second counts as
    // having no target.
    TurretSeams::unitTarget.install(
        [first, building](GameObject& unit, engine::Ref<GameObject>& target) {
            if (&unit == first)
                target = building;
        });
    EXPECT_FALSE(turret->UnitTargetCheck(second, building)) << "the first already aims at it";
    // A unit's own aim does not count against it; otherwise it would be refused the target it
    // already has.
    EXPECT_TRUE(turret->UnitTargetCheck(first, building));
    turret->UnitDestroyed(first);
    EXPECT_EQ(turret->Units.size(), 1u);
    turret->UpgradeTo(nullptr);
    EXPECT_TRUE(turret->Units.empty());
    // Just the second unit is recorded: UnitDestroyed merely took the first off the list, while
    // UpgradeTo removed the remaining one by way of a death.
    EXPECT_EQ(rig.deaths, std::vector<std::string>{second->name()});
}

TEST_F(TurretTest, LaserFadesOverAQuarterSecondAndGoesBackToThePool) {
    engine::Resources::RegisterTemplate("Tests/Turret/Laser", [](GameObject& root) {
        // Both lines are in place before BELaser is added, and each gets its own material.
        for (const char* name : {"Line", "Line2"})
            GameObject::Create(name, root.transform())
                ->AddComponent<engine::LineRenderer>()
                ->setSharedMaterial(std::make_shared<engine::Material>(name));
        root.AddComponent<BELaser>();
    });
    rig.building("Wall", glm::vec3(0.0f, 0.0f, 5.0f));
    auto tmpl = engine::Resources::LoadTemplate("Tests/Turret/Laser");
    // The pool holds a single instance, which the spawn takes; the free count of 1 at the end
    // therefore proves its return.
    BEObjectPool::instance()->CreatePool(tmpl, 1);
    GameObject* go = BEObjectPool::Spawn(tmpl, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    auto* laser = go->GetComponent<BELaser>();
    EXPECT_FLOAT_EQ(laser->line->material()->GetColor("_TintColor").a, 0.5f);
    EXPECT_EQ(laser->line->material()->GetColor("_TintColor").r, 1.0f) << "red";
    rig.engine().step();
    EXPECT_NEAR(laser->line->GetPosition(1).z, 4.5f, 1e-3f) << "ends at the wall";
    // The texture scale follows the beam's length: 4.5 / 100 = 0.045.
    EXPECT_NEAR(laser->line->material()->GetTextureScale("_MainTex").x, 0.045f, 1e-4f);
    // One step plus 0.2 s is still short of the quarter second, so the laser is dimmer but active.
    // The further 0.1 s takes it past the end.
    rig.runFor(0.2);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_LT(laser->line2->material()->GetColor("_TintColor").a, 0.5f);
    rig.runFor(0.1);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(BEObjectPool::instance()->FreeCount(tmpl), 1u);
}

TEST_F(TurretTest, MuzzleFlashFlickersWithinItsBounds) {
    GameObject* go = GameObject::Create("Flash");
    go->AddComponent<BEMuzzleFlash>();
    for (int i = 0; i < 30; ++i) {
        rig.engine().step();
        const glm::vec3 scale = go->transform()->localScale();
        // Compared exactly, which requires x and z to share one value per frame; separate random
        // draws would differ.
        EXPECT_EQ(scale.x, scale.z);
        EXPECT_GE(scale.x, 0.5f);
        EXPECT_LE(scale.x, 1.5f);
    }
}

}  // namespace
