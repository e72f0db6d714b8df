#pragma once
// Time values of the current frame, read through the current Engine (zeros without one).
//   deltaTime()            scaled frame time; fixedDeltaTime() inside a fixed step
//   unscaledDeltaTime()    frame time ignoring the time scale (capped like deltaTime)
//   smoothDeltaTime()      deltaTime smoothed over recent frames
//   fixedDeltaTime()       fixed step length (0.02 s by default)
//   time()                 scaled time since start (fixed-step time inside a fixed step)
//   unscaledTime()         unscaled time since start
//   realtimeSinceStartup() real clock since the engine started (not capped: includes pauses)
//   timeScale()            0 stops fixed steps and scaled time; setTimeScale clamps at 0
//   frameCount()           frames begun so far (1 during the first frame)
//   utcNow()               wall-clock now from the engine's clock
// The frame delta is capped by maximumDeltaTime (0.333 s by default) so a long suspension never
// arrives as one huge step.
#include <chrono>
#include <cstdint>

namespace engine {

struct TimeState {
    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double smoothDeltaTime = 0.0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 0.333;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double timeScale = 1.0;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void setTimeScale(float scale);
    static int frameCount();
    static std::chrono::system_clock::time_point utcNow();
    // Seconds since 1970-01-01 UTC.
    static std::int64_t unixSeconds();
};

}  // namespace engine
