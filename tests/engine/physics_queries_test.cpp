// The query facade on scene objects: layers, triggers, order, and when moved transforms count.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace engine;

class PhysicsQueries : public ::testing::Test {
  protected:
    PhysicsQueries() {
        unit = LayerMask::AddLayer("Unit");
        ground = LayerMask::AddLayer("Ground");
    }
    template <class C = SphereCollider>
    C* place(const std::string& name, glm::vec3 at, int layer = 0, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(at);
        auto* c = go->AddComponent<C>();
        c->setIsTrigger(trigger);
        return c;
    }
    static std::vector<std::string> names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->name());
        return out;
    }
    static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits)
            out.push_back(h.transform()->name());
        return out;
    }
    Engine engine;
    int unit = -1, ground = -1;
};

TEST_F(PhysicsQueries, LayerNamesAndMasks) {
    EXPECT_EQ(unit, 8);
    EXPECT_EQ(ground, 9);
    EXPECT_EQ(LayerMask::AddLayer("Unit"), 8);  // already there
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "Ground");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask({"Unit", "Ground", "Nowhere"}), (1u << 8) | (1u << 9));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Out"));
    for (int i = 10; i < 32; ++i)
        LayerMask::AddLayer("Extra" + std::to_string(i));
    EXPECT_EQ(LayerMask::AddLayer("OneTooMany"), -1);
}

TEST(PhysicsLayers, UnknownNamesAreWarnedOnceAndTheGameRegistersItsLayersInOneList) {
    Engine engine;
    LogCapture capture;
    EXPECT_TRUE(LayerMask::RegisterLayers({"Unit", "Building", "Ground", "IgnoreByProjectile"}));
    EXPECT_EQ(LayerMask::NameToLayer("Unit"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreByProjectile"), 11);
    EXPECT_TRUE(LayerMask::RegisterLayers(std::vector<std::string>{"Ground", "Water"}))
        << "names already there keep their layers";
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 10);
    EXPECT_FALSE(capture.contains("Unknown layer"));

    EXPECT_EQ(LayerMask::GetMask({"Unit", "Bulding"}), 1u << 8);
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Bulding", "Unti"}), 0u);
    EXPECT_EQ(LayerMask::NameToLayer("Bulding"), -1);
    EXPECT_EQ(capture.count("Unknown layer name 'Bulding'"), 1u) << "once per name";
    EXPECT_EQ(capture.count("Unknown layer name 'Unti'"), 1u);

    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i)
        many.push_back("Layer" + std::to_string(i));
    EXPECT_FALSE(LayerMask::RegisterLayers(many));
    EXPECT_TRUE(capture.contains("Layer 'Layer20' not registered"));
    EXPECT_EQ(LayerMask::NameToLayer("Layer19"), 31);
}

