#pragma once
// A client against the scripted test game server, stepped frame by frame on the engine's
// manual clock. Network answers arrive on the library's threads in real time, so the helpers
// that wait for them sleep a little between frames; game time only moves by frames. "Town" is
// the stand-in of stand_in_town.h (the client core does not know the game's town).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/startup/client_scenes.h"
#include "client/startup/scene_intro.h"
#include "client/startup/startup_settings.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_test_driver.h"
#include "tests/client/client_core_reset.h"
#include "tests/client/stand_in_town.h"
#include "tests/support/test_game_server.h"

namespace startup_test {

inline const std::chrono::system_clock::time_point kNow{std::chrono::seconds{1'760'000'000}};

inline void ResetClientState() {
    ResetClientCore();
    StandInTown::instance.reset();
}

class ClientFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetClientState();
        platformConfig.accountId = "acct-20481977";
        platformConfig.displayName = "Aurel";
        platformConfig.fallbackCountry = "HU";
    }

    void TearDown() override {
        if (engine) {
            if (auto manager = KCommManager::instance.load())
                manager->closeConnection();
            engine->step();
            engine.reset();
        }
        server.stop();
        engine::platform::Platform::install(nullptr);
        ResetClientState();
    }

    // Starts the server and points the client at it; the log-in clock reads kNow.
    void startServer() {
        server.start();
        KCommSettings settings;
        settings.address = "127.0.0.1";
        settings.port = server.port();
        settings.now = [] { return kNow; };
        settings.zone = ClientTimeZone::utc();
        KComm::setDefaultSettings(settings);
    }

    // The engine with an in-memory store, the headless platform, the client's scenes and the
    // stand-in town.
    void startEngine(const char* firstScene = "Intro") {
        engine = std::make_unique<engine::Engine>();
        engine->setService(store);
        engine::platform::Platform::install(
            std::make_unique<engine::platform::Platform>(platformConfig));
        engine::platform::AttachPlatform(*engine);
        RegisterClientScenes();
        RegisterStandInTown();
        if (firstScene)
            engine::SceneManager::LoadScene(firstScene);
        engine->step();
    }

    void setReachable(bool reachable) {
        engine::platform::Platform::current().application().setInternetReachability(
            reachable ? engine::platform::NetworkReachability::ReachableViaLocalAreaNetwork
                      : engine::platform::NetworkReachability::NotReachable);
    }

    double now() const { return engine::Time::unscaledTimeAsDouble(); }

    // Steps frames for `seconds` of game time (unscaled).
    void runFor(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-9) {
            engine->step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // Steps until pred holds; false when it did not within `seconds` of game time. Waits a
    // little real time per frame for the network.
    bool stepUntil(const std::function<bool()>& pred, double seconds = 30.0) {
        const double end = now() + seconds;
        while (!pred()) {
            if (now() >= end)
                return false;
            engine->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Real-time wait for something the network threads do, stepping frames meanwhile.
    bool waitReal(const std::function<bool()>& pred,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            engine->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Real-time wait for something the network threads do, stepping frames only while less
    // than `seconds` of game time have passed since the call: the game's own timers never run
    // past that bound however slowly the network answers on a loaded machine.
    bool waitRealWithin(const std::function<bool()>& pred, double seconds,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
        const double endGame = now() + seconds;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            if (now() < endGame)
                engine->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static std::string scene() { return engine::SceneManager::activeSceneName(); }

    static engine::GameObject* find(const std::string& path) {
        return engine::UITestDriver::FindIncludingInactive(path);
    }
    static bool shown(const std::string& path) {
        engine::GameObject* go = find(path);
        return go && go->activeInHierarchy();
    }
    static std::string text(const std::string& path) {
        engine::GameObject* go = find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : std::string("<none>");
    }
    static std::string status() { return text("Canvas/ProgressPanel/LoggingText"); }

    std::size_t requestCount(const char* rootKey) const { return server.requests(rootKey).size(); }

    // First run: wait for the agreement and accept it.
    void acceptAgreement() {
        ASSERT_TRUE(stepUntil([] { return shown("Canvas/Agreement"); }, 3.0));
        auto pressed = engine::UITestDriver::PressButton("Canvas/Agreement/ButtonAccept");
        ASSERT_TRUE(pressed) << pressed.message;
    }

    testsupport::TestGameServer server;
    engine::platform::PlatformConfig platformConfig;
    std::shared_ptr<engine::SettingsStore> store = std::make_shared<engine::SettingsStore>();
    std::unique_ptr<engine::Engine> engine;
};

inline std::string LoginAnswer(int result, const std::string& extra = "") {
    return R"({"loginResponse":{"result":)" + std::to_string(result) +
           R"(,"nickname":"Aurel","tutorialInProgress":0)" + extra + "}}";
}

inline const char* kUserMap =
    R"({"getUserMapResponse":{"result":0,"currentLvl":2,"gem":250,)"
    R"("resources":[{"resourceType":1,"currentValue":1200,"maxValue":5000}],)"
    R"("buildings":[{"id":0,"uniqueID":"b-hall","lvl":2,"tilePosX":18,"tilePosZ":22,)"
    R"("tileSize":4,"model":2},{"id":5,"uniqueID":"b-gold","lvl":1,"tilePosX":10,)"
    R"("tilePosZ":14,"tileSize":3,"model":1}]}})";

}  // namespace startup_test
