// The client executable's body runs the scenarios of scripts/run against the test game server,
// both on one manual clock, and each script runs to its end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/client_runner.h"
#include "engine/core/clock.h"
#include "engine/platform/platform.h"
#include "net/protocol/session_state.h"
#include "net/wire/send_counter.h"
#include "tests/client/startup_fixture.h"
#include "tests/support/scenario.h"

namespace {

// The town-build script's length and then some, in client seconds.
constexpr double kTownBuildSeconds = 150.0;
// The attack script's length and then some, in client seconds.
constexpr double kAttackRunSeconds = 120.0;

// Whether the report's flag is on, however the flag is written.
bool isSet(const std::string& json, const std::string& flag) {
    return json.find("\"" + flag + "\":1") != std::string::npos ||
           json.find("\"" + flag + "\":true") != std::string::npos;
}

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
    int count(const std::string& fragment) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos)
                ++n;
        return n;
    }
    // The index of the first line with the fragment, -1 if none.
    int first(const std::string& fragment) {
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    // How many lines after the one at index hold the fragment.
    int after(int index, const std::string& fragment) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos)
                ++n;
        return n;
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
    int count(const std::string& fragment) { return printed.count(fragment); }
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
        server.setFrameObserver([this](const testsupport::ReceivedFrame& frame) {
            handled_ = (static_cast<std::uint64_t>(frame.connection) << 16) | frame.header.sequence;
        });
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
            settle();
        EXPECT_TRUE(runner.finished()) << printed.all();
        return runner.exitCode();
    }

    // Holds the next frame until the network has caught up with the client: the server has
    // handled every frame the client wrote, the client has read every frame the server wrote,
    // and no timed push is due. The client's clock moves only in frames, so on a loaded machine
    // a slow server or receive thread would otherwise let whole seconds of client time pass
    // before an answer (time-outs, the watchdog, a script's "after" counting past it). A state
    // that does not settle (a server that keeps silent or dropped the client) is waited for
    // once, then the frames go on as they would.
    void settle() {
        using namespace std::chrono;
        const auto settled = [&] {
            if (!server.clientConnected())
                return true;
            const int connection = server.connectionCount();
            const std::uint64_t handled = handled_.load();
            if (static_cast<int>(handled >> 16) != connection ||
                static_cast<std::uint16_t>(handled) !=
                    static_cast<std::uint16_t>(KorvelinGameComm::SendCounter::Value()))
                return false;
            if (server.duePushes() > 0)
                return false;
            const auto sent = server.sent();
            for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
                if (it->connection != connection)
                    break;
                if (it->header.type ==
                    static_cast<std::uint16_t>(testsupport::FrameType::ResumeAnswer))
                    continue;  // not acknowledged by the client
                return it->header.sequence == KorvelinGameComm::SessionState::AckedSequence();
            }
            return true;
        };
        const auto marks = std::make_pair(server.frameCount(), server.sent().size());
        if (marks == unsettled_)
            return std::this_thread::sleep_for(milliseconds(1));
        const auto end = steady_clock::now() + seconds(2);
        while (!settled()) {
            if (steady_clock::now() > end) {
                unsettled_ = marks;
                return;
            }
            std::this_thread::sleep_for(microseconds(200));
        }
        // The client's handlers run right after a frame is acknowledged.
        std::this_thread::sleep_for(milliseconds(1));
    }

    // One clock for the client and the server, so the server's times (a lobby's end) and its
    // timed pushes agree with the client's frames.
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    testsupport::TestGameServer server{clock};
    Printed printed;
    // The last frame the server handled: its connection (high bits) and sequence (low 16).
    std::atomic<std::uint64_t> handled_{0};
    // The frame and sent counts at which the network last failed to settle.
    std::pair<std::size_t, std::size_t> unsettled_{~std::size_t{0}, 0};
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

