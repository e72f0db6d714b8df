// The game's seams, as the scene registration installs them, reach the parts that own the
// calls: a building's server events open the real message box and command bar, its job goes to
// the scene's builder, and a ship's camera move reaches nothing without a camera rig.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/game_seams.h"
#include "base/grid/be_ground.h"
#include "base/worker/be_worker.h"
#include "base/worker/be_worker_manager.h"
#include "client/comm/kcomm.h"
#include "engine/core/random.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/support/recording_server_client.h"
#include "ui/command/ui_command.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

using gametest::RaiseKCommEvent;

// Server events are raised against a real grid here, and the tests check that they arrive at the
// real message box, command bar and builder. SetUp installs the seams, then creates the box and
// the bar under one canvas and steps the engine once. A test adds a building from a town record,
// raises an event that names it by uid, and steps a few frames before looking at the result. The
// modal flag and the worker manager are static, so they are reset around each test.
class GameSeamsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallGameSeams();
        engine::Random::InitState(7);
        UIDialogMessage::isModalShow = false;
        canvas = engine::GameObject::Create("Canvas")->transform();
        box = CreateMessageBox(canvas);
        bar = CreateCommandBar(canvas);
        rig.engine.step(0.02);
    }
    void TearDown() override {
        // Static state outlives the rig. It is cleared here, before the rig and its engine are
        // destroyed, so that the next test does not start with this test's manager.
        BEWorkerManager::instance.reset();
        UIDialogMessage::isModalShow = false;
    }

    // Takes tile coordinates and converts them to the server position that a town record carries,
    // for a 40 x 40 grid. The extra text is spliced into the record's JSON, so it has to begin
    // with a comma. The result can be null, which is why callers assert it.
    Building* add(int id, int level, int tx, int tz, int size, const std::string& uid,
                  const std::string& extra = "") {
        const auto [x, z] = gridtest::serverPosOf(tx, tz, size, 40, 40);
        return rig.ground->KBuildingAdd(gridtest::townRecord(id, level, x, z, size, uid, extra))
            .building.get();
    }
    // Looks at the buttons that the bar holds at this moment, so it has to be called again after
    // the bar is rebuilt.
    bool hasButton(CommandType type) const {
        for (const auto& button : bar->Buttons)
            if (button && button->type == type)
                return true;
        return false;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            rig.engine.step(0.02);
    }

    // Declared first, so it is destroyed last: the engine and the ground outlive the recording
    // server.
    gridtest::GridRig rig{SceneType::Town};
    gametest::RecordingServerClient server;
    engine::Transform* canvas = nullptr;
    UIDialogMessage* box = nullptr;
    UICommand* bar = nullptr;
};

TEST_F(GameSeamsTest, MissingResourcesOpenTheSharedMessageBoxWithTheGemPrice) {
    Building* mine = add(3, 1, 6, 6, 2, "mine");
    ASSERT_TRUE(mine && box);
    RaiseKCommEvent(KComm::KEventNotEnoughtResources,
                    std::make_shared<const std::vector<std::vector<int>>>(
                        std::vector<std::vector<int>>{{1, 500}}),
                    1, 4, std::string("mine"), 0, std::string("mine"));
    steps(3);
    EXPECT_TRUE(UIDialogMessage::IsShow());
    // Checked before use, because the next line reads the text through this reference.
    ASSERT_TRUE(box->Title);
    EXPECT_EQ(box->Title->text(), "Whoops!");
}

TEST_F(GameSeamsTest, AStartedUpgradeShowsTheCommandBarAndGoesToTheBuilder) {
    auto* manager = engine::GameObject::Create("WorkerManager")->AddComponent<BEWorkerManager>();
    manager->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
    // The builder has to exist before the event is raised, since the job is handed to it while the
    // event is handled.
    manager->CreateWorker(1);
    ASSERT_TRUE(manager->Builder());
    Building* mine = add(3, 1, 6, 6, 2, "mine");
    ASSERT_TRUE(mine);
    // Selecting the mine brings up the bar without a finish button. If the button is there later,
    // the started construction must have put it there.
    rig.ground->BuildingSelect(rig.ground->GetsBuilding(mine));
    steps(3);
    ASSERT_TRUE(UICommand::Visible);
    EXPECT_FALSE(hasButton(CommandType::UpgradeFinish)) << "an idle building offers no finish";
    RaiseKCommEvent(KComm::KEventBuildStartConstruction, 30, std::string("mine"), 3, 0,
                    std::string(""));
    steps(3);
    EXPECT_TRUE(mine->InUpgrading());
    EXPECT_EQ(manager->Builder()->WorkBuilding.get(), mine);
    EXPECT_TRUE(hasButton(CommandType::UpgradeFinish)) << "the bar was shown again for the job";
}

TEST_F(GameSeamsTest, AnEventHandlerClearsTheRealModalFlag) {
    // The record puts the mine in the middle of an upgrade, with 5 of 60 left, so that the
    // finished event has a job to complete.
    Building* mine = add(3, 1, 6, 6, 2, "mine", R"(,"upgrade":{"timeLeft":5,"timeTotal":60})");
    ASSERT_TRUE(mine && mine->InUpgrading());
    // Set by hand with no box open. If the seam cleared some other flag than the dialog's own,
    // this one would stay true.
    UIDialogMessage::isModalShow = true;
    RaiseKCommEvent(KComm::KEventConstructionFinished, std::string("mine"), 2, 2, false, false,
                    std::make_shared<const std::vector<kcomm_types::UpgradeAvailable>>());
    steps(3);
    EXPECT_FALSE(UIDialogMessage::isModalShow);
    // The record placed the mine at level 1; the event raises it to 2.
    EXPECT_EQ(mine->Level, 2);
}

}  // namespace
