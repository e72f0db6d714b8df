// Defences: the cooldown runs only with a target, the inner radius is never fired at, rocket
// salvos grow, the freeze beam's ice damage, units in fog, the numb, the battle's stop, and the
// bomb trap's one explosion.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/building/building.h"
#include "battle/defense/crossbow.h"
#include "battle/defense/k_defense_base.h"
#include "battle/defense/k_weapon.h"
#include "battle/projectile/kb_projectile.h"
#include "battle/projectile/projectile_templates.h"
#include "engine/animation/animation.h"
#include "engine/core/resources.h"
#include "tests/game/battle_combat_support.h"

namespace {

using combattest::CombatRig;
using engine::GameObject;
namespace pt = projectile_templates;

// Two components of the same game object. The struct does not own them; tests reach the object
// itself through defense->gameObject().
struct Tower {
    KDefenseBase* defense = nullptr;
    KWeapon* weapon = nullptr;
};

// A defence at the origin whose gun fires the projectiles of a defence kind.
Tower tower(DefenseType type, int kind, float range, float delay, float damage,
            float shotSpeed = 20.0f, const char* name = "Tower") {
    GameObject* go = GameObject::Create(name);
    // Kept inactive while the components are added and filled in, so the object becomes active
    // only once its type, projectile and battle values are set.
    go->SetActive(false);
    Tower t;
    t.weapon = go->AddComponent<KWeapon>();
    t.weapon->defenseType = type;
    // Kind 0 stands for no projectile at all, as the bomb trap tests use it; the template stays
    // unset then.
    if (kind != 0)
        t.weapon->go_projectile = engine::Resources::LoadTemplate(pt::DefenseProjectile(kind));
    t.weapon->f_shootSpeed = shotSpeed;
    t.weapon->b_rotProjToEnemy = true;
    t.defense = go->AddComponent<KDefenseBase>();
    t.defense->defenseType = type;
    // The inner radius and the stun are 0 here, so a test that needs an inner radius sets
    // f_nonrangeToShoot afterwards. The delay is not among these values and is assigned on its
    // own.
    t.defense->SetBattleValues(range, 0.0f, damage, 0.0f, false);
    t.defense->f_shootDelay = delay;
    go->SetActive(true);
    return t;
}

// Pooled shots are switched on and off, so the active ones are those in use. Empty pool entries
// are skipped.
int activeShots(const KWeapon& weapon) {
    return static_cast<int>(std::count_if(weapon.l_projectiles.begin(), weapon.l_projectiles.end(),
                                          [](const auto& p) { return p && p->activeSelf(); }));
}

class DefenseTest : public ::testing::Test {
  protected:
    // tower() loads projectiles by path, so their templates must be registered before a test body
    // calls it.
    void SetUp() override { RegisterProjectileTemplates(); }
    CombatRig rig;
};

// Follows one cooldown through three stages: it runs with the unit in range, freezes when the unit
// leaves, and goes on from the kept value when the unit returns.
TEST_F(DefenseTest, CooldownRunsOnlyWhileATargetStandsInTheRing) {
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 3.0f));
    Tower t = tower(DefenseType::eBT_SINGLE, Building::SNIPER_TOWER, 5.0f, 2.0f, 3.0f);
    rig.runFor(0.1);
    EXPECT_EQ(t.defense->go_targetUnit.get(), unit);
    EXPECT_FALSE(t.defense->canAttack);
    // Of the 0.1 s run, two frames of 1/60 s pass before the countdown takes effect, which leaves
    // 2 - (0.1 - 0.033), about 1.933.
    EXPECT_FLOAT_EQ(t.defense->f_coolDown, 2.0f - static_cast<float>(0.1 - 2.0 / 60.0));
    ASSERT_TRUE(rig.runUntil([&] { return !rig.hits.empty(); }, 1.0));
    // A hit carries the delay times the damage: 2.0 x 3.0 = 6.
    EXPECT_FLOAT_EQ(rig.hits[0].amount, 6.0f) << "delay x damage per shot";

    rig.runFor(1.0);
    const float left = t.defense->f_coolDown;
    EXPECT_GT(left, 0.0f);
    // At 20 the unit is far outside the range of 5. The 3 s that follow exceed the full delay of 2
    // s, so a cooldown that still ran would certainly have finished.
    unit->transform()->setPosition(glm::vec3(0.0f, 0.0f, 20.0f));
    rig.runFor(3.0);
    EXPECT_FALSE(t.defense->go_targetUnit);
    EXPECT_FLOAT_EQ(t.defense->f_coolDown, left) << "no target, no cooldown";
    EXPECT_FALSE(t.defense->canAttack);

    unit->transform()->setPosition(glm::vec3(0.0f, 0.0f, 3.0f));
    // Stops 0.1 s short of the end, so there is still one hit. The next 0.5 s cover that remainder
    // and the flight of 3 units at speed 20, about 0.15 s, but not another delay of 2 s.
    rig.runFor(left - 0.1);
    EXPECT_EQ(rig.hits.size(), 1u);
    rig.runFor(0.5);
    EXPECT_EQ(rig.hits.size(), 2u) << "fires once the kept cooldown has run out";
}

