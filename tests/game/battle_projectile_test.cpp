// Projectiles: the intercept and the 60-degree throw never give NaN; flights of defence and
// unit shots; contacts by tag and past the building to ignore; ground contact; the range limit
// of unit shots; the 4 s removal and pool reuse; impacts reused and switched off; the wizard's
// repeated damage and overshoot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "base/building/building.h"
#include "battle/projectile/impact_lifetime.h"
#include "battle/projectile/kb_projectile.h"
#include "battle/projectile/projectile_logic.h"
#include "battle/projectile/projectile_templates.h"
#include "battle/projectile/wizard_overrun.h"
#include "engine/core/resources.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "tests/game/battle_combat_support.h"

namespace {

using combattest::CombatRig;
using engine::GameObject;
namespace pt = projectile_templates;

// std::isfinite is false for NaN and for both infinities, so one bad component is enough to fail
// the check.
bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A pooled, inactive projectile made from a defence kind's template.
KBProjectile* pooled(int kind, const glm::vec3& at) {
    // The template is looked up by name, so it must be registered before this call. The fixture's
    // SetUp does that ahead of each test.
    GameObject* go =
        engine::Object::Instantiate(engine::Resources::LoadTemplate(pt::DefenseProjectile(kind)));
    // The instance is switched off before it is placed, so nothing flies until a caller has reset
    // the shot and switched it on.
    go->SetActive(false);
    go->transform()->setPosition(at);
    return go->GetComponent<KBProjectile>();
}

// Reset comes before SetActive(true), so damage, target and speed are in place when the shot goes
// live. The same pair of calls refires a used shot; the caller must first move it back to its
// start, since nothing here sets the position.
void fireDefense(KBProjectile& shot, DefenseType type, engine::Transform* target, float speed,
                 float scatter = 0.0f, float damage = 10.0f) {
    shot.resetProjectile(damage, type, speed, target, scatter, 0.0f, nullptr);
    shot.gameObject()->SetActive(true);
}

// googletest builds a new fixture for each test, so every test gets its own rig and the recorded
// hits, impacts and ranges of one test don't reach the next.
class ProjectileTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterProjectileTemplates(); }
    CombatRig rig;
};

// Each row solves |p + v*t| = speed*t for t, with p and v relative to the shooter. A result of 0
// stands for "aim at where the target is now", which covers both a resting target and one that
// can't be caught.
TEST(ProjectileMaths, InterceptTimeIsNeverNegativeOrNaN) {
    struct Case {
        const char* what;
        float speed;
        glm::vec3 p;
        glm::vec3 v;
        float expected;  // < 0: only finite and >= 0 is checked
    };
    // When target and shot are equally fast the squared term of the equation vanishes, so a plain
    // quadratic formula would divide by zero. Coming closer from 4 at speed 1 they meet after 2 s,
    // halfway. Moving away from 10 at speed 1, a shot of speed 5 needs 5t = 10 + t, so t = 2.5.
    const Case cases[] = {
        {"resting target", 10.0f, {5, 0, 0}, {0, 0, 0}, 0.0f},
        {"target as fast as the shot, moving across", 1.0f, {5, 0, 0}, {0, 0, 1}, 0.0f},
        {"target as fast as the shot, at the shooter", 1.0f, {0, 0, 0}, {0, 0, 1}, 0.0f},
        {"target as fast as the shot, coming closer", 1.0f, {4, 0, 0}, {-1, 0, 0}, 2.0f},
        {"target faster than the shot, running away", 1.0f, {4, 0, 0}, {3, 0, 0}, 0.0f},
        {"slow target crossing", 5.0f, {3, 0, 4}, {0, 0, 0}, 0.0f},
        {"slow target moving away", 5.0f, {10, 0, 0}, {1, 0, 0}, 2.5f},
    };
    for (const Case& c : cases) {
        const float t = KBProjectile::FirstOrderInterceptTime(c.speed, c.p, c.v);
        EXPECT_TRUE(std::isfinite(t)) << c.what;
        EXPECT_GE(t, 0.0f) << c.what;
        if (c.expected >= 0.0f) {
            EXPECT_NEAR(t, c.expected, 1e-4f) << c.what;
        }
    }
    // The intercept point is where a shot of that speed meets the moving target.
    const glm::vec3 from(0.0f), target(10.0f, 0.0f, 0.0f), velocity(0.0f, 0.0f, 2.0f);
    // By hand: 36t² = 100 + 4t² gives t of about 1.77, so the point lies near (10, 0, 3.54), about
    // 10.6 from the shooter, which is 6 * 1.77.
    const glm::vec3 point =
        KBProjectile::FirstOrderIntercept(from, glm::vec3(0.0f), 6.0f, target, velocity);
    // Time and point come from two separate functions, and the checks below tie them together: the
    // shot covers the distance to the point in t, and the target is at that point at t.
    const float t = KBProjectile::FirstOrderInterceptTime(6.0f, target - from, velocity);
    EXPECT_NEAR(glm::length(point - from), 6.0f * t, 1e-3f);
    EXPECT_NEAR(glm::length(point - (target + velocity * t)), 0.0f, 1e-4f);
}

