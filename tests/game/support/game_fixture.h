#pragma once
// The game's test fixture: an engine on its manual clock with an in-memory settings store and
// the headless platform, the client's and the game's scenes registered as the executable does,
// and a recording server client (recording_server_client.h) in place of the connection. Every
// frame is stepped by the test; nothing here waits on real time.
//
//   class TownTest : public gametest::GameFixture {};
//   TEST_F(TownTest, ...) { loadScene("Town"); runFor(1.0); server().count(...); }
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/platform_config.h"
#include "tests/game/support/base_scene_builder.h"
#include "tests/game/support/recording_server_client.h"

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

namespace gametest {

// Clears the process-wide state the client and the game keep between tests.
void ResetGameState();

class GameFixture : public ::testing::Test {
  protected:
    GameFixture();
    ~GameFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Loads a registered scene and steps the frame that switches to it (its Awake runs).
    void loadScene(const std::string& name);
    // Steps frames of frameSeconds until `seconds` of game time have passed.
    void runFor(double seconds, double frameSeconds = 1.0 / 60.0);
    static std::string activeScene();

    engine::Engine& engine() { return *engine_; }
    RecordingServerClient& server() { return *server_; }

    engine::platform::PlatformConfig platformConfig;
    std::shared_ptr<engine::SettingsStore> store;

  private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<RecordingServerClient> server_;
};

}  // namespace gametest
