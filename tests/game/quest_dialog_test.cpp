// The quest dialog and the quest badge: opening resets the finished count and asks for the
// quests; the answer builds the cards in the next frame, unfinished main quests first; a second
// answer replaces the cards; the row's width follows the cards; closing destroys them. The
// badge shows the count above 0 and hides at 0, and stays as it is without a connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/town/town_seams.h"
#include "client/comm/kcomm.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/quest_support.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/quest/k_notification_badge.h"
#include "ui/quest/k_quest_card.h"
#include "ui/quest/ui_dialog_quest.h"

namespace {

using gametest::RaiseKCommEvent;
using namespace questtest;

class QuestDialogTest : public uitest::UiFixture {
  protected:
    // The dialog is found through its static instance once the canvas has had a frame. If it is
    // missing, the fatal assertion ends the set-up and the test body is not run.
    void SetUp() override {
        uitest::UiFixture::SetUp();
        makeQuestCanvas();
        runFor(0.02);
        dialog = UIDialogQuest::instance.get();
        ASSERT_NE(dialog, nullptr);
    }

    // Lists the titles in the order the dialog holds its cards, which is what the sorting tests
    // compare.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (KQuestCard* card : dialog->cards())
            out.push_back(card->txtTitle->text());
        return out;
    }

    UIDialogQuest* dialog = nullptr;
};

TEST_F(QuestDialogTest, OpeningResetsTheBadgeCountAndAsksForTheQuests) {
    EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "hidden until opened";
    // Starts above 0 so that the reset can be seen.
    KPlayerData::i_questFinishedCount = 3;
    TownSeams::questShow.call();
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_TRUE(UIDialogMessage::isModalShow);
    EXPECT_EQ(KPlayerData::i_questFinishedCount.load(), 0);
    EXPECT_EQ(server().count("getListOfQuestsRequest"), 1u);
}

TEST_F(QuestDialogTest, AnAnswerBuildsTheCardsNextFrameUnfinishedFirstAndANewAnswerReplacesThem) {
    UIDialogQuest::Show();
    runFor(0.25);
    // Only "Finished" has all its side quests claimed, so it moves from first to last, while the
    // others keep their order of arrival. A side quest waiting to be claimed, or no side quests at
    // all, still counts as unfinished.
    RaiseKCommEvent(KComm::KEventQuestArrived,
                    questData({mainQuest(1, "Finished", {claimed(1), claimed(2), claimed(3)}),
                               mainQuest(2, "Open", {claimed(1), openSide(2)}),
                               mainQuest(3, "Ready", {claimed(1), claimed(2), unclaimed(3)}),
                               mainQuest(4, "Empty", {})}));
    EXPECT_TRUE(dialog->cards().empty()) << "not on the receive thread";
    runFor(0.02);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Open", "Ready", "Empty", "Finished"}));
    // left inset 20 + 4 x (card 300 + spacing 16)
    EXPECT_FLOAT_EQ(dialog->rtContent->sizeDelta().x, 20.0f + 4 * (300.0f + 16.0f));

    // The new cards must take the place of the old four; added to them they would make six. The
    // width shrinks accordingly, from 20 + 4 * 316 = 1284 to 20 + 2 * 316 = 652.
    RaiseKCommEvent(KComm::KEventQuestArrived,
                    questData({mainQuest(5, "Next", {openSide(1)}), mainQuest(6, "Last", {openSide(1)})}));
    runFor(0.02);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Next", "Last"}));
    EXPECT_FLOAT_EQ(dialog->rtContent->sizeDelta().x, 20.0f + 2 * (300.0f + 16.0f));
}

TEST_F(QuestDialogTest, AnEmptyListShowsNoCardAndClosingDestroysTheCards) {
    UIDialogQuest::Show();
    RaiseKCommEvent(KComm::KEventQuestArrived, questData({}));
    runFor(0.02);
    EXPECT_TRUE(dialog->cards().empty());
    RaiseKCommEvent(KComm::KEventQuestArrived, questData({mainQuest(5, "Next", {openSide(1)})}));
    runFor(0.02);
    ASSERT_EQ(dialog->cards().size(), 1u);
    UIDialogQuest::Hide();
    // Closing takes some time, so the dialog is checked only after it has run; by then the cards
    // and the modal flag must be gone too.
    runFor(0.4);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->cards().empty());
    EXPECT_FALSE(UIDialogMessage::isModalShow);
}

TEST_F(QuestDialogTest, AfterAReconnectTheDialogHearsTheAnswerAgain) {
    // Empties the event's subscriber list, as a reconnect would leave it. The raise below then
    // returns false because nobody is listening.
    KCommTestDoor::clear(KComm::KEventQuestArrived);
    UIDialogQuest::Show();
    EXPECT_FALSE(RaiseKCommEvent(KComm::KEventQuestArrived, questData({})));
    TownSeams::screensAddAllEvents.call();
    EXPECT_TRUE(
        RaiseKCommEvent(KComm::KEventQuestArrived, questData({mainQuest(5, "Next", {openSide(1)})})));
    // Subscribing again must leave exactly one handler, or a single answer would be handled twice.
    EXPECT_EQ(KComm::KEventQuestArrived.subscriberCount(), 1u);
    runFor(0.02);
    EXPECT_EQ(dialog->cards().size(), 1u);
}

TEST_F(QuestDialogTest, TheBadgeShowsTheCountAboveZeroAndHidesAtZero) {
    KNotificationBadge* badge = KNotificationBadge::instance.get();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->gameObject()->activeSelf());
    TownSeams::questBadge.call(2);
    EXPECT_TRUE(badge->gameObject()->activeSelf());
    EXPECT_EQ(badge->txtValue->text(), "2");
    TownSeams::questBadge.call(0);
    EXPECT_FALSE(badge->gameObject()->activeSelf());

    // The badge is left showing 4 before the connection goes. A count of 0 would normally hide it,
    // so staying visible with "4" proves that the call was ignored.
    TownSeams::questBadge.call(4);
    dropManager();
    runFor(0.02);
    TownSeams::questBadge.call(0);
    EXPECT_TRUE(badge->gameObject()->activeSelf()) << "no connection: left as it is";
    EXPECT_EQ(badge->txtValue->text(), "4");
}

}  // namespace
