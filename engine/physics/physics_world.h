#pragma once
// PhysicsWorld: the physics of the current engine (an engine service, made on first use).
//
// It keeps one collision proxy per enabled collider and the list of enabled rigid bodies, and
// hooks itself into the engine's frame:
//   - in every fixed step, after the components' FixedUpdate: every collider is re-read from
//     its transform, bodies are integrated and their colliders re-read again, the contact pass
//     runs, and OnTriggerExit / OnTriggerEnter are delivered (all exits first, then all enters,
//     each ordered by the colliders' instance ids) to the active, enabled components of each
//     collider's object and of its rigid body's object when that is another object;
//   - before the per-frame callbacks (the engine's Input point): colliders are re-read, so
//     the frame's queries see every transform as it stood when the per-frame callbacks began.
// Only a body's motion by its velocity is swept (a fast shot still meets what it passes). A
// write to a transform, the game's own or a re-parenting, is a teleport: the collider meets
// only what it overlaps where it lands, so a reused or freshly placed trigger raises no
// enters along the way from where it stood.
// A collider that did not change since the last contact pass keeps its pairs without a test, and
// one whose transform's world matrix is the one its shape was last worked out from is not
// worked out again (its layer is still re-read).
// A callback that disables, deactivates or destroys a collider stops the events still due to
// it in that step. Game code uses the Physics facade (physics.h) rather than this class.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/collision_world.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
struct LifeCell;

class PhysicsWorld {
  public:
    // Hooks into the current engine (throws without one).
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world (made on first use).
    static PhysicsWorld& current();

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Whether queries that do not say otherwise report triggers.
    bool queriesHitTriggers = true;
    // Re-read every collider before each query (exact, but costs a pass over all colliders).
    bool autoSyncTransforms = false;

    CollisionWorld& collision() { return collision_; }
    const CollisionWorld& collision() const { return collision_; }

    // Re-reads every collider's shape, layer and trigger flag from the scene now.
    void syncTransforms();
    // One physics step of dt seconds (the engine calls it in each fixed step).
    void step(float dt);
    // Runs the sync when autoSyncTransforms asks for it (the query facade calls this).
    void beforeQuery() {
        if (autoSyncTransforms)
            syncTransforms();
    }

    // The collider behind a proxy of this world (nullptr for a destroyed one).
    Collider* colliderOf(ProxyId id) const;
    // Filter for queries: skips colliders destroyed earlier in this frame.
    static bool acceptLive(void* user);

    // Called by the components.
    void add(Collider& c);
    void remove(Collider& c);
    void refresh(Collider& c);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);

  private:
    // Re-reads every collider; motion since the last pass counts as a teleport.
    void refreshAll();
    // Re-reads the colliders on the body's object and below, keeping their motion for the
    // sweep.
    void refreshCarriedBy(Rigidbody& body);
    void deliver(const std::vector<ContactEvent>& events);
    // Reads the collider's shape from its transform now and notes the world matrix it stood on.
    Shape readShape(Collider& c);

    // Beside each collider: what the per-step re-read looks at, kept together so the walk
    // stays in one array. `matrix` is the world matrix its shape was last read from; `usable` is
    // false when the shape must be read again whatever the matrix (no transform, or a value that
    // never equals itself). The pointers stay fixed while the collider is in the world.
    struct Seen {
        glm::mat4 matrix{1.0f};
        const LifeCell* cell = nullptr;  // the collider's, to tell one destroyed this frame
        const Transform* transform = nullptr;
        const GameObject* object = nullptr;
        ProxyId proxy = kNoProxy;
        bool usable = false;
    };
    // Asks for the memory of an entry's objects ahead of its turn.
    static void fetchAhead(const Seen& seen);

    CollisionWorld collision_;
    std::vector<Collider*> colliders_;  // enabled colliders, in the order they were enabled
    std::vector<Seen> seen_;            // beside colliders_ (same index)
    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody*> moved_;  // bodies moved in this step (no callback runs meanwhile)
    std::vector<ContactEvent> events_;
    int fixedSystem_ = 0;
    int frameSystem_ = 0;
};

}  // namespace engine
