/*
 * Checks the engine's clock and its random numbers. The time tests step a fresh Engine with chosen
 * frame times and compare the Time values and the number of FixedUpdate calls that FixedCounter
 * records. The random test compares whole runs drawn from given seeds and checks the bounds of the
 * range and circle draws.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/random.h"

using namespace engine;

namespace {

struct FixedCounter : Component {
    int fixed = 0;
    std::vector<float> deltas;
    void FixedUpdate() override {
        ++fixed;
        deltas.push_back(Time::deltaTime());
    }
};

// Fixed steps taken in each of the first frames, for a frame time and a time scale.
TEST(EngineTime, FixedStepsPerFrameFollowTheAccumulator) {
    struct Case {
        double frameTime;
        float timeScale;
        std::vector<int> stepsPerFrame;
    };
    // Time left over from one frame counts towards the next. At 0.05 s and scale 0.5 a frame adds
    // 0.025 s: one step leaves 0.005, then 0.010, then 0.015, and the fourth frame reaches 0.040
    // and takes two steps.
    const std::vector<Case> cases = {
        {1.0 / 60.0, 1.0f, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}},  // 5 steps every 6 frames
        {0.02, 1.0f, {1, 1, 1, 1}},
        {0.05, 1.0f, {2, 3, 2, 3}},
        {0.05, 2.0f, {5, 5, 5}},
        {0.05, 0.5f, {1, 1, 1, 2}},
        {0.05, 0.0f, {0, 0, 0}},
        {1.0, 1.0f, {16, 17, 16}},  // frame delta capped at 0.333 s: 16.65 steps a frame
    };
    for (const auto& c : cases) {
        Engine engine;
        auto* counter = GameObject::Create("C")->AddComponent<FixedCounter>();
        Time::setTimeScale(c.timeScale);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
            int before = counter->fixed;
            engine.step(c.frameTime);
            got.push_back(counter->fixed - before);
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "frame " << c.frameTime << " scale " << c.timeScale;
    }
}

TEST(EngineTime, TimeValuesAndCappedDeltaAfterAnAbsence) {
    Engine engine;
    auto* counter = GameObject::Create("C")->AddComponent<FixedCounter>();
    engine.step(0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 1);
    ASSERT_FALSE(counter->deltas.empty());
    EXPECT_FLOAT_EQ(counter->deltas[0], 0.02f)
        << "deltaTime reads the fixed step inside FixedUpdate";

    const auto utcBefore = Time::utcNow();
    // The 30 s reach the game clock through the next step as one capped delta, so Time::time goes
    // from 0.1 to 0.433 while the real clock goes to 30.1.
    engine.simulateAway(30.0);
    engine.step(0.0);
    EXPECT_NEAR(Time::deltaTime(), 0.333f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.333f, 1e-6);
    EXPECT_NEAR(Time::time(), 0.433f, 1e-5);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 30.1f, 1e-4)
        << "the real clock keeps the whole absence";
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(Time::utcNow() - utcBefore).count(),
              30);

    Time::setTimeScale(0.0f);
    engine.step(0.1);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6);
    EXPECT_NEAR(Time::time(), 0.433f, 1e-5);
    // A negative scale reads back as 0, so scaled time cannot run backwards.
    Time::setTimeScale(-3.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(EngineRandom, SeededRunsRepeatAndRangesHoldTheirBounds) {
    auto draw = [](std::uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 10)));
            out.push_back(Random::Range(-2.0f, 2.0f));
            out.push_back(Random::insideUnitCircle().x);
            out.push_back(Random::CoinFlip() ? 1.0f : 0.0f);
        }
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));

    RandomGenerator g(123);
    std::set<int> seen;
    int heads = 0;
    for (int i = 0; i < 5000; ++i) {
        // The upper bound of an integer range is excluded: 3 to 7 makes the five values expected
        // in seen. A float range may return its upper bound.
        int v = g.range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        seen.insert(v);
        float f = g.range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        glm::vec2 p = g.insideUnitCircle();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        heads += g.coinFlip();
    }
    EXPECT_EQ(seen.size(), 5u);
    // 5000 fair flips have a standard deviation of about 35, so 200 leaves ample room; the fixed
    // seed makes the outcome repeatable.
    EXPECT_NEAR(heads, 2500, 200);
    // An empty or reversed range gives back the first argument.
    EXPECT_EQ(g.range(5, 5), 5);
    EXPECT_EQ(g.range(5, 2), 5);
    EXPECT_EQ(g.range(-3, -2), -3);
}

}  // namespace
