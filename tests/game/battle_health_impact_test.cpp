// Impact areas and damage over time: skill and unit impacts damaging buildings, a unit's
// impact halving a defence's damage always from its base, damage over time once per building,
// and a defence's stun field holding units until they leave it, it ends, or it is switched off
// (given back to its pool), but not sending them off again once the battle froze the field.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/fire/fire_seams.h"
#include "battle/fire/k_unit_base.h"
#include "battle/health/be_health.h"
#include "battle/health/health_seams.h"
#include "battle/health/k_impact.h"
#include "battle/health/overtime_dmg.h"
#include "client/services/be_object_pool.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "tests/game/battle_fire_support.h"

namespace {

using firetest::FireRig;
using firetest::HookGuard;
using firetest::runFor;
using U = KUnitBase;

// Tests pass the result straight to OnTriggerEnter and OnTriggerExit, so no physics contact is
// needed. A collider that is already there is reused, which gives the enter and the exit of one
// object the same collider.
engine::Collider* colliderOf(engine::GameObject* go) {
    if (auto* c = go->GetComponent<engine::Collider>())
        return c;
    return go->AddComponent<engine::SphereCollider>();
}

// The tests call the trigger callbacks by hand, and the states an impact gives to units end up in
// the states list instead of in a real unit's state machine. With isUnit and isSkill both false
// the impact acts as a defence's.
class ImpactRig : public ::testing::Test {
  protected:
    KImpact* impact(bool isUnit, bool isSkill, float damage) {
        engine::GameObject* go = engine::GameObject::Create("Impact");
        auto* area = go->AddComponent<KImpact>();
        area->isUnit = isUnit;
        area->isSkill = isSkill;
        area->f_damage = damage;
        return area;
    }
    // Without health the object has only its tag and collider, which lets a test meet a building
    // that cannot be damaged. healthOf must not be used on such an object, as it dereferences the
    // component unchecked.
    engine::GameObject* tagged(const std::string& tag, bool withHealth = true) {
        engine::GameObject* go = engine::GameObject::Create(tag + "Object");
        go->setTag(tag);
        if (withHealth)
            go->AddComponent<BEHealth>();
        colliderOf(go);
        return go;
    }
    static float healthOf(engine::GameObject* go) { return go->GetComponent<BEHealth>()->health; }

