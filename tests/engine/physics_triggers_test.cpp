// Trigger callbacks and rigid bodies inside the engine's fixed step.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/core_journal.h"

namespace {

using namespace engine;

using coretest::Journal;

// Writes "<object> enter <other>" / "<object> exit <other>" with the fixed step count.
class TriggerLog : public Component {
  public:
    // The journal is held by reference, so it has to be alive during each step that can send
    // callbacks. An empty onEnter means that events are only written down.
    TriggerLog(Journal& j, std::function<void(Collider*)> onEnter = {})
        : journal_(j), onEnter_(std::move(onEnter)) {}
    void OnTriggerEnter(Collider* other) override {
        // The line is written before onEnter_ runs, so the event still shows in the journal when
        // the hook throws or destroys the other object.
        record("enter", other);
        if (onEnter_)
            onEnter_(other);
    }
    void OnTriggerExit(Collider* other) override { record("exit", other); }

  private:
    void record(const char* what, Collider* other) {
        // The expected lists never hold the suffix, so a callback that arrives outside a fixed
        // step makes the comparison fail.
        const auto& t = Engine::current().timeState();
        journal_.lines.push_back(name() + " " + what + " " + other->name() +
                                 (t.inFixedStep ? "" : " (outside a fixed step)"));
    }
    Journal& journal_;
    std::function<void(Collider*)> onEnter_;
};

// The object is put in place before it gets its collider. Without a journal it has no TriggerLog,
// so its side of a pair writes nothing.
GameObject* sphere(const std::string& name, glm::vec3 at, float radius, bool trigger,
                   Journal* journal = nullptr, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->setPosition(at);
    auto* c = go->AddComponent<SphereCollider>();
    c->setRadius(radius);
    c->setIsTrigger(trigger);
    if (journal)
        go->AddComponent<TriggerLog>(*journal);
    return go;
}

// One fixed step per frame.
EngineConfig stepPerFrame() {
    // The frame lasts as long as the fixed step, 0.02 s, so each engine.step() moves a body by its
    // velocity times 0.02: 30 becomes 0.6.
    EngineConfig c;
    c.frameTime = 0.02;
    return c;
}

// The mark follows the step, so lines above "-- n" came during step n. Numbering restarts at 1 in
// each call, which is why the expected lists of tests that call it several times repeat "-- 1".
void stepWithMarks(Engine& engine, Journal& j, int steps) {
    for (int i = 1; i <= steps; ++i) {
        engine.step();
        j.lines.push_back("-- " + std::to_string(i));
    }
}

TEST(PhysicsTriggers, FastBodyEntersAndLeavesASmallTarget) {
    Engine engine(stepPerFrame());
    Journal j;
    // A unit of radius 0.3 and a shot of radius 0.05 flying 0.6 a step, 0.25 off the unit's
    // centre: they touch only while |x| < 0.245, and the steps end at x -0.9, -0.3, 0.3, 0.9.
    sphere("Unit", {0, 0, 0}, 0.3f, false, &j);
    // The radii add up to 0.35 and the shot passes 0.25 to the side, which leaves sqrt(0.35² -
    // 0.25²) = sqrt(0.06), about 0.245, as the reach along x.
    GameObject* shot = sphere("Shot", {-1.5f, 0, 0.25f}, 0.05f, true, &j);
    auto* body = shot->AddComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setVelocity({30, 0, 0});
    stepWithMarks(engine, j, 5);
    // Step 3 goes from x -0.3 to 0.3. Neither end touches the unit, so a check of end positions
    // alone would miss the hit. Step 4, from 0.3 to 0.9, is clear of it and brings the exit. In
    // each pair the object created first is told first.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"-- 1", "-- 2", "Unit enter Shot",
                                                 "Shot enter Unit", "-- 3", "Unit exit Shot",
                                                 "Shot exit Unit", "-- 4", "-- 5"}));
    // Five steps of 0.6 take the shot from -1.5 to 1.5: meeting the unit neither stops nor slows
    // it.
    EXPECT_NEAR(shot->transform()->position().x, 1.5f, 1e-4f);
}

