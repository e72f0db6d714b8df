// The game's town as the game registers it: it loads, finds its watchdog, asks for the base
// through the connection manager and takes the answer.
#include <gtest/gtest.h>

#include "base/grid/be_ground.h"
#include "base/town/scene_town.h"
#include "base/worker/be_worker_manager.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/log.h"
#include "net/messages/json_reader.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"

namespace {

using gametest::RaiseKCommEvent;

// A user-map answer's user with n buildings, all on the same spot.
std::shared_ptr<const User> userWithStackedBuildings(int n) {
    auto user = std::make_shared<User>();
    auto list = std::make_shared<std::vector<User::Building>>();
    for (int i = 0; i < n; ++i) {
        KorvelinGameComm::JsonDocument doc;
        // Each building gets its own uniqueID, b-0, b-1 and so on, although all of them name the
        // same tile, so the list still holds n separate buildings.
        const std::string json = R"({"id":5,"uniqueID":"b-)" + std::to_string(i) +
                                 R"(","lvl":1,"tilePosX":10,"tilePosZ":14,"tileSize":3})";
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed parse is
        // only recorded and the loop goes on.
        EXPECT_TRUE(doc.parse(json));
        list->emplace_back(doc.root());
    }
    user->buildings = list;
    return user;
}

// A user-map answer's user with n one-tile buildings side by side in the middle of the 40 x 40
// grid.
std::shared_ptr<const User> userWithSpreadBuildings(int n) {
    auto user = std::make_shared<User>();
    auto list = std::make_shared<std::vector<User::Building>>();
    for (int i = 0; i < n; ++i) {
        // Rows of twenty tiles starting at (10, 10): i = 19 gives (29, 10), i = 20 wraps to (10,
        // 11) and i = 399 gives (29, 29). No two buildings share a tile, and n can grow to 600
        // before tz leaves the grid.
        const int tx = 10 + i % 20, tz = 10 + i / 20;
        // The answer counts positions from the middle of the grid, with z one tile further on:
        // tile (10, 10) is sent as x = -10, z = -9.
        const int x = tx - 20, z = tz + 1 - 20;
        KorvelinGameComm::JsonDocument doc;
        const std::string json = R"({"id":8,"uniqueID":"b-)" + std::to_string(i) +
                                 R"(","lvl":1,"tilePosX":)" + std::to_string(x) +
                                 R"(,"tilePosZ":)" + std::to_string(z) + R"(,"tileSize":1})";
        EXPECT_TRUE(doc.parse(json));
        list->emplace_back(doc.root());
    }
    user->buildings = list;
    return user;
}

class TownSceneTest : public gametest::GameFixture {};

class TownLoadTest : public gametest::GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TownLoadTest, PutsTheWholeBaseOnTheGridAndCompletesOnce) {
    const int n = GetParam();
    loadScene("Town");
    // The town asks for its base one second after it starts, so 1.1 seconds is just past the
    // request.
    runFor(1.1);
    ASSERT_EQ(server().count("getUserMapRequest"), 1u);
    ASSERT_TRUE(BEGround::instance());
    engine::LogCapture log(engine::LogLevel::Info);
    ASSERT_TRUE(RaiseKCommEvent(KComm::KEventUserDataArrived, userWithSpreadBuildings(n)));
    runFor(0.05);
    // At most one building per fixed step (50 a second): give the load a step per building and
    // some more.
    runFor((n + 10) / 40.0);
    // With n = 400 the wait above is 10.25 seconds, about 512 fixed steps; with n = 0 it is 0.25
    // seconds, about 12 steps, so even an empty base gets time to complete.
    EXPECT_EQ(SceneTown::instance->loading().added(), static_cast<std::size_t>(n));
    EXPECT_FALSE(SceneTown::instance->loading().loading());
    EXPECT_EQ(BEGround::instance()->GetBuildingList().size(), static_cast<std::size_t>(n));
    EXPECT_EQ(log.count("Town: base loaded, " + std::to_string(n) + " buildings"), 1u);
    EXPECT_FALSE(KPlayerData::b_isInLoad);
    EXPECT_TRUE(SceneTown::instance->b_canPlaySounds);
    ASSERT_TRUE(BEWorkerManager::instance);
    EXPECT_EQ(BEWorkerManager::instance->Workers.size(), 10u) << "the workers came with the base";
    EXPECT_EQ(log.count("Town: 10 workers"), 1u);
    // Ten more fixed steps: a completion that fired again on a later step would raise the count to
    // 2.
    runFor(0.2);
    EXPECT_EQ(log.count("Town: base loaded, " + std::to_string(n) + " buildings"), 1u)
        << "one completion";
}

