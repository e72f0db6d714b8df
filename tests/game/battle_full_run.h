#pragma once
// One whole battle against the test game server's full attack scenario, in process, shared by
// the full-battle test and its benchmark: the server on the scenario, the client's engine with
// the game's scenes, one manual clock for both. The opponent is found, "Battle" loads the base
// and the army, the ships are sent by taps (DropShips) and drop their units, the first drop asks
// for the start, a skill is cast with a tap, the fight runs, the server's end report is pushed,
// the field freezes, the result dialog opens and its OK leads back to the town.
//
// The battle steps in lockstep with the server: after each frame it waits in real time, without
// stepping, until every request of the battle that frame sent has been answered (and so handed
// to the scene). The scene takes the answers only when a frame begins (BattleHandoff::
// TakeArrived), so each answer is applied from the frame after its request whatever the
// machine's load, and two runs with one seed end in the same state (BattleStateHash).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/game_scenes.h"
#include "base/grid/be_ground.h"
#include "battle/result/ui_dialog_battle_result.h"
#include "battle/scene/battle_handoff.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/be_unit_manager.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/startup/client_scenes.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/platform.h"
#include "engine/settings/settings_store.h"
#include "tests/game/battle_full_support.h"
#include "tests/support/scenario.h"
#include "tests/support/test_game_server.h"

namespace battlefull {

inline std::filesystem::path ScenarioPath() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "support" / "scenarios" /
           "attack-full.json";
}

// Counts the battle's requests (as announced to the watchdog, on the sending thread) and their
// answers (on the receive thread), by the request's root key. The answers are heard after the
// battle scene's own handlers (attach() once the scene has subscribed), so an answer counted
// here has been handed to the scene.
class Lockstep {
  public:
    Lockstep() {
        subs_ += KComm::KEventSendMakePanelAvailable.subscribe([this](const std::string& text) {
            const std::string key = RequestRootKey(text);
            std::lock_guard lock(mutex_);
            if (key == "getOpponentMapRequest" || key == "getArmyRequest" ||
                key == "startAttackRequest" || key == "reportAttackStateRequest" ||
                key == "quitAttackRequest")
                ++asked_[key];
        });
    }
    // Right after the scene has subscribed. Its opponent map request went out as it woke; an
    // answer that came before this subscription is seen in the scene's hand-off.
    void attach(const SceneBattle& scene) {
        subs_ += KComm::KEventOpponentMap.subscribe([this] { mapAnswered(); });
        subs_ += KComm::KEventGetArmy.subscribe([this] { answer("getArmyRequest"); });
        subs_ += KComm::KEventFStartAttack.subscribe(
            [this](kcomm_types::Ref<KAttackStart>) { answer("startAttackRequest"); });
        subs_ += KComm::KEventReportAttackState.subscribe(
            [this](kcomm_types::Ref<KReportStateResponse>) { answer("reportAttackStateRequest"); });
        subs_ += KComm::KEventQuitAttack.subscribe([this] { answer("quitAttackRequest"); });
        subs_ += KComm::KEventEndAttackReport.subscribe(
            [this](kcomm_types::Ref<KEndAttackReport>) { ++ends; });
        if (scene.handoff()->b_mapArrived.load() || scene.handoff()->arrived.map)
            mapAnswered();
    }
    // True once every counted request has its answer.
    bool settled() {
        std::lock_guard lock(mutex_);
        for (const auto& [key, count] : asked_)
            if (answered_[key] < count)
                return false;
        return true;
    }
    std::atomic<int> ends{0};

  private:
    void answer(const std::string& key) {
        std::lock_guard lock(mutex_);
        ++answered_[key];
    }
    // One map per battle: heard here or seen in the hand-off, it counts once.
    void mapAnswered() {
        std::lock_guard lock(mutex_);
        answered_["getOpponentMapRequest"] = 1;
    }
    std::mutex mutex_;
    std::map<std::string, int> asked_;
    std::map<std::string, int> answered_;
    engine::Connections subs_;
};

struct FullBattleOptions {
    std::uint64_t seed = 21;
    // The fight from the drops to the server's end; with untilDecided it ends earlier once
    // every building but the walls is down or every unit is dead.
    double fightSeconds = 30.0;
    bool untilDecided = false;
    // How one frame is stepped (the benchmark times it); the engine's step by default.
    std::function<void(engine::Engine&)> stepFrame;
    // Called once, right before the first drop and right after the end report was applied.
    std::function<void(engine::Engine&)> onFirstDrop;
    std::function<void(engine::Engine&)> onEnd;
    // The skill cast (by its button's id) this long after the start, with a tap on the base.
    int skillId = 10;
    double skillAfterSeconds = 8.0;
    // How long the server holds back each answer (a loaded machine's late replies).
    std::chrono::milliseconds answerDelay{0};
    // Called after every frame of the fight (from the drops to the end report).
    std::function<void(int frame)> onFightFrame;
};

// What one battle came to.
struct FullBattleResult {
    std::string error;               // empty when the battle ran to the town
    std::uint64_t hashAtEnd = 0;     // the state the end report froze
    std::uint64_t hashAfterEnd = 0;  // the same field 2 s later
    std::size_t buildingsAtStart = 0;
    std::size_t buildingsAtEnd = 0;
    std::size_t unitButtons = 0;
    int shipsSent = 0;
    int unitsDropped = 0;
    bool skillCast = false;
    std::size_t skillReports = 0;  // reports of the cast skill
    int unitsAlive = 0;
    std::size_t buildingReports = 0;
    std::size_t unitReports = 0;
    std::size_t reportsAfterEnd = 0;
    int fightFrames = 0;  // from the first drop to the end report's frame
    int resultOpens = 0;
    bool backInTown = false;
    std::size_t quits = 0;
    bool expectationsMet = false;
    std::string expectations;
};

class FullBattle {
  public:
    explicit FullBattle(FullBattleOptions options) : options_(std::move(options)) {}

    FullBattleResult play() {
        FullBattleResult result;
        auto clock = std::make_shared<engine::ManualClock>();
        testsupport::TestGameServer server{clock};
        testsupport::applyScenario(testsupport::loadScenario(ScenarioPath().string()), server);
        if (options_.answerDelay.count() > 0)
            server.setFrameLog([delay = options_.answerDelay](std::string_view line) {
                if (line.starts_with("recv"))
                    std::this_thread::sleep_for(delay);
            });
        server.start();
        const KCommSettings previous = KComm::defaultSettings();
        KCommSettings settings;
        settings.address = "127.0.0.1";
        settings.port = server.port();
        KComm::setDefaultSettings(settings);
        engine::platform::PlatformConfig platformConfig;
        platformConfig.accountId = "acct-20481977";
        platformConfig.displayName = "Aurel";
        {
            engine::EngineConfig config;
            config.clock = clock;
            engine::Engine engine(config);
            engine.setService(std::make_shared<engine::SettingsStore>());
            engine::platform::Platform::install(
                std::make_unique<engine::platform::Platform>(platformConfig));
            engine::platform::AttachPlatform(engine);
            RegisterClientScenes();
            RegisterGameScenes();
            engine::GameObject::Create("KCommManager")->AddComponent<KCommManager>();
            engine.step();
            engine_ = &engine;
            result.error = battle(server, result);
            lockstep_.reset();
            if (auto manager = KCommManager::instance.load())
                manager->closeConnection();
            engine.step();
            engine_ = nullptr;
        }
        result.quits = server.requests("quitAttackRequest").size();
        server.stop();
        const testsupport::ExpectationResult expectations = server.checkExpectations();
        result.expectationsMet = expectations.ok;
        result.expectations = expectations.summary();
        engine::platform::Platform::install(nullptr);
        KComm::setDefaultSettings(previous);
        return result;
    }

  private:
    static SceneBattle* scene() { return SceneBattle::instance.get(); }

