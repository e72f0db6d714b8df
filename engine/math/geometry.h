#pragma once
// Rays, planes, axis-aligned bounds and screen rectangles.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    Ray() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray(const glm::vec3& origin, const glm::vec3& direction);
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0.
struct Plane {
    Plane() = default;
    Plane(const glm::vec3& normal, float distance);
    Plane(const glm::vec3& normal, const glm::vec3& point);
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    float GetDistanceToPoint(const glm::vec3& point) const;
    bool GetSide(const glm::vec3& point) const;
    glm::vec3 ClosestPointOnPlane(const glm::vec3& point) const;
    // True when the ray meets the plane in front of its origin; enter is the distance along
    // the ray (0 for a parallel ray, negative when the plane lies behind).
    bool Raycast(const Ray& ray, float& enter) const;
};

// Axis-aligned box by centre and half-size.
struct Bounds {
    Bounds() = default;
    Bounds(const glm::vec3& center, const glm::vec3& size);
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetMinMax(const glm::vec3& min, const glm::vec3& max);
    bool Contains(const glm::vec3& point) const;
    // The point of the box nearest to point (point itself when inside).
    glm::vec3 ClosestPoint(const glm::vec3& point) const;
    float SqrDistance(const glm::vec3& point) const;
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);
    bool Intersects(const Bounds& other) const;
    // Slab test: true when the ray meets the box; distance is where it enters (0 when the
    // origin is inside).
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const;
};

// A rectangle by its lower-left corner and size, in screen pixels or local UI units.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 size() const { return {width, height}; }
    // Edges included; a rect of negative size contains nothing.
    bool Contains(const glm::vec2& point) const;
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
