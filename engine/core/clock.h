#pragma once
// Clocks the engine reads once per frame. Tests use ManualClock (the default of Engine) and move
// it by hand ("the app was away 30 s"); the executable uses RealClock.
//
// One clock per client: the engine's frames (Time::), the client's wall-clock "now"
// (Time::utcNow, and the server client's log-in and battle times through KCommSettings::now,
// which the executable points at the same clock) and an in-process test game server given the
// same std::shared_ptr all read one clock, so the server's unix times and the client's "now"
// agree, on a ManualClock too. The client reads UTC only this way, never the system clock
// directly. Since the network and server threads read it as well, every Clock must be safe to
// read from any thread; only the owner of a ManualClock moves it.
#include <chrono>
#include <mutex>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    // Monotonic seconds since some fixed start.
    virtual double seconds() const = 0;
    // Wall-clock "now" in UTC.
    virtual std::chrono::system_clock::time_point utcNow() const = 0;
};

class RealClock final : public Clock {
  public:
    double seconds() const override;
    std::chrono::system_clock::time_point utcNow() const override;

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A clock that only moves when told. Its UTC "now" moves with it. Thread-safe to read.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(
        std::chrono::system_clock::time_point utcStart = std::chrono::system_clock::time_point{
            std::chrono::seconds{1'700'000'000}});
    double seconds() const override;
    std::chrono::system_clock::time_point utcNow() const override;
    void advance(double seconds);
    // Sets the wall clock only (the monotonic seconds keep their value).
    void setUtcNow(std::chrono::system_clock::time_point now);

  private:
    mutable std::mutex mutex_;
    double seconds_ = 0.0;
    std::chrono::system_clock::time_point utc_;
};

}  // namespace engine
