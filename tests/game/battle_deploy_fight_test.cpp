// Deployment with the battle's real parts: a tap sends a ship of archers from the army answer,
// its load lands and goes for the opponent's base, the lost units count down their button and
// are reported with their ship, and a building shot down is reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/health/be_health.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/be_unit.h"
#include "client/comm/kcomm.h"
#include "tests/game/battle_deploy_support.h"

namespace {

using deploytest::DeployFixture;

class DeployFight : public DeployFixture {
  protected:
    void startAttack() {
        ASSERT_TRUE(
            gametest::RaiseKCommEvent(KComm::KEventFStartAttack,
                                      std::make_shared<const KAttackStart>(KAttackStart{
                                          static_cast<std::uint64_t>(UnixSecondsNow()),
                                          static_cast<std::uint64_t>(UnixSecondsNow() + 180), 0})));
    }
    std::size_t reports(const std::string& path, const std::string& value) {
        std::size_t n = 0;
        for (const auto& request : server().requests("reportAttackStateRequest"))
            if (request.text(path) == value)
                ++n;
        return n;
    }
};

TEST_F(DeployFight, ATappedShipsArchersLandAndShootABuildingDown) {
    // One building of the base, at tile (-10, -9) of the server's grid.
    toLobby({{1, 4, "ship-1"}}, {}, 30, 1);
    SceneBattle& b = *battle();
    b.OnTouch(down(-10.0F, -22.0F));  // the first tap picks the only ship and sends it
    ASSERT_EQ(ships().size(), 1u);
    ASSERT_TRUE(unit(0).isDeployed);
    // The ship flies in; the first drop asks for the start, which the server gives.
    for (int i = 0; i < 60 * 10 && unitsOf(0).empty(); ++i)
        engine().step(1.0 / 60.0);
    ASSERT_FALSE(unitsOf(0).empty());
    EXPECT_GE(server().count("startAttackRequest"), 1u);
    startAttack();
    runFor(0.5);
    ASSERT_TRUE(b.InGame);
    ASSERT_EQ(unitsOf(0).size(), 4u);
    for (BEUnit* archer : unitsOf(0))
        EXPECT_EQ(archer->shipUniqueID, "ship-1");

    // One archer falls: its button counts it and the server hears of its ship.
    BEUnit* fallen = unitsOf(0).front();
    auto* health = fallen->GetComponent<BEHealth>();
    ASSERT_NE(health, nullptr);
    health->OnDamage(health->health + 1.0F);
    runFor(0.1);
    EXPECT_EQ(unit(0).DeadCount, 3);
    EXPECT_EQ(unit(0).Info->text(), "x3");
    EXPECT_EQ(reports("unit.uniqueId", "ship-1"), 1u);

    // The others walk to the building and shoot it down.
    bool destroyed = false;
    for (int i = 0; i < 60 * 60 && !destroyed; ++i) {
        engine().step(1.0 / 60.0);
        destroyed = reports("building.uniqueId", "o-0") > 0;
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(reports("building.uniqueId", "o-0"), 1u);
}

}  // namespace
