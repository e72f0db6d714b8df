// The town's tutorial raid with the real parts: the town's dispatch of a raid step, the ship
// from the airship model, five archers from the unit registry, their health, and the seams
// that carry a raider's death back to the raid. The raid ends (HUD released, next step asked
// for) once, and only when all five have been dropped and are dead; a raid step that arrives
// again while the raid runs neither doubles the raiders nor unlocks the taps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/dock/ship.h"
#include "base/grid/be_ground.h"
#include "base/raid/town_tutorial_raid.h"
#include "base/town/scene_town.h"
#include "battle/defense/k_defense_base.h"
#include "battle/defense/k_weapon.h"
#include "battle/health/be_health.h"
#include "battle/health/health_seams.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "client/comm/kcomm.h"
#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/selectable.h"
#include "net/messages/json_reader.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"

namespace {

using gametest::RaiseKCommEvent;

constexpr double kRaidFrame = 1.0 / 60.0;

// A user-map answer's user with the given buildings (id, first tile x, z, size).
struct Placed {
    int id;
    int tx, tz, size;
};
std::shared_ptr<const User> userWith(const std::vector<Placed>& placed) {
    auto user = std::make_shared<User>();
    auto list = std::make_shared<std::vector<User::Building>>();
    int n = 0;
    for (const Placed& p : placed) {
        const auto [x, z] = gridtest::serverPosOf(p.tx, p.tz, p.size, 40, 40);
        KorvelinGameComm::JsonDocument doc;
        const std::string json = R"({"id":)" + std::to_string(p.id) + R"(,"uniqueID":"b-)" +
                                 std::to_string(n++) + R"(","lvl":1,"tilePosX":)" +
                                 std::to_string(x) + R"(,"tilePosZ":)" + std::to_string(z) +
                                 R"(,"tileSize":)" + std::to_string(p.size) + "}";
        EXPECT_TRUE(doc.parse(json));
        list->emplace_back(doc.root());
    }
    user->buildings = list;
    return user;
}

class RaidTest : public gametest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        KPlayerData::b_needTutorial = true;
        KPlayerData::b_canTapTutorial = true;
    }
    void TearDown() override {
        KPlayerData::b_needTutorial = false;
        KPlayerData::b_canTapTutorial = true;
        GameFixture::TearDown();
    }

    // The town with its base on the grid, playing, the first tutorial step asked for.
    void play(const std::vector<Placed>& base = {}) {
        engine::Random::InitState(20260);
        loadScene("Town");
        runFor(1.1);
        ASSERT_TRUE(RaiseKCommEvent(KComm::KEventUserDataArrived, userWith(base)));
        for (int i = 0; i < 600 && !town().b_canUpdateGame; ++i)
            runFor(kRaidFrame);
        ASSERT_TRUE(town().b_canUpdateGame);
        runFor(1.2);
        server().clear();
        arrivals_ = Ship::KEventShipArrived.subscribe(
            [this](Ship*) { arrivalTimes.push_back(engine::Time::timeAsDouble()); });
    }
    // The server's raid step, as the town receives it.
    void raidStep() {
        auto step = std::make_shared<TutorialObject>();
        step->currentState = 11;
        step->b_showAttackOnMap = true;
        step->nameOfButton = " ";
        ASSERT_TRUE(RaiseKCommEvent(KComm::KEventTutorialObject,
                                    std::shared_ptr<const TutorialObject>(step)));
    }
    // Runs until the raid has dropped n raiders (at most `seconds`), noting when each came.
    void runUntilRaiders(std::size_t n, double seconds = 8.0) {
        for (double t = 0; t < seconds && (!raid() || raid()->raiders().size() < n);
             t += kRaidFrame) {
            runFor(kRaidFrame);
            noteSpawns();
        }
        ASSERT_TRUE(raid());
        ASSERT_GE(raid()->raiders().size(), n);
    }
    void noteSpawns() {
        if (!raid())
            return;
        const auto& list = raid()->raiders();
        while (spawnTimes.size() < list.size()) {
            const BEUnit* unit = list[spawnTimes.size()].get();
            spawnTimes.push_back(engine::Time::timeAsDouble());
            spawnPositions.push_back(unit ? unit->transform()->position() : glm::vec3(1e9f));
        }
    }
    static void kill(const engine::Ref<BEUnit>& unit) {
        ASSERT_TRUE(unit);
        BEHealth* health = unit->GetComponent<BEHealth>();
        ASSERT_NE(health, nullptr);
        health->OnDamage(1000.0f);
    }
    static SceneTown& town() { return *SceneTown::instance; }
    static TownTutorialRaid* raid() {
        return SceneTown::instance ? SceneTown::instance->GetComponent<TownTutorialRaid>()
                                   : nullptr;
    }
    static bool hudLocked() { return !town().btn_attack->interactable(); }
    std::size_t nextStepRequests() { return server().count("getTutorialObjectRequest"); }

    std::vector<double> arrivalTimes;
    std::vector<double> spawnTimes;
    std::vector<glm::vec3> spawnPositions;

  private:
    engine::Connection arrivals_;
};