// 0 covers a base with nothing to add, which must still complete; 400 fills the 20 x 20 block of
// the helper exactly.
INSTANTIATE_TEST_SUITE_P(Bases, TownLoadTest, ::testing::Values(0, 1, 3, 400),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and each has to be unique.
                             return std::to_string(info.param) + "_buildings";
                         });

TEST_F(TownSceneTest, LoadsWithItsWatchdogAndAsksForTheBaseOneSecondAfterItStarts) {
    loadScene("Town");
    ASSERT_EQ(activeScene(), "Town");
    ASSERT_TRUE(SceneTown::instance);
    EXPECT_EQ(CurrentScene::Type(), SceneType::Town);
    ASSERT_TRUE(KServerPanel::instance);
    EXPECT_EQ(SceneTown::instance->serverPanel.get(), KServerPanel::instance.get())
        << "the town holds the watchdog of its own canvas";
    EXPECT_NE(server().manager(), nullptr) << "the manager survived the scene load";

    // 0.9 and then 0.2 seconds bracket the one-second mark from both sides: no request at 0.9,
    // exactly one at 1.1.
    runFor(0.9);
    EXPECT_EQ(server().count("getUserMapRequest"), 0u);
    runFor(0.2);
    ASSERT_EQ(server().count("getUserMapRequest"), 1u);
    EXPECT_EQ(server().requests().size(), 1u) << "nothing else was asked";
    runFor(0.05);
    EXPECT_EQ(KServerPanel::instance->connectionState(), KServerPanel::eCS_DATASEND)
        << "the watchdog heard of the request";
    EXPECT_TRUE(KServerPanel::instance->overlayShown());
}

TEST_F(TownSceneTest, TakesTheBaseFromTheUserMapAnswerAndTheWatchdogGoesBackOnline) {
    loadScene("Town");
    runFor(1.1);
    ASSERT_EQ(server().count("getUserMapRequest"), 1u);
    runFor(0.05);

    engine::LogCapture log(engine::LogLevel::Info);
    ASSERT_TRUE(RaiseKCommEvent(KComm::KEventUserDataArrived, userWithStackedBuildings(3)))
        << "the town is subscribed";
    RaiseKCommEvent(KComm::KEventRemoveServerLoading, false);
    // No time has run since the event, so this sees the state between the handler and the fixed
    // step: the flag is up, but the count is still 0.
    EXPECT_TRUE(KCommManager::b_dataReady) << "set by the handler";
    EXPECT_EQ(SceneTown::instance->userDataCount(), 0) << "taken on the main thread";
    runFor(0.05);
    EXPECT_EQ(SceneTown::instance->userDataCount(), 1);
    EXPECT_TRUE(log.contains("Town: base arrived, 3 buildings"));
    ASSERT_TRUE(SceneTown::instance->userData());
    EXPECT_EQ(SceneTown::instance->userData()->buildings->size(), 3u);
    EXPECT_FALSE(KCommManager::b_dataReady) << "taken by the fixed step";
    EXPECT_EQ(KServerPanel::instance->connectionState(), KServerPanel::eCS_ONLINE);
    EXPECT_FALSE(KServerPanel::instance->overlayShown());
}

TEST_F(TownSceneTest, LeavingTheTownDropsItsSubscriptions) {
    loadScene("Town");
    // Without this check the count of 0 further down would also hold for a town that had not
    // subscribed at all.
    ASSERT_GE(KComm::KEventUserDataArrived.subscriberCount(), 1u);
    loadScene("Intro");
    EXPECT_FALSE(SceneTown::instance);
    EXPECT_EQ(KComm::KEventUserDataArrived.subscriberCount(), 0u);
    // The return value tells whether anybody was listening, so with no subscriber left it has to
    // be false.
    EXPECT_FALSE(RaiseKCommEvent(KComm::KEventUserDataArrived, userWithStackedBuildings(1)));
}

}  // namespace