    // Real time passes, the game's does not.
    static bool waitReal(const std::function<bool()>& pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void frame() {
        if (options_.stepFrame)
            options_.stepFrame(*engine_);
        else
            engine_->step();
    }
    // One frame, then every answer it asked for is in.
    bool step() {
        frame();
        if (lockstep_ && !waitReal([this] { return lockstep_->settled(); }))
            return false;
        UIDialogBattleResult* dialog = UIDialogBattleResult::instance.get();
        const bool open = dialog && dialog->gameObject()->activeInHierarchy();
        if (open && !dialogOpen_)
            ++opens_;
        dialogOpen_ = open;
        return true;
    }
    bool runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            if (!step())
                return false;
        return true;
    }
    bool stepUntil(const std::function<bool()>& pred, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0) && !pred(); ++i)
            if (!step())
                return false;
        return pred();
    }
    static int TotalUnits(const KAttackUnits& army) {
        int total = 0;
        for (const KAttackUnits::Ship& ship : *army.l_ships)
            total += ship.ArmyCount;
        return total;
    }
    // The lightning, tapped onto the middle of the base.
    bool castSkill(const BEGround& ground, FullBattleResult& result) {
        SceneBattle& battle = *scene();
        for (std::size_t id = 0; id < battle.ItemButtons.size(); ++id)
            if (battle.ItemButtons[id]->ID == options_.skillId) {
                const glm::vec3 middle =
                    ground.TilePosToWorldPos(glm::vec2(20.0f, 20.0f), glm::vec2(1.0f, 1.0f));
                result.skillCast = CastSkill(battle, static_cast<int>(id), middle);
                return result.skillCast;
            }
        return false;
    }
    static bool decided(const BEUnitManager& units, const BEGround& ground) {
        if (AliveUnits(units) <= 0)
            return true;
        for (const auto& entry : ground.GetBuildingList())
            if (entry.building && entry.building->ID != Building::ENERGY_SHIELD)
                return false;
        return true;
    }

    std::string battle(testsupport::TestGameServer& server, FullBattleResult& result) {
        // Connected, logged in and an opponent found, as the town does before a battle.
        std::atomic<bool> connected{false};
        engine::Connection onConnected =
            KComm::KEventConnected.subscribe([&connected] { connected = true; });
        auto manager = KCommManager::instance.load();
        if (!manager || !manager->initServer())
            return "no connection manager";
        if (!waitReal([&] { return connected.load(); }))
            return "not connected";
        manager->loginToServer(nullptr);
        manager->findOpponent(false);
        if (!waitReal([] { return KPlayerData::currentOpponent.get() != nullptr; }))
            return "no opponent found";

        lockstep_ = std::make_unique<Lockstep>();
        engine::Random::InitState(options_.seed);
        engine::SceneManager::LoadScene("Battle");
        for (int i = 0; i < 10 && !scene(); ++i)
            frame();
        if (!scene())
            return "the battle scene did not load";
        lockstep_->attach(*scene());
        // Its map request went out as it woke, between frames: answered before the next one.
        if (!waitReal([this] { return lockstep_->settled(); }))
            return "the opponent map was not answered";
        if (!stepUntil([] { return scene() && scene()->b_canUpdate; }, 30.0))
            return "the base and the army did not load";
        const BEGround* ground = BEGround::instance();
        BEUnitManager* units = BEUnitManager::instance.get();
        const std::shared_ptr<const KAttackUnits> army = manager->KGetAttackUnits();
        if (!ground || !units || !army)
            return "no grid, unit registry or army";
        result.buildingsAtStart = ground->GetBuildingList().size();
        result.unitButtons = scene()->Units.size();

        // The four ships are sent by taps on the landing places; they fly in and drop their
        // units, the first drop asks for the start.
        if (options_.onFirstDrop)
            options_.onFirstDrop(*engine_);
        // The fight's draws start from the seed, whatever the loading drew.
        engine::Random::InitState(options_.seed);
        const int dropFrame = static_cast<int>(engine::Time::frameCount());
        result.shipsSent = DropShips(*scene(), LandingPlaces(*scene()));
        if (result.shipsSent != static_cast<int>(scene()->UnitButtons.size()))
            return "not every ship went out";
        if (!stepUntil([] { return scene()->InGame; }, 20.0))
            return "the attack did not start";
        const int skillFrame = static_cast<int>(options_.skillAfterSeconds * 60.0 + 0.5);
        for (int i = 0; i < static_cast<int>(options_.fightSeconds * 60.0 + 0.5); ++i) {
            if (options_.untilDecided && LandedUnits(*units) == TotalUnits(*army) &&
                decided(*units, *ground))
                break;
            if (i == skillFrame && !castSkill(*ground, result))
                return "the skill could not be cast";
            if (!step())
                return "an answer is missing in the fight";
            if (options_.onFightFrame)
                options_.onFightFrame(i);
        }
        result.unitsDropped = LandedUnits(*units);
        for (const auto& request : server.requests("reportAttackStateRequest")) {
            if (request.json.find(R"("destroyBuilding":1)") != std::string::npos)
                ++result.buildingReports;
            if (request.json.find(R"("destroyUnit":1)") != std::string::npos)
                ++result.unitReports;
            if (request.json.find(R"("useSkill":1)") != std::string::npos &&
                request.json.find(R"("sk-lightning")") != std::string::npos)
                ++result.skillReports;
        }

        // The server ends the attack; its end report is in before the next frame.
        const std::size_t reportsBefore = server.requests("reportAttackStateRequest").size();
        if (!server.sendJson(R"({"endAttackNotify":{"starCount":1,"cupCount":12,"isWin":1,)"
                             R"("resources":[{"type":1,"value":900}],)"
                             R"("destroyedUnits":[{"unitId":1,"unitCount":4}]}})"))
            return "the end report could not be sent";
        if (!waitReal([this] { return lockstep_->ends.load() == 1; }))
            return "the end report did not arrive";
        // Taken by the next fixed step (a frame may hold none).
        if (!stepUntil([] { return scene()->GameEnd; }, 0.2))
            return "the end report was not taken";
        result.fightFrames = static_cast<int>(engine::Time::frameCount()) - dropFrame;
        if (options_.onEnd)
            options_.onEnd(*engine_);
        result.hashAtEnd = BattleStateHash(*units, *ground);
        if (!runFor(2.0))
            return "an answer is missing after the end";
        result.hashAfterEnd = BattleStateHash(*units, *ground);
        result.buildingsAtEnd = ground->GetBuildingList().size();
        result.unitsAlive = AliveUnits(*units);
        // A second end report changes nothing.
        if (!server.sendJson(
                R"({"endAttackNotify":{"starCount":1,"cupCount":12,"isWin":1,"resources":[]}})") ||
            !waitReal([this] { return lockstep_->ends.load() == 2; }))
            return "the second end report did not arrive";
        if (!runFor(1.0))
            return "an answer is missing after the second end";
        result.reportsAfterEnd = server.requests("reportAttackStateRequest").size() - reportsBefore;
        result.resultOpens = opens_;

        // The dialog's OK: back to the town.
        UIDialogBattleResult* dialog = UIDialogBattleResult::instance.get();
        if (!dialog)
            return "no result dialog";
        dialog->OnButtonOk();
        lockstep_.reset();
        result.backInTown =
            stepUntil([] { return engine::SceneManager::activeSceneName() == "Town"; }, 3.0);
        if (!waitReal([&] { return !server.requests("quitAttackRequest").empty(); }))
            return "no quit after the OK";
        return "";
    }

    FullBattleOptions options_;
    engine::Engine* engine_ = nullptr;
    std::unique_ptr<Lockstep> lockstep_;
    int opens_ = 0;
    bool dialogOpen_ = false;
};

}  // namespace battlefull
