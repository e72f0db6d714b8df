// OverlapSphere into a caller's buffer: the same colliders in the same order as the returning
// form, whatever the buffer held before.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

// Checks the sphere query that writes into a caller's vector, using real scene objects. The
// fixture builds an Engine for each test, registers the layer the tests filter by, and places
// sphere colliders whose pointers serve as the expected answers. One test runs a table of masks
// and trigger settings through a single buffer and compares each result with the returning form.
// The other moves and then destroys a collider, querying the same buffer after each change.
class PhysicsOverlapInto : public ::testing::Test {
  protected:
    PhysicsOverlapInto() { unit = LayerMask::AddLayer("Unit"); }
    // Position and layer are set before the collider is added, so it joins an object already in
    // place. The radius stays at the default 0.5, which the distances in the tests rely on.
    Collider* place(const std::string& name, glm::vec3 at, int layer, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(at);
        auto* c = go->AddComponent<SphereCollider>();
        c->setIsTrigger(trigger);
        return c;
    }
    Engine engine;
    int unit = -1;
};

TEST_F(PhysicsOverlapInto, MatchesTheReturningFormAndReplacesTheBuffer) {
    Collider* a = place("A", {0, 0, 0}, unit);
    Collider* b = place("B", {0.6f, 0, 0}, unit);
    Collider* wall = place("Wall", {-0.7f, 0, 0}, 0);
    Collider* aura = place("Aura", {0, 0, 0.5f}, unit, true);
    Collider* far = place("Far", {6, 0, 0}, unit);
    Physics::SyncTransforms();
    const std::uint32_t units = LayerMask::GetMask({"Unit"});

    struct Case {
        const char* what;
        glm::vec3 centre;
        float radius;
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        std::vector<Collider*> expected;
    };
    // Expected lists follow creation order, not distance: B at 0.6 comes before Aura at 0.5. A
    // query radius of 0.4 plus a collider radius of 0.5 reaches 0.9, which takes in Wall at 0.7
    // but not Far at 6.
    const std::vector<Case> cases = {
        {"all layers",
         {0, 0, 0},
         0.4f,
         LayerMask::kAllLayers,
         QueryTriggerInteraction::UseGlobal,
         {a, b, wall, aura}},
        {"units only", {0, 0, 0}, 0.4f, units, QueryTriggerInteraction::UseGlobal, {a, b, aura}},
        {"no triggers", {0, 0, 0}, 0.4f, units, QueryTriggerInteraction::Ignore, {a, b}},
        {"a ring about Far", {5, 0, 0}, 1.0f, units, QueryTriggerInteraction::UseGlobal, {far}},
        {"nothing there",
         {20, 0, 20},
         1.0f,
         LayerMask::kAllLayers,
         QueryTriggerInteraction::UseGlobal,
         {}},
    };
    // One buffer through every case, started with entries that must not survive.
    std::vector<Collider*> buffer{far, far, wall};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Physics::OverlapSphere(c.centre, c.radius, buffer, c.mask, c.triggers);
        EXPECT_EQ(buffer, c.expected);
        // Vector equality also compares order, so the two forms must agree on sequence as well as
        // content.
        EXPECT_EQ(buffer, Physics::OverlapSphere(c.centre, c.radius, c.mask, c.triggers));
    }
}

TEST_F(PhysicsOverlapInto, FollowsMovedAndDestroyedColliders) {
    Collider* mover = place("Mover", {0, 0, 0}, unit);
    Collider* stays = place("Stays", {0.3f, 0, 0}, unit);
    Physics::SyncTransforms();
    std::vector<Collider*> buffer;
    Physics::OverlapSphere({0, 0, 0}, 0.5f, buffer);
    EXPECT_EQ(buffer, (std::vector<Collider*>{mover, stays}));

    mover->transform()->setPosition({10, 0, 0});
    // Moving the transform alone does not reach the queries; the frame step syncs it.
    engine.step();
    Physics::OverlapSphere({0, 0, 0}, 0.5f, buffer);
    EXPECT_EQ(buffer, (std::vector<Collider*>{stays})) << "the mover left";
    Physics::OverlapSphere({10, 0, 0}, 0.5f, buffer);
    EXPECT_EQ(buffer, (std::vector<Collider*>{mover})) << "and is found where it went";

    Object::Destroy(mover->gameObject());
    // No step runs between the destroy and this query, so the collider must drop out at once.
    Physics::OverlapSphere({10, 0, 0}, 0.5f, buffer);
    EXPECT_TRUE(buffer.empty()) << "a collider destroyed this frame is not found";
}

}  // namespace
