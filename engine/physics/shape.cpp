/*
 * Answers whether spheres and oriented boxes meet, how far a point is from one, and where a ray
 * enters one. The static overlap tests are the swept tests with zero motion, so both share the
 * same routines, picked by the kinds of the two shapes. A box met by a point, sphere or ray is
 * handled in its own frame, where each axis is a plain interval to clip against; two boxes use
 * separating axes in world space. Overlap and sweep tests allow kTouchSlack, ray tests do not.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {

// Slack for "touching": float rounding must not turn a contact into a miss.
constexpr float kTouchSlack = 1e-5f;

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finiteBox(const Shape& s) {
    return finite(s.center) && finite(s.halfExtents) && finite(s.axes[0]) && finite(s.axes[1]) &&
           finite(s.axes[2]);
}

// The point in the box's own frame.
glm::vec3 toLocal(const Shape& box, const glm::vec3& p) {
    // The transpose undoes the rotation only because the axes are unit length and perpendicular;
    // scaled or skewed axes would give wrong distances.
    return glm::transpose(box.axes) * (p - box.center);
}

float boxDistance(const Shape& box, const glm::vec3& p) {
    const glm::vec3 local = toLocal(box, p);
    const glm::vec3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
    return glm::length(local - clamped);
}

// Narrows [tmin, tmax] to the parameters where origin + t * dir lies within [lo, hi] on one
// axis. False when nothing is left.
bool clipSlab(float origin, float dir, float lo, float hi, float& tmin, float& tmax) {
    // Nearly parallel motion stays in or out of the slab for the whole range, and dividing by it
    // would blow up.
    if (std::fabs(dir) < 1e-12f)
        return origin >= lo && origin <= hi;
    // With origin 0, dir 4 and [1, 3], the slab is occupied from t = 0.25 to 0.75.
    float t1 = (lo - origin) / dir;
    float t2 = (hi - origin) / dir;
    if (t1 > t2)
        std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    return tmin <= tmax;
}

// Separating-axis test of two boxes, a moving by motion over t in [0, 1]: true when some t has
// every axis overlapping. With motion zero it is the static test.
bool boxesMeet(const Shape& a, const glm::vec3& motion, const Shape& b) {
    // Checked up front because clipSlab's max and min drop a NaN limit, which would let that axis
    // pass as overlapping.
    if (!finiteBox(a) || !finiteBox(b) || !finite(motion))
        return false;
    // Three face axes from each box and up to nine edge cross products make 15 at most.
    glm::vec3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i)
        axes[count++] = a.axes[i];
    for (int i = 0; i < 3; ++i)
        axes[count++] = b.axes[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Scaled to unit length below, so that kTouchSlack means the same distance on every
            // axis.
            glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
            float len = glm::length(c);
            if (len > 1e-5f)  // parallel edges: the face axes already decide
                axes[count++] = c / len;
        }
    const glm::vec3 between = b.center - a.center;
    // One range is narrowed by all axes in turn, since they must overlap at the same moment: x
    // overlapping over 0 to 0.3 and y over 0.5 to 1 is a miss.
    float tmin = 0.0f;
    float tmax = 1.0f;
    for (int k = 0; k < count; ++k) {
        const glm::vec3& l = axes[k];
        float ra = 0.0f;
        float rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Adds up half the box's shadow on l. A cube of half extent 1 turned 45 degrees about
            // z reaches about 1.414 along x.
            ra += a.halfExtents[i] * std::fabs(glm::dot(a.axes[i], l));
            rb += b.halfExtents[i] * std::fabs(glm::dot(b.axes[i], l));
        }
        const float reach = ra + rb + kTouchSlack;
        const float s = glm::dot(between, l);
        // Need |s - t * v| <= reach.
        if (!clipSlab(0.0f, glm::dot(motion, l), s - reach, s + reach, tmin, tmax))
            return false;
    }
    return true;
}

// The sphere's centre moves from c by motion; does it come within radius of the box?
bool sphereMeetsBox(const glm::vec3& c, float radius, const glm::vec3& motion, const Shape& box) {
    const float limit = radius + kTouchSlack;
    if (motion == glm::vec3(0.0f)) {
        // A NaN anywhere makes the comparison false.
        const glm::vec3 o = toLocal(box, c);
        const glm::vec3 gap = o - glm::clamp(o, -box.halfExtents, box.halfExtents);
        // Clamping against a NaN extent can return the coordinate itself and leave a gap of 0, so
        // the extents are also compared with themselves.
        return glm::dot(gap, gap) <= limit * limit && box.halfExtents == box.halfExtents;
    }
    if (!finiteBox(box) || !finite(c) || !finite(motion) || !std::isfinite(radius))
        return false;
    const glm::vec3 o = toLocal(box, c);
    const glm::vec3 d = glm::transpose(box.axes) * motion;
    const glm::vec3 reach = box.halfExtents + glm::vec3(radius + kTouchSlack);
    // The box grown by the radius holds every centre that touches; outside it nothing can.
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int i = 0; i < 3; ++i)
        if (!clipSlab(o[i], d[i], -reach[i], reach[i], t0, t1))
            return false;
    // Its corners are rounded: the distance to the box along the path is convex, so its minimum
    // over [t0, t1] is found by narrowing the interval.
    auto dist = [&](float t) {
        const glm::vec3 p = o + d * t;
        return glm::length(p - glm::clamp(p, -box.halfExtents, box.halfExtents));
    };
    // Being inside the grown box is not enough near a corner: with half extents 1 and radius 0.5,
    // a centre at (1.4, 1.4, 0) is inside it but about 0.57 from the box.
    if (dist(t0) <= limit || dist(t1) <= limit)
        return true;
    float lo = t0;
    float hi = t1;
    // Each pass keeps two thirds of the interval, so a full step needs about 40; the cap ends the
    // loop if rounding stops it shrinking.
    for (int i = 0; i < 48 && hi - lo > 1e-7f; ++i) {
        const float m1 = lo + (hi - lo) / 3.0f;
        const float m2 = hi - (hi - lo) / 3.0f;
        const float f1 = dist(m1);
        const float f2 = dist(m2);
        if (f1 <= limit || f2 <= limit)
            return true;
        // By convexity, a smaller value at m1 rules out a minimum beyond m2, and otherwise none
        // lies before m1.
        if (f1 < f2)
            hi = m2;
        else
            lo = m1;
    }
    return dist(0.5f * (lo + hi)) <= limit;
}

bool spheresMeet(const glm::vec3& ca, float ra, const glm::vec3& motion, const glm::vec3& cb,
                 float rb) {
    const glm::vec3 to = cb - ca;
    const float mm = glm::dot(motion, motion);
    float t = 0.0f;
    if (mm > 0.0f)
        t = std::clamp(glm::dot(to, motion) / mm, 0.0f, 1.0f);
    const glm::vec3 gap = to - motion * t;
    const float reach = ra + rb + kTouchSlack;
    return glm::dot(gap, gap) <= reach * reach;
}

}  // namespace

Shape Shape::sphere(const glm::vec3& center, float radius) {
    Shape s;
    s.kind = Kind::Sphere;
    s.center = center;
    // A negative radius becomes 0, a point that can still be touched.
    s.radius = std::max(0.0f, radius);
    return s;
}

Shape Shape::box(const glm::vec3& center, const glm::vec3& halfExtents, const glm::mat3& axes) {
    Shape s;
    s.kind = Kind::Box;
    s.center = center;
    // Clamping to [-halfExtents, halfExtents] needs them non-negative. The axes are stored as
    // given, so the caller must pass unit, perpendicular ones.
    s.halfExtents = glm::abs(halfExtents);
    s.axes = axes;
    return s;
}

Shape Shape::translated(const glm::vec3& offset) const {
    Shape s = *this;
    s.center += offset;
    return s;
}

Bounds Shape::bounds() const {
    Bounds b;
    b.center = center;
    if (kind == Kind::Sphere) {
        b.extents = glm::vec3(radius);
    } else {
        // Each box axis adds its share along world axis j: half extents (2, 1, 1) turned 45
        // degrees about z give about 2.12 along x and y.
        for (int j = 0; j < 3; ++j)
            b.extents[j] = std::fabs(axes[0][j]) * halfExtents[0] +
                           std::fabs(axes[1][j]) * halfExtents[1] +
                           std::fabs(axes[2][j]) * halfExtents[2];
    }
    return b;
}

float Shape::distanceTo(const glm::vec3& point) const {
    if (kind == Kind::Sphere)
        return std::max(0.0f, glm::length(point - center) - radius);
    return boxDistance(*this, point);
}

glm::vec3 Shape::closestPoint(const glm::vec3& point) const {
    if (kind == Kind::Sphere) {
        const glm::vec3 off = point - center;
        const float len = glm::length(off);
        // The first case also covers a point at the centre, where the division would be by zero.
        return len <= radius ? point : center + off * (radius / len);
    }
    const glm::vec3 local = toLocal(*this, point);
    return center + axes * glm::clamp(local, -halfExtents, halfExtents);
}

// The direction must have unit length, because t is used directly as the distance. The hit is
// written only when the result is true.
bool raycastShape(const Shape& shape, const glm::vec3& origin, const glm::vec3& direction,
                  float maxDistance, ShapeHit& hit) {
    if (shape.kind == Shape::Kind::Sphere) {
        const glm::vec3 oc = origin - shape.center;
        const float b = glm::dot(oc, direction);
        const float c = glm::dot(oc, oc) - shape.radius * shape.radius;
        // An origin exactly on the surface gives c = 0 and misses too.
        if (!(c > 0.0f))
            return false;  // starts inside (or NaN)
        const float disc = b * b - c;
        if (disc < 0.0f)
            return false;
        // The smaller root is the entry point. From 5 units away, aimed at the centre of a sphere
        // of radius 1, b = -5, c = 24 and disc = 1, so t = 4.
        const float t = -b - std::sqrt(disc);
        if (t < 0.0f || t > maxDistance)
            return false;
        hit.distance = t;
        hit.point = origin + direction * t;
        const glm::vec3 n = hit.point - shape.center;
        const float len = glm::length(n);
        // With radius 0 the hit point can be the centre itself, which gives no direction, so the
        // normal faces back along the ray.
        hit.normal = len > 0.0f ? n / len : -direction;
        return true;
    }
    if (!finiteBox(shape) || !finite(origin) || !finite(direction))
        return false;
    const glm::vec3 o = toLocal(shape, origin);
    const glm::vec3 d = glm::transpose(shape.axes) * direction;
    const glm::vec3& h = shape.halfExtents;
    if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z)
        return false;  // starts inside
    // Origin outside: the ray enters through the face of the slab it crosses last.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int entryAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i])
                return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2)
            std::swap(t1, t2);
        // The strict comparison keeps the earlier axis on a tie, so a ray through an edge gets one
        // face's normal.
        if (t1 > enter) {
            enter = t1;
            entryAxis = i;
        }
        exit = std::min(exit, t2);
    }
    // No entry axis means the direction was practically zero. Entering one slab after leaving
    // another is a miss, and a negative entry puts the box behind the origin.
    if (entryAxis < 0 || enter > exit || enter < 0.0f || enter > maxDistance)
        return false;
    const float tmin = enter;
    hit.distance = tmin;
    hit.point = origin + direction * tmin;
    // Travelling towards positive meets the negative face, so the outward normal points against
    // the travel on that axis.
    const float sign = d[entryAxis] > 0.0f ? -1.0f : 1.0f;
    hit.normal = shape.axes[entryAxis] * sign;
    return true;
}

bool shapesOverlap(const Shape& a, const Shape& b) {
    return shapesMeetSwept(a, glm::vec3(0.0f), b);
}

bool shapeOverlapsSphere(const Shape& shape, const glm::vec3& center, float radius) {
    if (shape.kind == Shape::Kind::Sphere)
        return spheresMeet(center, radius, glm::vec3(0.0f), shape.center, shape.radius);
    return sphereMeetsBox(center, radius, glm::vec3(0.0f), shape);
}

bool shapesMeetSwept(const Shape& a, const glm::vec3& motion, const Shape& b) {
    const bool aSphere = a.kind == Shape::Kind::Sphere;
    const bool bSphere = b.kind == Shape::Kind::Sphere;
    if (aSphere && bSphere)
        return spheresMeet(a.center, a.radius, motion, b.center, b.radius);
    if (aSphere)
        return sphereMeetsBox(a.center, a.radius, motion, b);
    // Only relative motion matters: a box moving by motion meets a resting sphere just as the
    // sphere moving by -motion meets the resting box.
    if (bSphere)
        return sphereMeetsBox(b.center, b.radius, -motion, a);
    return boxesMeet(a, motion, b);
}

}  // namespace engine
