/*
 * Distance, containment and ray tests on planes, boxes and rectangles. The plane formulas rely on
 * a unit normal, which the constructors set up by normalising. Boxes store centre and half-size,
 * so tests and growth by points first derive the corners, and SetMinMax turns new corners back
 * into the stored form.
 */
#include "engine/math/geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <limits>

#include "engine/math/vector.h"

namespace engine {

Ray::Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(Vector3::Normalize(d)) {}

Plane::Plane(const glm::vec3& n, float d) : normal(Vector3::Normalize(n)), distance(d) {}

Plane::Plane(const glm::vec3& n, const glm::vec3& point) : normal(Vector3::Normalize(n)) {
    // Solves the plane equation for distance: normal (0, 1, 0) through (0, 3, 0) gives -3.
    distance = -Vector3::Dot(normal, point);
}

float Plane::GetDistanceToPoint(const glm::vec3& point) const {
    return Vector3::Dot(normal, point) + distance;
}

bool Plane::GetSide(const glm::vec3& point) const {
    return GetDistanceToPoint(point) > 0.0f;
}

glm::vec3 Plane::ClosestPointOnPlane(const glm::vec3& point) const {
    return point - normal * GetDistanceToPoint(point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float vdot = Vector3::Dot(ray.direction, normal);
    // Putting the ray into the plane equation gives enter = ndot / vdot. From y = 5 straight down
    // to the plane y = 0 that is -5 / -1 = 5. An origin on the plane gives 0 and counts as no hit.
    float ndot = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    enter = ndot / vdot;
    return enter > 0.0f;
}

Bounds::Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}

void Bounds::SetMinMax(const glm::vec3& mn, const glm::vec3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

bool Bounds::Contains(const glm::vec3& p) const {
    glm::vec3 mn = min();
    glm::vec3 mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

glm::vec3 Bounds::ClosestPoint(const glm::vec3& p) const {
    return glm::clamp(p, min(), max());
}

float Bounds::SqrDistance(const glm::vec3& p) const {
    return Vector3::SqrMagnitude(ClosestPoint(p) - p);
}

// A default box is a point at the origin, so growing one keeps the origin inside; start from the
// first point instead.
void Bounds::Encapsulate(const glm::vec3& p) {
    SetMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

void Bounds::Expand(float amount) {
    // Each face moves by half the amount, so the full size grows by amount.
    extents += glm::vec3(amount * 0.5f);
}

bool Bounds::Intersects(const Bounds& o) const {
    glm::vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
           a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Starting at 0 cuts off the part behind the origin and yields 0 for an origin inside.
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
    glm::vec3 mn = min();
    glm::vec3 mx = max();
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis];
        float d = ray.direction[axis];
        // Parallel to this pair of faces, so dividing is no use; the origin must already lie
        // between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[axis] || o > mx[axis])
                return false;
            continue;
        }
        float t1 = (mn[axis] - o) / d;
        float t2 = (mx[axis] - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        // The ray must be inside all three spans at once. For a box from -1 to 1 and a ray from
        // (-3, 0, 0) along +x, the x span is 2 to 4, so distance becomes 2.
        if (tmin > tmax)
            return false;
    }
    distance = tmin;
    return true;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float d = 0.0f;
    return IntersectRay(ray, d);
}

bool Rect::Contains(const glm::vec2& p) const {
    if (width < 0.0f || height < 0.0f)
        return false;
    return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax();
}

}  // namespace engine