TEST(ProjectileMaths, SixtyDegreeThrowLandsOnItsAimAndNeverGivesNaN) {
    const float g = 9.81f;
    struct Case {
        const char* what;
        glm::vec3 from, to;
        bool reachable;
    };
    // A 60 degree line rises about 1.73 per unit of ground distance. The last row needs a rise of
    // 5 over a distance of 1, so no launch speed at that angle can reach it. The two rows before
    // it have no horizontal distance, hence no direction to throw in.
    const Case cases[] = {
        {"level ground, forward", {0, 2, 0}, {0, 0, 8}, true},
        {"level ground, to the left", {1, 1, 1}, {-5, 0, -3}, true},
        {"on the aim point", {2, 0, 2}, {2, 0, 2}, false},
        {"right above the aim point", {0, 3, 0}, {0, 0, 0}, false},
        {"aim far above the 60 degree line", {0, 0, 0}, {1, 5, 0}, false},
    };
    for (const Case& c : cases) {
        const glm::vec3 v = KBProjectile::CannonballVelocity(c.from, c.to, g);
        ASSERT_TRUE(finite(v)) << c.what;
        if (!c.reachable) {
            // Without a valid throw the velocity must have exactly no sideways part, so the ball
            // can't drift off in an arbitrary direction. The vertical part only has to be finite.
            EXPECT_EQ(glm::length(glm::vec2(v.x, v.z)), 0.0f) << c.what;
            continue;
        }
        // This row is reachable, so the horizontal speed must be above zero; the division for t
        // and both normalize calls below rely on that.
        const glm::vec2 flat(c.to.x - c.from.x, c.to.z - c.from.z);
        const float horizontal = glm::length(glm::vec2(v.x, v.z));
        // Gravity doesn't change horizontal speed, so ground distance over horizontal speed is the
        // flight time. First row: distance 8 at about 4.45 gives about 1.8 s, and 2 + 7.71 * 1.8 -
        // 4.905 * 1.8² comes out at about 0, the height of the aim.
        const float t = glm::length(flat) / horizontal;
        // the throw leaves at 60 degrees, towards the aim, and comes down at its height
        EXPECT_NEAR(std::atan2(v.y, horizontal), glm::radians(60.0f), 1e-4f) << c.what;
        EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(v.x, v.z)), glm::normalize(flat)), 1.0f,
                    1e-5f)
            << c.what;
        EXPECT_NEAR(c.from.y + v.y * t - 0.5f * g * t * t, c.to.y, 1e-3f) << c.what;
    }
}

