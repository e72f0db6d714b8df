#pragma once
// Scalar helpers of the engine: clamps, clamped interpolation, angle arithmetic in degrees.
#include <cmath>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
// Interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Moves current toward target by at most maxDelta (a negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length); 0 for a length of 0.
float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
bool Approximately(float a, float b);
float Sign(float value);  // 1 for values >= 0, else -1

}  // namespace engine::Mathf
