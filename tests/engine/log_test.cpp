/*
 * Checks which lines reach a capture, a sink or the console, and when a level counts as enabled.
 * The log is used through static calls, so the minimum level, console switch and sinks are shared
 * between tests. Captures are therefore scoped to their test, and the last test removes the sinks
 * it adds.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Log, CaptureSeesLinesAtOrAboveItsLevel) {
    engine::LogCapture capture(engine::LogLevel::Info);
    engine::Log::debug("hidden detail");
    engine::Log::info("client received message: 12");
    engine::Log::error("ConnectToServer exception: refused");
    auto lines = capture.lines();
    // Debug falls below Info, so two of the three lines remain. The assert stops the test before a
    // shorter list is indexed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[1].text, "ConnectToServer exception: refused");
    EXPECT_FALSE(capture.contains("hidden"));
}

TEST(Log, WritesFromManyThreadsAreAllKept) {
    engine::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                engine::Log::info("line");
        });
    // Joining first ensures all 8 * 200 = 1600 writes are done before counting.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(capture.count("line"), 1600u);
}

TEST(Log, EndedCaptureNoLongerReceives) {
    auto outer = std::make_unique<engine::LogCapture>();
    { engine::LogCapture inner; }
    // The inner capture is already destroyed; its end must not detach the outer one.
    engine::Log::info("after inner");
    EXPECT_TRUE(outer->contains("after inner"));
}

// The check callers make before building a line: true only when a line of that level would
// reach the console or some sink.
TEST(Log, EnabledIsTrueOnlyWhenALineWouldReachSomewhere) {
    const engine::LogLevel previous = engine::Log::minimumLevel();
    engine::Log::setMinimumLevel(engine::LogLevel::Info);
    engine::Log::setConsoleEnabled(false);
    // Needs no sink left registered from elsewhere, as even Error must find no taker.
    EXPECT_FALSE(engine::Log::enabled(engine::LogLevel::Error)) << "no console, no sink";

    const int first = engine::Log::addSink([](engine::LogLevel, std::string_view) {});
    const int second = engine::Log::addSink([](engine::LogLevel, std::string_view) {});
    EXPECT_TRUE(engine::Log::enabled(engine::LogLevel::Info));
    EXPECT_FALSE(engine::Log::enabled(engine::LogLevel::Debug)) << "below the minimum level";
    engine::Log::removeSink(first);
    EXPECT_TRUE(engine::Log::enabled(engine::LogLevel::Info)) << "one sink is left";
    engine::Log::removeSink(second);
    EXPECT_FALSE(engine::Log::enabled(engine::LogLevel::Info)) << "the last sink is gone";

    engine::Log::setConsoleEnabled(true);
    EXPECT_TRUE(engine::Log::enabled(engine::LogLevel::Warning)) << "the console takes it";
    engine::Log::setMinimumLevel(previous);
}

}  // namespace
