/*
 * Implements the 3D and 2D vector helpers, with the length functions as the base for normalising,
 * distances, stepping and angles. Functions that divide by a length first test it against a small
 * threshold or zero and return a fallback, so callers need not check for zero vectors themselves.
 * Cosines are clamped before acos because rounding can carry them just past 1. Turning limits are
 * in radians, while the measured angles are returned in degrees.
 */
#include "engine/math/vector.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/math/mathf.h"

namespace engine {

namespace Vector3 {

float Magnitude(const glm::vec3& v) {
    return std::sqrt(SqrMagnitude(v));
}
float SqrMagnitude(const glm::vec3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

glm::vec3 Normalize(const glm::vec3& v) {
    float m = Magnitude(v);
    // The negated test also catches NaN. A vector so long that its squared length overflows to
    // infinity comes back as zero too.
    if (!(m > kEpsilon) || !std::isfinite(m))
        return zero;
    return v / m;
}

float Dot(const glm::vec3& a, const glm::vec3& b) {
    return glm::dot(a, b);
}
glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) {
    return glm::cross(a, b);
}
float Distance(const glm::vec3& a, const glm::vec3& b) {
    return Magnitude(a - b);
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    glm::vec3 delta = target - current;
    float dist = Magnitude(delta);
    // Stepping from 0 towards 10 by 3 gives 3, and by 12 gives 10 exactly. The zero test matters
    // when the limit is negative, where the division below would otherwise be by 0.
    if (dist <= maxDistanceDelta || dist == 0.0f)
        return target;
    return current + delta / dist * maxDistanceDelta;
}

glm::vec3 AnyPerpendicular(const glm::vec3& v) {
    glm::vec3 n = Normalize(v);
    if (n == zero)
        return zero;
    // The helper must not be nearly parallel to n. With |n.x| below 0.9, the cross product with
    // right is at least about 0.43 long; otherwise n.y is small enough for up to serve.
    glm::vec3 helper = std::fabs(n.x) < 0.9f ? right : up;
    return Normalize(glm::cross(n, helper));
}

glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                        float maxMagnitudeDelta) {
    float curLen = Magnitude(current);
    float tarLen = Magnitude(target);
    // A zero vector has no direction to turn from or to, so the angle limit is ignored here.
    if (curLen <= kEpsilon || tarLen <= kEpsilon) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    glm::vec3 a = current / curLen;
    glm::vec3 b = target / tarLen;
    float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    // Length and direction are stepped separately and joined at the end. From (2, 0, 0) to (0, 4,
    // 0) with limits 0.5 and 1, the length becomes 3 and the turn 0.5 radians, giving about (2.63,
    // 1.44, 0).
    float newLen = Mathf::MoveTowards(curLen, tarLen, maxMagnitudeDelta);
    if (angle <= 1e-6f)
        return b * newLen;
    float step = std::min(angle, maxRadiansDelta);
    // Turn about the axis between the two; opposite vectors turn about any perpendicular.
    glm::vec3 axis = glm::cross(a, b);
    if (SqrMagnitude(axis) < 1e-12f)
        axis = AnyPerpendicular(a);
    axis = Normalize(axis);
    // Rodrigues' rotation of a about axis by step (a is perpendicular to axis).
    glm::vec3 dir = a * std::cos(step) + glm::cross(axis, a) * std::sin(step);
    return Normalize(dir) * newLen;
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    // This tests the product of the lengths, not each against kEpsilon, so a vector 1e-6 long
    // still has an angle to a unit one.
    if (!(denom > 1e-15f))
        return 0.0f;
    float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float unsignedAngle = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    // Only the sign of s is used, so axis need not be unit length. From +X to +Y is 90 about +Z
    // and -90 about -Z; when s is 0 the angle stays positive.
    return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    float m = Magnitude(v);
    if (m > maxLength && m > 0.0f)
        return v / m * maxLength;
    return v;
}

glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal) {
    float sq = SqrMagnitude(onNormal);
    if (sq < 1e-12f)
        return zero;
    // Dividing by the squared length lets onNormal have any usable length: (3, 4, 0) onto (2, 0,
    // 0) is 6 / 4 times it, or (3, 0, 0).
    return onNormal * (glm::dot(v, onNormal) / sq);
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    // A near-zero normal projects to zero, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

glm::vec3 Reflect(const glm::vec3& direction, const glm::vec3& normal) {
    // The normal must be unit length, as nothing here divides by its length. (1, -1, 0) off (0, 1,
    // 0) gives (1, 1, 0).
    return direction - 2.0f * glm::dot(normal, direction) * normal;
}

glm::vec3 Scale(const glm::vec3& a, const glm::vec3& b) {
    return a * b;
}
glm::vec3 Min(const glm::vec3& a, const glm::vec3& b) {
    return glm::min(a, b);
}
glm::vec3 Max(const glm::vec3& a, const glm::vec3& b) {
    return glm::max(a, b);
}

}  // namespace Vector3

namespace Vector2 {

float Magnitude(const glm::vec2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

glm::vec2 Normalize(const glm::vec2& v) {
    float m = Magnitude(v);
    if (!(m > Vector3::kEpsilon) || !std::isfinite(m))
        return zero;
    return v / m;
}

float Dot(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.x + a.y * b.y;
}
float Distance(const glm::vec2& a, const glm::vec2& b) {
    return Magnitude(a - b);
}

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target, float maxDistanceDelta) {
    glm::vec2 delta = target - current;
    float dist = Magnitude(delta);
    if (dist <= maxDistanceDelta || dist == 0.0f)
        return target;
    return current + delta / dist * maxDistanceDelta;
}

float Angle(const glm::vec2& from, const glm::vec2& to) {
    float denom = Magnitude(from) * Magnitude(to);
    if (!(denom > 1e-15f))
        return 0.0f;
    float c = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

}  // namespace Vector2

}  // namespace engine