// The ball hits the ground near the unit rather than the unit itself, so the test measures where
// its impact effect was placed, not damage.
TEST_F(ProjectileTest, CannonballLandsOnTheTargetOrWithinItsScatter) {
    rig.ground();
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 7.0f), 0.01f);
    struct Case {
        glm::vec3 from;
        float scatter;
    };
    // from afar without and with scatter, and from right above the target (distance 0)
    const Case cases[] = {
        {{0.0f, 2.0f, 0.0f}, 0.0f}, {{0.0f, 2.0f, 0.0f}, 1.5f}, {{0.0f, 2.0f, 7.0f}, 0.0f}};
    // The unit stays where it is for all the rows, and each row takes a new ball, so impactCount
    // starts from zero each time.
    for (const Case& c : cases) {
        const float scatter = c.scatter;
        SCOPED_TRACE(scatter);
        KBProjectile* ball = pooled(Building::FIREBALL_CANNON, c.from);
        ASSERT_TRUE(ball->canImpactOnlyGround);
        // The speed is passed as 0: the throw has to get its velocity from the start, the aim and
        // gravity, not from this argument.
        fireDefense(*ball, DefenseType::eBT_CANNONBALL, unit->transform(), 0.0f, scatter);
        ASSERT_TRUE(rig.runUntil([&] { return !ball->gameObject()->activeSelf(); }, 3.0));
        EXPECT_EQ(ball->impactCount(), 1);
        const glm::vec3 landed = ball->ps_impact->transform()->position();
        EXPECT_GE(landed.y, 0.0f);
        // Distance on the ground from the unit at x 0, z 7. Height is left out because it is
        // checked separately. With a scatter of 1.5 the landing may be up to 1.85 away.
        const float off = glm::length(glm::vec2(landed.x, landed.z - 7.0f));
        // one fixed step of flight is the physics' own error
        EXPECT_LE(off, scatter + 0.35f);
    }
}

TEST_F(ProjectileTest, DefenceBulletHitsTheUnitAndPlacesItsImpactThere) {
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 5.0f));
    KBProjectile* shot = pooled(Building::SNIPER_TOWER, glm::vec3(0.0f));
    // At speed 20 the 5 units take about 0.25 s, well inside the 1 s limit and long before the
    // timed removal, so going inactive here means a hit.
    fireDefense(*shot, DefenseType::eBT_SINGLE, unit->transform(), 20.0f, 0.0f, 12.0f);
    ASSERT_TRUE(rig.runUntil([&] { return !shot->gameObject()->activeSelf(); }, 1.0));
    // This must be an ASSERT, because the next line reads element 0 and would run past the end of
    // an empty list.
    ASSERT_EQ(rig.hitsOn("Grunt").size(), 1u);
    EXPECT_FLOAT_EQ(rig.hitsOn("Grunt")[0].amount, 12.0f);
    EXPECT_FLOAT_EQ(rig.lastImpact.f_damage, 12.0f);
    // The impact is placed at the unit's own position, not at the point where the colliders
    // touched, so the two can be compared exactly.
    EXPECT_EQ(shot->ps_impact->transform()->position(), unit->transform()->position());
}

// A unit's straight shot along +z from the origin.
KBProjectile* fireUnit(CombatRig& rig, GameObject& shooter, engine::Transform* target,
                       engine::Transform* toIgnore, int type = KBProjectile::eAT_SINGLE) {
    (void)rig;
    // The pooled shot comes from a defence template. Whether it acts as a unit's shot is decided
    // by the reset call that follows, not by the template.
    KBProjectile* shot = pooled(Building::SNIPER_TOWER, glm::vec3(0.0f, 0.5f, 0.0f));
    shot->resetArmyProjectile(shooter.transform(), 9.0f, type, 10.0f, target, 0.0f, toIgnore,
                              nullptr, nullptr);
    shot->gameObject()->SetActive(true);
    return shot;
}

TEST_F(ProjectileTest, UnitBulletPassesTheBuildingToIgnoreAndHitsTheNextOne) {
    GameObject* shooter = GameObject::Create("Archer");
    GameObject* front = rig.building("Wall", glm::vec3(0.0f, 0.5f, 3.0f));
    GameObject* behind = rig.building("Tower", glm::vec3(0.0f, 0.5f, 6.0f));
    // The wall stands at z 3, straight in the path to the tower at z 6. Without the ignore
    // argument the shot would end at the wall, since a building stops unit shots.
    KBProjectile* shot = fireUnit(rig, *shooter, behind->transform(), front->transform());
    ASSERT_TRUE(rig.runUntil([&] { return !shot->gameObject()->activeSelf(); }, 2.0));
    EXPECT_TRUE(rig.hitsOn("Wall").empty());
    ASSERT_EQ(rig.hitsOn("Tower").size(), 1u);
    EXPECT_EQ(shot->impactCount(), 1);
    // The shot is reused, so an ignored building left over from this flight would make a later
    // flight pass through it.
    EXPECT_FALSE(shot->t_toIgnore) << "cleared at the impact";
}