TEST(PhysicsTriggers, ActivationWhileOverlappingEntersAndDeactivationLeavesSilently) {
    Engine engine(stepPerFrame());
    Journal j;
    GameObject* zone = sphere("Zone", {0, 0, 0}, 1.0f, true, &j);
    // Switched off before the first step, the zone must give an empty first block although the
    // unit lies inside it.
    zone->SetActive(false);
    GameObject* unit = sphere("Unit", {0.5f, 0, 0}, 0.3f, false, &j);
    stepWithMarks(engine, j, 1);
    zone->SetActive(true);  // already overlapping the unit
    stepWithMarks(engine, j, 2);
    // Deactivation drops the pair without an exit, and the pair is also forgotten: switching the
    // zone on again brings a fresh enter, not silence.
    zone->SetActive(false);
    stepWithMarks(engine, j, 1);
    zone->SetActive(true);
    stepWithMarks(engine, j, 1);
    // Here only the collider goes off while its object stays active. The outcome must match
    // deactivation: no exit now, a new enter once it is enabled.
    unit->GetComponent<SphereCollider>()->setEnabled(false);
    stepWithMarks(engine, j, 1);
    unit->GetComponent<SphereCollider>()->setEnabled(true);
    stepWithMarks(engine, j, 1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"-- 1", "Zone enter Unit", "Unit enter Zone",
                                                 "-- 1", "-- 2", "-- 1", "Zone enter Unit",
                                                 "Unit enter Zone", "-- 1", "-- 1",
                                                 "Zone enter Unit", "Unit enter Zone", "-- 1"}));
}

TEST(PhysicsTriggers, DestroyedColliderLeavesWithoutExitAndVanishesFromQueries) {
    Engine engine(stepPerFrame());
    Journal j;
    sphere("Zone", {0, 0, 0}, 1.0f, true, &j);
    GameObject* unit = sphere("Unit", {0.5f, 0, 0}, 0.3f, false, &j);
    stepWithMarks(engine, j, 1);
    // The small query sphere lies inside both shapes, and queries return triggers as well as
    // solids, hence two hits.
    ASSERT_EQ(Physics::OverlapSphere({0.5f, 0, 0}, 0.1f).size(), 2u);
    // No step runs between this call and the next query, so the collider has to leave the
    // collision world within Destroy itself.
    Object::Destroy(unit);
    // Gone from queries at once, though its memory lives to the end of the frame.
    const auto left = Physics::OverlapSphere({0.5f, 0, 0}, 0.1f);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->name(), "Zone");
    stepWithMarks(engine, j, 3);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Zone enter Unit", "Unit enter Zone", "-- 1",
                                                 "-- 1", "-- 2", "-- 3"}));
    // One proxy remains, the zone's. A larger count would mean that the destroyed unit's proxy was
    // left behind.
    EXPECT_EQ(PhysicsWorld::current().collision().size(), 1u);
}

TEST(PhysicsTriggers, CallbackDestroyingAColliderStopsTheEventsStillDueToIt) {
    Engine engine(stepPerFrame());
    Journal j;
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<SphereCollider>()->setIsTrigger(true);
    // The zone is built by hand because the sphere helper has no way to pass an onEnter hook.
    zone->AddComponent<TriggerLog>(j, [](Collider* other) {
        if (other->name() == "A")
            Object::Destroy(other->gameObject());
    });
    // A is a trigger overlapping B as well: the A-B pair is due after the zone's pairs.
    sphere("A", {0.2f, 0, 0}, 0.3f, true, &j);
    sphere("B", {0.3f, 0, 0}, 0.3f, false, &j);
    stepWithMarks(engine, j, 2);
    // A dies inside "Zone enter A", so its own half, "A enter Zone", is dropped, and so is the
    // whole A-B pair. The zone's pair with B does not involve A and must still arrive in full.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Zone enter A", "Zone enter B", "B enter Zone",
                                                 "-- 1", "-- 2"}));
}

TEST(PhysicsTriggers, TriggersPairWithTriggersButSolidsNeverPair) {
    Engine engine(stepPerFrame());
    Journal j;
    sphere("T1", {0, 0, 0}, 0.5f, true, &j);
    sphere("T2", {0.6f, 0, 0}, 0.5f, true, &j);
    // The solids stand as far apart as the triggers, 0.6 against radii adding up to 1.0, so they
    // overlap just as much and only their being solid keeps them silent.
    sphere("S1", {10, 0, 0}, 0.5f, false, &j);
    sphere("S2", {10.6f, 0, 0}, 0.5f, false, &j);
    stepWithMarks(engine, j, 2);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"T1 enter T2", "T2 enter T1", "-- 1", "-- 2"}));
}

