#pragma once
// World-space collision shapes and the exact tests between them.
//
// A Shape is a sphere or an oriented box, already placed in the world (the collider components
// work them out from their transforms). Bounds colliders are boxes whose axes are the world
// axes. Every test here is a pure function: no state, no allocation, never a NaN out of finite
// input (a shape with NaN in it simply meets nothing).
//
// Touching counts as overlapping. A ray that starts inside a shape does not hit that shape.
// Swept tests take the relative motion of two shapes over one step (translation only, the
// rotation at the end of the step is used throughout) and answer whether they meet at any moment
// of it, so a fast body cannot tunnel through a thin or small target.
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/math/geometry.h"

namespace engine {

struct Shape {
    enum class Kind { Sphere, Box };
    Kind kind = Kind::Sphere;
    glm::vec3 center{0.0f};
    float radius = 0.0f;          // sphere
    glm::vec3 halfExtents{0.0f};  // box, along its own axes
    glm::mat3 axes{1.0f};         // box: columns are its unit axes (world axes for bounds)

    static Shape sphere(const glm::vec3& center, float radius);
    static Shape box(const glm::vec3& center, const glm::vec3& halfExtents,
                     const glm::mat3& axes = glm::mat3(1.0f));
    // The same shape moved by offset.
    Shape translated(const glm::vec3& offset) const;
    // The smallest axis-aligned box around the shape.
    Bounds bounds() const;
    // Distance from a point to the shape (0 inside).
    float distanceTo(const glm::vec3& point) const;
    // The point of the shape nearest to `point` (the point itself when inside).
    glm::vec3 closestPoint(const glm::vec3& point) const;
};

// Ray (unit direction) against the shape within [0, maxDistance]. On a hit, distance, point and
// the outward surface normal are written. A ray whose origin lies inside the shape misses it.
struct ShapeHit {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};
bool raycastShape(const Shape& shape, const glm::vec3& origin, const glm::vec3& direction,
                  float maxDistance, ShapeHit& hit);

// True when the two shapes overlap or touch.
bool shapesOverlap(const Shape& a, const Shape& b);
// True when the sphere (centre, radius) overlaps or touches the shape.
bool shapeOverlapsSphere(const Shape& shape, const glm::vec3& center, float radius);
// True when a, starting where it is and moving by `motion` (relative to b) over the step, meets b
// at any moment of the motion.
bool shapesMeetSwept(const Shape& a, const glm::vec3& motion, const Shape& b);

}  // namespace engine
