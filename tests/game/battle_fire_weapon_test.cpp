// A unit's gun: the projectile pool per unit type and the weapon's points, the building a shot
// passes, single shots with a pool that runs dry, the rocket salvo 0.35 s apart skipping
// projectiles in flight, the laser with the wizard's overshoot point, the melee hit with its
// self-heal and the healer's shot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fire/fire_seams.h"
#include "battle/fire/k_unit_base.h"
#include "battle/fire/k_unit_weapon.h"
#include "battle/health/be_health.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "tests/game/battle_fire_support.h"

namespace {

using firetest::FireRig;
using firetest::HookGuard;
using firetest::runFor;
using U = KUnitBase;

// Calls KUnitWeapon mostly directly through Shoot and checks what reaches rig.shots, the seam
// hooks and the unit's health. A projectile's active flag is the pool's whole bookkeeping:
// inactive means free, active means in flight, and a test hands one back by switching it off.
// Nothing here returns a projectile by itself, so pools run dry when a test lets them. The pool
// and the muzzle, aim and beam points are set up during the first engine step, which is why the
// tests step before the first Shoot.
KUnitWeapon& gunOf(KUnitBase* unit) {
    return *unit->GetComponent<KUnitWeapon>();
}

// Looks at scene roots only, so an object hanging under a unit is not counted.
int objectsNamed(const std::string& name) {
    int n = 0;
    for (engine::GameObject* root : engine::detail::sceneRoots())
        n += root->name() == name ? 1 : 0;
    return n;
}

TEST(UnitWeaponPool, EachUnitTypeGetsItsOwnNumberOfInactiveProjectiles) {
    struct Case {
        U::eUnitType type;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {U::eUT_ARCHER, 1},   {U::eUT_HEAVY_BANDIT, 10}, {U::eUT_ROCKET, 2}, {U::eUT_WARRIOR, 1},
        {U::eUT_ELEPHANT, 2}, {U::eUT_HEALER, 0},        {U::eUT_BOMBER, 2}, {U::eUT_CENTAUR, 1},
        {U::eUT_WIZZARD, 1},  {U::eUT_MINI_DRAGON, 2},   {U::eUT_NONE, 0},
    };
    FireRig rig;
    std::vector<KUnitBase*> units;
    for (const Case& c : cases)
        units.push_back(rig.unit(c.type, U::eAT_SINGLE, {0, 0, 0}));
    // One step is enough for all the units, since each gun fills its own pool from its unit's
    // type.
    rig.engine.step();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const KUnitWeapon& gun = gunOf(units[i]);
        EXPECT_EQ(gun.l_projectiles.size(), cases[i].size) << "unit type " << cases[i].type;
        // The projectiles start switched off; an active one would count as in flight and block its
        // slot from the first shot on.
        EXPECT_EQ(FireRig::inFlight(gun), 0) << cases[i].type;
        EXPECT_EQ(units[i]->weapon.get(), &gun);
    }
}

TEST(UnitWeaponPool, AMissingTemplateIsLoggedOncePerSlot) {
    FireRig rig;
    KUnitBase* bandit = rig.unit(U::eUT_HEAVY_BANDIT, U::eAT_SINGLE, {0, 0, 0});
    // The template has to go before the first step, as the pool is copied from it there. The
    // bandit has ten slots, hence ten log lines, and a failed slot adds no null entry to the list.
    gunOf(bandit).go_projectile = nullptr;
    rig.engine.step();
    EXPECT_TRUE(gunOf(bandit).l_projectiles.empty());
    EXPECT_EQ(rig.log.count("NULL A LÖVEDÉK!!!!"), 10u);
}

