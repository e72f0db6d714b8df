#pragma once
// Randomness: one seedable generator (xoshiro256**) with the engine's own distributions, so a
// seeded run repeats exactly with any standard library. Random:: is the process-wide generator
// (guarded for threads; the Engine seeds it from its config); RandomGenerator is the same
// algorithm as a value for code that wants its own stream.
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class RandomGenerator {
  public:
    explicit RandomGenerator(std::uint64_t seed = 0x6b6f7276656c696eULL) { seed_(seed); }
    void seed(std::uint64_t value) { seed_(value); }
    std::uint64_t next();
    // Integer in [min, max); min when max <= min. Unbiased.
    int range(int min, int max);
    // Float in [min, max] (both ends reachable); order of the bounds does not matter.
    float range(float min, float max);
    // Float in [0, 1].
    float value();
    glm::vec2 insideUnitCircle();
    glm::vec3 insideUnitSphere();
    bool coinFlip();

  private:
    void seed_(std::uint64_t value);
    std::uint64_t s_[4];
};

class Random {
  public:
    static void InitState(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();
    static bool CoinFlip();
};

}  // namespace engine