// What counts is the pair of shooter side and tag: defences hurt units, units hurt buildings.
// Other pairs must leave the shot flying, even though the object is its target.
TEST_F(ProjectileTest, ContactsByTagDecideWhatIsHit) {
    struct Case {
        const char* what;
        const char* tag;
        bool byDefense;
        bool damaged;
        bool removed;
    };
    const Case cases[] = {
        {"defence shot on a unit", "Unit", true, true, true},
        {"defence shot on a building", "Building", true, false, false},
        {"unit shot on a building", "Building", false, true, true},
        {"unit shot on a unit", "Unit", false, false, false},
        {"shot through an ignored object", "IgnoreByProjectile", true, false, false},
        {"untagged object", "Untagged", false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Thing" + std::to_string(n);
        // The rows stand 10 apart on x and each thing has its own name, so a shot can't meet
        // another row's object and hitsOn finds the hits of this row alone.
        const float x = 10.0f * static_cast<float>(n++);
        GameObject* thing = GameObject::Create(name);
        thing->setTag(c.tag);
        thing->transform()->setPosition(glm::vec3(x, 0.5f, 3.0f));
        thing->AddComponent<engine::SphereCollider>()->setRadius(0.4f);
        KBProjectile* shot = pooled(Building::SNIPER_TOWER, glm::vec3(x, 0.5f, 0.0f));
        if (c.byDefense) {
            fireDefense(*shot, DefenseType::eBT_SINGLE, thing->transform(), 10.0f);
        } else {
            shot->resetArmyProjectile(nullptr, 9.0f, KBProjectile::eAT_SINGLE, 10.0f,
                                      thing->transform(), 0.0f, nullptr, nullptr, nullptr);
            shot->gameObject()->SetActive(true);
        }
        // At speed 10 the shot covers about 5 units in this time and the thing is at z 3, so a
        // shot that isn't stopped has already passed through it.
        rig.runFor(0.5);
        EXPECT_EQ(rig.hitsOn(name).size(), c.damaged ? 1u : 0u);
        EXPECT_EQ(shot->gameObject()->activeSelf(), !c.removed);
        // Rows without a removal leave a live shot behind; it is switched off so that it doesn't
        // keep flying during the next rows.
        shot->gameObject()->SetActive(false);
    }
}

TEST_F(ProjectileTest, GroundContactStopsTheDriveButTheBulletGoesOnlyAfterFourSeconds) {
    rig.ground();
    GameObject* shooter = GameObject::Create("Archer");
    // The start is only 0.05 above the ground, so the bullet touches it almost at once. There is
    // no target, so nothing else can end the flight.
    KBProjectile* shot = pooled(Building::SNIPER_TOWER, glm::vec3(0.0f, 0.05f, 0.0f));
    shot->resetArmyProjectile(shooter->transform(), 9.0f, KBProjectile::eAT_SINGLE, 10.0f, nullptr,
                              0.0f, nullptr, nullptr, nullptr);
    shot->gameObject()->SetActive(true);
    rig.runFor(0.5);
    EXPECT_TRUE(shot->gameObject()->activeSelf());
    // canSingleShoot turning false is how the test sees that the drive has stopped. The object
    // stays active and no impact is counted.
    EXPECT_FALSE(shot->canSingleShoot);
    EXPECT_EQ(shot->impactCount(), 0);
    // This brings the flight to 3.9 s, just short of the removal. The 0.2 s that follow take it to
    // 4.1 s, just past it.
    rig.runFor(3.4);
    EXPECT_TRUE(shot->gameObject()->activeSelf());
    rig.runFor(0.2);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_TRUE(rig.hits.empty());
}

TEST_F(ProjectileTest, UnitShotBeyondTheShootersRangeVanishesWithoutImpact) {
    struct Case {
        int type;
        float startRange;
        float range;
    };
    // the start range counts when set, else the range
    const Case cases[] = {{KBProjectile::eAT_SINGLE, 3.0f, 50.0f},
                          {KBProjectile::eAT_RAPID, 0.0f, 3.0f},
                          {KBProjectile::eAT_ROCKET, 3.0f, 0.0f}};
    GameObject* shooter = GameObject::Create("Archer");
    // The tower is at 20, far beyond the limit of 3, so the shot has a real target but can't end
    // by hitting it.
    GameObject* far = rig.building("Tower", glm::vec3(0.0f, 0.5f, 20.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The ranges are set on the rig before the shot is fired, so they are in place whether
        // they are read at the reset or during the flight.
        rig.shotStartRange = c.startRange;
        rig.shotRange = c.range;
        KBProjectile* shot = pooled(Building::SNIPER_TOWER, glm::vec3(0.0f, 0.5f, 0.0f));
        shot->resetArmyProjectile(shooter->transform(), 9.0f, c.type, 10.0f, far->transform(), 0.0f,
                                  nullptr, nullptr, nullptr);
        shot->gameObject()->SetActive(true);
        ASSERT_TRUE(rig.runUntil([&] { return !shot->gameObject()->activeSelf(); }, 1.0));
        // The limit is noticed only after a step has moved the shot, so it may end a little past
        // 3. The tolerance of 0.35 allows for that.
        EXPECT_NEAR(shot->transform()->position().z, 3.0f, 0.35f);
        EXPECT_EQ(shot->impactCount(), 0);
    }
    EXPECT_TRUE(rig.hits.empty());
}

TEST_F(ProjectileTest, ReusedProjectileIsNotRemovedByTheOldTimer) {
    // At speed 1 a target 100 away isn't reached during the test, so only a timer can switch the
    // shot off.
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 100.0f));
    KBProjectile* shot = pooled(Building::SNIPER_TOWER, glm::vec3(0.0f));
    fireDefense(*shot, DefenseType::eBT_SINGLE, unit->transform(), 1.0f);
    rig.runFor(1.0);
    // On the test's clock the first shot starts at 0 s and would be removed at 4 s. It is switched
    // off at 1 s and fired again at 2 s, so the new removal is due at 6 s. The checks fall at
    // about 4.5 s and 6.1 s.
    shot->gameObject()->SetActive(false);  // back in the pool, as after a hit
    rig.runFor(1.0);
    shot->transform()->setPosition(glm::vec3(0.0f));
    fireDefense(*shot, DefenseType::eBT_SINGLE, unit->transform(), 1.0f);
    rig.runFor(2.5);  // past the first shot's 4 s
    EXPECT_TRUE(shot->gameObject()->activeSelf());
    rig.runFor(1.6);  // past the second shot's 4 s
    EXPECT_FALSE(shot->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, ReusedImpactIsSwitchedOffWhenItsParticlesEnd) {
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 3.0f));
    KBProjectile* shot = pooled(Building::SNIPER_TOWER, glm::vec3(0.0f));
    fireDefense(*shot, DefenseType::eBT_SINGLE, unit->transform(), 20.0f);
    ASSERT_TRUE(rig.runUntil([&] { return !shot->gameObject()->activeSelf(); }, 1.0));
    // The raw pointer is kept to compare with the effect of the second hit: the same object must
    // be shown again, not a new one.
    engine::ParticleSystem* impact = shot->ps_impact.get();
    ASSERT_NE(impact, nullptr);
    EXPECT_TRUE(impact->gameObject()->activeSelf());
    ASSERT_NE(impact->GetComponent<ImpactLifetime>(), nullptr);
    // The last particle can be born at the end of the duration and then lives for startLifetime,
    // so the effect is over only after the sum of both.
    rig.runFor(impact->duration + impact->startLifetime + 0.1);
    EXPECT_FALSE(impact->gameObject()->activeSelf()) << "no trigger left behind";

    // the next hit shows the same effect again
    shot->transform()->setPosition(glm::vec3(0.0f));
    fireDefense(*shot, DefenseType::eBT_SINGLE, unit->transform(), 20.0f);
    ASSERT_TRUE(rig.runUntil([&] { return !shot->gameObject()->activeSelf(); }, 1.0));
    EXPECT_EQ(shot->ps_impact.get(), impact);
    EXPECT_TRUE(impact->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, ImpactsWithoutParticlesAreMadePerHitAndGoAgain) {
    // The template has a trigger collider but no particle system, so there is no particle end that
    // could switch the effect off and no effect to replay.
    engine::Resources::RegisterTemplate("Tests/PlainImpact", [](GameObject& root) {
        auto* area = root.AddComponent<engine::SphereCollider>();
        area->setIsTrigger(true);
    });
    GameObject* unit = rig.unit("Grunt", glm::vec3(0.0f, 0.0f, 3.0f));
    KBProjectile* shot = pooled(Building::SNIPER_TOWER, glm::vec3(0.0f));
    // The prefab is swapped on this one instance before its first shot; the registered defence
    // template isn't touched.
    shot->go_impactPrefab = engine::Resources::LoadTemplate("Tests/PlainImpact");
    // The count is taken once the unit, the shot and the template are there, so a later difference
    // comes from the impacts made per hit.
    const std::size_t before = rig.engine().objectCount();
    for (int i = 0; i < 3; ++i) {
        shot->transform()->setPosition(glm::vec3(0.0f));
        fireDefense(*shot, DefenseType::eBT_SINGLE, unit->transform(), 20.0f);
        ASSERT_TRUE(rig.runUntil([&] { return !shot->gameObject()->activeSelf(); }, 1.0));
    }
    // Three hits must give three recorded impacts. The count check after it proves that at least
    // one impact object is still alive, otherwise the final check for removal would show nothing.
    EXPECT_EQ(rig.impacts.size(), 3u);
    EXPECT_GT(rig.engine().objectCount(), before);
    rig.runFor(KBProjectile::kPerHitImpactLife + 0.1);
    EXPECT_EQ(rig.engine().objectCount(), before) << "no per-hit impact lingers";
}

