/*
 * Keeps the body in the current engine's physics world while it is enabled.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

glm::vec3 Rigidbody::position() const {
    const Transform* t = transform();
    return t ? t->position() : glm::vec3(0.0f);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::current().add(*this);
}

void Rigidbody::OnDisable() {
    // With no engine or physics world, there is nothing to leave.
    Engine* e = Engine::currentOrNull();
    if (PhysicsWorld* w = e ? e->findService<PhysicsWorld>() : nullptr)
        w->remove(*this);
}

}  // namespace engine