TEST(UnitWeaponPoints, TheMuzzleAimAndBeamPointsComeFromTheNamedChildren) {
    FireRig rig;
    KUnitBase* archer = rig.unit(U::eUT_ARCHER, U::eAT_SINGLE, {0, 0, 0});
    KUnitBase* wizard = rig.unit(U::eUT_WIZZARD, U::eAT_LASER, {0, 0, 0});
    KUnitBase* warrior = rig.unit(U::eUT_WARRIOR, U::eAT_HIT, {0, 0, 0});
    rig.engine.step();

    KUnitWeapon& bow = gunOf(archer);
    ASSERT_TRUE(bow.go_projRoot);
    EXPECT_EQ(bow.go_projRoot->name(), "ProjectileRoot");
    ASSERT_TRUE(bow.go_targetForOther);
    EXPECT_EQ(bow.go_targetForOther->name(), "Target");
    EXPECT_FALSE(bow.go_targetForLaser) << "only a laser looks for its beam end";
    // The arrow has no parent, so it flies free of the unit's later movement. The wizard's beam
    // and the warrior's blow hang under the muzzle instead and move with it.
    EXPECT_EQ(bow.l_projectiles[0]->transform()->parent(), nullptr);

    KUnitWeapon& staff = gunOf(wizard);
    ASSERT_TRUE(staff.go_targetForLaser);
    EXPECT_EQ(staff.go_targetForLaser->name(), "LaserTarget");
    EXPECT_EQ(staff.l_projectiles[0]->transform()->parent(), staff.go_projRoot->transform());

    KUnitWeapon& sword = gunOf(warrior);
    engine::Transform* blow = sword.l_projectiles[0]->transform();
    EXPECT_EQ(blow->parent(), sword.go_projRoot->transform());
    // Zero offset and unit scale relative to the muzzle: the blow sits exactly on it and takes
    // over its size.
    EXPECT_EQ(blow->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(blow->localScale(), glm::vec3(1.0f));
}

TEST(UnitWeaponPoints, TheAimPointFollowsTheTargetEveryFrame) {
    FireRig rig;
    KUnitBase* archer = rig.unit(U::eUT_ARCHER, U::eAT_CANNONBALL, {0, 0, 0});
    engine::GameObject* target = rig.building({6, 0, 2});
    rig.engine.step();
    gunOf(archer).Shoot(target->transform(), 5.0f, U::eUT_ARCHER);
    // No step lies between Shoot and this check, so the point was moved inside the call and not by
    // the frame update.
    EXPECT_EQ(gunOf(archer).go_targetForOther->transform()->position(), glm::vec3(6, 0, 2))
        << "a cannonball moves the aim point before it leaves";
    // Only the target moves here and no second shot is fired, so the new position can come from
    // the frame update alone.
    target->transform()->setPosition({7, 0, -3});
    rig.engine.step();
    EXPECT_EQ(gunOf(archer).go_targetForOther->transform()->position(), glm::vec3(7, 0, -3));
}

// The ray starts at the target (10, 0, 0) and runs through the unit at the origin and beyond.
// Distances therefore count from the target: with walls at x = 3 and x = 7 the one at 7 is 3 away,
// the other 7 away, so index 1 wins. The wall at x = -4 is 14 away and is still found, as the ray
// does not end at the unit.
TEST(UnitWeaponRay, TheShotPassesTheFirstOtherBuildingOnTheLineFromTheTarget) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> others;
        int expected;  // index into others, -1 for none
    };
    const std::vector<Case> cases = {
        {"nothing in the way", {}, -1},
        {"a wall between", {{5, 0, 0}}, 0},
        {"two walls: the one next to the target", {{3, 0, 0}, {7, 0, 0}}, 1},
        {"a building off the line", {{5, 0, 6}}, -1},
        {"a building behind the unit still lies on the ray", {{-4, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        FireRig rig;
        KUnitBase* archer = rig.unit(U::eUT_ARCHER, U::eAT_SINGLE, {0, 0, 0});
        engine::GameObject* target = rig.building({10, 0, 0}, 2.0f, "Target");
        std::vector<engine::GameObject*> others;
        for (const glm::vec3& p : c.others)
            others.push_back(rig.building(p, 1.0f, "Other"));
        // A collider that is no building. It stands at x = 6, nearer to the target than the wall
        // at x = 5, so the search has to look past it and not stop at its first hit.
        engine::GameObject* stone = engine::GameObject::Create("Stone");
        stone->transform()->setPosition({6, 0, 0});
        stone->AddComponent<engine::BoxCollider>()->setSize(glm::vec3(1.0f));
        rig.engine.step();
        // Brings the colliders up to the positions set above; a ray cast against stale positions
        // could miss them.
        engine::Physics::SyncTransforms();
        gunOf(archer).Shoot(target->transform(), 5.0f, U::eUT_ARCHER);
        ASSERT_EQ(rig.shots.size(), 1u) << c.what;
        // The target is itself a building at the start of the ray, yet it is not reported; with
        // nothing else on the line the shot carries null.
        EXPECT_EQ(rig.shots[0].shot.ignoreBuilding, c.expected < 0 ? nullptr : others[c.expected])
            << c.what;
    }
}

TEST(UnitWeaponShots, AnArcherWaitsForItsOneArrowAndABanditKeepsTenInTheAir) {
    FireRig rig;
    KUnitBase* archer = rig.unit(U::eUT_ARCHER, U::eAT_SINGLE, {0, 0, 0});
    KUnitBase* bandit = rig.unit(U::eUT_HEAVY_BANDIT, U::eAT_RAPID, {0, 0, 2});
    engine::GameObject* target = rig.building({8, 0, 0});
    rig.engine.step();

    archer->Fire(target, false);
    // Passes fall at 0, 1 and 2 s. The first takes the only arrow, the other two find none free
    // and send nothing, but the routine keeps running.
    runFor(rig.engine, 2.05);
    EXPECT_EQ(rig.shots.size(), 1u) << "no free arrow: the shots are skipped";
    gunOf(archer).l_projectiles[0]->SetActive(false);  // the arrow came back
    // The pass at 3 s finds the arrow free again. A skipped shot is not made up for, so the count
    // rises by one and not by three.
    runFor(rig.engine, 1.0);
    EXPECT_EQ(rig.shots.size(), 2u);
    // Stopped and cleared so that the list below holds the bandit's shots alone and its indices
    // match the pool's.
    archer->Stop();
    rig.shots.clear();

    bandit->Fire(target, true);
    // Passes at 0 to 11 s make twelve tries for ten projectiles, so the last two are skipped.
    runFor(rig.engine, 11.05);
    EXPECT_EQ(rig.shots.size(), 10u);
    EXPECT_EQ(FireRig::inFlight(gunOf(bandit)), 10);
    // Each pass takes the first free slot, and since none comes back, slot i serves shot i.
    for (std::size_t i = 0; i < rig.shots.size(); ++i)
        EXPECT_EQ(rig.shots[i].projectile, gunOf(bandit).l_projectiles[i].get()) << "pool order";
    EXPECT_EQ(rig.shots[0].shot.attackType, U::eAT_RAPID);
    EXPECT_FLOAT_EQ(rig.shots[0].shot.speed, 12.0f);
    EXPECT_FLOAT_EQ(rig.shots[0].shot.rangeToHit, 0.4f);
    EXPECT_EQ(rig.shots[0].projectile->transform()->position(),
              gunOf(bandit).go_projRoot->transform()->position())
        << "placed at the muzzle";
}

TEST(UnitWeaponRockets, ASalvoFiresEveryFreeRocketInPoolOrder035SecondsApart) {
    FireRig rig;
    KUnitBase* launcher = rig.unit(U::eUT_ROCKET, U::eAT_ROCKET, {0, 0, 0});
    engine::GameObject* target = rig.building({8, 0, 0});
    rig.engine.step();
    KUnitWeapon& gun = gunOf(launcher);
    // A longer pool than the rocket unit's own, to see the skipping in the middle of it.
    for (int i = 0; i < 2; ++i) {
        // Added inactive, which makes it a free rocket, and behind the gun's own two, so it is
        // fired after them.
        engine::GameObject* extra = engine::Object::Instantiate(rig.projectile);
        extra->SetActive(false);
        gun.l_projectiles.emplace_back(extra);
    }
    ASSERT_EQ(gun.l_projectiles.size(), 4u);

    // Game time, so the gaps measured below do not depend on how fast the machine runs the test.
    const double start = engine::Time::time();
    gun.Shoot(target->transform(), 9.0f, U::eUT_ROCKET);
    // The four rockets are due at 0, 0.35, 0.70 and 1.05 s, all within these 1.5 s.
    runFor(rig.engine, 1.5);
    ASSERT_EQ(rig.shots.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.shots[i].projectile, gun.l_projectiles[i].get());
        // A launch can happen only on a frame, so it may come up to one frame of 1/60 s late.
        EXPECT_NEAR(rig.shots[i].time - start, 0.35 * static_cast<double>(i), 1.0 / 60.0 + 1e-6)
            << "rocket " << i;
        EXPECT_EQ(rig.shots[i].shot.target, target->transform());
    }

    // Rockets 0 and 2 came back; 1 and 3 are still in flight and are skipped without a wait.
    gun.l_projectiles[0]->SetActive(false);
    gun.l_projectiles[2]->SetActive(false);
    rig.shots.clear();
    const double second = engine::Time::time();
    gun.Shoot(target->transform(), 9.0f, U::eUT_ROCKET);
    runFor(rig.engine, 1.5);
    ASSERT_EQ(rig.shots.size(), 2u);
    EXPECT_EQ(rig.shots[0].projectile, gun.l_projectiles[0].get());
    EXPECT_EQ(rig.shots[1].projectile, gun.l_projectiles[2].get());
    // If a skipped rocket cost a wait too, rocket 2 would leave at 0.70 s and not at 0.35 s.
    EXPECT_NEAR(rig.shots[1].time - second, 0.35, 1.0 / 60.0 + 1e-6);
}

TEST(UnitWeaponRockets, ASalvoEndsWhenItsTargetIsGone) {
    FireRig rig;
    KUnitBase* launcher = rig.unit(U::eUT_ROCKET, U::eAT_ROCKET, {0, 0, 0});
    engine::GameObject* target = rig.building({8, 0, 0});
    rig.engine.step();
    gunOf(launcher).Shoot(target->transform(), 9.0f, U::eUT_ROCKET);
    // The first rocket left inside Shoot. The second is free and due 0.35 s later, but the salvo
    // looks at its target again before each launch and ends here.
    engine::Object::Destroy(target);
    runFor(rig.engine, 1.0);
    EXPECT_EQ(rig.shots.size(), 1u);
}

TEST(UnitWeaponLaser, AWizardKeepsOneOvershootPointThatGoesWithIt) {
    FireRig rig;
    KUnitBase* wizard = rig.unit(U::eUT_WIZZARD, U::eAT_LASER, {0, 0, 0});
    KUnitBase* other = rig.unit(U::eUT_WIZZARD, U::eAT_LASER, {0, 0, 3});
    // An archer with the laser attack: the overshoot point depends on the unit type and not on the
    // attack type.
    KUnitBase* beamer = rig.unit(U::eUT_ARCHER, U::eAT_LASER, {0, 0, 6});
    engine::GameObject* target = rig.building({8, 0, 0});
    rig.engine.step();

    gunOf(wizard).Shoot(target->transform(), 3.0f, U::eUT_WIZZARD);
    // The second call has to reuse the point of the first. It also gets its own shot although the
    // pool holds one projectile, so a laser does not wait for a free one as an arrow does.
    gunOf(wizard).Shoot(target->transform(), 3.0f, U::eUT_WIZZARD);
    gunOf(other).Shoot(target->transform(), 3.0f, U::eUT_WIZZARD);
    gunOf(beamer).Shoot(target->transform(), 3.0f, U::eUT_ARCHER);
    EXPECT_EQ(objectsNamed("wizzardOverShoot"), 2) << "one per wizard";
    // In order of the calls, indices 0 and 1 are the first wizard's, 2 is the second wizard's and
    // 3 is the archer's.
    ASSERT_EQ(rig.shots.size(), 4u);
    EXPECT_EQ(rig.shots[0].shot.overShoot, gunOf(wizard).t_wizzardOverShoot.get());
    EXPECT_EQ(rig.shots[0].shot.laserTarget, gunOf(wizard).go_targetForLaser->transform());
    EXPECT_EQ(rig.shots[0].shot.ignoreBuilding, nullptr);
    EXPECT_EQ(rig.shots[3].shot.overShoot, nullptr) << "no overshoot for other lasers";
    // No frame has passed since the shots, so the beam's end was put on the target within Shoot.
    EXPECT_EQ(gunOf(wizard).go_targetForLaser->transform()->position(), glm::vec3(8, 0, 0));
    EXPECT_TRUE(gunOf(wizard).l_projectiles[0]->activeSelf());

    engine::Object::Destroy(wizard->gameObject());
    rig.engine.step();
    // The point is a scene root and not a child of its wizard, so it does not vanish with the
    // wizard's hierarchy; the gun has to remove it itself, or one would stay behind for each dead
    // wizard.
    EXPECT_EQ(objectsNamed("wizzardOverShoot"), 1) << "the overshoot point went with its wizard";
}

TEST(UnitWeaponMelee, AHitHealsTheUnitByItsOwnHealAmountWithoutACap) {
    FireRig rig;
    KUnitBase* warrior = rig.unit(U::eUT_WARRIOR, U::eAT_HIT, {0, 0, 0});
    engine::GameObject* target = rig.building({1, 0, 0});
    auto* health = warrior->GetComponent<BEHealth>();
    health->health = 50.0f;
    // Large enough to pass the usual 100: 50 + 80 = 130. The amount comes from this field and not
    // from the 6 damage of the blow, so the unit heals the same whatever it deals.
    health->heal = 80.0f;
    rig.engine.step();
    gunOf(warrior).Shoot(target->transform(), 6.0f, U::eUT_WARRIOR);
    EXPECT_FLOAT_EQ(health->health, 130.0f);
    ASSERT_EQ(rig.shots.size(), 1u);
    EXPECT_EQ(rig.shots[0].shot.target, nullptr) << "the blow deals its damage by contact";
    EXPECT_EQ(rig.shots[0].shot.ignoreBuilding, nullptr);
    EXPECT_FLOAT_EQ(rig.shots[0].shot.damage, 6.0f);
    EXPECT_TRUE(gunOf(warrior).l_projectiles[0]->activeSelf());
}

// Shoots with the healer while hooks stand in for the effect, the target reset, the unit state and
// the search for the weakest unit. The hooks are declared after the lists they write to, so they
// are built later and destroyed earlier, and the lists outlive them.
class HealerShot : public ::testing::Test {
  protected:
    void SetUp() override {
        healer = rig.unit(U::eUT_HEALER, U::eAT_HEAL, {0, 0, 0}, "Healer");
        patient = rig.unitObject(U::eUT_ARCHER, U::eAT_SINGLE, {3, 0, 0}, "Patient");
        other = rig.unitObject(U::eUT_ARCHER, U::eAT_SINGLE, {-3, 0, 0}, "Other");
        rig.engine.step();
    }
    FireRig rig;
    KUnitBase* healer = nullptr;
    engine::GameObject* patient = nullptr;
    engine::GameObject* other = nullptr;
    std::vector<std::pair<engine::GameObject*, float>> effects;
    std::vector<engine::GameObject*> resets;
    std::vector<std::pair<engine::GameObject*, int>> states;
    // The answer the search hook gives; null means that no unit was found. Each test sets it
    // before the shot.
    engine::GameObject* lowest = nullptr;
    HookGuard<Hook<engine::GameObject*, float>, std::function<void(engine::GameObject*, float)>>
        effectSeam{FireSeams::activateHealEffect, [this](engine::GameObject* u, float s) {
                       effects.push_back({u, s});
                   }};
    HookGuard<Hook<engine::GameObject*>, std::function<void(engine::GameObject*)>> resetSeam{
        FireSeams::targetReset, [this](engine::GameObject* u) { resets.push_back(u); }};
    HookGuard<Hook<engine::GameObject*, int>, std::function<void(engine::GameObject*, int)>>
        stateSeam{FireSeams::setUnitState, [this](engine::GameObject* u, int s) {
                      states.push_back({u, s});
                  }};
    // The search hands its result back through the third argument. The two checks make sure that
    // the gun passes its own unit first and the present patient second.
    HookGuard<Hook<engine::GameObject*, engine::GameObject*, engine::GameObject*&>,
              std::function<void(engine::GameObject*, engine::GameObject*, engine::GameObject*&)>>
        lowestSeam{FireSeams::findLowestHealthAround,
                   [this](engine::GameObject* h, engine::GameObject* p, engine::GameObject*& f) {
                       EXPECT_EQ(h, healer->gameObject());
                       EXPECT_EQ(p, patient);
                       f = lowest;
                   }};
};

// Damage is subtracted, so -45 heals: 30 + 45 = 75. The patient is still in need of healing at
// that point, so the healer keeps its state and no search is made.
TEST_F(HealerShot, APatientBelowItsMaximumIsHealedAndShowsTheEffect) {
    patient->GetComponent<BEHealth>()->health = 30.0f;
    gunOf(healer).Shoot(patient->transform(), -45.0f, U::eUT_HEALER);
    EXPECT_FLOAT_EQ(patient->GetComponent<BEHealth>()->health, 75.0f);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].first, patient);
    EXPECT_FLOAT_EQ(effects[0].second, 1.0f);
    EXPECT_TRUE(rig.log.contains("Heal"));
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(rig.shots.empty()) << "a heal needs no projectile";
    // The patient stands at (3, 0, 0), straight along x, so a healer turned towards it has a
    // forward x of 1.
    EXPECT_NEAR(healer->transform()->forward().x, 1.0f, 1e-4f) << "the healer faces its patient";
}

