// KCommManager::instance hands out a lease that keeps the manager alive: the main thread may
// destroy the manager while a handler on the receive thread makes a request through it, and
// the destroying thread's own lease never holds it up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/client/watchdog_fixture.h"

namespace {

using namespace startup_test;
using namespace watchdog_test;

class ManagerInstanceTest : public WatchdogTest {
  protected:
    void SetUp() override {
        WatchdogTest::SetUp();
        server.onRequest("getShopRequest", R"({"getShopResponse":{"result":0,"categories":[]}})");
        startServer();
        startEngine(nullptr);
        connectManager();
    }
};

TEST_F(ManagerInstanceTest, DestroyedWhileTheReceiveThreadMakesARequestThroughIt) {
    struct Shared {
        std::atomic<bool> holding{false};
        std::atomic<bool> done{false};
        std::atomic<bool> hadManager{false};
    };
    auto shared = std::make_shared<Shared>();
    // The handler runs on the receive thread: it takes the manager, lets the main thread go on
    // destroying it, and then uses it.
    const engine::Connection finished = KComm::KEventUnderAttackFinished.subscribe([shared] {
        auto manager = KCommManager::instance.load();
        shared->hadManager = static_cast<bool>(manager);
        shared->holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (manager) {
            manager->getShopCategoies();
            (void)manager->getIP();
        }
        shared->done = true;
    });
    engine::Ref<engine::GameObject> object = KCommManager::instance.load()->gameObject();
    const std::size_t from = server.frameCount();
    ASSERT_TRUE(server.sendJson(R"({"attackFinishedNotify":{}})"));
    ASSERT_TRUE(waitWithoutFrames([&] { return shared->holding.load(); }));
    ASSERT_TRUE(shared->hadManager);

    engine::Object::Destroy(object.get());
    engine->step();  // the manager is destroyed and its memory given up in this frame
    EXPECT_TRUE(shared->done) << "its destruction waited for the request";
    EXPECT_FALSE(object);
    EXPECT_EQ(KCommManager::instance.load(), nullptr);
    EXPECT_TRUE(server.waitForRequest("getShopRequest", std::chrono::seconds(5), from))
        << "the request went out on the connection it was made on";
}

TEST_F(ManagerInstanceTest, ItsConnectionsReceiveThreadHasEndedWhenTheFrameIsOver) {
    // A handler on the receive thread holds the KComm (the dispatcher keeps it for the message)
    // while the main thread destroys the manager, and goes on after the manager let it go. The
    // destruction still ends the connection there and then: once the frame is over no handler
    // of it runs, so nothing is left running that the client's end could pull away.
    struct Shared {
        std::atomic<bool> running{false};
        std::atomic<bool> destroyed{false};
        std::atomic<bool> finished{false};
    };
    auto shared = std::make_shared<Shared>();
    const engine::Connection finished = KComm::KEventUnderAttackFinished.subscribe([shared] {
        shared->running = true;
        // Goes on until the main thread has destroyed the manager (bounded: a destruction
        // that waited for this handler would never come).
        waitWithoutFrames([&] { return shared->destroyed.load(); }, std::chrono::milliseconds(500));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        shared->finished = true;
    });
    engine::Ref<engine::GameObject> object = KCommManager::instance.load()->gameObject();
    ASSERT_TRUE(server.sendJson(R"({"attackFinishedNotify":{}})"));
    ASSERT_TRUE(waitWithoutFrames([&] { return shared->running.load(); }));

    engine::Object::Destroy(object.get());
    shared->destroyed = true;
    engine->step();
    EXPECT_FALSE(object);
    EXPECT_TRUE(shared->finished) << "the receive thread ended before the frame was over";
    EXPECT_TRUE(server.waitForDisconnect(std::chrono::seconds(5)));
}

TEST_F(ManagerInstanceTest, ALeaseOfTheDestroyingThreadDoesNotHoldItUp) {
    auto lease = KCommManager::instance.load();
    ASSERT_NE(lease, nullptr);
    auto copy = lease;
    KCommManager* manager = lease.get();
    manager->closeConnection();
    EXPECT_EQ(KCommManager::instance.load(), nullptr) << "closing empties the slot at once";
    EXPECT_EQ(copy, manager) << "a lease still names its manager";
    engine->step();  // would never return if it waited for this thread's own leases
    lease.reset();
    copy.reset();
    EXPECT_EQ(lease, nullptr);

    // A new manager takes the slot; an inert second one never does.
    CreateCommManager();
    auto next = KCommManager::instance.load();
    ASSERT_NE(next, nullptr);
    auto* inert = engine::GameObject::Create("Inert")->AddComponent<KCommManager>();
    EXPECT_EQ(KCommManager::instance.load(), next.get());
    EXPECT_EQ(inert->Comm(), nullptr);
    engine::Object::Destroy(inert->gameObject());
    engine->step();
    EXPECT_EQ(KCommManager::instance.load(), next.get()) << "the inert one's end changes nothing";
}

TEST_F(ManagerInstanceTest, LeasesTakenOnManyThreadsWhileTheManagerGoes) {
    // Threads keep taking and using the manager while the main thread destroys it; each either
    // finds it (and it stays alive for that use) or finds none.
    std::atomic<bool> stop{false};
    std::atomic<int> uses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop.load()) {
                if (auto manager = KCommManager::instance.load()) {
                    (void)manager->isServer();
                    (void)manager->getLastMessage();
                    uses.fetch_add(1);
                }
                std::this_thread::yield();
            }
        });
    ASSERT_TRUE(waitWithoutFrames([&] { return uses.load() > 100; }));
    engine::Object::Destroy(KCommManager::instance.load()->gameObject());
    engine->step();
    EXPECT_EQ(KCommManager::instance.load(), nullptr);
    const int after = uses.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(uses.load(), after) << "nobody finds the destroyed manager";
    stop = true;
    for (auto& thread : threads)
        thread.join();
}

}  // namespace