TEST_F(AppRunTest, TheAttackScenarioPlaysOutAndTheResultLeadsBackToTheTown) {
    EXPECT_EQ(run("attack-run.json", kAttackRunSeconds, "attack-run.input"), 0) << printed.all();
    EXPECT_TRUE(printed.has("Battle: army arrived, 1 ships, 2 skills"));
    EXPECT_TRUE(printed.has("Battle: the attack has started"));
    EXPECT_EQ(server.requests("startAttackRequest").size(), 1u) << "the lobby's end starts it";

    // The ship goes to the tapped landing place (the strip at z = 22) and lands
    // its ten units: the battle's camera looks down on the field, so the tap meets the ground.
    EXPECT_TRUE(printed.has("Battle: ship b-airship-1 sent to (0, 22) with 10 units"))
        << printed.all();
    EXPECT_TRUE(printed.has("Battle: 10 units landed from ship b-airship-1")) << printed.all();

    // The fight and the skill, each reported and answered. Once the client has the end, no
    // death goes out (the server may still get a report sent while its end was on the way).
    const auto reports = server.requests("reportAttackStateRequest");
    const int endLine = printed.first("answer: endAttackNotify");
    ASSERT_GE(endLine, 0) << "the server ended the attack";
    EXPECT_EQ(printed.after(endLine, "Battle: building "), 0) << printed.all();
    EXPECT_EQ(printed.after(endLine, "Battle: a unit of ship "), 0) << printed.all();
    int buildings = 0;
    int units = 0;
    int skills = 0;
    for (const auto& frame : reports) {
        if (isSet(frame.json, "destroyBuilding"))
            ++buildings;
        if (isSet(frame.json, "destroyUnit")) {
            ++units;
            EXPECT_NE(frame.json.find(R"("unit":{"uniqueId":"b-airship-1"})"), std::string::npos)
                << frame.json;
        }
        if (isSet(frame.json, "useSkill")) {
            ++skills;
            EXPECT_NE(frame.json.find(R"("skill":{"uniqueId":"sk-lightning"})"), std::string::npos)
                << frame.json;
        }
    }
    EXPECT_GE(buildings, 1) << printed.all();
    EXPECT_GE(units, 1) << printed.all();
    EXPECT_EQ(skills, 1) << "one lightning";
    EXPECT_EQ(count("answer: reportAttackStateResponse, result 0"),
              static_cast<int>(reports.size()))
        << "every report answered";
    EXPECT_EQ(count("Battle: building "), buildings) << "one line per destroyed building";
    EXPECT_EQ(count("Battle: a unit of ship b-airship-1 lost"), units);
    EXPECT_TRUE(printed.has("Battle: skill sk-lightning used at"));

    // One end, one result dialog, its OK goes back to the town.
    EXPECT_EQ(count("Battle: result, "), 1) << printed.all();
    EXPECT_FALSE(printed.has("Battle: end report ignored"));
    EXPECT_TRUE(printed.has("Battle: leaving for Town"));
    EXPECT_EQ(server.requests("quitAttackRequest").size(), 1u) << "one OK, one quit";
    EXPECT_EQ(server.requests("getUserMapRequest").size(), 2u) << "the town loads again";
    const testsupport::ExpectationResult expectations = server.checkExpectations();
    EXPECT_TRUE(expectations.ok) << expectations.summary();
}