TEST_F(ProjectileTest, WizardBeamHitsItsTargetTwelveTimesAndTheOvershootHitsWhatIsBehind) {
    GameObject* shooter = GameObject::Create("Wizard");
    GameObject* target = rig.building("Hall", glm::vec3(0.0f, 0.0f, 3.0f));
    rig.building("Mine", glm::vec3(0.0f, 0.0f, 6.0f));
    GameObject* end = GameObject::Create("BeamEnd");
    // The beam's end is placed on the target before the reset, which receives it as an argument
    // along with the overshoot point.
    end->transform()->setPosition(target->transform()->position());
    GameObject* point = GameObject::Create("OverShootPoint");

    KBProjectile* beam = pooled(Building::ION_CANNON, glm::vec3(0.0f, 0.0f, 0.0f));
    beam->go_wizardOvershootPrefab = engine::Resources::LoadTemplate(pt::kWizardOverShoot);
    // For a laser the fourth argument, 2, is how long the beam lasts in seconds, not how fast it
    // flies. The last check of this test depends on that.
    beam->resetArmyProjectile(shooter->transform(), 4.0f, KBProjectile::eAT_LASER, 2.0f,
                              target->transform(), 0.0f, nullptr, end->transform(),
                              point->transform());
    beam->gameObject()->SetActive(true);
    ASSERT_TRUE(beam->go_overShoot);
    // The overshoot carries the beam's target as the one object to spare; without this the hall
    // would take an extra hit as the overshoot leaves it.
    EXPECT_EQ(beam->wo_overShoot->t_notToShoot.get(), target->transform());
    // Twelve hits have eleven gaps of 0.075 s, about 0.83 s in all, so 1.5 s is enough for the
    // whole series while the beam is still on. An unwanted thirteenth hit would show up too.
    rig.runFor(1.5);

    const auto hits = rig.hitsOn("Hall");
    ASSERT_EQ(hits.size(), 12u);
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_NEAR(hits[i].time - hits[i - 1].time, 0.075f, 1.0f / 60.0f + 1e-4f);
    // the overshoot travelled 7 past the end and hit the mine behind, not the hall
    const glm::vec3 beamEnd(0.0f, 0.4f, 3.0f);  // a unit's beam ends 0.4 up
    // The beam starts at the origin, so normalize(beamEnd) is its direction. The end is about 3.03
    // away, and 7 further along the same line gives about (0, 1.32, 9.94), well behind the mine at
    // z 6.
    const glm::vec3 travelled = beamEnd + 7.0f * glm::normalize(beamEnd);
    EXPECT_LT(glm::length(point->transform()->position() - travelled), 1e-3f);
    const auto overshootImpacts =
        std::count_if(rig.impacts.begin(), rig.impacts.end(),
                      [](const auto& impact) { return impact.object == "OverShoot(Clone)"; });
    EXPECT_EQ(overshootImpacts, 1) << "the mine only";
    EXPECT_EQ(beam->wo_overShoot->ps_impact->transform()->position(), glm::vec3(0.0f, 0.0f, 6.0f));
    // Together with the 1.5 s above this makes 2.5 s, past the beam's 2 s.
    rig.runFor(1.0);
    EXPECT_FALSE(beam->gameObject()->activeSelf()) << "the beam ends after f_speed";
}

