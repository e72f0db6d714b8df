// The send state the watchdog waits on is set by the server client for every request, before
// the frame is written and on the sending thread, so an answer taken before the next frame
// never leaves the overlay up. The scene here has a watchdog but no send handler of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/client/watchdog_fixture.h"

namespace {

using namespace startup_test;
using namespace watchdog_test;

class SendStateTest : public WatchdogTest {
  protected:
    void SetUp() override {
        WatchdogTest::SetUp();
        server.onRequest("getShopRequest", kShopAnswer);  // getRankedUsersRequest: no answer
        startServer();
        startEngine(nullptr);
        RegisterStandInScene(SceneType::Battle);
        connectManager();
        engine::SceneManager::LoadScene("StandIn");
        engine->step();
        ASSERT_TRUE(KServerPanel::instance);
        ASSERT_EQ(KComm::KEventSendMakePanelAvailable.subscriberCount(), 0u)
            << "nothing in the scene reports sends";
    }
};

TEST_F(SendStateTest, AnAnswerBeforeTheNextFrameNeverLeavesTheOverlayUp) {
    struct Case {
        const char* name;
        bool receiveThread;  // sent from a handler on the network library's receive thread
        bool answered;
    };
    const Case cases[] = {
        {"main thread, answered", false, true},
        {"receive thread, answered", true, true},
        {"main thread, unanswered", false, false},
        {"receive thread, unanswered", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel().SetConnectionState(State::eCS_ONLINE);
        engine->step();
        ASSERT_FALSE(panel().overlayShown());

        const std::size_t from = server.frameCount();
        auto shop = std::make_shared<Hits>();
        engine::Connection shopSeen = KComm::KEventShopCategoriesArrived.subscribe(
            Counting<KComm::KShopCategoriesArrived>(shop));
        auto send = [answered = c.answered] {
            if (auto manager = KCommManager::instance.load()) {
                if (answered)
                    manager->getShopCategoies();
                else
                    manager->getRankedUsers();
            }
        };
        engine::Connection trigger;
        if (c.receiveThread) {
            trigger = KComm::KEventUnderAttackFinished.subscribe(send);
            ASSERT_TRUE(server.sendJson(R"({"attackFinishedNotify":{}})"));
        } else {
            send();
        }
        // Everything the network does happens before the next frame.
        const char* key = c.answered ? "getShopRequest" : "getRankedUsersRequest";
        ASSERT_TRUE(server.waitForRequest(key, std::chrono::seconds(5), from).has_value());
        if (c.answered) {
            ASSERT_TRUE(waitWithoutFrames([&] { return shop->count.load() == 1; }));
        }
        trigger.disconnect();
        shopSeen.disconnect();

        engine::LogCapture log(engine::LogLevel::Info);
        engine->step();
        EXPECT_EQ(panel().overlayShown(), !c.answered);
        EXPECT_EQ(panel().connectionState(), c.answered ? State::eCS_ONLINE : State::eCS_DATASEND);
        runFor(1.0);
        EXPECT_EQ(panel().overlayShown(), !c.answered) << "and so it stays";
        EXPECT_EQ(log.contains("watchdog: wait overlay shown"), !c.answered);
    }
}

TEST_F(SendStateTest, WithoutAWatchdogNothingIsReported) {
    engine::SceneManager::LoadScene("Connect");
    engine->step();
    ASSERT_FALSE(KServerPanel::instance);
    EXPECT_FALSE(ServerPanelPresence::present());
    EXPECT_FALSE(ServerPanelPresence::dataSent());
    auto manager = KCommManager::instance.load();
    ASSERT_NE(manager, nullptr);
    const std::size_t from = server.frameCount();
    manager->getShopCategoies();
    EXPECT_TRUE(server.waitForRequest("getShopRequest", std::chrono::seconds(5), from))
        << "the request goes out all the same";
}

// --- the one registry ---

class WatchdogRegistryTest : public ClientFixture {};

TEST_F(WatchdogRegistryTest, InstanceAndPresenceAlwaysAgree) {
    startEngine(nullptr);
    RegisterStandInScene(SceneType::Town);
    EXPECT_FALSE(KServerPanel::instance);
    EXPECT_FALSE(ServerPanelPresence::present());

    engine::SceneManager::LoadScene("StandIn");
    engine->step();
    ASSERT_TRUE(KServerPanel::instance);
    EXPECT_TRUE(ServerPanelPresence::present());
    KServerPanel* first = KServerPanel::instance.get();

    // A second watchdog in the same scene stays out while the first lives.
    auto* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    KServerPanel* second = CreateServerPanel(canvas->transform());
    engine->step();
    EXPECT_EQ(KServerPanel::instance.get(), first);
    ASSERT_TRUE(ServerPanelPresence::dataSent());
    EXPECT_EQ(first->connectionState(), State::eCS_DATASEND) << "the registered one is told";
    EXPECT_EQ(second->connectionState(), State::eCS_ONLINE);

    // The next scene's watchdog takes the place; a scene without one leaves none.
    engine::SceneManager::LoadScene("StandIn");
    engine->step();
    ASSERT_TRUE(KServerPanel::instance);
    EXPECT_EQ(KServerPanel::instance->connectionState(), State::eCS_ONLINE);
    engine::SceneManager::LoadScene("Connect");
    engine->step();
    EXPECT_FALSE(KServerPanel::instance);
    EXPECT_FALSE(ServerPanelPresence::present());
    EXPECT_FALSE(ServerPanelPresence::dataSent());
}

}  // namespace
