/*
 * Produces random numbers from four 64-bit state words. Seeding fills the words from one value,
 * and the distributions take their bits from next(), so a draw of any kind moves the same stream
 * on. The Random functions forward to one shared generator and hold a mutex for the whole call.
 * Calls from several threads therefore interleave, but do not split a single result.
 */
#include "engine/core/random.h"

#include <cmath>
#include <mutex>

namespace engine {

namespace {
// k must lie between 1 and 63, since shifting by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Advances x through the reference, so repeated calls in seed_ give a new word each time.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Not recursive: a Random function that called another while holding it would deadlock.
std::mutex gMutex;
RandomGenerator gGenerator;
}  // namespace

void RandomGenerator::seed_(std::uint64_t value) {
    for (auto& word : s_)
        word = splitmix(value);
}

std::uint64_t RandomGenerator::next() {
    // The result and t are taken from the old state; the updates below build on each other, so
    // their order matters.
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int RandomGenerator::range(int min, int max) {
    if (max <= min)
        return min;
    // Widened before subtracting, because the span from INT_MIN to INT_MAX does not fit in an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float RandomGenerator::value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 both reachable.
    const std::uint32_t bits = static_cast<std::uint32_t>(next() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float RandomGenerator::range(float min, float max) {
    const float v = value();
    return min + (max - min) * v;
}

glm::vec2 RandomGenerator::insideUnitCircle() {
    // Points in the square but outside the circle are thrown away, which keeps the spread even
    // over the area. About 79% pass, so the number of draws varies.
    while (true) {
        glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y <= 1.0f)
            return p;
    }
}

glm::vec3 RandomGenerator::insideUnitSphere() {
    // Same rejection from a cube; about 52% of the points pass.
    while (true) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

bool RandomGenerator::coinFlip() {
    return (next() >> 63) != 0;
}

void Random::InitState(std::uint64_t seed) {
    std::lock_guard lock(gMutex);
    gGenerator.seed(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    std::lock_guard lock(gMutex);
    return gGenerator.range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
    std::lock_guard lock(gMutex);
    return gGenerator.range(minInclusive, maxInclusive);
}
float Random::value() {
    std::lock_guard lock(gMutex);
    return gGenerator.value();
}
glm::vec2 Random::insideUnitCircle() {
    std::lock_guard lock(gMutex);
    return gGenerator.insideUnitCircle();
}
glm::vec3 Random::insideUnitSphere() {
    std::lock_guard lock(gMutex);
    return gGenerator.insideUnitSphere();
}
bool Random::CoinFlip() {
    std::lock_guard lock(gMutex);
    return gGenerator.coinFlip();
}

}  // namespace engine