TEST_F(ProjectileTest, BullsEyeShotSteersAtTheInterceptOfAMovingUnit) {
    GameObject* unit = rig.unit("Runner", glm::vec3(6.0f, 0.0f, 6.0f), 0.3f);
    auto* body = unit->AddComponent<engine::Rigidbody>();
    body->setUseGravity(false);
    body->setVelocity(glm::vec3(-2.0f, 0.0f, 0.0f));
    // The rig is given the same velocity as the body. The two must agree, because the expected aim
    // below is worked out from this value while the body really moves the unit.
    rig.velocities["Runner"] = glm::vec3(-2.0f, 0.0f, 0.0f);
    KBProjectile* shot = pooled(Building::GIANT_CROSSBOW_TOWER, glm::vec3(0.0f));
    ASSERT_TRUE(shot->bullsEye);
    fireDefense(*shot, DefenseType::eBT_SINGLE, unit->transform(), 8.0f);
    rig.engine().step();
    rig.engine().step();  // the first fixed step
    // At the start the meeting point solves |(6 - 2t, 0, 6)| = 8t, so t is about 0.91 and the
    // point about (4.2, 0, 6), clearly left of the unit. It is computed again here from the
    // positions after the steps.
    const glm::vec3 expected = glm::normalize(
        KBProjectile::FirstOrderIntercept(shot->transform()->position(), glm::vec3(0.0f), 8.0f,
                                          unit->transform()->position(), glm::vec3(-2, 0, 0)) -
        shot->transform()->position());
    EXPECT_NEAR(glm::length(shot->rb_rigidbody->velocity()), 8.0f, 1e-3f);
    // Shot and unit have moved a little since the shot was steered, so the directions need not
    // match exactly. A dot product above 0.999 allows about 2.5 degrees.
    EXPECT_GT(glm::dot(glm::normalize(shot->rb_rigidbody->velocity()), expected), 0.999f);
    ASSERT_TRUE(rig.runUntil([&] { return !shot->gameObject()->activeSelf(); }, 2.0));
    EXPECT_EQ(rig.hitsOn("Runner").size(), 1u);
}

