// The management screens in the town: the town scene holds them, and the command bar's answers
// open the real dialogs through the game seams (building info, upgrade, army list, airship).
#include <gtest/gtest.h>

#include <string>

#include "base/town/scene_town.h"
#include "client/comm/kcomm.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/army/ui_dialog_army_training.h"
#include "ui/dialog/ui_dialog_info.h"
#include "ui/dialog/ui_dialog_upgrade_ask.h"
#include "ui/flying/k_canvas.h"
#include "ui/ship/ui_dialog_ship.h"
#include "ui/ship/ui_dialog_ship_current.h"
#include "ui/shop/ui_shop.h"

namespace {

using gametest::RaiseKCommEvent;

class TownScreensTest : public uitest::UiFixture {};

TEST_F(TownScreensTest, TheCommandBarsAnswersOpenTheTownsDialogs) {
    loadScene("Town");
    ASSERT_TRUE(SceneTown::instance);
    ASSERT_TRUE(UIShop::instance);
    ASSERT_TRUE(KCanvas::instance);
    EXPECT_FALSE(UIShop::instance->gameObject()->activeSelf());
    Building* mine = makeBuilding(Building::GOLD_MINE, 2, "u-1");
    // The info and upgrade answers carry only a command type, so the building has to be set here
    // before either is raised.
    UICommand::instance->fbuilding.building = mine;

    // Both members are functions so that nothing is raised or looked up while the table is built:
    // a dialog's instance is read only when its case runs.
    struct Case {
        const char* name;
        std::function<void()> answer;
        std::function<engine::GameObject*()> dialog;
    };
    const std::vector<Case> cases = {
        {"info", [] { RaiseKCommEvent(KComm::KEventBuildingInfoArrived, CommandType::Info); },
         [] { return UIDialogInfo::instance->gameObject(); }},
        {"upgrade", [] { RaiseKCommEvent(KComm::KEventBuildingInfoArrived, CommandType::Upgrade); },
         [] { return UIDialogUpgradeAsk::instance->gameObject(); }},
        {"army list",
         [] {
             // This event is raised with a plain int, so the command type needs the cast; the
             // building info event takes the enum itself.
             RaiseKCommEvent(KComm::KEventListOfAttackerObject,
                             static_cast<int>(CommandType::ArmyTraining));
         },
         [] { return UIDialogArmyTraining::instance->gameObject(); }},
        {"airship's army",
         [] { RaiseKCommEvent(KComm::KEventGetCurrentArmy, 41, std::string("unit-1"), 3); },
         [] { return UIDialogShipCurrent::instance->gameObject(); }},
        {"airship's list", [] { RaiseKCommEvent(KComm::KEventGetListArmy, CommandType::ShipList); },
         [] { return UIDialogShip::instance->gameObject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog must be hidden first, or the check after the answer would pass without the
        // answer doing anything. A failure here ends the whole test, not just this case.
        ASSERT_FALSE(c.dialog()->activeSelf());
        c.answer();
        runFor(0.1);
        EXPECT_TRUE(c.dialog()->activeSelf());
        // The flag is static and the dialog stays open by itself, so both are set by hand before
        // the next case runs.
        KPlayerData::b_canTapTutorial = true;
        c.dialog()->SetActive(false);
    }
}

}  // namespace