TEST_F(RaidTest, FiveArchersDropAPointOneSecondApartAroundTheDeployPoint) {
    play();
    raidStep();
    runFor(0.1);
    ASSERT_TRUE(raid()) << "the raid step starts the raid on the town";
    EXPECT_TRUE(raid()->running());
    EXPECT_TRUE(hudLocked());
    EXPECT_FALSE(KPlayerData::b_canTapTutorial.load());
    EXPECT_FALSE(town().go_TutorialPanel->activeSelf());
    runUntilRaiders(TownTutorialRaid::kRaiders);
    runFor(1.0);
    noteSpawns();

    ASSERT_EQ(arrivalTimes.size(), 1u) << "one ship";
    ASSERT_EQ(spawnTimes.size(), 5u);
    EXPECT_EQ(raid()->raiders().size(), 5u) << "no sixth";
    EXPECT_NEAR(spawnTimes[0] - arrivalTimes[0], 0.1, kRaidFrame + 1e-6);
    for (std::size_t i = 1; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(spawnTimes[i] - spawnTimes[i - 1], 0.1, kRaidFrame + 1e-6) << i;
    for (const glm::vec3& at : spawnPositions) {
        EXPECT_LE(std::abs(at.x - 0.0f), 2.0f + 1e-4f);
        EXPECT_LE(std::abs(at.z - -12.0f), 2.0f + 1e-4f);
    }
    EXPECT_NE(spawnPositions[0], spawnPositions[1]) << "each drawn afresh";
    for (const auto& ref : raid()->raiders()) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->GroupID, 0);
        EXPECT_EQ(ref->shipUniqueID, "");
        EXPECT_FLOAT_EQ(ref->GetComponent<BEHealth>()->maxHealth, 50.0f);
    }
    ASSERT_TRUE(BEUnitManager::instance);
    EXPECT_EQ(BEUnitManager::instance->GetLiveUnitCount(), 5);
    EXPECT_TRUE(hudLocked()) << "locked while raiders live";
    EXPECT_EQ(nextStepRequests(), 0u);
}

