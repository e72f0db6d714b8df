#pragma once
// What the deployment tests share: the battle scene loaded with the game's own seams (real
// buttons, real unit registry), an army in the lobby, rays straight down onto the field, and
// the buttons as the scene holds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "base/building/building.h"
#include "base/dock/ship.h"
#include "base/grid/be_ground.h"
#include "battle/deploy/battle_button.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/math/geometry.h"
#include "tests/game/battle_scene_support.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"

namespace deploytest {

using battletest::Army;
using battletest::ShipSpec;

class DeployFixture : public gametest::GameFixture {
  protected:
    SceneBattle* battle() { return SceneBattle::instance.get(); }

    // "Battle" for an opponent with `buildings` one-tile buildings; the army answer laid out.
    void toLobby(const std::vector<ShipSpec>& ships,
                 const std::vector<std::pair<int, bool>>& skills, int energy = 30,
                 int buildings = 1) {
        KPlayerData::currentOpponent.set(std::make_shared<const KOpponent>(
            battletest::Opponent(77, static_cast<std::uint64_t>(UnixSecondsNow() + 60))));
        loadScene("Battle");
        ASSERT_NE(battle(), nullptr);
        auto current = KPlayerData::currentOpponent.get();
        KPlayerData::currentOpponent.set(
            std::make_shared<const KOpponent>(battletest::WithMap(*current, buildings)));
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventOpponentMap));
        runFor(0.2 + buildings * 0.03);
        ASSERT_EQ(server().count("getArmyRequest"), 1u);
        server().manager()->KSetAttackUnits(Army(ships, skills, energy));
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventGetArmy));
        runFor(0.05);
        ASSERT_TRUE(battle()->b_canUpdate);
    }
    // A one-tile opponent building of kind `id` on the battle grid, `tx` tiles along row 30.
    Building* addBuilding(int id, int tx) {
        const auto [x, z] = gridtest::serverPosOf(tx, 30, 1, 40, 40);
        return battle()
            ->ground
            ->KOpponentBuildingAdd(
                gridtest::opponentRecord(id, 1, x, z, 1, "b" + std::to_string(id)))
            .building.get();
    }
    // Three ships of archers (1), giants (2) and archers again, skills 10 and 11.
    void toStandardLobby() {
        toLobby({{1, 3, "ship-1"}, {2, 5, "ship-2"}, {1, 2, "ship-3"}}, {{10, true}, {11, true}});
    }
    // A ray straight down onto the ground point (x, z).
    static engine::Ray down(float x, float z) {
        return engine::Ray(glm::vec3(x, 50.0F, z), glm::vec3(0.0F, -1.0F, 0.0F));
    }
    KAttackUnit& unit(int i) { return *battle()->UnitButtons.at(static_cast<std::size_t>(i)); }
    KBattleItem& item(int i) { return *battle()->ItemButtons.at(static_cast<std::size_t>(i)); }
    // The ships sent so far (in the order they were made).
    static std::vector<Ship*> ships() { return engine::Object::FindObjectsOfType<Ship>(); }
    // Live units in one group of the registry.
    static std::vector<BEUnit*> unitsOf(int group) {
        std::vector<BEUnit*> out;
        if (BEUnitManager* registry = BEUnitManager::instance.get())
            if (group < static_cast<int>(registry->UnitGroups.size()))
                for (const auto& unit : registry->UnitGroups[static_cast<std::size_t>(group)])
                    if (unit)
                        out.push_back(unit.get());
        return out;
    }
};

}  // namespace deploytest