TEST_F(PhysicsQueries, OverlapSphereOrderIncludesTheCallerAndHonoursMasks) {
    // Created in this order; the asker stands at the centre.
    place("Far", {3, 0, 0}, unit);
    auto* self = place("Self", {0, 0, 0}, unit);
    place("Near", {0.6f, 0, 0}, unit);
    auto* wall = place<BoxCollider>("Wall", {-0.7f, 0, 0});
    wall->setSize({0.8f, 2, 2});
    place("Aura", {0, 0, 0.5f}, unit, true);
    const auto units =
        Physics::OverlapSphere(self->transform()->position(), 0.4f, LayerMask::GetMask({"Unit"}));
    EXPECT_EQ(names(units), (std::vector<std::string>{"Self", "Near", "Aura"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.4f)),
              (std::vector<std::string>{"Self", "Near", "Wall", "Aura"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.4f, LayerMask::kAllLayers,
                                           QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Self", "Near", "Wall"}));
    Physics::setQueriesHitTriggers(false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.4f).size(), 3u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.4f, LayerMask::kAllLayers,
                                     QueryTriggerInteraction::Collide)
                  .size(),
              4u);
}

TEST_F(PhysicsQueries, RaysHitTriggersAndComeNearestFirst) {
    // A tap on the battlefield: through a skill's trigger area, a building, onto the ground.
    auto* terrain = place<BoundsCollider>("Terrain", {0, -0.5f, 0}, ground);
    terrain->setSize({40, 1, 40});
    terrain->gameObject()->setTag("Ground");
    place("Area", {0, 0, 0}, 0, true)->setRadius(2.0f);
    place<BoxCollider>("Building", {0, 0.5f, 0})->setSize({1, 1, 1});
    place("Hidden", {0, 3, 0}, 2);  // on "Ignore Raycast"
    const Ray ray({0, 10, 0}, {0, -1, 0});
    const auto hits = Physics::RaycastAll(ray, Physics::kInfinity, LayerMask::kAllLayers);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"Hidden", "Area", "Building", "Terrain"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[1].distance, 8.0f, 1e-4f);
    EXPECT_NEAR(hits[3].point.y, 0.0f, 1e-4f);
    EXPECT_EQ(hits.back().gameObject()->tag(), "Ground");

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));  // the default mask skips "Ignore Raycast"
    EXPECT_EQ(hit.transform()->name(), "Area");
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, LayerMask::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.transform()->name(), "Building");
    EXPECT_EQ(hit.normal, glm::vec3(0, 1, 0));
    ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, hit, Physics::kInfinity,
                                 LayerMask::GetMask({"Ground"})));
    EXPECT_EQ(hit.collider, terrain);
    EXPECT_FALSE(Physics::Raycast(ray.origin, ray.direction, 7.5f));

    // A segment stops at its end; a zero-length one hits nothing.
    EXPECT_FALSE(Physics::Linecast({0, 10, 0}, {0, 8.5f, 0}));
    ASSERT_TRUE(Physics::Linecast({0, 10, 0}, {0, -10, 0}, hit));
    EXPECT_EQ(hit.transform()->name(), "Area");
    EXPECT_FALSE(Physics::Linecast({5, 5, 5}, {5, 5, 5}, hit));
}

// A unit's hit box sits on a child of the object that carries the rigid body.
TEST_F(PhysicsQueries, AHitGivesTheTransformOfTheRigidBodyItBelongsTo) {
    GameObject* unit = GameObject::Create("Unit");
    unit->AddComponent<Rigidbody>()->setUseGravity(false);
    GameObject* hitBox = GameObject::Create("HitBox", unit->transform());
    hitBox->AddComponent<SphereCollider>();
    auto* wall = place<BoxCollider>("Wall", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), hitBox);
    EXPECT_EQ(hit.transform(), unit->transform());
    EXPECT_EQ(hit.rigidbody(), unit->GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 0, 10), glm::vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_EQ(hit.transform(), wall->transform()) << "no body: the collider's own transform";
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(RaycastHit{}.transform(), nullptr);
}

