// One clock: the harness's clock is the engine's, and the server client's UTC "now" reads it,
// so a test game server handed runner.clock() agrees with the client on a manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/client_options.h"
#include "app/client_runner.h"
#include "client/comm/kcomm.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"
#include "tests/client/startup_fixture.h"

namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

// Client state is reset before and after each test, so none inherits what another left behind.
class OneClockTest : public ::testing::Test {
  protected:
    void SetUp() override { startup_test::ResetClientState(); }
    void TearDown() override {
        engine::platform::Platform::install(nullptr);
        startup_test::ResetClientState();
    }
};

TEST_F(OneClockTest, TheRunnersClockIsTheEnginesAndTheServerClientsNow) {
    const system_clock::time_point start{seconds{1'790'000'000}};
    auto clock = std::make_shared<engine::ManualClock>(start);
    ClientOptions options;
    options.memoryStore = true;
    ClientRunner runner(options, clock, [](const std::string&) {});
    EXPECT_EQ(runner.clock().get(), clock.get()) << "handed on as it was given";
    // Comparing addresses proves that it is the same clock object, not merely one showing the same
    // time.
    EXPECT_EQ(&runner.engine().clock(), clock.get());

    // No clock is passed here, so the time the client reports has to come from the one given to
    // the runner.
    auto comm = KComm::Create();
    EXPECT_EQ(comm->unixSecondsNow(), 1'790'000'000);
    EXPECT_EQ(engine::Time::unixSeconds(), 1'790'000'000);
    clock->advance(90.0);
    EXPECT_EQ(comm->unixSecondsNow(), 1'790'000'090) << "the server client reads the clock";
    // Setting the time replaces the 90 seconds advanced above instead of adding to them: the
    // result is start + 3600, not start + 3690.
    clock->setUtcNow(start + seconds{3600});
    EXPECT_EQ(comm->unixSecondsNow(), 1'790'003'600);
    EXPECT_EQ(engine::Time::unixSeconds(), 1'790'003'600);
}

TEST_F(OneClockTest, WithoutAClockOfItsOwnTheServerClientReadsTheEngines) {
    engine::EngineConfig config;
    auto clock = std::make_shared<engine::ManualClock>(system_clock::time_point{seconds{1'000}});
    // The clock has to be in the config before the engine is built from it.
    config.clock = clock;
    engine::Engine e(config);
    auto comm = KComm::Create(KCommSettings{});
    EXPECT_EQ(comm->unixSecondsNow(), 1'000);
    // The step moves the manual clock from 1000 to 1002.5, which whole seconds report as 1002.
    e.step(2.5);
    EXPECT_EQ(comm->unixSecondsNow(), 1'002) << "the fraction is cut off";
}

}  // namespace
