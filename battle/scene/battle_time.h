#pragma once
// The battle's times: the server sends unsigned unix seconds (UTC); the countdowns take the
// signed difference to now, so a time already past gives a negative count, never a wrap.
#include <chrono>
#include <cstdint>

// Whole unix seconds of an instant, the fraction cut off.
std::int64_t UnixSeconds(std::chrono::system_clock::time_point at);
// The current unix time in whole seconds by the engine's clock.
std::int64_t UnixSecondsNow();
// at − now, signed. A server time beyond the signed range counts as the largest one.
std::int64_t SignedSecondsUntil(std::uint64_t at, std::int64_t now);
