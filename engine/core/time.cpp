/*
 * Answers time queries from the current engine's TimeState and clock, and gives fixed defaults or
 * the system clock when no engine exists. Setters do nothing in that case. Where a value has both
 * a double and a float form, the float one narrows the double.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

namespace {
const TimeState* timeState() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->timeState() : nullptr;
}
TimeState* mutableState() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->timeState() : nullptr;
}
}  // namespace

// Follows the running phase: with a 0.05 s frame and a 0.02 s fixed step, it gives 0.02 inside a
// fixed step and 0.05 elsewhere.
float Time::deltaTime() {
    auto* s = timeState();
    if (!s)
        return 0.0f;
    return static_cast<float>(s->inFixedStep ? s->fixedDeltaTime : s->deltaTime);
}
float Time::unscaledDeltaTime() {
    auto* s = timeState();
    return s ? static_cast<float>(s->unscaledDeltaTime) : 0.0f;
}
float Time::smoothDeltaTime() {
    auto* s = timeState();
    return s ? static_cast<float>(s->smoothDeltaTime) : 0.0f;
}
float Time::fixedDeltaTime() {
    auto* s = timeState();
    return s ? static_cast<float>(s->fixedDeltaTime) : 0.02f;
}
void Time::setFixedDeltaTime(float seconds) {
    // Zero, negative and NaN values fail the comparison and leave the old step in force.
    if (auto* s = mutableState(); s && seconds > 0.0f)
        s->fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() {
    auto* s = timeState();
    return s ? static_cast<float>(s->maximumDeltaTime) : 0.333f;
}
void Time::setMaximumDeltaTime(float seconds) {
    if (auto* s = mutableState(); s && seconds > 0.0f)
        s->maximumDeltaTime = seconds;
}
double Time::timeAsDouble() {
    auto* s = timeState();
    if (!s)
        return 0.0;
    return s->inFixedStep ? s->fixedTime : s->time;
}
// Float precision shrinks as time grows: past 131072 s (about 36 hours) neighbouring values are
// 1/64 s apart, so long-running timing needs timeAsDouble.
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::unscaledTimeAsDouble() {
    auto* s = timeState();
    return s ? s->unscaledTime : 0.0;
}
float Time::unscaledTime() {
    return static_cast<float>(unscaledTimeAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
    Engine* e = Engine::currentOrNull();
    return e ? e->realtimeSinceStartup() : 0.0;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}
float Time::timeScale() {
    auto* s = timeState();
    return s ? static_cast<float>(s->timeScale) : 1.0f;
}
void Time::setTimeScale(float scale) {
    // Negative scales become 0. The argument order matters: with 0.0f first, std::max also turns
    // NaN into 0.
    if (auto* s = mutableState())
        s->timeScale = std::max(0.0f, scale);
}
int Time::frameCount() {
    auto* s = timeState();
    return s ? static_cast<int>(s->frameCount) : 0;
}
std::chrono::system_clock::time_point Time::utcNow() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().utcNow() : std::chrono::system_clock::now();
}
std::int64_t Time::unixSeconds() {
    // The cast drops the fraction: 1.9 s after the epoch gives 1.
    return std::chrono::duration_cast<std::chrono::seconds>(utcNow().time_since_epoch()).count();
}

}  // namespace engine