    FireRig rig;
    std::vector<std::pair<engine::GameObject*, int>> states;
    // Declared after the list it writes to: members are destroyed in reverse order, so the guard
    // goes while the list still exists.
    HookGuard<Hook<engine::GameObject*, int>, std::function<void(engine::GameObject*, int)>>
        stateSeam{FireSeams::setUnitState, [this](engine::GameObject* u, int s) {
                      states.push_back({u, s});
                  }};
};

// Every row sends the same four objects through one impact of 10 damage, so a row reads as who is
// hit. For the plain unit impact the building falls from 100 to 90, while the ignored object and
// the unit stay at 100.
TEST_F(ImpactRig, EachKindOfImpactDamagesItsOwnKindOfObject) {
    struct Case {
        const char* what;
        bool isUnit, isSkill, canDamageIgnore;
        // Damage taken by a building, an "IgnoreByProjectile" object and a unit.
        float building, ignored, unit;
    };
    const std::vector<Case> cases = {
        {"skill", false, true, false, 10, 10, 0},
        {"unit", true, false, false, 10, 0, 0},
        {"unit that also hits ignored objects", true, false, true, 10, 10, 0},
        {"defence", false, false, false, 0, 0, 10},
    };
    for (const Case& c : cases) {
        KImpact* area = impact(c.isUnit, c.isSkill, 10.0f);
        area->canDamageIgnore = c.canDamageIgnore;
        engine::GameObject* building = tagged("Building");
        engine::GameObject* ignored = tagged("IgnoreByProjectile");
        engine::GameObject* unit = tagged("Unit");
        // A building by tag but without BEHealth: nothing is measured on it, the trigger only has
        // to get past the absent component.
        engine::GameObject* bare = tagged("Building", false);
        rig.engine.step();
        for (engine::GameObject* go : {building, ignored, unit, bare})
            area->OnTriggerEnter(colliderOf(go));
        EXPECT_FLOAT_EQ(100.0f - healthOf(building), c.building) << c.what;
        EXPECT_FLOAT_EQ(100.0f - healthOf(ignored), c.ignored) << c.what;
        EXPECT_FLOAT_EQ(100.0f - healthOf(unit), c.unit) << c.what;
    }
}

TEST_F(ImpactRig, AUnitImpactHalvesADefenceFromItsBaseEachTimeAndRestoresItOnExit) {
    // A defence standing in for KDefenseBase: base damage 40.
    const float base = 40.0f;
    float damage = base;
    std::vector<bool> calls;
    // The hook plays the tower's part and works out its damage from base each time: two calls with
    // true give 40 * 0.5 = 20 twice, never 10. What the impact itself adds is the sequence of
    // calls, which is recorded for the check below.
    HookGuard halfSeam{
        HealthSeams::setDefenseDamageHalved,
        std::function<void(engine::GameObject*, bool)>([&](engine::GameObject*, bool halved) {
            calls.push_back(halved);
            damage = halved ? base * 0.5f : base;
        })};
    KImpact* area = impact(true, false, 5.0f);
    area->halfDamageOnWeapon = true;
    engine::GameObject* tower = tagged("Building");
    rig.engine.step();
    area->OnTriggerEnter(colliderOf(tower));
    area->OnTriggerEnter(colliderOf(tower));
    EXPECT_FLOAT_EQ(damage, 20.0f) << "halved from the base, not from the halved value";
    area->OnTriggerExit(colliderOf(tower));
    EXPECT_FLOAT_EQ(damage, 40.0f);
    // The second enter asks for the halving again instead of skipping it, and a single exit takes
    // it back although there were two enters.
    EXPECT_EQ(calls, (std::vector<bool>{true, true, false}));
    // 100 - 5 - 5 = 90: halving the weapon does not replace the impact's own damage, and the exit
    // deals none.
    EXPECT_FLOAT_EQ(healthOf(tower), 90.0f) << "the direct damage still lands twice";
}

TEST_F(ImpactRig, DamageOverTimeIsLeftOncePerBuilding) {
    auto fire = std::make_shared<engine::Template>("Burn", [](engine::GameObject& root) {
        auto* particles = root.AddComponent<engine::ParticleSystem>();
        particles->loop = false;
        particles->duration = 1.0f;
        // With a lifetime of 0 no particle outlives the emission, so the length of the effect is
        // given by its duration alone.
        particles->startLifetime = 0.0f;
        root.AddComponent<OvertimeDmg>();
    });
    KImpact* area = impact(true, false, 10.0f);
    area->overTimeEffect = fire;
    engine::GameObject* building = tagged("Building");
    building->GetComponent<BEHealth>()->maxHealth = 1000.0f;
    building->GetComponent<BEHealth>()->health = 1000.0f;
    rig.engine.step();
    area->OnTriggerEnter(colliderOf(building));
    area->OnTriggerEnter(colliderOf(building));
    const auto burns = building->GetComponentsInChildren<OvertimeDmg>(true);
    ASSERT_EQ(burns.size(), 1u) << "a building carries one at a time";
    EXPECT_EQ(burns[0]->transform()->parent(), building->transform());
    EXPECT_EQ(burns[0]->transform()->localPosition(), glm::vec3(0.0f));
    // The test sets neither this damage nor the wait below, so both checks pin values that the
    // production code supplies. The 20 is separate from the impact's direct damage of 10.
    EXPECT_FLOAT_EQ(burns[0]->f_damage, 20.0f);
    EXPECT_FLOAT_EQ(burns[0]->waitTime, 0.1f);
    // The first tick at once, then both direct hits.
    EXPECT_FLOAT_EQ(healthOf(building), 1000.0f - 20.0f - 10.0f - 10.0f);

    // A second building gets its own.
    engine::GameObject* next = tagged("Building");
    // The same impact that was refused a second burn on the first building leaves one here, so the
    // limit belongs to the building and not to the impact.
    area->OnTriggerEnter(colliderOf(next));
    EXPECT_EQ(next->GetComponentsInChildren<OvertimeDmg>(true).size(), 1u);
}

TEST(OvertimeDamage, TicksWhileTheEffectPlaysAndStopsWithIt) {
    FireRig rig;
    engine::GameObject* building = engine::GameObject::Create("Centre");
    auto* health = building->AddComponent<BEHealth>();
    health->maxHealth = health->health = 1000.0f;
    engine::GameObject* effect = engine::GameObject::Create("Burn", building->transform());
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    particles->loop = false;
    particles->startLifetime = 0.0f;
    auto* burn = effect->AddComponent<OvertimeDmg>();
    rig.engine.step();
    // Damage 5 per tick, an effect of 1 s and a wait of 0.25 s. The duration is written into the
    // particle system, which is checked below, and the playing effect then limits the ticks.
    burn->InitOvertimeDamage(5.0f, 1.0f, 0.25f, health, true);
    EXPECT_FLOAT_EQ(health->health, 995.0f) << "the first tick at once";
    EXPECT_FLOAT_EQ(particles->duration, 1.0f);
    // Three times the effect's length, so the ticking has ended before the total is read.
    runFor(rig.engine, 3.0);
    // Ticks only while the effect plays: one per 0.25 s (a tick needs more than the wait).
    const float taken = 1000.0f - health->health;
    // 1 s holds at most four waits of 0.25 s. Each tick falls on the first frame past its wait, so
    // the delays add up and the fourth may miss the end: the total is 20 or 25, depending on the
    // frame length.
    EXPECT_GE(taken, 5.0f + 3 * 5.0f);
    EXPECT_LE(taken, 5.0f + 4 * 5.0f);
    const float after = health->health;
    runFor(rig.engine, 1.0);
    EXPECT_FLOAT_EQ(health->health, after) << "the effect is over";
}

TEST(OvertimeDamage, AMissingParticleSystemIsLoggedAndDealsNoDamage) {
    FireRig rig;
    engine::GameObject* building = engine::GameObject::Create("Keep");
    auto* health = building->AddComponent<BEHealth>();
    auto* burn =
        engine::GameObject::Create("Burn", building->transform())->AddComponent<OvertimeDmg>();
    rig.engine.step();
    burn->InitOvertimeDamage(5.0f, 1.0f, 0.1f, health, true);
    // Read after the start call, so the comparison covers the 0.5 s that follow, in which a
    // working burn with a wait of 0.1 s would tick several times.
    const float after = health->health;
    runFor(rig.engine, 0.5);
    EXPECT_FLOAT_EQ(health->health, after);
    // The message names the parent first and then the burn's own object, which is why the two
    // objects have different names.
    EXPECT_TRUE(rig.log.contains("Particle is null on: Keep; and the particle is: Burn"));
}

// Each test starts with an archer already firing at a building and a stun field of 3 damage that
// nobody has entered. The archer has to be firing beforehand, or the check that the stun stops it
// would prove nothing.
class StunField : public ImpactRig {
  protected:
    void SetUp() override {
        field = impact(false, false, 3.0f);
        field->b_isStun = true;
        // Turned by 45 degrees on purpose, so that the test can see the field set itself upright
        // to 0 when a unit enters.
        field->transform()->setEulerAngles({0.0f, 45.0f, 0.0f});
        archer = rig.unitObject(U::eUT_ARCHER, U::eAT_SINGLE, {0, 0, 0}, "Archer");
        colliderOf(archer);
        target = rig.building({5, 0, 0});
        rig.engine.step();
        archer->GetComponent<U>()->Fire(target, false);
    }
    // Counts only the Chase entries of one unit, so Idle entries from the stun do not disturb the
    // count. Releasing a unit twice shows up as 2.
    int chases(engine::GameObject* unit) const {
        int n = 0;
        for (const auto& [u, s] : states)
            n += u == unit && s == unit_state::Chase ? 1 : 0;
        return n;
    }
    KImpact* field = nullptr;
    engine::GameObject* archer = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(StunField, AUnitInsideIsHeldIdleAndDamagedAndChasesAgainOnLeaving) {
    field->OnTriggerEnter(colliderOf(archer));
    // Exactly one entry also shows that the setup, including the call to Fire, sent no state
    // through the seam.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], std::make_pair(archer, unit_state::Idle));
    EXPECT_FALSE(archer->GetComponent<U>()->isFiring);
    EXPECT_EQ(field->units.size(), 1u);
    EXPECT_FLOAT_EQ(healthOf(archer), 97.0f);
    EXPECT_NEAR(field->transform()->eulerAngles().y, 0.0f, 1e-4f);
    field->OnTriggerExit(colliderOf(archer));
    EXPECT_EQ(chases(archer), 1);
    EXPECT_TRUE(field->units.empty());
}

// Both cases end the field without an OnTriggerExit, so the field itself has to release the units
// it still holds. Otherwise the archer would stay idle for good.
TEST_F(StunField, TheEndOfTheFieldLetsItsUnitsGoOnce) {
    struct Case {
        const char* what;
        void (*end)(KImpact*, engine::Engine&);
    };
    const std::vector<Case> cases = {
        {"destroyed",
         [](KImpact* f, engine::Engine& e) {
             // Destruction takes effect with the engine's step, so this case needs one before the
             // count is read. Switching off releases the units within the call itself.
             engine::Object::Destroy(f->gameObject());
             e.step();
         }},
        {"switched off", [](KImpact* f, engine::Engine&) { f->gameObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        // Both cases use the same archer, so the list is emptied to let each count start from 0.
        states.clear();
        KImpact* area = impact(false, false, 0.0f);
        area->b_isStun = true;
        rig.engine.step();
        area->OnTriggerEnter(colliderOf(archer));
        c.end(area, rig.engine);
        EXPECT_EQ(chases(archer), 1) << c.what;
        // A further frame gives a late second release the chance to show itself.
        rig.engine.step();
        EXPECT_EQ(chases(archer), 1) << c.what << ": once";
    }
}

TEST_F(StunField, AFieldReusedFromThePoolStartsWithNoUnits) {
    auto tmpl = std::make_shared<engine::Template>("StunField", [](engine::GameObject& root) {
        root.AddComponent<KImpact>()->b_isStun = true;
    });
    // A pool of one object, so the second Spawn has to hand out the field that was just given
    // back.
    BEObjectPool::instance()->CreatePool(tmpl, 1);
    engine::GameObject* first = BEObjectPool::Spawn(tmpl);
    ASSERT_TRUE(first);
    rig.engine.step();
    first->GetComponent<KImpact>()->OnTriggerEnter(colliderOf(archer));
    // Giving the field back lets the archer go, which is the first and only Chase. Had the field
    // kept its list, destroying it after the reuse would send the archer off again and make the
    // count 2.
    BEObjectPool::Unspawn(first);
    EXPECT_EQ(chases(archer), 1);
    engine::GameObject* again = BEObjectPool::Spawn(tmpl);
    EXPECT_EQ(again, first) << "the same field, recycled";
    EXPECT_TRUE(again->GetComponent<KImpact>()->units.empty());
    rig.engine.step();
    engine::Object::Destroy(again);
    rig.engine.step();
    EXPECT_EQ(chases(archer), 1) << "the old stun is not released a second time";
}

TEST_F(StunField, AfterTheBattleFrozeTheFieldUnitsStayWhereTheyAre) {
    field->OnTriggerEnter(colliderOf(archer));
    // Set only after the archer was caught, as when the battle ends in the middle of a stun. Both
    // ways out are then tried, leaving the field and the destruction of the field, and neither may
    // send a Chase.
    archer->GetComponent<U>()->stopAttacking = true;
    field->OnTriggerExit(colliderOf(archer));
    field->OnTriggerEnter(colliderOf(archer));
    engine::Object::Destroy(field->gameObject());
    rig.engine.step();
    EXPECT_EQ(chases(archer), 0);
}

// The flag is cleared after the setup and still counts, so it is read when a unit enters. The list
// stays empty and yet the exit sends a Chase, so the exit does not depend on the unit having been
// held.
TEST_F(StunField, ANonStunDefenceImpactOnlyDamagesButStillSendsLeaversToChase) {
    field->b_isStun = false;
    field->OnTriggerEnter(colliderOf(archer));
    EXPECT_TRUE(archer->GetComponent<U>()->isFiring);
    EXPECT_TRUE(field->units.empty());
    EXPECT_FLOAT_EQ(healthOf(archer), 97.0f);
    field->OnTriggerExit(colliderOf(archer));
    EXPECT_EQ(chases(archer), 1);
}

}  // namespace