TEST_F(AppRunTest, TheBuildScenarioBuysPlacesAndFinishesABuilding) {
    EXPECT_EQ(run("town-build.json", kTownBuildSeconds, "town-build.input"), 0) << printed.all();
    EXPECT_TRUE(printed.has("request: getShopRequest"));
    EXPECT_TRUE(printed.has("answer: getShopResponse, result 0"));
    // The first building on sale goes to the nearest free spot of the centre.
    EXPECT_TRUE(printed.has("Town: bought Gold mine, placed at tile (18, 15)")) << printed.all();
    const auto starts = server.requests("startConstructionRequest");
    ASSERT_EQ(starts.size(), 2u) << "one Build press, one request; then the upgrade";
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

TEST_F(AppRunTest, TheBuildScenarioHarvestsFillsTheShipAndUpgradesThroughTheDialogs) {
    EXPECT_EQ(run("town-build.json", kTownBuildSeconds, "town-build.input"), 0) << printed.all();
    auto one = [this](const char* rootKey) {
        const auto frames = server.requests(rootKey);
        EXPECT_EQ(frames.size(), 1u) << rootKey;
        return frames.empty() ? std::string() : frames[0].json;
    };

    // The harvest: a tap on the mine's bubble, one request; the amount and the icons.
    EXPECT_EQ(one("productsHarvestRequest"),
              R"({"productsHarvestRequest":{"buildingUniqueId":"b-gold-1"}})");
    EXPECT_TRUE(printed.has("answer: productsHarvestResponse, result 0"));
    EXPECT_TRUE(printed.has("Town: b-gold-1 harvested 40")) << printed.all();
    EXPECT_TRUE(printed.has("Town: 4 Gold icons reached the counter")) << "one per 10 of 40";

    // The ship: its current army, Fill, the training and its end, the counts again.
    EXPECT_EQ(one("getCurrentArmiesRequest"),
              R"({"getCurrentArmiesRequest":{"shipUniqueId":"b-airship-1"}})");
    EXPECT_TRUE(printed.has("Town: ship's army 1, 10 units, room to fill"));
    EXPECT_EQ(one("startTrainingRequest"),
              R"({"startTrainingRequest":{"shipUniqueId":"b-airship-1","withGem":0,"armyId":1,)"
              R"("trainMaxTrainable":0}})");
    EXPECT_TRUE(printed.has("answer: startTrainingResponse, result 0"));
    EXPECT_TRUE(printed.has("Town: b-airship-1 training army 1, 3 s"));
    EXPECT_TRUE(printed.has("Town: b-airship-1 training finished"));
    EXPECT_TRUE(printed.has("Town: b-airship-1 carries 10 of 20 units")) << "the town's start";
    EXPECT_TRUE(printed.has("Town: b-airship-1 carries 15 of 20 units")) << "after the training";
    std::size_t finishedAt = 0;
    for (const auto& frame : server.sent())
        if (frame.rootKey == "trainingFinishedNotify")
            finishedAt = frame.received;
    ASSERT_GT(finishedAt, 0u) << "the training-finished notification went out";
    std::size_t countsAfter = 0;
    for (const auto& frame : server.requests("getUnitCountInShipsRequest"))
        if (frame.index >= finishedAt)
            ++countsAfter;
    EXPECT_EQ(countsAfter, 1u) << "the finished training asks for the unit counts once";

    // The upgrade: Info and Upgrade each ask for the building's info; one upgrade request,
    // which keeps the mine's unique id, its timer, its end at level 2.
    const auto infos = server.requests("getBuildingInfoByIdRequest");
    ASSERT_EQ(infos.size(), 2u) << "Info, then Upgrade";
    for (const auto& info : infos)
        EXPECT_EQ(info.json, R"({"getBuildingInfoByIdRequest":{"buildingUniqueId":"b-gold-1"}})");
    EXPECT_TRUE(printed.has("Town: info of Gold mine, Level 1"));
    EXPECT_TRUE(printed.has("Town: Upgrade Gold mine to Level 2 ?, build time 5S"));
    const auto starts = server.requests("startConstructionRequest");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].json,
              R"({"startConstructionRequest":{"id":0,"type":0,"uniqueId":"b-gold-1","withGem":0,)"
              R"("tilePos":{"x":-8,"z":2},"echo":""}})");
    EXPECT_TRUE(printed.has("Town: b-gold-1 construction started, 5 s"));
    EXPECT_TRUE(printed.has("Town: b-gold-1 construction finished, level 2"));
    EXPECT_FALSE(printed.has("Workers are busy")) << printed.all();
    const testsupport::ExpectationResult expectations = server.checkExpectations();
    EXPECT_TRUE(expectations.ok) << expectations.summary();
}

}  // namespace