// The inner radius limits firing, not choosing: the unit at distance 1 stays the target although
// it stands inside the radius of 2.
TEST_F(DefenseTest, UnitInsideTheInnerRadiusIsChosenButNeverFiredAt) {
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 1.0f));
    Tower t = tower(DefenseType::eBT_SINGLE, Building::SNIPER_TOWER, 6.0f, 0.5f, 3.0f);
    t.defense->f_nonrangeToShoot = 2.0f;
    // At 1/60 s a step this is 3 s, six times the delay of 0.5 s, so a shot held back by the
    // cooldown alone would have come out.
    for (int i = 0; i < 180; ++i) {
        rig.engine().step();
        ASSERT_EQ(t.defense->go_targetUnit.get(), unit) << "chosen again by the search";
        ASSERT_FALSE(t.defense->isFiring);
    }
    EXPECT_EQ(activeShots(*t.weapon), 0);
    EXPECT_TRUE(rig.hits.empty());
    // Distance 4 lies between the radii of 2 and 6. Nothing else changes, so the hit that follows
    // shows that the distance alone held the fire.
    unit->transform()->setPosition(glm::vec3(0.0f, 0.0f, 4.0f));
    ASSERT_TRUE(rig.runUntil([&] { return !rig.hits.empty(); }, 1.0)) << "in the ring it is";
}

// Each salvo adds 2.1 s to the delay, and the damage follows the new delay: 3.1 s and 6.2 for the
// first, 5.2 and 10.4 for the second, 7.3 and 14.6 for the third.
TEST_F(DefenseTest, RocketDelayAndDamageGrowWithEverySalvo) {
    rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 30.0f));
    // With a speed of 0.5 and a unit 30 away, the rockets stay in flight while they are counted.
    Tower t =
        tower(DefenseType::eBT_ROCKET, Building::ROCKET_LAUNCHER_TOWER, 40.0f, 1.0f, 2.0f, 0.5f);
    rig.engine().step();  // the search takes the unit
    ASSERT_TRUE(t.defense->go_targetUnit);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The cooldown of the salvo before is still running, so the flag is set by hand and Fire
        // is called directly; waiting it out would take several seconds a round.
        t.defense->canAttack = true;
        t.defense->Fire();
        const float delay = 1.0f + 2.1f * static_cast<float>(n);
        EXPECT_NEAR(t.defense->f_coolDown, delay, 1e-4f);
        EXPECT_NEAR(t.weapon->f_damage, delay * 2.0f, 1e-4f);
        if (n == 1) {
            // one rocket at once, the next 0.35 s apart, six in all
            EXPECT_EQ(activeShots(*t.weapon), 1);
            rig.runFor(0.35);
            EXPECT_EQ(activeShots(*t.weapon), 2);
            // Six rockets have five gaps of 0.35 s, 1.75 s in all, which fits in the 2.35 s run
            // since the salvo began.
            rig.runFor(2.0);
            EXPECT_EQ(activeShots(*t.weapon), 6);
        }
    }
}

