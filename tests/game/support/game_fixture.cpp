/*
 * Brings up an engine, an installed platform, the registered scenes and the recording server for
 * each test, and takes them down again. SetUp and TearDown both reset the process-wide state, so a
 * test neither inherits it nor passes it on. Time moves when a test steps frames through loadScene
 * or runFor.
 */
#include "tests/game/support/game_fixture.h"

#include "base/game_scenes.h"
#include "base/town/scene_town.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/startup/client_scenes.h"
#include "client/startup/scene_intro.h"
#include "client/startup/startup_settings.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"
#include "engine/settings/settings_store.h"
#include "tests/client/client_core_reset.h"
#include "ui/counters/k_resource_icons.h"
#include "ui/counters/k_resources.h"

namespace gametest {

void ResetGameState() {
    ResetClientCore();
    SceneTown::instance.reset();
    KResources::resetForTests();
    KResourceIcons::resetForTests();
}

GameFixture::GameFixture() = default;
GameFixture::~GameFixture() = default;

void GameFixture::SetUp() {
    ResetGameState();
    platformConfig.accountId = "acct-20481977";
    platformConfig.displayName = "Aurel";
    platformConfig.fallbackCountry = "HU";
    store = std::make_shared<engine::SettingsStore>();
    engine_ = std::make_unique<engine::Engine>();
    engine_->setService(store);
    engine::platform::Platform::install(
        std::make_unique<engine::platform::Platform>(platformConfig));
    engine::platform::AttachPlatform(*engine_);
    RegisterClientScenes();
    RegisterGameScenes();
    // Comes after the engine, because the recorder's constructor creates a game object.
    server_ = std::make_unique<RecordingServerClient>();
    engine_->step();  // the manager wakes
}

void GameFixture::TearDown() {
    // The engine goes first, while the recorder's settings are still in force; destroying the
    // recorder then restores the earlier defaults.
    engine_.reset();
    server_.reset();
    engine::platform::Platform::install(nullptr);
    ResetGameState();
}

void GameFixture::loadScene(const std::string& name) {
    engine::SceneManager::LoadScene(name);
    engine_->step();
}

void GameFixture::runFor(double seconds, double frameSeconds) {
    const double end = engine::Time::unscaledTimeAsDouble() + seconds;
    // Whole frames are run, so the time can overshoot: 0.02 s at 1/60 takes two frames. The small
    // tolerance stops rounding in the summed times from adding one more.
    while (engine::Time::unscaledTimeAsDouble() < end - 1e-9)
        engine_->step(frameSeconds);
}

std::string GameFixture::activeScene() {
    return engine::SceneManager::activeSceneName();
}

}  // namespace gametest