TEST(PhysicsTriggers, ColliderOnAChildReportsToItsBody) {
    Engine engine(stepPerFrame());
    Journal j;
    sphere("Target", {1, 0, 0}, 0.3f, false);
    GameObject* projectile = GameObject::Create("Projectile");
    // This object has no collider of its own. It hears of the contact because it carries the
    // Rigidbody that the Tip's collider belongs to.
    projectile->AddComponent<TriggerLog>(j);
    auto* body = projectile->AddComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setVelocity({40, 0, 0});  // 0.8 a step: touching after the first
    sphere("Tip", {0, 0, 0}, 0.05f, true, &j, projectile->transform());
    stepWithMarks(engine, j, 2);
    // Contact needs a distance below 0.35. Step 1 ends at x 0.8, 0.2 from the target: enter. Step
    // 2 ends at 1.6, 0.6 away: exit, although that step's path began in contact. The collider's
    // own object is told before the body's.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"Tip enter Target", "Projectile enter Target", "-- 1",
                                        "Tip exit Target", "Projectile exit Target", "-- 2"}));
}

TEST(PhysicsTriggers, ExceptionInACallbackIsLoggedAndTheStepGoesOn) {
    Engine engine(stepPerFrame());
    Journal j;
    LogCapture capture;
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<SphereCollider>()->setIsTrigger(true);
    // The hook throws on each enter, so the test covers what follows a throw twice: the other half
    // of the same pair, and the next pair.
    zone->AddComponent<TriggerLog>(j, [](Collider*) { throw std::runtime_error("boom"); });
    sphere("U1", {0.1f, 0, 0}, 0.1f, false, &j);
    sphere("U2", {0.2f, 0, 0}, 0.1f, false, &j);
    stepWithMarks(engine, j, 1);
    // U1 and U2 overlap each other too, but both are solid, so only their pairs with the zone
    // appear.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Zone enter U1", "U1 enter Zone", "Zone enter U2",
                                                 "U2 enter Zone", "-- 1"}));
    EXPECT_TRUE(capture.contains("boom"));
}

// A busy scene of shots, zones and falling bodies, run three times: twice on the grid and once
// with the brute-force loop. The callbacks must come identically.
std::vector<std::string> busyScene(BroadPhase mode) {
    Engine engine(stepPerFrame());
    Journal j;
    // The mode is chosen before any collider exists, so the whole run goes through one kind of
    // broad phase.
    PhysicsWorld::current().collision().setBroadPhase(mode);
    for (int z = 0; z < 8; ++z) {
        GameObject* zone = sphere("Zone" + std::to_string(z), {z * 2.0f - 7, 0, 0}, 0.6f, true, &j);
        // Zones 0, 3 and 6 carry a second trigger on the same object, a thin wall reaching 2 up
        // and down where the sphere reaches 0.6, so pairs must be kept by collider and not by
        // object.
        if (z % 3 == 0) {
            auto* box = zone->AddComponent<BoxCollider>();
            box->setSize({0.2f, 4, 4});
            box->setIsTrigger(true);
        }
    }
    for (int s = 0; s < 24; ++s) {
        // All values come from the index, with no random numbers, so each run starts alike. Shots
        // begin at x -9.0 to -7.8, left of the first zone's centre at -7, and every fourth one is
        // solid.
        GameObject* shot = sphere("Shot" + std::to_string(s),
                                  {-9.0f + (s % 5) * 0.3f, 2.0f * (s % 2), (s % 7) * 0.2f - 0.6f},
                                  0.05f + (s % 3) * 0.1f, s % 4 != 0, &j);
        auto* body = shot->AddComponent<Rigidbody>();
        body->setUseGravity(s % 2 == 1);
        // Speeds run from 10 to 44.5, which is 0.2 to 0.89 a step, so slow and fast crossings mix.
        // Odd shots start at y 2, fly upwards and fall back under gravity.
        body->setVelocity({10.0f + s * 1.5f, s % 2 ? 3.0f : 0.0f, 0});
    }
    for (int i = 1; i <= 40; ++i) {
        engine.step();
        j.lines.push_back("-- " + std::to_string(i));
    }
    return j.lines;
}

