/*
 * Stateless scalar helpers whose angle functions build on one another: Repeat wraps a difference
 * into one turn, DeltaAngle makes it the shortest signed turn, and LerpAngle and MoveTowardsAngle
 * apply that to their start.
 */
#include "engine/math/mathf.h"

#include <algorithm>

namespace engine::Mathf {

float Clamp(float value, float min, float max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value) {
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    if (length == 0.0f)
        return 0.0f;
    // floor rounds down, so negatives wrap upward: -90 with length 360 gives 270.
    float r = t - std::floor(t / length) * length;
    return Clamp(r, 0.0f, length);
}

float PingPong(float t, float length) {
    if (length == 0.0f)
        return 0.0f;
    t = Repeat(t, length * 2.0f);
    // Folds the doubled period back: t = 4 with length 3 gives 2.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped 340 becomes -20; exactly 180 stays positive.
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Lands on the caller's own target value, even when current is whole turns away.
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b) {
    // Relative tolerance, with a floor of 8e-6 that governs while both magnitudes are below 8.
    float scale = std::max({1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f});
    return std::fabs(b - a) < scale;
}

float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace engine::Mathf
