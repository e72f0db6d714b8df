#pragma once
// Rotation helpers on glm::quat. Angles are degrees. Euler angles use one fixed order:
// Euler(x, y, z) turns about Z first, then X, then Y (q = qY * qX * qZ). Local forward is +Z,
// up +Y, right +X.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::Quaternion {

inline const glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};

glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);
// The Euler angles (each in [0, 360)) that Euler() turns back into the same rotation.
glm::vec3 ToEuler(const glm::quat& q);
// Rotation by angle degrees about axis; identity for a zero axis.
glm::quat AngleAxis(float angle, const glm::vec3& axis);
// Rotation whose forward (+Z) is forward and whose up is as close to upwards as possible.
// Identity for a zero forward; a forward parallel to upwards picks another up.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& upwards = {0.0f, 1.0f, 0.0f});
// Smallest rotation taking from's direction to to's; identity if either is zero; a turn of
// 180 degrees about some perpendicular axis for opposite directions.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
// Spherical interpolation along the shorter arc, t clamped to [0, 1].
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
// Turns from toward to by at most maxDegreesDelta, never past to.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
// Angle in degrees between two rotations, in [0, 180].
float Angle(const glm::quat& a, const glm::quat& b);
float Dot(const glm::quat& a, const glm::quat& b);
glm::quat Inverse(const glm::quat& q);
// Unit quaternion; identity for a degenerate one.
glm::quat Normalize(const glm::quat& q);

}  // namespace engine::Quaternion
