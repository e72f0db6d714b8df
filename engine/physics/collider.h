#pragma once
// Collider components: a sphere, an oriented box, or a world-axis box ("bounds", standing in
// for mesh and terrain colliders), on the object's physics layer.
//
//   auto* c = go->AddComponent<SphereCollider>();
//   c->setRadius(0.3f);
//   c->setIsTrigger(true);          // trigger callbacks on this object's components
//
// A collider takes part in queries and contacts while it is enabled on an active object; it
// joins the engine's physics world when enabled and leaves it, silently (no trigger exit on
// either side), when disabled, deactivated or destroyed. Its shape follows its transform: the
// world re-reads every collider at each fixed step and before the frame's per-frame callbacks
// (and on Physics::SyncTransforms), so a transform moved in between is seen by queries from the
// next of those points on. Moving a transform is a teleport for contacts: only the motion of a
// rigid body by its velocity is swept (physics_world.h). Changing a collider's own settings
// takes effect at once. The layer is the object's layer, re-read at the same points.
#include <cstddef>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/math/geometry.h"
#include "engine/physics/collision_world.h"
#include "engine/physics/shape.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool value);
    // The world box around the collider as its transform stands now.
    Bounds bounds() const { return worldShape().bounds(); }
    // The rigid body on this object or the nearest ancestor that has one (nullptr if none).
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to `point` (the point itself when inside).
    glm::vec3 ClosestPoint(const glm::vec3& point) const;
    // The collider's shape in the world, worked out from its transform now.
    virtual Shape worldShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider() = default;
    // Subclasses call this when a setting of the shape changed.
    void shapeChanged();

  private:
    friend class PhysicsWorld;
    ProxyId proxy_ = kNoProxy;
    std::size_t worldIndex_ = 0;  // place in the world's list while enabled
    bool isTrigger_ = false;
};

class SphereCollider : public Collider {
  public:
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& value);
    float radius() const { return radius_; }
    // Negative radii count as 0. The world radius grows with the largest scale axis.
    void setRadius(float value);
    Shape worldShape() const override;

  private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

// A box turned and scaled with its transform.
class BoxCollider : public Collider {
  public:
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& value);
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& value);
    Shape worldShape() const override;

  private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

// The world-axis box that holds the local box (center, size) as transformed: the stand-in for
// mesh and terrain colliders, whose bounds are what the game reads and hits.
class BoundsCollider : public Collider {
  public:
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& value);
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& value);
    Shape worldShape() const override;

  private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine
