/*
 * Builds the records a battle test needs and plays them into the scene in the order a server
 * would. The fixture's steps rest on one another: the opponent is stored before the scene loads,
 * the map before the army, and the army before the start. Map and army are stored where the
 * handlers read them and only then announced by an event, while start and end travel inside their
 * events. Frames have to run after a delivery before its effects are checked. Meanwhile a recorder
 * stands in for the battle's outward functions and keeps what they were called with.
 */
#pragma once
// What the battle scene's tests build: opponents with a base, army answers, and a fixture that
// loads "Battle" and plays the server's answers into it through KComm's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/scene/battle_seams.h"
#include "battle/scene/battle_time.h"
#include "battle/scene/next_opponent.h"
#include "battle/scene/scene_battle.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/scene/loading_logic.h"
#include "client/types/attack_records.h"
#include "engine/animation/animation.h"
#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "net/messages/json_reader.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"

namespace battletest {

// T needs a constructor that takes the document's root. The document is a local and is gone on
// return, so T must not keep references into it. Text that fails to parse marks the test as
// failed, but the object is still built.
template <class T>
T FromJson(const std::string& json) {
    KorvelinGameComm::JsonDocument doc;
    EXPECT_TRUE(doc.parse(json)) << json;
    return T(doc.root());
}

// An opponent as the find-opponent answer makes it: id, gem price, the lobby end.
inline KOpponent Opponent(int id, std::uint64_t lobbyTime) {
    KOpponent o;
    o.i_ID = id;
    o.s_Name = "Opponent " + std::to_string(id);
    // Cost and gem price depend on the id, so a price shown on screen tells which opponent it came
    // from: 77 gives 1277 and 117, 88 gives 1288 and 128.
    o.i_AttackCost = 1200 + id;
    o.i_Gem = 40 + id;
    o.l_resources = {{1, 500}};
    o.lobbyTime = lobbyTime;
    return o;
}

// The same opponent with the opponent map's fields: n one-tile buildings side by side.
inline KOpponent WithMap(KOpponent o, int n) {
    // The opponent came in by value, so the caller's record stays without a map. The list is
    // filled first and then attached as a whole.
    auto list = std::make_shared<std::vector<KOpponent::OpponentBuilding>>();
    for (int i = 0; i < n; ++i) {
        // Rows of twenty, moved by 20 so that the coordinates centre on zero. Building 0 lands on
        // (-10, -9), building 19 on (9, -9), and building 20 begins the next row at (-10, -8). No
        // two share a tile.
        const int x = 10 + i % 20 - 20, z = 10 + i / 20 + 1 - 20;
        list->push_back(FromJson<KOpponent::OpponentBuilding>(
            R"({"id":8,"uniqueId":"o-)" + std::to_string(i) +
            R"(","lvl":1,"model":1,"health":100,"size":1,"tileposx":)" + std::to_string(x) +
            R"(,"tileposy":)" + std::to_string(z) + "}"));
    }
    o.buildings = list;
    o.data = std::make_shared<const KOpponent::OpponentData>(FromJson<KOpponent::OpponentData>(
        R"({"id":)" + std::to_string(o.i_ID) +
        R"(,"currentLvl":7,"victoryCup":310,"maxWonCup":24,"resources":[)"
        R"({"type":1,"value":12500},{"type":2,"value":0},{"type":3,"value":800}]})"));
    return o;
}

// Several ships may carry the same armyId; uniqueId is what tells them apart.
struct ShipSpec {
    int armyId;
    int count;
    std::string uniqueId;
};

