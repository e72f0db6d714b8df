// The game installs the resource counters' hook for the process: a user-map answer taken by the
// town reaches KPlayerData and waits for the counters' next step.
#include <gtest/gtest.h>

#include <memory>

#include "client/comm/kcomm.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"
#include "ui/counters/k_resources.h"

namespace {

class CounterTownHandoffTest : public gametest::GameFixture {};

TEST_F(CounterTownHandoffTest, TheTownsUserMapAnswerReachesThePlayerData) {
    ASSERT_TRUE(ResourcesHook::resourcesChanged.installed());
    loadScene("Town");
    auto user = std::make_shared<User>();
    user->CurrentLvl = 6;
    user->StartXP = 500;
    user->CurrentXP = 650;
    user->MaxXP = 800;
    user->Gem = 12;
    user->UserGold = std::make_shared<const User::Gold>(4100, 9000);
    ASSERT_TRUE(
        gametest::RaiseKCommEvent(KComm::KEventUserDataArrived, std::shared_ptr<const User>(user)));

    const auto r = KPlayerData::resources.get();
    EXPECT_EQ(r->i_level, 6);
    EXPECT_FLOAT_EQ(r->f_currentXP, 150);
    EXPECT_FLOAT_EQ(r->f_maxXP, 300);
    EXPECT_EQ(r->i_gold, 4100);
    EXPECT_EQ(r->i_gold_max, 9000);
    EXPECT_EQ(r->i_gem, 12);
    EXPECT_TRUE(KResources::b_canRefresh) << "the counters change on the next step";
    EXPECT_TRUE(KResources::willLevelUP);
}

}  // namespace