TEST_F(DefenseTest, FreezeBeamHitsTheFirstUnitNearItsTargetEveryPointFifteenSeconds) {
    // Made first, so the first near the target; but out of the defence's ring.
    rig.unit("Neighbour", glm::vec3(0.0f, 0.0f, 3.9f));
    // The target at 3.0 is inside the range of 3.2 and the neighbour at 3.9 is not, yet they stand
    // only 0.9 apart. Hits on the neighbour can therefore come only from the search around the
    // target.
    GameObject* target = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 3.0f));
    Tower t = tower(DefenseType::eBT_LASER_FOLLOW, Building::FREEZE_BEAM, 3.2f, 0.5f, 1.5f, 0.5f);
    rig.runFor(1.0);
    EXPECT_EQ(t.defense->go_targetUnit.get(), target);
    const auto hits = rig.hitsOn("Neighbour");
    // 1.0 s divided by 0.15 s is 6.67, so six or seven hits fit, depending on the frame in which
    // the beam starts.
    ASSERT_GE(hits.size(), 6u);
    ASSERT_LE(hits.size(), 7u);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // Multiplied by the delay of 0.5, as an ordinary shot is, the amount would be 0.75.
        EXPECT_FLOAT_EQ(hits[i].amount, 1.5f) << "no shot multiplier";
        if (i > 0) {
            // Damage falls on whole frames, so a gap may be off by one frame; the small extra
            // absorbs rounding.
            EXPECT_NEAR(hits[i].time - hits[i - 1].time, 0.15f, 1.0f / 60.0f + 1e-4f);
        }
    }
    target->transform()->setPosition(glm::vec3(0.0f, 0.0f, 30.0f));
    // Gives the beam a moment to lose its target before the count is taken. The neighbour has not
    // moved, so any further hit would mean that the damage runs on without a target.
    rig.runFor(0.2);
    const std::size_t after = rig.hitsOn("Neighbour").size();
    rig.runFor(1.0);
    EXPECT_EQ(rig.hitsOn("Neighbour").size(), after) << "the ice damage stops with the target";
}

