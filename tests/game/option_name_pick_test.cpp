// The tutorial's nickname picker: not modal, IsShow from its first frame, the send rules (the
// current name with keep, the typed name as typed without keep, the typed current name with
// keep), the next tutorial step asked with saving and the buttons held until the answer; an
// accepted name ends the tutorial and closes the picker, a refused one shows the server's
// error and frees the buttons; nothing is sent without a connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/comm/kcomm.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/option/option_dialogs.h"
#include "ui/option/ref_input_field.h"
#include "ui/option/ui_dialog_name_pick.h"
#include "ui/quest/screens_seams.h"

namespace {

using gametest::RaiseKCommEvent;

// Opens the nickname picker on a canvas of its own, presses its buttons and answers with KComm
// events. Each test starts as a guest, "Guest4711", with the tutorial still to be done. A press
// sends the name and asks for the next tutorial step, and the buttons stay off until the answer
// event has been handled on a following frame. A refusal turns them on again with the picker open;
// an acceptance also ends the tutorial and closes it.
class NamePickTest : public uitest::UiFixture {
  protected:
    // b_needTutorial starts true so that a test can tell an accepted name, which clears it, from a
    // refused one, which must leave it. The picker exists but is hidden until Show.
    void SetUp() override {
        uitest::UiFixture::SetUp();
        engine::GameObject* canvas =
            engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        CreateOptionScreens(canvas->transform());
        KPlayerData::s_NickName.set("Guest4711");
        KPlayerData::b_needTutorial = true;
        runFor(0.02);
        pick = UIDialogNamePick::instance.get();
        ASSERT_NE(pick, nullptr);
    }
    // The frame is needed: IsShow turns true only once the picker has had one.
    void open() {
        UIDialogNamePick::Show();
        runFor(0.02);
    }
    // True only with both buttons on, so a false result does not say that both are off. Check the
    // two one by one where that matters.
    bool buttonsOn() const { return pick->b_btn->interactable() && pick->b_btn2->interactable(); }

    UIDialogNamePick* pick = nullptr;
};

// Being active and being shown are two states: the object is active right after Show, while IsShow
// waits for the first frame. The modal flag must stay false, unlike with the options dialog.
TEST_F(NamePickTest, ItIsNotModalAndShowsFromItsFirstFrame) {
    EXPECT_FALSE(pick->gameObject()->activeSelf());
    UIDialogNamePick::Show();
    EXPECT_TRUE(pick->gameObject()->activeSelf());
    EXPECT_FALSE(UIDialogMessage::isModalShow);
    EXPECT_FALSE(UIDialogNamePick::IsShow());
    runFor(0.02);
    EXPECT_TRUE(UIDialogNamePick::IsShow());
}

// b_btn keeps the current nickname whatever is in the field, and b_btn2 takes the typed text.
// Typing the current name counts as keeping it: "Guest4711" through b_btn2 still gives keepCalm 1.
// An empty text is sent as well, as the client does no checking of its own.
TEST_F(NamePickTest, TheClientSendsTheNameAsTypedAndTheServerDecides) {
    struct Case {
        const char* name;
        const char* typed;
        bool pressKeep;
        std::string sentName;
        bool keep;
    };
    const std::vector<Case> cases = {
        {"keep the proposed name", "Whatever", true, "Guest4711", true},
        {"typed the proposed name", "Guest4711", false, "Guest4711", true},
        {"typed a new name", "Neo", false, "Neo", false},
        {"typed markup", "<color=red>Neo</color>", false, "<color=red>Neo</color>", false},
        {"typed nothing", "", false, "", false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One picker serves the whole table, so the requests of the previous row are dropped
        // before counting.
        server().clear();
        pick->inputField->setTyped(c.typed);
        ASSERT_TRUE(buttonsOn());
        ASSERT_TRUE((c.pressKeep ? pick->b_btn : pick->b_btn2)->Press());
        const auto names = server().requests("setNicknameRequest");
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].text("nickname"), c.sentName);
        EXPECT_EQ(names[0].integer("keepCalm"), c.keep ? 1 : 0);
        // The same press asks for the next tutorial step, with saveState 1, before the server has
        // answered on the name.
        const auto steps = server().requests("getTutorialObjectRequest");
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].integer("saveState"), 1);
        EXPECT_FALSE(pick->b_btn->interactable());
        EXPECT_FALSE(pick->b_btn2->interactable());
        // The server refuses; the buttons come back.
        RaiseKCommEvent(KComm::KEventSetNickName, std::string(""), std::string("Bad name"));
        // The refusal is handled on this frame. It leaves the nickname at "Guest4711", so the next
        // row is compared with the same name and finds the buttons on.
        runFor(0.02);
        EXPECT_TRUE(buttonsOn());
    }
}

// After a refusal the tutorial flag and the nickname must be as before, so that the player can try
// again in the same picker.
TEST_F(NamePickTest, ARefusedNameShowsTheErrorAndThePickerStaysOpen) {
    open();
    ASSERT_TRUE(pick->b_btn2->Press());
    RaiseKCommEvent(KComm::KEventSetNickName, std::string(""), std::string("Name is taken"));
    runFor(0.02);
    EXPECT_TRUE(pick->Message->gameObject()->activeSelf());
    EXPECT_EQ(pick->Message->text(), "Name is taken");
    EXPECT_TRUE(UIDialogNamePick::IsShow());
    EXPECT_TRUE(KPlayerData::b_needTutorial);
    EXPECT_EQ(KPlayerData::s_NickName.get(), "Guest4711");
}

TEST_F(NamePickTest, AnAcceptedNameEndsTheTutorialAndClosesThePicker) {
    uitest::HookRecorder<> label(ScreensTownSeams::updateName);
    uitest::HookRecorder<bool> hud(ScreensTownSeams::setInteractableAllButton);
    // Set to false first, so that finding it true later shows the accepted name did it.
    KPlayerData::b_canTapTutorial = false;
    open();
    pick->inputField->setTyped("Neo");
    ASSERT_TRUE(pick->b_btn2->Press());
    RaiseKCommEvent(KComm::KEventSetNickName, std::string("Neo"), std::string(""));
    // Read before the frame: the nickname is stored when the event is raised, while the town's
    // label, its buttons and the tutorial flags follow on the next frame.
    EXPECT_EQ(KPlayerData::s_NickName.get(), "Neo");
    runFor(0.02);
    EXPECT_TRUE(buttonsOn());
    EXPECT_EQ(label.count(), 1u);
    ASSERT_EQ(hud.count(), 1u);
    EXPECT_TRUE(std::get<0>(hud.calls()[0]));
    EXPECT_TRUE(KPlayerData::b_canTapTutorial);
    EXPECT_FALSE(KPlayerData::b_needTutorial);
    // IsShow is already false here, but the object is only required to be inactive after the
    // further 0.4 seconds.
    EXPECT_FALSE(UIDialogNamePick::IsShow());
    runFor(0.4);
    EXPECT_FALSE(pick->gameObject()->activeSelf());
}

// OnBtnClick is called directly with both choices, so that each way of sending is tried. The
// buttons must stay on, because no answer will come to free them.
TEST_F(NamePickTest, WithoutAConnectionNothingIsSentAndTheButtonsStay) {
    open();
    dropManager();
    runFor(0.02);
    pick->OnBtnClick(UIDialogNamePick::kTakeTyped);
    pick->OnBtnClick(UIDialogNamePick::kKeepCurrent);
    EXPECT_EQ(server().count("setNicknameRequest"), 0u);
    EXPECT_TRUE(buttonsOn());
}

}  // namespace
