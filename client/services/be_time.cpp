/*
 * Publishes a frame time that includes time spent paused. OnApplicationPause measures the pause by
 * the UTC clock and leaves it in PausedTime, which the next Update adds once and clears.
 */
#include "client/services/be_time.h"

#include "engine/core/time.h"

engine::Ref<BETime> BETime::instance;
float BETime::deltaTime = 0.0f;
float BETime::PausedTime = 0.0f;
std::chrono::system_clock::time_point BETime::PausedAt{};
bool BETime::bInitialized = false;

void BETime::Awake() {
    instance = this;
}

void BETime::Start() {
    PausedTime = 0.0f;
    bInitialized = true;
}

void BETime::OnApplicationPause(bool paused) {
    if (paused) {
        PausedAt = engine::Time::utcNow();
    } else if (bInitialized) {
        const std::chrono::duration<double> away = engine::Time::utcNow() - PausedAt;
        PausedTime = static_cast<float>(away.count());
    }
}

void BETime::Update() {
    deltaTime = engine::Time::deltaTime();
    // After a 30 s pause a 0.016 s frame reports 30.016, and the next frame is back to normal.
    if (PausedTime > 0.01f) {
        deltaTime += PausedTime;
        PausedTime = 0.0f;
    }
}
