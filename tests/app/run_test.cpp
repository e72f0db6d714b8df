// The client executable's body runs the scenarios of scripts/run against the test game server,
// both on one manual clock, and each script runs to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "app/client_runner.h"
#include "engine/core/clock.h"
#include "engine/platform/platform.h"
#include "tests/client/startup_fixture.h"
#include "tests/support/scenario.h"

namespace {

const std::filesystem::path kScenarios =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "support" / "scenarios";

struct Printed {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool has(const std::string& fragment) {
        std::lock_guard lock(mutex);
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos)
                return true;
        return false;
    }
    std::string all() {
        std::lock_guard lock(mutex);
        std::string out;
        for (const auto& l : lines)
            out += l + "\n";
        return out;
    }
};

class AppRunTest : public ::testing::Test {
  protected:
    void SetUp() override { startup_test::ResetClientState(); }
    void TearDown() override {
        server.stop();
        engine::platform::Platform::install(nullptr);
        startup_test::ResetClientState();
    }

    // Runs the client on the scenario with the run script; returns its exit code.
    int run(const std::string& scenario, double limitSeconds,
            const std::string& script = "startup.input") {
        testsupport::applyScenario(testsupport::loadScenario((kScenarios / scenario).string()),
                                   server);
        server.start();
        ClientOptions options;
        options.port = server.port();
        options.memoryStore = true;
        options.script = (kScenarios / script).string();
        options.accountId = "player-7f3a9c21";
        options.accountName = "Aurel the Builder of Towns";
        options.country = "HU";
        ClientRunner runner(options, clock, [this](const std::string& line) {
            std::lock_guard lock(printed.mutex);
            printed.lines.push_back(line);
        });
        const int frames = static_cast<int>(limitSeconds * options.fps);
        for (int i = 0; i < frames && runner.frame(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(runner.finished()) << printed.all();
        return runner.exitCode();
    }

    // One clock for the client and the server, so the server's times (a lobby's end) and its
    // timed pushes agree with the client's frames.
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    testsupport::TestGameServer server{clock};
    Printed printed;
};

TEST_F(AppRunTest, TheRunScenarioReachesTheTown) {
    EXPECT_EQ(run("startup.json", 40.0), 0) << printed.all();
    EXPECT_TRUE(printed.has("scene: Intro"));
    EXPECT_TRUE(printed.has("Intro: terms agreement shown"));
    EXPECT_TRUE(printed.has("request: loginRequest"));
    EXPECT_TRUE(printed.has("answer: loginResponse, result 0"));
    EXPECT_TRUE(printed.has("scene: Town"));
    EXPECT_TRUE(printed.has("Town: base arrived, 4 buildings"));
    EXPECT_TRUE(printed.has("Town: base loaded, 4 buildings")) << "the whole base is on the grid";
    EXPECT_FALSE(printed.has("skipped")) << "every building fits the grid";
    EXPECT_FALSE(printed.has("player-7f3a9c21")) << "the identity is never printed whole";
    // The script drags the gold storage three tiles up: one new position, answered.
    EXPECT_TRUE(printed.has("Town: dragging b-store-1 from tile (25, 19)"));
    EXPECT_TRUE(printed.has("Town: b-store-1 moved to tile (25, 22)"));
    const auto moves = server.requests("changePositionRequest");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(
        moves[0].json,
        R"({"changePositionRequest":{"buildingUniqueId":"b-store-1","newTilePos":{"x":5,"z":5}}})");
    EXPECT_TRUE(printed.has("answer: changePositionResponse, result 0"));
}

TEST_F(AppRunTest, TheDropScenarioResumesAndTheTownGetsItsAnswer) {
    EXPECT_EQ(run("startup-drop.json", 60.0), 0) << printed.all();
    EXPECT_TRUE(printed.has("watchdog: reconnecting"));
    EXPECT_TRUE(printed.has("answer: session resumed, result 0"));
    EXPECT_TRUE(printed.has("watchdog: sending getUserMapRequest again"));
    EXPECT_TRUE(printed.has("Town: base arrived, 4 buildings"));
    EXPECT_EQ(server.requests("getUserMapRequest").size(), 2u);
    EXPECT_EQ(server.requests("changePositionRequest").size(), 1u) << "the scripted drag";
}

TEST_F(AppRunTest, TheAttackScenarioLoadsTheOpponentAndRetreatsToTheTown) {
    EXPECT_EQ(run("attack-retreat.json", 60.0, "attack-retreat.input"), 0) << printed.all();
    EXPECT_TRUE(printed.has("Town: leaving for Battle"));
    EXPECT_TRUE(printed.has("scene: Battle"));
    EXPECT_TRUE(printed.has("Battle: base loaded, 4 buildings"));
    EXPECT_TRUE(printed.has("Battle: army arrived, 1 ships, 2 skills"));
    EXPECT_TRUE(printed.has("Battle: leaving for Town"));
    EXPECT_FALSE(printed.has("skipped")) << "every building fits the grid";
    EXPECT_FALSE(printed.has("Unknown layer")) << printed.all();
    EXPECT_FALSE(printed.has("has no dock place")) << "the airship is parked at its dock place";
    EXPECT_FALSE(printed.has("Resource not found")) << printed.all();
    EXPECT_EQ(server.requests("findOpponentRequest").size(), 1u);
    EXPECT_EQ(server.requests("quitAttackRequest").size(), 1u) << "one retreat, one quit";
    EXPECT_EQ(server.requests("startAttackRequest").size(), 0u) << "retreat in the lobby";
    EXPECT_EQ(server.requests("getUserMapRequest").size(), 2u) << "the town loads again";
    const testsupport::ExpectationResult expectations = server.checkExpectations();
    EXPECT_TRUE(expectations.ok) << expectations.summary();
}

TEST_F(AppRunTest, TheAttackScenarioRunsToTheServersEndAndTheResultLeadsBackToTheTown) {
    EXPECT_EQ(run("attack-run.json", 90.0, "attack-run.input"), 0) << printed.all();
    EXPECT_TRUE(printed.has("Battle: army arrived, 1 ships, 2 skills"));
    EXPECT_TRUE(printed.has("Battle: the attack has started"));
    EXPECT_TRUE(printed.has("Battle: result, lost, 0 stars"));
    EXPECT_TRUE(printed.has("Battle: leaving for Town"));
    EXPECT_EQ(server.requests("startAttackRequest").size(), 1u) << "the lobby's end starts it";
    EXPECT_EQ(server.requests("quitAttackRequest").size(), 1u) << "one OK, one quit";
    EXPECT_EQ(server.requests("getUserMapRequest").size(), 2u) << "the town loads again";
    const testsupport::ExpectationResult expectations = server.checkExpectations();
    EXPECT_TRUE(expectations.ok) << expectations.summary();
}

TEST_F(AppRunTest, TheBuildScenarioBuysPlacesAndFinishesABuilding) {
    EXPECT_EQ(run("town-build.json", 90.0, "town-build.input"), 0) << printed.all();
    EXPECT_TRUE(printed.has("request: getShopRequest"));
    EXPECT_TRUE(printed.has("answer: getShopResponse, result 0"));
    // The first building on sale goes to the nearest free spot of the centre.
    EXPECT_TRUE(printed.has("Town: bought Gold mine, placed at tile (18, 15)")) << printed.all();
    const auto starts = server.requests("startConstructionRequest");
    ASSERT_EQ(starts.size(), 1u) << "one Build press, one request";
    // Grid tile (18, 15) of the 3-tile mine is (-2, -2) on the server's centred grid.
    EXPECT_EQ(starts[0].json,
              R"({"startConstructionRequest":{"id":3,"type":0,"uniqueId":"","withGem":0,)"
              R"("tilePos":{"x":-2,"z":-2},"echo":""}})");
    EXPECT_TRUE(printed.has("answer: startConstructionResponse, result 0"));
    EXPECT_TRUE(printed.has("Town: b-new-101 construction started, 10 s"));
    EXPECT_TRUE(printed.has("Town: b-new-101 construction finished, level 1"));
    EXPECT_FALSE(printed.has("Workers are busy")) << printed.all();
    EXPECT_FALSE(printed.has("no vacant place")) << printed.all();
    const testsupport::ExpectationResult expectations = server.checkExpectations();
    EXPECT_TRUE(expectations.ok) << expectations.summary();
}

}  // namespace