TEST_F(RaidTest, TheRaidEndsOnceAndOnlyWhenAllFiveHaveDroppedAndDied) {
    play();
    raidStep();
    runUntilRaiders(1);
    ASSERT_EQ(raid()->raiders().size(), 1u);
    // The first raider dies before the others have dropped: the registry is empty for a
    // moment, but the raid is not over.
    kill(raid()->raiders()[0]);
    runFor(kRaidFrame);
    EXPECT_EQ(nextStepRequests(), 0u);
    EXPECT_TRUE(raid()->running());
    EXPECT_TRUE(hudLocked());
    EXPECT_FALSE(KPlayerData::b_canTapTutorial.load());

    runUntilRaiders(5);
    runFor(0.2);
    EXPECT_EQ(raid()->raiders().size(), 5u) << "the drop goes on to five";
    EXPECT_EQ(raid()->liveRaiders(), 4);
    for (std::size_t i = 1; i < 4; ++i) {
        kill(raid()->raiders()[i]);
        runFor(kRaidFrame);
        EXPECT_EQ(nextStepRequests(), 0u) << "raider " << i << " died with others alive";
        EXPECT_TRUE(hudLocked());
    }
    kill(raid()->raiders()[4]);
    runFor(kRaidFrame);
    ASSERT_EQ(nextStepRequests(), 1u);
    EXPECT_TRUE(server().requests("getTutorialObjectRequest")[0].integer("saveState"));
    EXPECT_FALSE(raid()->running());
    EXPECT_FALSE(hudLocked());
    EXPECT_TRUE(town().btn_shop->interactable());
    EXPECT_TRUE(KPlayerData::b_canTapTutorial.load());
    EXPECT_TRUE(town().go_TutorialPanel->activeSelf());

    // A late word from the health changes nothing.
    HealthSeams::continueTutorial.call();
    runFor(0.5);
    EXPECT_EQ(nextStepRequests(), 1u);
}

TEST_F(RaidTest, TheRaidStepReceivedTwiceNeitherDoublesTheRaidersNorUnlocksTheTaps) {
    play();
    raidStep();
    runFor(0.5);
    raidStep();  // while the ship is on its way
    runFor(0.1);
    EXPECT_FALSE(KPlayerData::b_canTapTutorial.load()) << "the raid keeps its lock";
    runUntilRaiders(2);
    raidStep();  // while the raiders drop
    runFor(0.1);
    runUntilRaiders(5);
    runFor(3.0);
    noteSpawns();
    EXPECT_EQ(arrivalTimes.size(), 1u) << "one ship";
    EXPECT_EQ(raid()->raiders().size(), 5u);
    EXPECT_EQ(BEUnitManager::instance->GetLiveUnitCount(), 5);
    EXPECT_FALSE(KPlayerData::b_canTapTutorial.load());
    EXPECT_TRUE(hudLocked());

    for (const auto& ref : std::vector<engine::Ref<BEUnit>>(raid()->raiders()))
        kill(ref);
    runFor(kRaidFrame);
    EXPECT_EQ(nextStepRequests(), 1u) << "the raid ends once";
    EXPECT_FALSE(hudLocked());
}

TEST_F(RaidTest, TheArmedDefencesShootTheRaidersAndTheRaidEnds) {
    // A sniper tower beside the deploy point and a gold mine to draw the archers.
    play({{Building::SNIPER_TOWER, 19, 11, 3}, {3, 23, 6, 3}});
    Building* tower = nullptr;
    for (const auto& entry : BEGround::instance()->GetBuildingList())
        if (entry.ID == Building::SNIPER_TOWER)
            tower = entry.building.get();
    ASSERT_TRUE(tower && tower->goCenter);
    KDefenseBase* defense = tower->goCenter->GetComponent<KDefenseBase>();
    ASSERT_NE(defense, nullptr);
    EXPECT_FALSE(defense->enabled()) << "a town's defence rests";

    raidStep();
    runFor(0.05);  // the town takes the step in its next fixed step
    EXPECT_TRUE(defense->enabled());
    EXPECT_FLOAT_EQ(defense->f_damage, 100.0f);
    EXPECT_FLOAT_EQ(defense->f_rangeToShoot, 9.1f);
    if (KWeapon* weapon = tower->goCenter->GetComponent<KWeapon>()) {
        EXPECT_TRUE(weapon->enabled());
        EXPECT_FALSE(weapon->l_projectiles.empty()) << "the gun is loaded";
    }
    runUntilRaiders(5);
    for (int i = 0; i < 60 * 30 && nextStepRequests() == 0; ++i)
        runFor(kRaidFrame);
    EXPECT_EQ(raid()->liveRaiders(), 0) << "the tower shot them all";
    EXPECT_EQ(nextStepRequests(), 1u);
    EXPECT_FALSE(hudLocked());
    EXPECT_FLOAT_EQ(defense->f_damage, 100.0f) << "the tutorial values stay";
}

}  // namespace
