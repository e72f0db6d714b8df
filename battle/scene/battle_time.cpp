/*
 * Turns the engine's clock and the server's unsigned times into signed second counts, clamped to
 * the 64-bit range.
 */
#include "battle/scene/battle_time.h"

#include <limits>

#include "engine/core/time.h"

std::int64_t UnixSeconds(std::chrono::system_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

std::int64_t UnixSecondsNow() {
    return UnixSeconds(engine::Time::utcNow());
}

std::int64_t SignedSecondsUntil(std::uint64_t at, std::int64_t now) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The clamp comes before the cast, which could otherwise turn a huge time negative. With at
    // 100 and now 130 the result is -30.
    const std::int64_t signedAt = static_cast<std::int64_t>(at > kMax ? kMax : at);
    if (now < 0 && signedAt > std::numeric_limits<std::int64_t>::max() + now)
        return std::numeric_limits<std::int64_t>::max();
    if (now > 0 && signedAt < std::numeric_limits<std::int64_t>::min() + now)
        return std::numeric_limits<std::int64_t>::min();
    return signedAt - now;
}
