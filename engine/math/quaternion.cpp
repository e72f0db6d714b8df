/*
 * Builds, converts and blends rotations, taking angles in degrees and turning them into radians
 * only for GLM and the maths library. ToEuler, Slerp, Angle and Inverse normalise their inputs
 * first, so a drifted quaternion is accepted and a degenerate one acts as identity. Since q and -q
 * are the same rotation, the blends flip one side to take the shorter arc. RotateTowards measures
 * with Angle and then moves with SlerpUnclamped.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include "engine/math/mathf.h"
#include "engine/math/vector.h"

namespace engine::Quaternion {

namespace {

float wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    // A tiny negative remainder such as -1e-6 rounds to exactly 360 when 360 is added; this brings
    // it back to 0.
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}

}  // namespace

glm::quat Euler(float x, float y, float z) {
    glm::quat qx = glm::angleAxis(x * Mathf::Deg2Rad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(y * Mathf::Deg2Rad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(z * Mathf::Deg2Rad, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::quat Euler(const glm::vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

glm::vec3 ToEuler(const glm::quat& q) {
    // M = Ry * Rx * Rz; GLM matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(Normalize(q));
    float m12 = m[2][1];
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    // The arguments of both atan2 calls carry the factor cos x, which fades out near 90 degrees;
    // the other branch takes over past about 89.74.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: Y and Z turn about the same axis; put it all into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(x * Mathf::Rad2Deg), wrap360(y * Mathf::Rad2Deg), wrap360(z * Mathf::Rad2Deg)};
}

glm::quat AngleAxis(float angle, const glm::vec3& axis) {
    glm::vec3 n = Vector3::Normalize(axis);
    if (n == Vector3::zero)
        return identity;
    return glm::angleAxis(angle * Mathf::Deg2Rad, n);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& upwards) {
    glm::vec3 f = Vector3::Normalize(forward);
    if (f == Vector3::zero)
        return identity;
    glm::vec3 r = Vector3::Normalize(glm::cross(upwards, f));
    if (r == Vector3::zero) {
        // Forward parallel to up (or no up): any right perpendicular to forward will do.
        glm::vec3 helper = std::fabs(f.y) < 0.9f ? Vector3::up : Vector3::forward;
        r = Vector3::Normalize(glm::cross(helper, f));
    }
    // +Z cross +X is +Y, so this order gives up. Both inputs are unit and perpendicular, so u has
    // unit length already.
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return Normalize(glm::quat_cast(m));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = Vector3::Normalize(from);
    glm::vec3 b = Vector3::Normalize(to);
    if (a == Vector3::zero || b == Vector3::zero)
        return identity;
    float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    if (d > 1.0f - 1e-6f)
        return identity;
    // For opposite directions both 1 + d and the cross product below vanish and would leave no
    // axis, so one is picked here.
    if (d < -1.0f + 1e-6f) {
        glm::vec3 axis = Vector3::AnyPerpendicular(a);
        return glm::angleAxis(Mathf::PI, axis);
    }
    glm::vec3 axis = glm::cross(a, b);
    // This is parallel to (cos, sin * axis) of half the angle, so no trigonometry is needed. From
    // +X to +Y it is (1, 0, 0, 1), which normalises to 90 degrees about +Z.
    glm::quat q(1.0f + d, axis.x, axis.y, axis.z);
    return Normalize(q);
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    glm::quat qa = Normalize(a);
    glm::quat qb = Normalize(b);
    float cosTheta = glm::dot(qa, qb);
    if (cosTheta < 0.0f) {
        qb = -qb;
        cosTheta = -cosTheta;
    }
    // Nearly equal rotations make sin(theta) almost 0, too small to divide by; a straight blend is
    // close enough.
    if (cosTheta > 1.0f - 1e-6f) {
        return Normalize(glm::quat(qa.w + (qb.w - qa.w) * t, qa.x + (qb.x - qa.x) * t,
                                   qa.y + (qb.y - qa.y) * t, qa.z + (qb.z - qa.z) * t));
    }
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Normalize(glm::quat(wa * qa.w + wb * qb.w, wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y,
                               wa * qa.z + wb * qb.z));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Mathf::Clamp01(t);
    glm::quat qb = glm::dot(a, b) < 0.0f ? -b : b;
    return Normalize(glm::quat(a.w + (qb.w - a.w) * t, a.x + (qb.x - a.x) * t,
                               a.y + (qb.y - a.y) * t, a.z + (qb.z - a.z) * t));
}

float Dot(const glm::quat& a, const glm::quat& b) {
    return glm::dot(a, b);
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // The dot is the cosine of half the angle, hence the doubling below: 0.7071 gives acos 45 and
    // a result of 90.
    float d = std::min(std::fabs(glm::dot(Normalize(a), Normalize(b))), 1.0f);
    if (d > 1.0f - 1e-6f)
        return 0.0f;
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f)
        return Normalize(to);
    // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit gives a negative t and
    // turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

glm::quat Inverse(const glm::quat& q) {
    return glm::inverse(Normalize(q));
}

glm::quat Normalize(const glm::quat& q) {
    float len = std::sqrt(glm::dot(q, q));
    // The negated comparison also catches a NaN length.
    if (!(len > 1e-12f) || !std::isfinite(len))
        return identity;
    return q / len;
}

}  // namespace engine::Quaternion