// Three ways to hold a defence's fire share one course: nothing is fired for 120 steps, then the
// hold is lifted and the same defence must hit the same unit.
TEST_F(DefenseTest, UnitInFogIsNeverFiredAtAndANumbedDefenceHoldsFire) {
    struct Case {
        const char* what;
        bool fog;
        bool numb;
        bool stopped;
    };
    const Case cases[] = {{"fog", true, false, false},
                          {"numb", false, true, false},
                          {"battle stopped", false, false, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Grunt" + std::to_string(n);
        // The cases lie 50 apart, ten times the range, so a tower never picks a unit left over
        // from an earlier case.
        const float x = 50.0f * static_cast<float>(n++);
        GameObject* unit = rig.unit(name, glm::vec3(x, 0.0f, 3.0f));
        Tower t = tower(DefenseType::eBT_SINGLE, Building::SNIPER_TOWER, 5.0f, 0.5f, 3.0f);
        // tower() builds at the origin; the defence is moved beside its unit before the first
        // step, so its search starts from the right place.
        t.defense->transform()->setPosition(glm::vec3(x, 0.0f, 0.0f));
        if (c.fog)
            rig.fogged.insert(name);
        t.defense->SetShock(c.numb);
        t.defense->stopAttacking = c.stopped;
        for (int i = 0; i < 120; ++i) {
            rig.engine().step();
            ASSERT_FALSE(t.defense->isFiring);
            // Fog and the numb leave the choice of target alone and block the shot. For a stopped
            // battle the target is left unchecked.
            if (!c.stopped) {
                ASSERT_EQ(t.defense->go_targetUnit.get(), unit) << "re-selected each frame";
            }
        }
        EXPECT_TRUE(rig.hitsOn(name).empty());
        rig.fogged.clear();
        t.defense->SetShock(false);
        t.defense->stopAttacking = false;
        // The hit after release proves that range, aim and cooldown were in order and that the
        // hold alone kept the defence silent.
        ASSERT_TRUE(rig.runUntil([&] { return !rig.hitsOn(name).empty(); }, 1.0));
        t.defense->gameObject()->SetActive(false);
    }
}

// The times run from A's first touch: B comes in at 0.5 s, A is back at 0.7 s, C enters at 1.0 s,
// the trap goes off at about 1.5 s and Late arrives at 1.8 s.
TEST_F(DefenseTest, BombTrapHitsEveryUnitThatTouchedItOnceAndDestroysItself) {
    rig.healths["Trap"] = 40.0f;
    Tower t = tower(DefenseType::eBT_BOMB, 0, 1.0f, 0.0f, 25.0f, 0.0f, "Trap");
    auto* area = t.defense->gameObject()->AddComponent<engine::SphereCollider>();
    area->setRadius(1.0f);
    area->setIsTrigger(true);
    EXPECT_TRUE(t.weapon->l_projectiles.empty());

    // The units start well outside the trigger's radius of 1, so the fuse does not burn before the
    // test moves A in.
    GameObject* a = rig.unit("A", glm::vec3(10.0f, 0.0f, 0.0f));
    GameObject* b = rig.unit("B", glm::vec3(12.0f, 0.0f, 0.0f));
    GameObject* c = rig.unit("C", glm::vec3(14.0f, 0.0f, 0.0f));
    GameObject* late = rig.unit("Late", glm::vec3(16.0f, 0.0f, 0.0f));
    rig.runFor(0.1);
    a->transform()->setPosition(glm::vec3(0.5f, 0.0f, 0.0f));
    const float first = engine::Time::time();  // touched at the next fixed step
    rig.runFor(0.5);
    b->transform()->setPosition(glm::vec3(-0.5f, 0.0f, 0.0f));
    // A walks out and in again: still one hit
    a->transform()->setPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    // Time spent outside, so that A really leaves the trigger; its return must neither restart the
    // fuse nor add a second hit.
    rig.runFor(0.2);
    a->transform()->setPosition(glm::vec3(0.5f, 0.0f, 0.0f));
    rig.runFor(0.3);
    c->transform()->setPosition(glm::vec3(0.0f, 0.0f, 0.5f));
    rig.runFor(0.2);
    EXPECT_TRUE(rig.hits.empty()) << "nothing before 1.5 s";
    rig.runFor(0.6);
    late->transform()->setPosition(glm::vec3(0.0f, 0.0f, -0.5f));
    rig.runFor(0.5);

    for (const char* name : {"A", "B", "C"}) {
        SCOPED_TRACE(name);
        const auto hits = rig.hitsOn(name);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_FLOAT_EQ(hits[0].amount, 25.0f);
        // All three are measured from A's touch although they came in at different times, because
        // there is one fuse and one explosion. The margin covers the wait for a fixed step and for
        // a frame.
        EXPECT_NEAR(hits[0].time - first, 1.5f + 0.025f, 0.04f);
    }
    EXPECT_TRUE(rig.hitsOn("Late").empty()) << "the trap has gone off";
    ASSERT_EQ(rig.hitsOn("Trap").size(), 1u);
    // The trap destroys itself through the ordinary damage path: 40 + 1 = 41, one more than it has
    // left.
    EXPECT_FLOAT_EQ(rig.hitsOn("Trap")[0].amount, 41.0f) << "its health + 1";
    EXPECT_TRUE(t.defense->hasExploded());
}

// The lower end of the same rule: with health 0 the trap still deals itself 0 + 1 = 1. The unit
// stands inside from the start, and 2 s are enough for the fuse of 1.5 s.
TEST_F(DefenseTest, TrapWithoutHealthLeftTakesOne) {
    Tower t = tower(DefenseType::eBT_BOMB, 0, 1.0f, 0.0f, 25.0f, 0.0f, "Trap");
    rig.healths["Trap"] = 0.0f;
    auto* area = t.defense->gameObject()->AddComponent<engine::SphereCollider>();
    area->setRadius(1.0f);
    area->setIsTrigger(true);
    rig.unit("A", glm::vec3(0.5f, 0.0f, 0.0f));
    rig.runFor(2.0);
    ASSERT_EQ(rig.hitsOn("Trap").size(), 1u);
    EXPECT_FLOAT_EQ(rig.hitsOn("Trap")[0].amount, 1.0f);
}

TEST_F(DefenseTest, WeaponPoolAndShotFollowItsKind) {
    struct Case {
        DefenseType type;
        int kind;
        int pool;
        int activeAfterShot;
    };
    // The bomb row names the sniper tower's projectile on purpose: its pool must be empty because
    // of the type, even with a template to fill it from.
    const Case cases[] = {
        {DefenseType::eBT_SINGLE, Building::SNIPER_TOWER, 10, 1},
        {DefenseType::eBT_CANNONBALL, Building::FIREBALL_CANNON, 1, 1},
        {DefenseType::eBT_LASER, Building::ION_CANNON, 1, 1},
        {DefenseType::eBT_ROCKET, Building::ROCKET_LAUNCHER_TOWER, 6, 1},
        {DefenseType::eBT_LASER_FOLLOW, Building::FREEZE_BEAM, 1, 1},
        {DefenseType::eBT_BOMB, Building::SNIPER_TOWER, 0, 0},
    };
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 30.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Tower t = tower(c.type, c.kind, 40.0f, 1.0f, 1.0f, 0.5f);
        // Keeps the defence from firing by itself, so the active shots counted below come from the
        // direct Shoot calls. The step after it lets the weapon set itself up.
        t.defense->stopAttacking = true;
        rig.engine().step();
        ASSERT_EQ(static_cast<int>(t.weapon->l_projectiles.size()), c.pool);
        t.weapon->Shoot(unit->transform(), 5.0f, 0.0f);
        EXPECT_EQ(activeShots(*t.weapon), c.activeAfterShot);
        // The second shot separates the types: a single-shot weapon takes another of its ten
        // bullets, while a beam weapon has one beam and uses it again.
        t.weapon->Shoot(unit->transform(), 5.0f, 0.0f);
        if (c.type == DefenseType::eBT_SINGLE) {
            EXPECT_EQ(activeShots(*t.weapon), 2) << "the next free bullet";
        }
        if (c.type == DefenseType::eBT_LASER || c.type == DefenseType::eBT_LASER_FOLLOW) {
            EXPECT_EQ(activeShots(*t.weapon), 1) << "one beam at a time";
        }
        // Switched off so that this tower does nothing during the cases still to come.
        t.defense->gameObject()->SetActive(false);
    }
}

