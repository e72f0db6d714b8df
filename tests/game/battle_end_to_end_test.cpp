// The battle against the scripted test game server's attack scenario: an opponent is found,
// the battle loads its base and its army over the network, a drop asks for the start, the
// server starts the attack, the end is pushed, the result's way back sends one quit and the
// town loads. Network answers arrive in real time, so the waits step frames until they come;
// the engine's wall clock is set to the real one, the server's times being real.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "base/game_scenes.h"
#include "base/grid/be_ground.h"
#include "battle/scene/battle_seams.h"
#include "battle/scene/scene_battle.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/startup/client_scenes.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/selectable.h"
#include "tests/game/support/game_fixture.h"
#include "tests/support/scenario.h"
#include "tests/support/test_game_server.h"

namespace {

const std::filesystem::path kScenarios =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "support" / "scenarios";

class BattleEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override { gametest::ResetGameState(); }
    // The server on the scenario, the client's engine with the game's scenes and a connection
    // manager.
    void begin(const std::string& scenario) {
        testsupport::applyScenario(testsupport::loadScenario((kScenarios / scenario).string()),
                                   server);
        server.start();
        previous = KComm::defaultSettings();
        KCommSettings settings;
        settings.address = "127.0.0.1";
        settings.port = server.port();
        KComm::setDefaultSettings(settings);
        platformConfig.accountId = "acct-20481977";
        platformConfig.displayName = "Aurel";
        engine = std::make_unique<engine::Engine>();
        engine->manualClock()->setUtcNow(std::chrono::system_clock::now());
        engine->setService(std::make_shared<engine::SettingsStore>());
        engine::platform::Platform::install(
            std::make_unique<engine::platform::Platform>(platformConfig));
        engine::platform::AttachPlatform(*engine);
        RegisterClientScenes();
        RegisterGameScenes();
        engine::GameObject::Create("KCommManager")->AddComponent<KCommManager>();
        engine->step();
        BattleResultSeams::showResult.install([this](bool, const KEndAttackReport&) { ++results; });
    }
    void TearDown() override {
        BattleResultSeams::showResult.clear();
        if (!engine)
            return;
        if (auto manager = KCommManager::instance.load())
            manager->closeConnection();
        engine->step();
        engine.reset();
        server.stop();
        engine::platform::Platform::install(nullptr);
        KComm::setDefaultSettings(previous);
        gametest::ResetGameState();
    }

    // Steps frames until pred holds, waiting a little real time per frame for the network.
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
    void runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i)
            engine->step();
    }
    static SceneBattle* battle() { return SceneBattle::instance.get(); }

    // Connects, logs in and finds an opponent, as the town does before a battle.
    void findOpponent() {
        std::atomic<bool> connected{false};
        engine::Connection onConnected =
            KComm::KEventConnected.subscribe([&connected] { connected = true; });
        auto manager = KCommManager::instance.load();
        ASSERT_TRUE(manager);
        ASSERT_TRUE(manager->initServer());
        ASSERT_TRUE(waitReal([&] { return connected.load(); }));
        manager->loginToServer(nullptr);
        manager->findOpponent(false);
        ASSERT_TRUE(waitReal([] { return KPlayerData::currentOpponent.get() != nullptr; }));
        EXPECT_EQ(KPlayerData::currentOpponent.get()->i_ID, 9001);
    }
    // "Battle" loaded; true once its base and army are there.
    bool battleReady(int opponentId) {
        return waitReal([opponentId] {
            return battle() && battle()->opponent() && battle()->opponent()->i_ID == opponentId &&
                   battle()->b_canUpdate;
        });
    }
    // A drop in the lobby asks for the start; the server starts the attack a second later.
    void startAttack() {
        battle()->GameStart();
        ASSERT_TRUE(waitReal([] { return battle()->InGame; }));
    }
    void serverEnds() {
        ASSERT_TRUE(server.sendJson(
            R"({"endAttackNotify":{"starCount":1,"cupCount":0,"isWin":0,"resources":[]}})"));
        ASSERT_TRUE(waitReal([] { return battle()->GameEnd; }));
        runFor(1.2);
        EXPECT_EQ(results, 1);
    }
    // The result dialog's OK, then the town.
    void backToTown(std::size_t quits = 1) {
        battle()->StartCoroutine(battle()->ReturnTown());
        runFor(1.3);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "Town");
        ASSERT_TRUE(waitReal([&] { return !server.requests("getUserMapRequest").empty(); }))
            << "the town asks for the player's base";
        ASSERT_TRUE(waitReal([&] { return server.requests("quitAttackRequest").size() == quits; }));
    }
    void expectScenarioMet() {
        const testsupport::ExpectationResult expectations = server.checkExpectations();
        EXPECT_TRUE(expectations.ok) << expectations.summary();
    }

    testsupport::TestGameServer server;
    KCommSettings previous;
    engine::platform::PlatformConfig platformConfig;
    std::unique_ptr<engine::Engine> engine;
    int results = 0;
};

