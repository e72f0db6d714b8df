#pragma once
// Vector helpers on GLM. Nothing here ever yields a NaN: zero vectors normalise to zero and
// angles involving them are 0.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

namespace Vector3 {
inline const glm::vec3 zero{0.0f, 0.0f, 0.0f};
inline const glm::vec3 one{1.0f, 1.0f, 1.0f};
inline const glm::vec3 up{0.0f, 1.0f, 0.0f};
inline const glm::vec3 down{0.0f, -1.0f, 0.0f};
inline const glm::vec3 right{1.0f, 0.0f, 0.0f};
inline const glm::vec3 left{-1.0f, 0.0f, 0.0f};
inline const glm::vec3 forward{0.0f, 0.0f, 1.0f};
inline const glm::vec3 back{0.0f, 0.0f, -1.0f};

// Below this length a vector counts as zero.
inline constexpr float kEpsilon = 1e-5f;

float Magnitude(const glm::vec3& v);
float SqrMagnitude(const glm::vec3& v);
// Unit vector in the direction of v, or zero for a (near-)zero vector.
glm::vec3 Normalize(const glm::vec3& v);
float Dot(const glm::vec3& a, const glm::vec3& b);
glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b);
float Distance(const glm::vec3& a, const glm::vec3& b);
// Interpolation with t clamped to [0, 1].
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
// Moves current toward target by at most maxDistanceDelta; never overshoots.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
// Turns current's direction toward target's by at most maxRadiansDelta and moves its length
// toward target's by at most maxMagnitudeDelta. With a zero vector it moves linearly.
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                        float maxMagnitudeDelta);
// Unsigned angle in degrees, 0 when either vector is zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
// Angle in degrees signed by the turn about axis.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);
glm::vec3 Reflect(const glm::vec3& direction, const glm::vec3& normal);
glm::vec3 Scale(const glm::vec3& a, const glm::vec3& b);
glm::vec3 Min(const glm::vec3& a, const glm::vec3& b);
glm::vec3 Max(const glm::vec3& a, const glm::vec3& b);
// Some unit vector perpendicular to v (zero for a zero v).
glm::vec3 AnyPerpendicular(const glm::vec3& v);
}  // namespace Vector3

namespace Vector2 {
inline const glm::vec2 zero{0.0f, 0.0f};
inline const glm::vec2 one{1.0f, 1.0f};
float Magnitude(const glm::vec2& v);
glm::vec2 Normalize(const glm::vec2& v);
float Dot(const glm::vec2& a, const glm::vec2& b);
float Distance(const glm::vec2& a, const glm::vec2& b);
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target, float maxDistanceDelta);
// Unsigned angle in degrees, 0 when either vector is zero.
float Angle(const glm::vec2& from, const glm::vec2& to);
}  // namespace Vector2

}  // namespace engine
