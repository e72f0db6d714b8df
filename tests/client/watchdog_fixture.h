#pragma once
// The town with its watchdog against the test game server (WatchdogTest), and a stand-in
// scene with a watchdog but without the town's own handlers (StandInScene).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "client/comm/kcomm_manager.h"
#include "client/scene/scene_base.h"
#include "client/watchdog/comm_manager_template.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/client/stand_in_town.h"
#include "tests/client/startup_fixture.h"

namespace watchdog_test {

// The server's answer to a shop request: an empty shop.
inline constexpr const char* kShopAnswer = R"({"getShopResponse":{"result":0,"categories":[]}})";

using State = KServerPanel::eConnectState;

inline const char* kReloginButton = "Canvas/KServerPanel/Overlay/ReloginPanel/ButtonRelogin";

// Counts raises of an event on the receive thread.
struct Hits {
    std::atomic<int> count{0};
    void hit() { count.fetch_add(1); }
};

// A handler for an event of type Event (any arguments) that counts into hits.
template <class Event>
typename Event::Handler Counting(const std::shared_ptr<Hits>& hits) {
    return [hits](const auto&...) { hits->hit(); };
}

class WatchdogTest : public startup_test::ClientFixture {
  protected:
    // A connected manager, then the town; returns once the town's user-map request went out.
    void enterTown() {
        store->SetInt("ISGUEST", 0);
        store->SetInt("AgreementAccept", 0);
        startServer();
        startEngine(nullptr);
        connectManager();
        engine::LogCapture log(engine::LogLevel::Info);
        engine::SceneManager::LoadScene("Town");
        engine->step();
        ASSERT_EQ(scene(), "Town");
        // The request is sent on the main thread, so the frame it went out in is known.
        ASSERT_TRUE(stepUntil([&] { return log.contains("request: getUserMapRequest"); }, 2.0));
        sentAt = now();
        ASSERT_TRUE(waitReal([&] { return requestCount("getUserMapRequest") == 1; }));
    }
    // A new manager with a session of the test game server.
    void connectManager() {
        CreateCommManager();
        auto manager = KCommManager::instance.load();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->initServer());
        ASSERT_TRUE(waitReal([&] { return !server.sent().empty(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    double sentAt = 0.0;

    KServerPanel& panel() { return *KServerPanel::instance; }
    startup_test::StandInTown& town() { return *startup_test::StandInTown::instance; }

    bool resumed() const {
        for (const auto& f : server.frames())
            if (f.resume)
                return true;
        return false;
    }

    // Runs until the 10 s without an answer have passed and the indicator shows.
    void waitForIndicator() {
        runFor(sentAt + KServerPanel::kAnswerTimeout - 0.3 - now());
        EXPECT_FALSE(panel().indicatorShown()) << "not before 10 s";
        ASSERT_TRUE(stepUntil([&] { return panel().indicatorShown(); }, 0.5));
    }

    // Real-time wait on frames that move the clock by only 1 ms each, so that network waits
    // take next to no game time.
    bool waitRealSlowClock(const std::function<bool()>& pred,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            engine->step(0.001);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

// Real-time wait for the network threads without running a frame.
inline bool waitWithoutFrames(const std::function<bool()>& pred,
                              std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A scene controller of the given kind that subscribes nothing of its own; AddAllEvents runs
// `onAddAllEvents` (the watchdog calls it after a reconnect).
class StandInScene : public SceneBase {
  public:
    static inline SceneType kind = SceneType::Battle;
    static inline std::function<void()> onAddAllEvents;
    static inline std::atomic<int> addAllEventsCalls{0};

    void Awake() override { Init(kind); }
    void AddAllEvents() override {
        ++addAllEventsCalls;
        if (onAddAllEvents)
            onAddAllEvents();
    }
};

// Registers the scene "StandIn": "Canvas" with the watchdog, and a StandInScene.
inline void RegisterStandInScene(SceneType kind) {
    StandInScene::kind = kind;
    StandInScene::onAddAllEvents = nullptr;
    StandInScene::addAllEventsCalls = 0;
    engine::SceneManager::Register("StandIn", [] {
        engine::GameObject* canvas =
            engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        CreateServerPanel(canvas->transform());
        engine::GameObject::Create("StandInScene")->AddComponent<StandInScene>();
    });
}

}  // namespace watchdog_test