TEST_F(BattleEndToEndTest, FromTheOpponentToTheTownOnTheServersWord) {
    begin("attack.json");
    findOpponent();
    engine::SceneManager::LoadScene("Battle");
    engine->step();
    ASSERT_TRUE(battleReady(9001));
    EXPECT_EQ(battle()->opponent()->buildings->size(), 4u);
    EXPECT_EQ(battle()->i_userMapBuildingCount, 4) << "every building went to the grid";
    EXPECT_EQ(battle()->Units.size(), 1u);
    EXPECT_EQ(battle()->Items.size(), 2u) << "the summon skill is not available";
    EXPECT_EQ(battle()->Energy, 30);
    EXPECT_FALSE(battle()->InGame);
    startAttack();
    // The frames run game time faster than the real time the server counts in.
    EXPECT_GT(battle()->timeEnd, 100.0F);
    EXPECT_LE(battle()->timeEnd, 180.0F);
    serverEnds();
    backToTown();
    EXPECT_EQ(server.requests("findOpponentRequest").size(), 1u);
    EXPECT_EQ(server.requests("getOpponentMapRequest").size(), 1u);
    EXPECT_EQ(server.requests("getArmyRequest").size(), 1u);
    EXPECT_EQ(server.requests("startAttackRequest").size(), 1u);
    expectScenarioMet();
}

TEST_F(BattleEndToEndTest, TheNextOpponentReloadsTheBattleForTheSecondBase) {
    begin("attack-next.json");
    findOpponent();
    engine::SceneManager::LoadScene("Battle");
    engine->step();
    ASSERT_TRUE(battleReady(9001));
    const std::size_t firstBase = battle()->opponent()->buildings->size();
    battle()->nextOpponentBtn->onClick.Invoke();
    ASSERT_TRUE(battleReady(9002));
    EXPECT_LT(battle()->opponent()->buildings->size(), firstBase) << "the smaller base";
    EXPECT_EQ(server.requests("quitAttackRequest").size(), 0u) << "no quit for the first";
    startAttack();
    serverEnds();
    backToTown();
    expectScenarioMet();
}

TEST_F(BattleEndToEndTest, AFocusLossPastTheEndTimeQuitsOnceTheSessionIsResumed) {
    begin("attack-focus.json");
    findOpponent();
    engine::SceneManager::LoadScene("Battle");
    engine->step();
    ASSERT_TRUE(battleReady(9001));
    // The lobby countdown asks for the start once; the server answers it.
    ASSERT_TRUE(waitReal([] { return battle()->InGame; }));
    EXPECT_EQ(server.requests("startAttackRequest").size(), 1u);

    // Away for longer than the battle lasts: the watchdog closes the connection, and once the
    // focus is back it resumes the session, the battle subscribes again and continues.
    battle()->OnApplicationFocus(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0F);
    runFor(0.2);
    engine->manualClock()->advance(90.0);
    battle()->OnApplicationFocus(true);
    ASSERT_TRUE(waitReal([&] { return server.requests("quitAttackRequest").size() == 1; }))
        << "the time is out: the battle quits";
    EXPECT_EQ(engine::Time::timeScale(), 1.0F);
    EXPECT_EQ(KComm::KEventEndAttackReport.subscriberCount(), 1u);
    serverEnds();
    backToTown(2);
    EXPECT_EQ(server.requests("startAttackRequest").size(), 1u);
    expectScenarioMet();
}

}  // namespace
