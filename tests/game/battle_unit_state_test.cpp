// The unit's state machine over frames of a fixed length on a battle grid: chasing, attacking
// in range, the heavy bandit's fire on the move, avoidance, keeping position, paths, healers,
// death, and turning without degenerate rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "tests/game/battle_unit_support.h"

namespace {

using battletest::FakeFire;
using battletest::UnitRig;
namespace V3 = engine::Vector3;
using battletest::kArcher;
using battletest::kHealer;
using battletest::kHeavyBandit;
using battletest::kWarrior;

void startChase(BEUnit& unit) {
    unit.SetState(UnitState::Chase, nullptr, glm::vec3(0.0f), false);
}

// Parks a unit where it stands: a state that is neither idle nor chasing and does not move.
void park(BEUnit& unit) {
    // The unit is its own anchor with a zero offset, so the point it has to keep is the one it
    // stands on.
    unit.SetState(UnitState::KeepPosition, unit.gameObject(), glm::vec3(0.0f), false);
}

// Normalizing a zero direction gives NaN, which then spreads through the rotation; one bad
// component is enough to fail.
bool finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

TEST(BattleUnitState, ChasesTheNearestBuildingAndAttacksOnceInRange) {
    UnitRig rig;
    Building* target = rig.building(Building::GOLD_MINE, {10, 0, 0});
    BEUnit* unit = rig.spawn(kArcher, {0, 0, 0});
    const float range = unit_kinds::Find(kArcher)->f_rangeToShoot;
    startChase(*unit);
    rig.frames(1);
    // The target is the building's centre object, not the building's own object.
    ASSERT_EQ(unit->goTarget.get(), target->goCenter.get());
    float lastX = unit->transform()->position().x;
    int frames = 0;
    // The cap of 600 frames, 10 seconds of play, makes a unit that never arrives fail the next
    // assertion instead of hanging the test.
    while (unit->state == UnitState::Chase && frames++ < 600) {
        rig.frames(1);
        const glm::vec3 p = unit->transform()->position();
        EXPECT_GT(p.x, lastX);
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
        lastX = p.x;
    }
    ASSERT_EQ(unit->state, UnitState::Attack);
    // Unit and target both lie on z 0, so the difference in x is the whole distance.
    const float distance = 10.0f - unit->transform()->position().x;
    // The step of the frame that entered Attack is still walked: just inside the range.
    EXPECT_LT(distance, range);
    // The 0.1 leaves room for the one step walked past the edge of the range.
    EXPECT_GT(distance, range - 0.1f);
    FakeFire& fire = UnitRig::fireOf(*unit);
    // Entering Attack and firing are separate frames, so nothing has been fired yet.
    EXPECT_TRUE(fire.fires.empty());
    rig.frames(30);
    ASSERT_EQ(fire.fires.size(), 1u) << "fired once, then keeps firing through its routine";
    EXPECT_EQ(fire.fires[0].target.get(), target->goCenter.get());
    EXPECT_FALSE(fire.fires[0].attackMove);
    EXPECT_EQ(unit->transform()->position().x, 10.0f - distance) << "stands while attacking";
    // Facing the target.
    EXPECT_GT(V3::Dot(unit->transform()->forward(), glm::vec3(1, 0, 0)), 0.99f);

    // Out of range again: the fire stops and it chases.
    unit->transform()->setPosition({-5, 0, 0});
    rig.frames(1);
    EXPECT_EQ(fire.stops, 1);
    EXPECT_EQ(unit->state, UnitState::Chase);

    // The target destroyed: the attack looks for the next one.
    Building* next = rig.building(Building::GOLD_MINE, {-8, 0, 0});
    // The previous step left the unit chasing, so Attack is forced to reach the branch that finds
    // its target gone.
    unit->state = UnitState::Attack;
    // Destroying the centre alone is enough to lose the target, although the building's entry
    // stays on the grid.
    engine::Object::Destroy(target->goCenter.get());
    rig.frames(1);
    // The new target is taken in the same frame in which the old one is found missing, and the
    // unit goes back to Chase to approach it.
    EXPECT_EQ(unit->goTarget.get(), next->goCenter.get());
    EXPECT_EQ(unit->state, UnitState::Chase);
}

TEST(BattleUnitState, HeavyBanditFiresWhileWalkingThenStandsToFire) {
    UnitRig rig;
    Building* target = rig.building(Building::GOLD_MINE, {10, 0, 0});
    BEUnit* bandit = rig.spawn(kHeavyBandit, {0, 0, 0});
    const UnitKind kind = *unit_kinds::Find(kHeavyBandit);
    startChase(*bandit);
    FakeFire& fire = UnitRig::fireOf(*bandit);
    int frames = 0;
    while (bandit->state == UnitState::Chase && frames++ < 600) {
        const std::size_t before = fire.fires.size();
        // Measured before the step, because the distance at the start of the frame is what gets
        // compared with the two ranges.
        const float distance = 10.0f - bandit->transform()->position().x;
        rig.frames(1);
        if (fire.fires.size() > before) {
            EXPECT_TRUE(fire.fires.back().attackMove);
            // Walking fire belongs to the band between the two ranges: nearer than
            // f_rangeStartToShoot, but not yet within f_rangeToShoot.
            EXPECT_GT(distance, kind.f_rangeToShoot);
            EXPECT_LT(distance, kind.f_rangeStartToShoot);
            // If the same frame also reached Attack, the walking fire has already been stopped, so
            // isFiring is checked just while the chase goes on.
            if (bandit->state == UnitState::Chase) {
                EXPECT_TRUE(fire.reading.isFiring);
            }
        }
    }
    ASSERT_EQ(bandit->state, UnitState::Attack);
    ASSERT_FALSE(fire.fires.empty()) << "fired on the move";
    // The stop clears isFiring, and without that the standing attack would take the unit as still
    // firing and never start its own shot.
    EXPECT_EQ(fire.stops, 1) << "the walking fire stops on reaching range";
    rig.frames(1);
    ASSERT_FALSE(fire.fires.empty());
    EXPECT_FALSE(fire.fires.back().attackMove) << "then fires standing";
    EXPECT_EQ(fire.fires.back().target.get(), target->goCenter.get());
}

TEST(BattleUnitState, SideStepsAroundANeighbourThatIsNotChasing) {
    UnitRig rig;
    rig.building(Building::GOLD_MINE, {10, 0, 0});
    BEUnit* unit = rig.spawn(kArcher, {0, 0, 0});
    // Same kind, 0.3 ahead on the line to the target and parked: one blocking neighbour that isn't
    // chasing, which the decision table answers with a side step.
    BEUnit* neighbour = rig.spawn(kArcher, {0.3f, 0, 0});
    park(*neighbour);
    startChase(*unit);
    rig.frames(1);  // takes its target
    const glm::vec3 before = unit->transform()->position();
    rig.frames(1);
    // Normalized, so the check is about direction and doesn't depend on walking speed.
    const glm::vec3 moved = V3::Normalize(unit->transform()->position() - before);
    // The side differs from unit to unit, so the expected angle follows the unit's own flag
    // instead of assuming a side.
    const float angle = unit->SideRight ? 120.0f : -210.0f;
    const glm::vec3 expected = engine::Quaternion::AngleAxis(angle, V3::up) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(moved.x, expected.x, 1e-3f);
    EXPECT_NEAR(moved.z, expected.z, 1e-3f);
    EXPECT_EQ(unit->state, UnitState::Chase);
}

TEST(BattleUnitState, NeighboursOfAnotherKindOrIdleDoNotBlock) {
    struct Case {
        const char* name;
        int neighbourKind;
        bool idle;
    };
    // Each row changes one condition of the side-step test: the warrior is parked but of another
    // kind, the archer is of the same kind but left in the Idle state it spawned with.
    const Case cases[] = {{"other unit type", kWarrior, false}, {"idle", kArcher, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per row keeps the units and buildings of the last row off the field.
        UnitRig rig;
        rig.building(Building::GOLD_MINE, {10, 0, 0});
        BEUnit* unit = rig.spawn(kArcher, {0, 0, 0});
        BEUnit* neighbour = rig.spawn(c.neighbourKind, {0.3f, 0, 0});
        if (!c.idle)
            park(*neighbour);
        startChase(*unit);
        // One frame to take the target and one to walk; a side step in the second would show as a
        // z offset.
        rig.frames(2);
        const glm::vec3 p = unit->transform()->position();
        EXPECT_GT(p.x, 0.0f);
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    }
}

TEST(BattleUnitState, JoinsTheAttackOfTwoBlockingNeighboursNoneChasing) {
    UnitRig rig;
    rig.building(Building::GOLD_MINE, {10, 0, 0});
    BEUnit* unit = rig.spawn(kArcher, {0, 0, 0});
    // The neighbours stand at equal distances on opposite sides, so their pushes cancel and the
    // two-blocking, none-chasing row applies.
    BEUnit* left = rig.spawn(kArcher, {0, 0, 0.3f});
    BEUnit* right = rig.spawn(kArcher, {0, 0, -0.3f});
    engine::GameObject* wallPiece = engine::GameObject::Create("Piece");
    wallPiece->transform()->setPosition({3, 0, 0});
    park(*left);
    park(*right);
    // Just one of the two has a sub-target, which is the one the joining unit must take over.
    right->SubTargetSet(wallPiece);
    startChase(*unit);
    rig.frames(1);  // takes its target
    const glm::vec3 before = unit->transform()->position();
    rig.frames(1);
    EXPECT_EQ(unit->state, UnitState::Attack);
    EXPECT_EQ(unit->goSubTarget.get(), wallPiece);
    EXPECT_EQ(unit->transform()->position(), before) << "no step in the frame it joins";
    rig.frames(1);
    FakeFire& fire = UnitRig::fireOf(*unit);
    // The shot comes a frame after joining, as with an attack reached by walking.
    ASSERT_EQ(fire.fires.size(), 1u);
    EXPECT_EQ(fire.fires[0].target.get(), wallPiece) << "fires at the joined sub-target";
}

TEST(BattleUnitState, NearItsAimAUnitIgnoresEveryNeighbour) {
    UnitRig rig;
    rig.building(Building::GOLD_MINE, {10, 0, 0});
    const float range = unit_kinds::Find(kArcher)->f_rangeToShoot;
    // Within range + 1 of the target, but not yet in range.
    BEUnit* unit = rig.spawn(kArcher, {10.0f - range - 0.8f, 0, 0});
    // Both are parked archers 0.3 away, which would change the unit's way further from the target.
    BEUnit* left = rig.spawn(kArcher, {unit->transform()->position().x, 0, 0.3f});
    BEUnit* right = rig.spawn(kArcher, {unit->transform()->position().x + 0.3f, 0, 0});
    park(*left);
    park(*right);
    startChase(*unit);
    rig.frames(1);
    const glm::vec3 before = unit->transform()->position();
    rig.frames(1);
    const glm::vec3 moved = unit->transform()->position() - before;
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
    EXPECT_EQ(unit->state, UnitState::Chase);
}

TEST(BattleUnitState, KeepPositionWalksToTheOffsetPointAndIdles) {
    UnitRig rig;
    engine::GameObject* camp = engine::GameObject::Create("Camp");
    camp->transform()->setPosition({2, 0, 0});
    BEUnit* unit = rig.spawn(kArcher, {0, 0, 0});
    unit->SetState(UnitState::KeepPosition, camp, glm::vec3(0, 0, 1), false);
    // Over 3 seconds of play, ample for a walk of about 2.2 from the origin to (2, 0, 1).
    rig.frames(200);
    EXPECT_EQ(unit->state, UnitState::Idle);
    // The comparison is exact, so the unit has to end on the point itself and not merely within a
    // step of it.
    EXPECT_EQ(unit->transform()->position(), glm::vec3(2, 0, 1));
    // Immediately: placed at once.
    BEUnit* other = rig.spawn(kArcher, {5, 0, 5});
    // With the last argument true no frame is needed: camp (2, 0, 0) plus offset (1, 0, 0) gives
    // (3, 0, 0) at once.
    other->SetState(UnitState::KeepPosition, camp, glm::vec3(1, 0, 0), true);
    EXPECT_EQ(other->transform()->position(), glm::vec3(3, 0, 0));
}

TEST(BattleUnitState, ZeroDirectionsLeaveTheRotationAsItIs) {
    UnitRig rig;
    // A 45 degree turn rather than none, so a rotation reset to identity would be noticed.
    const glm::quat turned = engine::Quaternion::Euler(0, 45, 0);
    // Attack at an aim on the unit's own position.
    Building* under = rig.building(Building::GOLD_MINE, {0, 0, 0});
    BEUnit* attacker = rig.spawn(kArcher, {0, 0, 0});
    attacker->transform()->setRotation(turned);
    attacker->TargetSet(under->goCenter.get());
    attacker->state = UnitState::Attack;
    // Keeping a point straight above.
    engine::GameObject* anchor = engine::GameObject::Create("Anchor");
    anchor->transform()->setPosition({4, 0, 4});
    BEUnit* keeper = rig.spawn(kArcher, {4, 0, 4});
    keeper->transform()->setRotation(turned);
    // The point lies 3 above the unit, so the direction to it has no horizontal part to face.
    keeper->SetState(UnitState::KeepPosition, anchor, glm::vec3(0, 3, 0), false);
    // A path whose next point is where the unit stands.
    BEUnit* walker = rig.spawn(kArcher, {-4, 0, -4});
    walker->transform()->setRotation(turned);
    walker->ePreferType = TargetType::Tower;  // searches nothing once its path ends
    // Both points equal the unit's position, so every direction along this path is zero.
    walker->subPath = {glm::vec3(-4, 0, -4), glm::vec3(-4, 0, -4)};
    walker->subPathID = 0;
    walker->state = UnitState::Move;
    rig.frames(5);
    for (BEUnit* u : {attacker, keeper, walker}) {
        EXPECT_TRUE(finite(u->transform()->rotation()));
        // The absolute value is needed because q and -q are the same rotation. A dot of 0.9999
        // allows a turn of about 1.6 degrees.
        EXPECT_GT(std::abs(engine::Quaternion::Dot(u->transform()->rotation(), turned)), 0.9999f);
    }
    // Having no direction to face must not hold back the shot.
    EXPECT_EQ(UnitRig::fireOf(*attacker).fires.size(), 1u);
    // The height of the kept point is ignored, so the unit stays on the ground instead of rising
    // to y 3.
    EXPECT_EQ(keeper->transform()->position(), glm::vec3(4, 0, 4));
}

TEST(BattleUnitState, FollowsASubPathToItsEndAndThenChases) {
    UnitRig rig;
    BEUnit* unit = rig.spawn(kArcher, {0.25f, 0, 0.25f});
    unit->GetPathSub(unit->transform()->position(), {4.25f, 0, 3.25f});
    ASSERT_EQ(unit->state, UnitState::Move);
    ASSERT_GE(unit->subPath.size(), 2u);
    // Copied before walking, so the check below doesn't depend on what becomes of the path.
    const glm::vec3 last = unit->subPath.back();
    int frames = 0;
    while (unit->state == UnitState::Move && frames++ < 600)
        rig.frames(1);
    EXPECT_EQ(unit->state, UnitState::Chase);
    // Arrival counts within one frame's step, so the unit may stop that much short of the last
    // point.
    EXPECT_LT(V3::Distance(unit->transform()->position(), last),
              unit->moveSpeed * UnitRig::kFrame + 1e-4f);
}

TEST(BattleUnitState, HealerTakesTheLowestHealthAroundAndDropsAFullPatient) {
    UnitRig rig;
    BEUnit* healer = rig.spawn(kHealer, {0, 0, 0}, 0);
    BEUnit* archer = rig.spawn(kArcher, {2, 0, 0}, 1);
    BEUnit* warrior = rig.spawn(kWarrior, {0, 0, 3}, 2);
    BEUnit* farAway = rig.spawn(kArcher, {30, 0, 0}, 3);
    for (BEUnit* u : {archer, warrior, farAway})
        u->state = UnitState::Idle;
    // The archer is nearer but healthier, and the far one is weakest but 30 away, so neither
    // distance alone nor health alone gives the expected warrior.
    UnitRig::healthOf(*archer).reading.health = 50.0f;
    UnitRig::healthOf(*warrior).reading.health = 30.0f;
    UnitRig::healthOf(*farAway).reading.health = 5.0f;
    startChase(*healer);
    rig.frames(1);
    EXPECT_EQ(healer->goTarget.get(), warrior->gameObject()) << "lowest within 5, not the far one";
    // Equals the maximum of 100 given at spawn, so there is nothing left to heal.
    UnitRig::healthOf(*warrior).reading.health = 100.0f;
    rig.frames(1);
    EXPECT_FALSE(healer->goTarget) << "a full patient is dropped";
    EXPECT_EQ(healer->state, UnitState::Chase);
    rig.frames(1);
    // Dropping and choosing take a frame each; the healed warrior no longer counts, which leaves
    // the archer at 50.
    EXPECT_EQ(healer->goTarget.get(), archer->gameObject());
}

TEST(BattleUnitState, DeathNotifiesOnceAndADeadUnitStandsStill) {
    UnitRig rig;
    rig.building(Building::GOLD_MINE, {10, 0, 0});
    BEUnit* unit = rig.spawn(kArcher, {0, 0, 0});
    startChase(*unit);
    rig.frames(2);
    // The health flag alone has to stop the unit, as its object still exists and is still being
    // stepped.
    UnitRig::healthOf(*unit).reading.dead = true;
    const glm::vec3 at = unit->transform()->position();
    rig.frames(10);
    EXPECT_EQ(unit->transform()->position(), at);
    engine::Ref<BEUnit> handle = unit;
    battletest::FakeHealth& health = UnitRig::healthOf(*unit);
    unit->gameObject()->SendMessage("DeadNotifier");
    EXPECT_EQ(health.deadCalls, 1);
    // The handle turns false as soon as the message is handled, before another frame runs.
    EXPECT_FALSE(handle);
    // One more frame shows that stepping goes on without the destroyed unit.
    rig.frames(1);
}

TEST(BattleUnitState, VelocityIsMeasuredPerFixedStep) {
    UnitRig rig;
    BEUnit* unit = rig.spawn(kArcher, {1, 0, 1});
    rig.frames(1);  // started: the last position is where it stands, no fixed step yet
    EXPECT_EQ(unit->lastPosition, glm::vec3(1, 0, 1));
    unit->transform()->setPosition({1.1f, 0, 1});
    rig.grid.engine.step(0.02);  // exactly one fixed step
    // Moved 0.1 in a fixed step of 0.02 s, which makes 5 per second.
    EXPECT_NEAR(unit->unitVelocity.x, 5.0f, 1e-3f);
    EXPECT_NEAR(unit->unitVelocity.z, 0.0f, 1e-5f);
    EXPECT_EQ(unit->lastPosition, glm::vec3(1.1f, 0, 1));
}

TEST(BattleUnitState, HealEffectShowsOnceForTheGivenDuration) {
    UnitRig rig;
    BEUnit* unit = rig.spawn(kArcher, {});
    ASSERT_TRUE(unit->goHealEffect && unit->ps_heal);
    EXPECT_FALSE(unit->ps_heal->isPlaying());
    unit->ActivateHealEffect(1.0f);
    EXPECT_TRUE(unit->goHealEffect->activeSelf());
    EXPECT_TRUE(unit->ps_heal->isPlaying());
    EXPECT_FLOAT_EQ(unit->ps_heal->duration, 1.0f);
    // Called while the first effect still plays, so the 3 seconds are ignored.
    unit->ActivateHealEffect(3.0f);
    EXPECT_FLOAT_EQ(unit->ps_heal->duration, 1.0f) << "a playing effect is not restarted";
}

TEST(BattleUnitState, ASeededBattleRepeatsExactly) {
    // Builds everything anew per call, so whatever the first run leaves behind in shared state
    // would make the second differ.
    auto run = [] {
        UnitRig rig;
        rig.building(Building::GOLD_MINE, {12, 0, 3});
        rig.building(Building::GOLD_MINE, {-9, 0, 7});
        std::vector<BEUnit*> units;
        for (int i = 0; i < 12; ++i) {
            // Kinds 1 to 3 in turn, 0.2 apart along x, with each unit in its own group: close
            // enough for neighbours of the same kind to affect each other's way.
            units.push_back(rig.spawn(1 + i % 3, {0.2f * i, 0, 0.1f * (i % 4)}, i % 16));
            startChase(*units.back());
        }
        rig.frames(240);
        std::vector<float> trace;
        for (BEUnit* u : units) {
            // The side flag is recorded as well, since a different side changes the path even
            // where the end points happen to agree.
            trace.push_back(u->SideRight ? 1.0f : 0.0f);
            trace.push_back(u->transform()->position().x);
            trace.push_back(u->transform()->position().z);
            trace.push_back(static_cast<float>(u->state));
        }
        return trace;
    };
    const auto first = run();
    // Floats are compared exactly, so any difference in order or choice during the 240 frames that
    // reaches the trace fails the test.
    EXPECT_EQ(first, run());
}

}  // namespace