TEST_F(DefenseTest, CrossbowTowerPlaysItsBowOnEachShot) {
    rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 3.0f));
    Tower t = tower(DefenseType::eBT_SINGLE, Building::GIANT_CROSSBOW_TOWER, 5.0f, 1.0f, 3.0f);
    t.defense->b_isCrossbow = true;
    // The bow sits two levels below the defence, under a phase object, so the defence has to look
    // deeper than its direct children to find it.
    GameObject* phase = GameObject::Create("lvl1", t.defense->transform());
    GameObject* bowObject = GameObject::Create("Crossbow", phase->transform());
    auto* anim = bowObject->AddComponent<engine::Animation>();
    // The clip must start because of a shot; playing by itself on activation would make the check
    // on IsPlaying worthless.
    anim->playAutomatically = false;
    anim->AddClip(std::make_shared<engine::AnimationClip>("shoot", 0.5f, engine::WrapMode::Once),
                  "shoot");
    auto* bow = bowObject->AddComponent<Crossbow>();
    bow->anim = anim;
    bow->ac_attack = "shoot";
    GameObject* arrow = GameObject::Create("Arrow", bowObject->transform());
    bow->go_arrow = arrow;

    // canAttack turning false marks the frame in which the shot went out.
    ASSERT_TRUE(rig.runUntil([&] { return !t.defense->canAttack; }, 0.5));
    EXPECT_FALSE(arrow->activeSelf()) << "the arrow is on its way";
    EXPECT_TRUE(anim->IsPlaying("shoot"));
    EXPECT_FLOAT_EQ((*anim)["shoot"]->speed, Crossbow::kShootSpeed);
    // This also stays below the delay of 1 s, so no second shot can hide the arrow again before it
    // is checked.
    rig.runFor(0.4);  // the clip of 0.5 s at double speed has ended
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_FLOAT_EQ((*anim)["shoot"]->speed, 0.0f) << "the bow rests in its first pose";
}

}  // namespace