TEST_F(PhysicsQueries, CollidersFollowTheirTransformsAtTheSyncPoints) {
    auto* c = place("Mover", {0, 0, 0});
    GameObject* parent = GameObject::Create("Rig");
    parent->transform()->setLocalScale(glm::vec3(2));
    auto* child = place("Scaled", {0, 0, 0});
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->setLocalPosition({5, 0, 0});  // world (10, 0, 0), radius 1
    Physics::SyncTransforms();
    EXPECT_EQ(names(Physics::OverlapSphere({11.0f, 0, 0}, 0.05f)),
              (std::vector<std::string>{"Scaled"}));

    // Moved between sync points: queries still see the old place ...
    c->transform()->setPosition({20, 0, 0});
    EXPECT_EQ(Physics::OverlapSphere({20, 0, 0}, 0.1f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
    // ... until the next frame's sync, or at once when asked.
    engine.step();
    EXPECT_EQ(names(Physics::OverlapSphere({20, 0, 0}, 0.1f)), (std::vector<std::string>{"Mover"}));
    c->transform()->setPosition({30, 0, 0});
    Physics::setAutoSyncTransforms(true);
    EXPECT_EQ(Physics::OverlapSphere({30, 0, 0}, 0.1f).size(), 1u);

    // The collider's own settings take effect at once; its bounds and closest point follow.
    Physics::setAutoSyncTransforms(false);
    c->setRadius(2.0f);
    EXPECT_EQ(Physics::OverlapSphere({31.9f, 0, 0}, 0.05f).size(), 1u);
    EXPECT_NEAR(c->bounds().extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(c->ClosestPoint({40, 0, 0}).x, 32.0f, 1e-4f);
    // A layer change is read at the next sync.
    c->gameObject()->setLayer(unit);
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere({30, 0, 0}, 0.1f, LayerMask::GetMask({"Unit"})).size(), 1u);
}

// A collider whose transform stands where it stood at the last read is not read again: every
// way its shape can change must still reach the queries at the next sync.
TEST_F(PhysicsQueries, AnUnmovedColliderIsSkippedOnlyWhileItsShapeCannotHaveChanged) {
    const auto at = [](glm::vec3 point) { return names(Physics::OverlapSphere(point, 0.05f)); };
    const std::vector<std::string> none;
    auto* a = place("A", {0, 0, 0});
    auto* b = place("B", {10, 0, 0});
    auto* c = place("C", {20, 0, 0});
    GameObject* rig = GameObject::Create("Rig");
    auto* child = place("Child", {0, 0, 0});
    child->transform()->SetParent(rig->transform(), false);
    child->transform()->setLocalPosition({0, 0, 30});
    Physics::SyncTransforms();
    EXPECT_EQ(at({20, 0, 0}), (std::vector<std::string>{"C"}));

    // Moved away, its size changed there (read at once), then put back where it was read
    // before: the sync must not take the old place for the old shape.
    a->transform()->setPosition({5, 0, 0});
    a->setRadius(1.5f);
    a->transform()->setPosition({0, 0, 0});
    engine.step();
    EXPECT_EQ(at({1.4f, 0, 0}), (std::vector<std::string>{"A"}))
        << "the new radius at the old place";
    EXPECT_EQ(at({5, 0, 0}), none);

    // The parent moves: the child's own values stay, its place in the world does not.
    rig->transform()->setPosition({0, 0, 10});
    engine.step();
    EXPECT_EQ(at({0, 0, 40}), (std::vector<std::string>{"Child"}));
    EXPECT_EQ(at({0, 0, 30}), none);

    // Only the layer changes.
    b->gameObject()->setLayer(unit);
    engine.step();
    EXPECT_EQ(names(Physics::OverlapSphere({10, 0, 0}, 0.05f, LayerMask::GetMask({"Unit"}))),
              (std::vector<std::string>{"B"}));

    // A leaves the world, so the last collider takes its place in the world's list; moved to
    // exactly where A stood, it must not pass for A.
    a->setEnabled(false);
    child->transform()->setPosition({0, 0, 0});
    engine.step();
    EXPECT_EQ(at({0, 0, 0}), (std::vector<std::string>{"Child"}));
    EXPECT_EQ(at({0, 0, 40}), none);

    // Enabled again somewhere else, and a scale in place.
    a->transform()->setPosition({-10, 0, 0});
    a->setEnabled(true);
    c->transform()->setLocalScale(glm::vec3(4));
    engine.step();
    EXPECT_EQ(at({-10, 0, 0}), (std::vector<std::string>{"A"}));
    EXPECT_EQ(at({21.9f, 0, 0}), (std::vector<std::string>{"C"})) << "scaled: radius 2";
    EXPECT_EQ(at({10, 0, 0}), (std::vector<std::string>{"B"})) << "untouched all along";
}

TEST_F(PhysicsQueries, TurnedBoxAndBoundsColliders) {
    auto* box = place<BoxCollider>("Box", {0, 0, 0});
    box->setSize({2, 2, 2});
    box->transform()->setEulerAngles({0, 45, 0});
    auto* bounds = place<BoundsCollider>("Bounds", {10, 0, 0});
    bounds->setSize({2, 2, 2});
    bounds->transform()->setEulerAngles({0, 45, 0});
    Physics::SyncTransforms();
    // The turned box reaches 1.41 along x; the bounds collider is the world box around it.
    EXPECT_EQ(Physics::OverlapSphere({1.35f, 0, 0}, 0.01f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({1.0f, 0, 1.0f}, 0.01f).size(), 0u);
    EXPECT_EQ(names(Physics::OverlapSphere({11.0f, 0, 1.0f}, 0.01f)),
              (std::vector<std::string>{"Bounds"}));
    EXPECT_NEAR(bounds->bounds().extents.x, std::sqrt(2.0f), 1e-4f);
}

TEST(PhysicsQueriesWithoutEngine, LayerNamesStillAnswer) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Unit"), -1);
    EXPECT_EQ(LayerMask::GetMask({"UI"}), 1u << 5);
}

}  // namespace
