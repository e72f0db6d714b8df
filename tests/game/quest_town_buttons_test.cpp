// The town holds the quest, ranking, options and nickname screens, and its HUD buttons open
// them through the game seams; the badge sits on the quest button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/town/scene_town.h"
#include "engine/ui/graphic.h"
#include "tests/game/ui_test_rig.h"
#include "ui/option/ui_dialog_name_pick.h"
#include "ui/option/ui_option.h"
#include "ui/quest/k_notification_badge.h"
#include "ui/quest/ui_dialog_quest.h"
#include "ui/rank/ui_dialog_rank.h"

namespace {

class QuestTownButtonsTest : public uitest::UiFixture {};

TEST_F(QuestTownButtonsTest, TheTownsButtonsOpenTheScreens) {
    loadScene("Town");
    SceneTown* town = SceneTown::instance.get();
    ASSERT_NE(town, nullptr);
    ASSERT_TRUE(UIDialogNamePick::instance);
    ASSERT_TRUE(KNotificationBadge::instance);
    EXPECT_EQ(KNotificationBadge::instance->transform()->parent()->gameObject()->name(),
              "ButtonStar");
    // The town's fixed step hands the badge the finished-quest count.
    KPlayerData::i_questFinishedCount = 2;
    // The count is a plain static until a fixed step passes it on, so game time has to run before
    // the badge is read.
    runFor(0.1);
    EXPECT_TRUE(KNotificationBadge::instance->gameObject()->activeSelf());
    EXPECT_EQ(KNotificationBadge::instance->txtValue->text(), "2");

    // One entry for each button: press is called on the town through a member pointer, and a null
    // request means that nothing sent to the server is checked.
    struct Case {
        const char* name;
        void (SceneTown::*press)();
        // A function instead of a stored pointer, so the screen's instance is looked up at each
        // call and not while the table is built.
        std::function<engine::GameObject*()> dialog;
        const char* request;
    };
    const std::vector<Case> cases = {
        {"quests", &SceneTown::OnButtonQuest, [] { return UIDialogQuest::instance->gameObject(); },
         "getListOfQuestsRequest"},
        {"rankings", &SceneTown::OnButtonRanks, [] { return UIDialogRank::instance->gameObject(); },
         "getRankedUsersRequest"},
        {"options", &SceneTown::OnButtonOption, [] { return UIOption::instance->gameObject(); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.dialog()->activeSelf());
        // Clearing just before the press makes the expected count of 1 belong to this button
        // alone, not to the scene's loading or an earlier case.
        server().clear();
        (town->*c.press)();
        runFor(0.05);
        EXPECT_TRUE(c.dialog()->activeSelf());
        if (c.request) {
            EXPECT_EQ(server().count(c.request), 1u);
        }
        c.dialog()->SetActive(false);
        // The flag is static and outlives the case; resetting it along with hiding the screen
        // gives the next button the same starting state.
        UIDialogMessage::isModalShow = false;
    }
}

}  // namespace