// An army answer: the ships with their loads, one army record per kind, and the skills
// ({id, available}).
inline std::shared_ptr<const KAttackUnits> Army(const std::vector<ShipSpec>& ships,
                                                const std::vector<std::pair<int, bool>>& skills,
                                                int energy = 30) {
    auto units = std::make_shared<KAttackUnits>();
    auto shipList = std::make_shared<std::vector<KAttackUnits::Ship>>();
    auto armyList = std::make_shared<std::vector<KAttackUnits::Army>>();
    auto skillList = std::make_shared<std::vector<KAttackUnits::Skill>>();
    // The kinds in order of first appearance, each once. Ships with army ids 1, 2, 1 give three
    // ships but only the army records 1 and 2.
    std::vector<int> kinds;
    for (const ShipSpec& s : ships) {
        shipList->push_back(FromJson<KAttackUnits::Ship>(
            R"({"armyId":)" + std::to_string(s.armyId) + R"(,"armyCount":)" +
            std::to_string(s.count) + R"(,"model":2,"uniqueId":")" + s.uniqueId + R"("})"));
        if (std::find(kinds.begin(), kinds.end(), s.armyId) == kinds.end())
            kinds.push_back(s.armyId);
    }
    for (int kind : kinds)
        armyList->push_back(FromJson<KAttackUnits::Army>(
            R"({"id":)" + std::to_string(kind) + R"(,"uniqueId":"a-)" + std::to_string(kind) +
            R"(","health":50,"damage":4,"lvl":1})"));
    // Availability is written as the number 1 or 0, not as a JSON boolean. The unique id is
    // derived from the id, so skill 10 becomes "s-10", the text a test finds again in the skill
    // report.
    for (const auto& [id, available] : skills)
        skillList->push_back(FromJson<KAttackUnits::Skill>(
            R"({"id":)" + std::to_string(id) + R"(,"uniqueId":"s-)" + std::to_string(id) +
            R"(","isAvailable":)" + (available ? "1" : "0") + R"(,"cost":5})"));
    units->l_ships = shipList;
    units->l_armies = armyList;
    units->l_skills = skillList;
    units->i_skillPoints = energy;
    return units;
}

// What the button seams were asked to build.
struct ButtonLog {
    // One text for each call, as index:id x count/model/ship without spaces. Index 0, id 1, count
    // 3, model 2 and "ship-1" give "0:1x3/2/ship-1".
    std::vector<std::string> units;
    std::vector<std::string> skills;
};

// Installs recording functions into the battle's seams for the test's lifetime.
class SeamRecorder {
  public:
    SeamRecorder() { install(); }
    // (Again) over the game's own functions, which the fixture's set-up installs.
    void install() {
        // The installed functions write through this, so the recorder must stay where it is and
        // outlive every call to the seams.
        BattleButtonSeams::addButtonUnit.install([this](int index, int id, int count, int model,
                                                        const std::string& ship) {
            log.units.push_back(std::to_string(index) + ":" + std::to_string(id) + "x" +
                                std::to_string(count) + "/" + std::to_string(model) + "/" + ship);
        });
        BattleButtonSeams::addButtonItem.install([this](int index, const KAttackUnits::Skill& s) {
            log.skills.push_back(std::to_string(index) + ":" + std::to_string(s.Id));
        });
        BattleButtonSeams::applyEnergy.install(
            [this](int energy, const std::shared_ptr<const KReportStateResponse::Skill>& skill) {
                energies.push_back(energy);
                // A missing skill is noted as -1, which keeps this list as long as energies, with
                // matching positions.
                pricedSkills.push_back(skill ? skill->NextUseCost : -1);
            });
        BattleUnitSeams::loadUnitPrefabs.install([this] { ++prefabLoads; });
        BattleUnitSeams::stopAllUnits.install([this] { ++unitStops; });
        BattleResultSeams::damageProgress.install([this](int stars, int progress) {
            damage.push_back({stars, progress});
        });
        BattleResultSeams::showResult.install([this](bool win, const KEndAttackReport& rep) {
            results.push_back({win, rep.i_starCount});
        });
    }
    // Leaves the seams empty instead of putting earlier functions back. Without this they would go
    // on writing into a destroyed recorder.
    ~SeamRecorder() {
        BattleButtonSeams::addButtonUnit.clear();
        BattleButtonSeams::addButtonItem.clear();
        BattleButtonSeams::applyEnergy.clear();
        BattleUnitSeams::loadUnitPrefabs.clear();
        BattleUnitSeams::stopAllUnits.clear();
        BattleResultSeams::damageProgress.clear();
        BattleResultSeams::showResult.clear();
    }
    // A copy's destructor would empty the seams while the original still counts on them, and the
    // functions would still point at the original.
    SeamRecorder(const SeamRecorder&) = delete;
    SeamRecorder& operator=(const SeamRecorder&) = delete;

