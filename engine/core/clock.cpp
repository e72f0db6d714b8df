/*
 * Implements the real clock on the system's steady and wall clocks, and the manual one on two
 * stored values that move together in advance(). The manual clock locks its mutex around each read
 * and write, so other threads can read it while its owner moves it.
 */
#include "engine/core/clock.h"

namespace engine {

double RealClock::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::chrono::system_clock::time_point RealClock::utcNow() const {
    return std::chrono::system_clock::now();
}

ManualClock::ManualClock(std::chrono::system_clock::time_point utcStart) : utc_(utcStart) {}

double ManualClock::seconds() const {
    std::lock_guard lock(mutex_);
    return seconds_;
}

std::chrono::system_clock::time_point ManualClock::utcNow() const {
    std::lock_guard lock(mutex_);
    return utc_;
}

void ManualClock::advance(double s) {
    // Steps of zero or less are ignored, which keeps seconds() from running backwards.
    if (s <= 0.0)
        return;
    std::lock_guard lock(mutex_);
    seconds_ += s;
    utc_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(s));
}

void ManualClock::setUtcNow(std::chrono::system_clock::time_point now) {
    std::lock_guard lock(mutex_);
    utc_ = now;
}

}  // namespace engine