TEST(PhysicsTriggers, SameInputsGiveTheSameCallbacksInTheSameOrder) {
    const auto first = busyScene(BroadPhase::Grid);
    const auto second = busyScene(BroadPhase::Grid);
    const auto brute = busyScene(BroadPhase::BruteForce);
    // Forty of the lines are step marks, so more than sixty have to be callbacks.
    EXPECT_GT(first.size(), 100u);  // the scene is busy enough to mean something
    // Two grid runs agreeing shows that the order is repeatable. Agreement with brute force shows
    // that the grid loses no pair and that its way of finding pairs does not leak into the order.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, brute);
}

struct BodyCase {
    const char* what;
    bool useGravity;
    bool kinematic;
    glm::vec3 gravity;
    glm::vec3 velocity;
    glm::vec3 endPosition;  // after 1 s (50 steps of 0.02 s)
    glm::vec3 endVelocity;
};

TEST(PhysicsTriggers, BodiesIntegrateOnTheFixedStep) {
    const glm::vec3 g(0, -9.81f, 0);
    // Semi-implicit steps: the fall after n steps is g dt^2 n(n+1)/2.
    const float fall = -9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    // For 50 steps the fall is 9.81 * 0.0004 * 1275, about 5.003, where the exact parabola gives
    // 4.905. The gap is far wider than the 1e-3 tolerance, so updating position before velocity
    // would fail. The kinematic body keeps its velocity but does not move.
    const BodyCase cases[] = {
        {"falling from rest", true, false, g, {0, 0, 0}, {0, fall, 0}, {0, -9.81f, 0}},
        {"gravity off", false, false, g, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"kinematic", true, true, g, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        {"other gravity",
         true,
         false,
         {0, -1, 0},
         {2, 0, 0},
         {2, -0.02f * 0.02f * 1275, 0},
         {2, -1, 0}},
    };
    for (const auto& c : cases) {
        // A new engine for each case keeps bodies and elapsed time from carrying over.
        Engine engine(stepPerFrame());
        Physics::setGravity(c.gravity);
        GameObject* go = GameObject::Create("Body");
        auto* body = go->AddComponent<Rigidbody>();
        body->setUseGravity(c.useGravity);
        body->setIsKinematic(c.kinematic);
        body->setVelocity(c.velocity);
        engine.run(50);
        EXPECT_NEAR(glm::length(go->transform()->position() - c.endPosition), 0, 1e-3f) << c.what;
        EXPECT_NEAR(glm::length(body->velocity() - c.endVelocity), 0, 1e-3f) << c.what;
    }
    // No fixed step while the time scale is 0: bodies stand still.
    Engine engine(stepPerFrame());
    GameObject* go = GameObject::Create("Body");
    go->AddComponent<Rigidbody>()->setVelocity({1, 0, 0});
    // Ten frames of fixed steps would carry the body 0.2 along x. With none run, the position is
    // never written, so the comparison can be exact.
    Time::setTimeScale(0);
    engine.run(10);
    EXPECT_EQ(go->transform()->position(), glm::vec3(0));
}

// A bomb (trigger, radius 0.1) near a trap (trigger, radius 0.3, at the origin): each case
// sets the bomb up, steps once, acts, and steps twice more. Only a body's velocity sweeps; a
// transform write lands the bomb where it is put.
TEST(PhysicsTriggers, OnlyVelocityIsSweptATransformWriteIsATeleport) {
    // setUp runs before the first step and act after it, on the object that setUp returned. That
    // may be null, in which case act must not use it.
    struct Case {
        const char* what;
        std::function<GameObject*(Journal&)> setUp;
        std::function<void(GameObject*)> act;
        std::vector<std::string> lines;
    };
    // The position is captured by value because the returned function runs long after this call
    // has ended.
    const auto bombAt = [](glm::vec3 at) {
        return [at](Journal& j) { return sphere("Bomb", at, 0.1f, true, &j); };
    };
    const std::vector<std::string> enterAt2 = {"-- 1", "Trap enter Bomb", "Bomb enter Trap", "-- 2",
                                               "-- 3"};
    const std::vector<std::string> none = {"-- 1", "-- 2", "-- 3"};
    const std::vector<Case> cases = {
        {"moved across the trap by its transform", bombAt({-3, 0, 0}),
         [](GameObject* b) {
             // The straight line from -3 to 3 runs through the trap, so treating this write as
             // motion would show up as an enter.
             b->transform()->setPosition({3, 0, 0});
         },
         none},
        {"moved onto the trap by its transform", bombAt({-3, 0, 0}),
         [](GameObject* b) {
             // The bomb lands 0.2 from the trap's centre, inside the touching distance of 0.4, so
             // the overlap at rest is reported in step 2. It stays there, so no exit follows.
             b->transform()->setPosition({0.2f, 0, 0});
         },
         enterAt2},
        {"re-parented to the far side",
         [](Journal& j) {
             GameObject* from = GameObject::Create("From");
             from->transform()->setPosition({-3, 0, 0});
             GameObject::Create("To")->transform()->setPosition({3, 0, 0});
             return sphere("Bomb", {-3, 0, 0}, 0.1f, true, &j, from->transform());
         },
         [](GameObject* b) {
             b->transform()->SetParent(GameObject::Find("To")->transform(), false);
         },
         none},
        {"spawned at the trap and placed at once", [](Journal&) { return nullptr; },
         [](GameObject*) {
             // The template sets no position, so the bomb is moved off before any step runs, and
             // its first place must leave no trace.
             GameObject* spawned = Object::Instantiate(Resources::LoadTemplate("Prefabs/Bomb"));
             spawned->transform()->setPosition({3, 0, 0});
         },
         none},
        {"a fast body crossing the trap",
         bombAt({-3, 0, 0}),
         [](GameObject* b) {
             auto* body = b->AddComponent<Rigidbody>();
             body->setUseGravity(false);
             body->setVelocity({300, 0, 0});  // 6 a step: from -3 to 3
         },
         {"-- 1", "Trap enter Bomb", "Bomb enter Trap", "-- 2", "Trap exit Bomb", "Bomb exit Trap",
          "-- 3"}},
        {"carried on its own kinematic body by a fast body",
         [](Journal& j) {
             GameObject* carrier = GameObject::Create("Carrier");
             carrier->transform()->setPosition({-3, 0, 0});
             carrier->AddComponent<Rigidbody>()->setUseGravity(false);
             GameObject* b = sphere("Bomb", {-3, 0, 0}, 0.1f, true, &j, carrier->transform());
             // The bomb's own body has no velocity set. Its motion comes from the carrier, and the
             // 6 units covered in a step must still be swept.
             b->AddComponent<Rigidbody>()->setIsKinematic(true);
             return b;
         },
         [](GameObject* b) {
             b->transform()->parent()->gameObject()->GetComponent<Rigidbody>()->setVelocity(
                 {300, 0, 0});
         },
         {"-- 1", "Trap enter Bomb", "Bomb enter Trap", "-- 2", "Trap exit Bomb", "Bomb exit Trap",
          "-- 3"}},
        {"a reused shot put back and fired again",
         [](Journal& j) {
             GameObject* b = sphere("Bomb", {3, 0, 0}, 0.1f, true, &j);
             b->AddComponent<Rigidbody>()->setUseGravity(false);
             return b;
         },
         [](GameObject* b) {
             // The way back from 3 to -1.5 crosses the trap and must not count. Step 2 then ends
             // at -0.9, still clear, and step 3 at -0.3, within 0.4: an enter before "-- 2" would
             // mean that the reset was swept.
             b->transform()->setPosition({-1.5f, 0, 0});
             b->GetComponent<Rigidbody>()->setVelocity({30, 0, 0});  // -0.9, then -0.3
         },
         {"-- 1", "-- 2", "Trap enter Bomb", "Bomb enter Trap", "-- 3"}},
    };
    for (const auto& c : cases) {
        Engine engine(stepPerFrame());
        Journal j;
        // Registered inside the loop because the template captures this case's journal by
        // reference, and that journal is gone when the case ends.
        Resources::RegisterTemplate("Prefabs/Bomb", [&j](GameObject& root) {
            root.setName("Bomb");
            auto* collider = root.AddComponent<SphereCollider>();
            collider->setRadius(0.1f);
            collider->setIsTrigger(true);
            root.AddComponent<TriggerLog>(j);
        });
        // The trap is created before the bomb, which is why its line comes first in each expected
        // pair.
        sphere("Trap", {0, 0, 0}, 0.3f, true, &j);
        GameObject* bomb = c.setUp(j);
        stepWithMarks(engine, j, 1);
        c.act(bomb);
        // stepWithMarks would start again at 1, so this loop writes its own marks to carry on with
        // 2 and 3.
        for (int i = 2; i <= 3; ++i) {
            engine.step();
            j.lines.push_back("-- " + std::to_string(i));
        }
        EXPECT_EQ(j.lines, c.lines) << c.what;
    }
}

}  // namespace
