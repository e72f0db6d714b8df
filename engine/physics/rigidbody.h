#pragma once
// Rigidbody: a body that the physics world moves on each fixed step.
//
// Each fixed step a non-kinematic body first gains gravity × step (when useGravity is set;
// gravity is the world setting Physics::gravity()) and then moves by velocity × step. There is
// no collision response: bodies pass through each other, and contacts only raise trigger
// callbacks. A kinematic body is not moved. The colliders on the body's object and below it
// belong to it: their trigger callbacks also reach the body's object.
#include <cstddef>

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

class Rigidbody : public Component {
  public:
    const glm::vec3& velocity() const { return velocity_; }
    void setVelocity(const glm::vec3& value) { velocity_ = value; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool value) { useGravity_ = value; }
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool value) { isKinematic_ = value; }
    float mass() const { return mass_; }
    void setMass(float value) { mass_ = value > 0.0f ? value : mass_; }
    // The body's world position (its transform's).
    glm::vec3 position() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    glm::vec3 velocity_{0.0f};
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float mass_ = 1.0f;
    bool registered_ = false;
    std::size_t worldIndex_ = 0;
};

}  // namespace engine