// Full health is tested before the heal and the result is not limited afterwards: 90 is below 100,
// so the whole 45 is added and gives 135.
TEST_F(HealerShot, AHealThatExceedsTheMissingHealthLiftsItAboveTheMaximum) {
    patient->GetComponent<BEHealth>()->health = 90.0f;
    gunOf(healer).Shoot(patient->transform(), -45.0f, U::eUT_HEALER);
    EXPECT_FLOAT_EQ(patient->GetComponent<BEHealth>()->health, 135.0f);
}

// The patient starts at its full 100, so nothing is added. The search names another unit, and the
// reset goes to the healer, whose target is dropped, not to the patient.
TEST_F(HealerShot, AFullPatientIsDroppedForALowerUnitAndTheHealerChases) {
    lowest = other;
    gunOf(healer).Shoot(patient->transform(), -45.0f, U::eUT_HEALER);
    EXPECT_FLOAT_EQ(patient->GetComponent<BEHealth>()->health, 100.0f);
    EXPECT_EQ(resets, std::vector<engine::GameObject*>{healer->gameObject()});
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].second, unit_state::Chase);
    EXPECT_TRUE(effects.empty());
    EXPECT_FLOAT_EQ(patient->GetComponent<BEHealth>()->heal, 0.0f) << "its own heal stays";
}

TEST_F(HealerShot, AFullPatientWithNoBetterUnitIsKeptAndTheHealerChases) {
    // Finding nobody and finding the present patient again are the same case: there is nothing
    // better to switch to. Comparing with null alone would drop the patient in the second round.
    for (engine::GameObject* answer : {static_cast<engine::GameObject*>(nullptr), patient}) {
        lowest = answer;
        // Both rounds share one fixture, so the records of the first have to go before the second
        // is counted.
        resets.clear();
        states.clear();
        gunOf(healer).Shoot(patient->transform(), -45.0f, U::eUT_HEALER);
        EXPECT_TRUE(resets.empty());
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].second, unit_state::Chase);
    }
}

}  // namespace