TEST_F(ProjectileTest, VisualProjectileStopsOnABuildingOrFliesThroughByItsKind) {
    using Kind = ProjectileLogic::eProjType;
    struct Case {
        Kind kind;
        bool stops;
        bool childHidden;
        bool lastsPastOneSecond;
    };
    // Stopping and hiding are separate: the bullet stops and hides its child, the stand kind stops
    // but keeps it visible, and the other two fly on through the building.
    const Case cases[] = {
        {Kind::ePT_BULLET, true, true, false},
        {Kind::ePT_STAND, true, false, false},
        {Kind::ePT_ICE_LASER, false, false, false},
        {Kind::ept_FLAME_THROWER, false, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const float x = 10.0f * static_cast<float>(n++);
        rig.building("Hall" + std::to_string(n), glm::vec3(x, 0.0f, 2.0f));
        GameObject* go = GameObject::Create("Visual");
        // The object is put together while off, so its body, collider, kind and speed are all set
        // before it goes live.
        go->SetActive(false);
        go->transform()->setPosition(glm::vec3(x, 0.0f, 0.0f));
        GameObject* child = GameObject::Create("Body", go->transform());
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->setSize(glm::vec3(0.2f));
        box->setIsTrigger(true);
        auto* logic = go->AddComponent<ProjectileLogic>();
        logic->ept_type = c.kind;
        logic->f_speed = 10.0f;
        go->SetActive(true);
        // At speed 10 the building at z 2 is reached after about 0.2 s, so by now a stopping kind
        // has stopped and the others are past it.
        rig.runFor(0.5);
        EXPECT_EQ(glm::length(body->velocity()) == 0.0f, c.stops);
        EXPECT_EQ(!child->activeSelf(), c.childHidden);
        // The total is now 1.1 s, just past the one second after which three of the four kinds are
        // gone.
        rig.runFor(0.6);
        EXPECT_EQ(go->activeSelf(), c.lastsPastOneSecond);
        // The flame thrower is still active at this point and would otherwise keep running through
        // later rows.
        go->SetActive(false);
    }
}

}  // namespace
