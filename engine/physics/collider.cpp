/*
 * Connects collider components to the physics world and turns their local settings into world
 * shapes. Enabling adds the collider to the world and disabling removes it; in between, each
 * setter stores its value and calls shapeChanged, which asks the world to refresh it. worldShape
 * reads the transform afresh on every call, so nothing derived from it is kept here.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
PhysicsWorld* worldIfAny() {
    Engine* e = Engine::currentOrNull();
    return e ? e->findService<PhysicsWorld>() : nullptr;
}

glm::mat4 worldMatrix(const Component& c) {
    const Transform* t = c.transform();
    return t ? t->localToWorldMatrix() : glm::mat4(1.0f);
}
}  // namespace

void Collider::setIsTrigger(bool value) {
    if (isTrigger_ == value)
        return;
    isTrigger_ = value;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
    return worldShape().closestPoint(point);
}

void Collider::OnEnable() {
    PhysicsWorld::current().add(*this);
}

void Collider::OnDisable() {
    // Unlike OnEnable, this allows for the engine or its physics world being absent, and then
    // there is nothing to leave.
    if (PhysicsWorld* w = worldIfAny())
        w->remove(*this);
}

void Collider::shapeChanged() {
    // Without a proxy there is nothing to refresh; the new setting is simply stored.
    if (proxy_ == kNoProxy)
        return;
    if (PhysicsWorld* w = worldIfAny())
        w->refresh(*this);
}

void SphereCollider::setCenter(const glm::vec3& value) {
    center_ = value;
    shapeChanged();
}

void SphereCollider::setRadius(float value) {
    radius_ = std::max(0.0f, value);
    shapeChanged();
}

Shape SphereCollider::worldShape() const {
    const glm::mat4 m = worldMatrix(*this);
    // The matrix columns' lengths are the scales per axis. Scales of 1, 2 and 3 turn radius 0.5
    // into 1.5, keeping it a sphere.
    const float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    return Shape::sphere(glm::vec3(m * glm::vec4(center_, 1.0f)), radius_ * scale);
}

void BoxCollider::setCenter(const glm::vec3& value) {
    center_ = value;
    shapeChanged();
}

void BoxCollider::setSize(const glm::vec3& value) {
    size_ = value;
    shapeChanged();
}

Shape BoxCollider::worldShape() const {
    const glm::mat4 m = worldMatrix(*this);
    glm::mat3 axes(1.0f);
    glm::vec3 half(0.0f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        const float len = glm::length(column);
        // An axis scaled to nothing has no direction, so it keeps its identity axis and avoids a
        // division by 0.
        if (len > 1e-12f)
            axes[i] = column / len;
        half[i] = 0.5f * std::fabs(size_[i]) * len;
    }
    return Shape::box(glm::vec3(m * glm::vec4(center_, 1.0f)), half, axes);
}

void BoundsCollider::setCenter(const glm::vec3& value) {
    center_ = value;
    shapeChanged();
}

void BoundsCollider::setSize(const glm::vec3& value) {
    size_ = value;
    shapeChanged();
}

Shape BoundsCollider::worldShape() const {
    const glm::mat4 m = worldMatrix(*this);
    const glm::vec3 half = 0.5f * glm::abs(size_);
    glm::vec3 extents(0.0f);
    // Absolute values add up each local axis's reach along world axis j. A 2-unit cube turned 45
    // degrees about Y gets half extents of about (1.41, 1, 1.41).
    for (int j = 0; j < 3; ++j)
        extents[j] =
            std::fabs(m[0][j]) * half.x + std::fabs(m[1][j]) * half.y + std::fabs(m[2][j]) * half.z;
    return Shape::box(glm::vec3(m * glm::vec4(center_, 1.0f)), extents);
}

}  // namespace engine