    ButtonLog log;
    std::vector<int> energies;
    std::vector<int> pricedSkills;
    int prefabLoads = 0;
    int unitStops = 0;
    std::vector<std::pair<int, int>> damage;
    std::vector<std::pair<bool, int>> results;
};

class BattleFixture : public gametest::GameFixture {
  protected:
    // Turns an offset from now into the absolute Unix seconds the server's times use. A negative
    // offset gives a moment in the past.
    static std::uint64_t inSeconds(std::int64_t s) {
        return static_cast<std::uint64_t>(UnixSecondsNow() + s);
    }
    // Looked up afresh on each call, so after a reload it gives the new scene.
    SceneBattle* battle() { return SceneBattle::instance.get(); }

    // The find-opponent answer's opponent, then "Battle" loaded for it.
    void loadBattle(int opponentId = 77, std::int64_t lobbyIn = 30) {
        // Must come before loadScene: while loading, the scene asks for the map of the current
        // opponent, so the id has to be there.
        KPlayerData::currentOpponent.set(
            std::make_shared<const KOpponent>(Opponent(opponentId, inSeconds(lobbyIn))));
        loadScene("Battle");
        ASSERT_NE(battle(), nullptr);
    }
    // The opponent-map answer: the dispatcher stores the map into the current opponent, then
    // raises the event.
    void deliverMap(int n) {
        // Needs an opponent already set, normally by loadBattle(). The map is added to a copy that
        // replaces the stored one, so whoever holds the old pointer still sees an opponent without
        // a map.
        auto current = KPlayerData::currentOpponent.get();
        ASSERT_TRUE(current);
        KPlayerData::currentOpponent.set(std::make_shared<const KOpponent>(WithMap(*current, n)));
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventOpponentMap));
    }
    void deliverArmy(std::shared_ptr<const KAttackUnits> army) {
        server().manager()->KSetAttackUnits(std::move(army));
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventGetArmy));
    }
    // The fight starts now and ends endsIn seconds later, both as absolute times. A result other
    // than 0 lets a test play a different answer to the start request.
    void deliverStart(std::int64_t endsIn, int result = 0) {
        ASSERT_TRUE(gametest::RaiseKCommEvent(
            KComm::KEventFStartAttack, std::make_shared<const KAttackStart>(
                                           KAttackStart{inSeconds(0), inSeconds(endsIn), result})));
    }
    void deliverEnd(bool win, int stars) {
        auto rep = std::make_shared<KEndAttackReport>();
        rep->isWin = win;
        rep->i_starCount = stars;
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventEndAttackReport,
                                              std::shared_ptr<const KEndAttackReport>(rep)));
    }
    // Map, base, clouds, army: the battle in its lobby.
    void toLobby(int buildings = 2, std::int64_t lobbyIn = 30) {
        loadBattle(77, lobbyIn);
        deliverMap(buildings);
        // The base goes up over several frames, so the wait grows with its size: 2 buildings get
        // 0.26 seconds, 10 get 0.5. The scene asks for the army only afterwards, and the count
        // below fails if the wait was too short.
        runFor(0.2 + buildings * 0.03);
        ASSERT_EQ(server().count("getArmyRequest"), 1u);
        // Two kinds of ship and two skills, one available and one not, so a test meets both cases.
        // Skill 10 comes first and is therefore item 0.
        deliverArmy(Army({{1, 3, "ship-1"}, {2, 5, "ship-2"}}, {{10, true}, {11, false}}));
        runFor(0.05);
        ASSERT_TRUE(battle()->b_canUpdate);
    }
    // Uses the standard lobby of two buildings. GameStart() is the player's side, and the start
    // answer that follows is what puts the battle in the game.
    void toGame(std::int64_t endsIn = 180) {
        toLobby();
        battle()->GameStart();
        deliverStart(endsIn);
        runFor(0.05);
        ASSERT_TRUE(battle()->InGame);
    }

    void SetUp() override {
        gametest::GameFixture::SetUp();
        // Has to follow the base set-up, which installs the game's own functions over those the
        // recorder's constructor had put in.
        seams.install();
    }

    // Built before SetUp and destroyed after TearDown, so the recorder is still there for calls
    // made while the scene is being taken down.
    SeamRecorder seams;
};

}  // namespace battletest
