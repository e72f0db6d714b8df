// The message box and the dialog base: how a Show fills the box (text rules, faces, price
// rows), when it counts as shown, the close animation and its tutorial lock, a Show during a
// close, the modal flag, and the requests each behaviour of the action button sends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/hooks/client_hooks.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/ui_test_rig.h"
#include "ui/dialog/k_message_btn.h"
#include "ui/dialog/k_shop_price.h"

namespace {

using Box = UIDialogMessage;

// The list sits behind a shared pointer to const, so copying a case copies only the pointer.
// prices({}) is a real pointer to an empty list, a different input from the nullptr used by the
// cases without prices.
kcomm_types::MissingResources prices(std::vector<std::vector<int>> rows) {
    return std::make_shared<const std::vector<std::vector<int>>>(std::move(rows));
}

// A modal dialog of the plain base kind (SetModal stays true).
class PlainDialog : public UIDialogBase {};

// Builds the tree by hand: a backdrop Image on the root and a child panel with its own Image and
// CanvasGroup, the same parts the tests read on the message box.
PlainDialog* makePlainDialog() {
    engine::GameObject* root = engine::CreateUIObject("PlainDialog");
    root->AddComponent<engine::Image>();
    engine::GameObject* panel = engine::CreateUIObject("Dialog", root->transform());
    auto* image = panel->AddComponent<engine::Image>();
    panel->AddComponent<engine::CanvasGroup>();
    auto* dialog = root->AddComponent<PlainDialog>();
    dialog->Dialog = image;
    // Starting inactive means that ShowProcess has to open the dialog, and that a later inactive
    // state can be told apart from one that was left open.
    root->SetActive(false);
    return dialog;
}

// The tests reach one box by two routes: the static Show and Hide, and the pointer kept here for
// reading its widgets. The base rig must be set up before the box is created.
class MessageBoxTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        uitest::UiFixture::SetUp();
        box = CreateMessageBox(nullptr);
        // If instance were some other box, Show would fill that one while the tests read this one.
        // A fatal failure in SetUp also keeps the test body from running.
        ASSERT_EQ(Box::instance.get(), box);
    }

    int priceRows() const { return box->fs_priceRoot->rowCount(); }
    bool active() const { return box->gameObject()->activeSelf(); }
    KMessageBtn* faces() const { return box->b_btn->GetComponent<KMessageBtn>(); }
    // Reads the label inside the gem or gold face; the plain face keeps its label in btn_text
    // instead. A group other than "gem" reads the gold face, and the name must be that of an
    // existing child because the result of Find is used unchecked.
    std::string faceText(const char* group, const char* name) const {
        engine::GameObject* g =
            std::string(group) == "gem" ? faces()->go_WithGem.get() : faces()->go_WithGold.get();
        return g->transform()->Find(name)->gameObject()->GetComponent<engine::Text>()->text();
    }

    Box* box = nullptr;
};

// Both presets are needed: starting from false catches a box that sets the flag, starting from
// true catches one that clears it.
TEST_F(MessageBoxTest, IsCreatedClosedAndNeverTouchesTheModalFlag) {
    EXPECT_FALSE(active()) << "the box waits closed";
    EXPECT_FALSE(box->SetModal);
    for (bool preset : {false, true}) {
        Box::isModalShow = preset;
        Box::Show("Hello", "Ok", std::string("Hi"), Box::eBB_OK);
        runFor(0.1);
        EXPECT_EQ(Box::isModalShow.load(), preset);
        Box::Hide();
        // Half a second outlasts the 0.3 s until deactivation, so the end of the close is covered
        // as well as its start.
        runFor(0.5);
        EXPECT_EQ(Box::isModalShow.load(), preset);
    }
}

// The cases run on one box with no Hide between them, so each also proves that the text, title bar
// and rows of the case before are gone. The row count goes from 0 to 2, then 1, then 0 again.
TEST_F(MessageBoxTest, FillsTitleMessageErrorLineAndPriceRowsByTheTextRules) {
    struct Case {
        const char* name;
        std::string message;
        std::string buttons;
        // Absent and empty differ: nullopt hides the title bar, while an empty string keeps the
        // bar with no text in it.
        std::optional<std::string> title;
        kcomm_types::MissingResources materials;
        std::string messageLine, errorLine, titleText, buttonText;
        bool titleBar;
        int rows;
    };
    // The number of rows built decides the line, not whether a list was passed. For {{2}, {4, 7}}
    // the first entry has no amount and is dropped, the second gives one row, so the message goes
    // to the error line. For {{1}} nothing is left and the message stays on the message line.
    const std::vector<Case> cases = {
        {"plain", "Workers are busy!", "Ok", std::string("Whoops"), nullptr, "Workers are busy!",
         "", "Whoops", "Ok", true, 0},
        {"two button pieces: only the first", "Sure?", "Yes,No", std::string("Ask"), nullptr,
         "Sure?", "", "Ask", "Yes", true, 0},
        {"no title hides the bar", "Text", "Ok", std::nullopt, nullptr, "Text", "", "", "Ok", false,
         0},
        {"an empty title shows an empty bar", "Text", "Ok", std::string(""), nullptr, "Text", "",
         "", "Ok", true, 0},
        {"prices move the message to the error line", "More Resource Required", "Buy",
         std::string("Resources"), prices({{1, 500}, {3, 20}}), "", "More Resource Required",
         "Resources", "Buy", true, 2},
        {"an entry without its amount is skipped", "More Resource Required", "Buy",
         std::string("R"), prices({{2}, {4, 7}}), "", "More Resource Required", "R", "Buy", true,
         1},
        {"only short entries: no price row, the message line", "Need more", "Ok", std::string("R"),
         prices({{1}}), "Need more", "", "R", "Ok", true, 0},
        {"an empty list", "Need more", "Ok", std::string("R"), prices({}), "Need more", "", "R",
         "Ok", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box::Show(c.message, c.buttons, c.title, Box::eBB_OK, nullptr, c.materials);
        runFor(0.05);
        EXPECT_EQ(box->Message->text(), c.messageLine);
        EXPECT_EQ(box->ErrorMsg->text(), c.errorLine);
        EXPECT_EQ(box->Title->text(), c.titleText);
        EXPECT_EQ(box->trTitlebar->gameObject()->activeSelf(), c.titleBar);
        EXPECT_EQ(faces()->btn_text->text(), c.buttonText);
        EXPECT_EQ(priceRows(), c.rows);
    }
}

// In each entry the first number picks the icon and the second is the amount: {1, 1500} shows
// "1500" with the gold sprite, {4, 3} shows "3" with the iron one, and 9 matches no sprite.
TEST_F(MessageBoxTest, PriceRowsShowTheAmountAndTheResourceSprite) {
    // Both sprites must be registered before Show, because the rows are read straight after it,
    // without a frame in which a later lookup could happen.
    auto gold = engine::Resources::RegisterNamedAsset("Icons/UI/Gold", "sprite");
    auto iron = engine::Resources::RegisterNamedAsset("Icons/UI/Iron", "sprite");
    Box::Show("More Resource Required", "Buy", std::string("R"), Box::eBB_BUYWITHGEM, nullptr,
              prices({{1, 1500}, {4, 3}, {9, 8}}));
    std::vector<KShopPrice*> rows;
    // The children come in the order of the entries, which is what lets the checks below address
    // rows by index. This is the first Show on a new box, so no older rows are mixed in.
    for (engine::Transform* t : box->fs_priceRoot->transform()->children())
        rows.push_back(t->gameObject()->GetComponent<KShopPrice>());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->txt_Price->text(), "1500") << "plain decimal, not grouped";
    EXPECT_EQ(rows[0]->img_Icon->sprite, gold);
    EXPECT_EQ(rows[1]->txt_Price->text(), "3");
    EXPECT_EQ(rows[1]->img_Icon->sprite, iron);
    EXPECT_EQ(rows[2]->txt_Price->text(), "8");
    EXPECT_EQ(rows[2]->img_Icon->sprite, nullptr) << "an unknown type keeps the row's icon";
}

// A Show has to write both lines, also the one it leaves empty. If it wrote only the line it uses,
// the old error text would stay beside "Done".
TEST_F(MessageBoxTest, ReopenedWithoutPricesShowsTheNewMessageOnTheMessageLine) {
    Box::Show("More Resource Required", "Buy", std::string("R"), Box::eBB_BUYWITHGEM, nullptr,
              prices({{1, 10}}));
    runFor(0.05);
    // Without this the test could pass for nothing: an error line that was never filled is also
    // empty at the end.
    ASSERT_EQ(box->ErrorMsg->text(), "More Resource Required");
    Box::Show("Done", "Ok", std::string("R"), Box::eBB_OK);
    runFor(0.05);
    EXPECT_EQ(box->Message->text(), "Done");
    EXPECT_EQ(box->ErrorMsg->text(), "");
    EXPECT_EQ(priceRows(), 0);
}

// Exactly one of the three faces is on for each behaviour. As one box runs through the whole
// table, a Show must also switch off the face of the case before, for example gem when eBB_ABORT
// follows eBB_BUYWITHGEM.
TEST_F(MessageBoxTest, TheButtonFaceFollowsTheBehaviour) {
    struct Case {
        Box::eButtonBehaviour behave;
        bool gem, gold, plain;
    };
    const std::vector<Case> cases = {
        {Box::eBB_NONE, false, false, true},       {Box::eBB_CLOSE, false, false, true},
        {Box::eBB_BUYWITHGEM, true, false, false}, {Box::eBB_ABORT, false, false, true},
        {Box::eBB_ATTACK, false, true, false},     {Box::eBB_ATTACK_WITHGEM, true, false, false},
        {Box::eBB_OK, false, false, true},         {Box::eBB_TRAINMAX, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.behave));
        // The behaviour's number makes each label unique, so text left over from an earlier case
        // cannot match. The ",second" part must be cut off whichever face takes the label.
        const std::string label = "Label " + std::to_string(c.behave);
        Box::Show("m", label + ",second", std::string("t"), c.behave);
        EXPECT_EQ(faces()->go_WithGem->activeSelf(), c.gem);
        EXPECT_EQ(faces()->go_WithGold->activeSelf(), c.gold);
        EXPECT_EQ(faces()->btn_text->gameObject()->activeSelf(), c.plain);
        if (c.gem) {
            EXPECT_EQ(faceText("gem", "GemText"), label);
        }
        if (c.gold) {
            EXPECT_EQ(faceText("gold", "GoldText"), label);
        }
        if (c.plain) {
            EXPECT_EQ(faces()->btn_text->text(), label);
        }
        // No frame has run since Show, so the behaviour is stored at once and a press right after
        // it already finds the new one.
        EXPECT_EQ(box->ebb_currentBehaviour, c.behave);
    }
}

// Follows one box along its time line: active at once, counted as shown only after a frame, fully
// open within 0.35 s, no longer shown from the moment of Hide, and inactive 0.3 s after that.
TEST_F(MessageBoxTest, CountsAsShownFromItsFirstFrameAndClosesWithTheAnimation) {
    Box::Show("m", "Ok", std::string("t"), Box::eBB_OK);
    EXPECT_TRUE(active());
    EXPECT_FALSE(Box::IsShow()) << "not before its first frame";
    // Show itself puts the panel at its starting scale of 0.7; the animation then takes it up to
    // 1.
    EXPECT_FLOAT_EQ(box->Dialog->transform()->localScale().x, 0.7f);
    runFor(0.05);
    EXPECT_TRUE(Box::IsShow());
    runFor(0.3);
    EXPECT_NEAR(box->Dialog->transform()->localScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(box->Dialog->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f, 1e-3);
    EXPECT_NEAR(box->GetComponent<engine::Image>()->color.a, 0.5f, 1e-3);

    // Any value other than 1 would do. With the scale left at 1, the check that closing resets it
    // would prove nothing.
    engine::Time::setTimeScale(0.25f);
    Box::Hide();
    EXPECT_FALSE(Box::IsShow());
    EXPECT_TRUE(box->InHiding);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "closing sets the time scale back";
    // At 0.25 s the panel has already reached its closing scale of 1.3 while the object is still
    // active. The further 0.1 s makes 0.35 s and passes the deactivation at 0.3 s.
    runFor(0.25);
    EXPECT_TRUE(active()) << "deactivated only 0.3 s after the close";
    EXPECT_NEAR(box->Dialog->transform()->localScale().x, 1.3f, 1e-3);
    runFor(0.1);
    EXPECT_FALSE(active());
}

// Counted from Hide, the second Show comes at 0.15 s, the old deactivation was due at 0.3 s, and
// the checks run at 0.75 s. Had the close not been cancelled, the box would be inactive by then,
// or its panel would have been drawn towards 1.3.
TEST_F(MessageBoxTest, AShowDuringTheCloseIsNotUndoneByThePendingDeactivation) {
    Box::Show("first", "Ok", std::string("t"), Box::eBB_OK);
    runFor(0.3);
    Box::Hide();
    // This wait must stay below 0.3 s; otherwise the close is complete and the second Show is an
    // ordinary reopening.
    runFor(0.15);
    Box::Show("second", "Ok", std::string("t"), Box::eBB_OK);
    runFor(0.6);
    EXPECT_TRUE(active());
    EXPECT_TRUE(Box::IsShow());
    EXPECT_EQ(box->Message->text(), "second");
    EXPECT_NEAR(box->Dialog->transform()->localScale().x, 1.0f, 1e-3)
        << "the close's scale tween stopped too";
    EXPECT_NEAR(box->Dialog->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f, 1e-3);
}

// The lock stops the deactivation but not the bookkeeping: the press still resets the behaviour to
// eBB_NONE and marks the box as hiding. IsShow is therefore false while the box is still active,
// so the two must not be treated as the same thing.
TEST_F(MessageBoxTest, WhileTheTutorialForbidsTapsTheBoxStaysOpenButMarksItselfHiding) {
    Box::Show("Tap the mine", "Ok", std::string("Tutorial"), Box::eBB_OK);
    runFor(0.3);
    KPlayerData::b_canTapTutorial = false;
    engine::LogCapture log(engine::LogLevel::Info);
    ASSERT_TRUE(box->b_btn->Press());
    EXPECT_FALSE(Box::IsShow());
    EXPECT_EQ(box->ebb_currentBehaviour, Box::eBB_NONE);
    runFor(0.5);
    EXPECT_TRUE(active()) << "the close was refused";
    // The first press still had eBB_OK to act on, so nothing is logged. The second finds the
    // eBB_NONE left behind by the first and takes the logging branch.
    EXPECT_FALSE(log.contains("eBB_NONE"));
    ASSERT_TRUE(box->b_btn->Press());
    EXPECT_TRUE(log.contains("eBB_NONE")) << "a second press only logs and tries again";
    runFor(0.5);
    EXPECT_TRUE(active());

    // With taps allowed again the exit button closes the box although it has been marked as hiding
    // since the first press. That mark must not block a later close.
    KPlayerData::b_canTapTutorial = true;
    box->ButtonExit->Press();
    runFor(0.5);
    EXPECT_FALSE(active());
}

// The counterpart to the message box, which leaves the flag alone. A refused close must leave the
// flag set, since the dialog is still open.
TEST_F(MessageBoxTest, AModalDialogSetsAndClearsTheFlagButKeepsItWhileTheTutorialLocksIt) {
    PlainDialog* dialog = makePlainDialog();
    dialog->ShowProcess();
    EXPECT_TRUE(Box::isModalShow);
    runFor(0.3);

    KPlayerData::b_canTapTutorial = false;
    dialog->_Hide();
    runFor(0.5);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_TRUE(Box::isModalShow) << "the flag stays as it was";

    KPlayerData::b_canTapTutorial = true;
    dialog->_Hide();
    // The flag drops inside _Hide, before any frame of the closing animation; only the
    // deactivation needs the time that follows.
    EXPECT_FALSE(Box::isModalShow);
    runFor(0.5);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
}

// The flag is raised by hand because no dialog is open here, so the clearing can come only from
// the relogin or the hook.
TEST_F(MessageBoxTest, TheReloginButtonClearsTheModalFlagAndTheHookClearsItOnAnyThread) {
    KServerPanel* panel = CreateServerPanel(nullptr);
    ASSERT_NE(panel, nullptr);
    Box::isModalShow = true;
    panel->Relogin();
    EXPECT_FALSE(Box::isModalShow) << "no screen opens after the relogin";

    Box::isModalShow = true;
    std::thread receive([] { ModalHook::clearModalShow.call(); });
    // Joining first guarantees that the hook's write is finished before the flag is read below.
    receive.join();
    EXPECT_FALSE(Box::isModalShow);
}

// --- the action button ---

struct Sent {
    // Only the paths listed in texts and numbers are compared, so a request may carry further
    // fields without failing a case. A field that matters has to be listed.
    std::string rootKey;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, long long>> numbers;
};

class MessageBoxActionTest : public MessageBoxTest {
  protected:
    // Compares in sending order, and the count must match, so an empty list means that nothing may
    // be sent.
    void expectSent(const std::vector<Sent>& expected) {
        const auto sent = server().requests();
        // Stops before the loop could index past the end of a shorter list. It leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(sent.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(sent[i].rootKey, expected[i].rootKey);
            for (const auto& [path, value] : expected[i].texts)
                EXPECT_EQ(sent[i].text(path), value) << path;
            for (const auto& [path, value] : expected[i].numbers)
                EXPECT_EQ(sent[i].integer(path), value) << path;
        }
    }
};

// The job type decides whose id is sent: aborting types 0 and 3 sends the building's "b-7",
// aborting types 1 and 2 sends the unit's "unit-3". An unknown type such as 9 sends nothing, yet
// the box still closes.
TEST_F(MessageBoxActionTest, EachBehaviourSendsItsRequestForTheSenderAndCloses) {
    struct Case {
        const char* name;
        Box::eButtonBehaviour behave;
        int jobType;
        // Also decides the id of a type 0 purchase: "b-7" sends id 0 with that unique id, while an
        // empty one sends id 12 with an empty unique id.
        std::string uniqueId;  // of the sender building ("" for one not yet placed)
        std::vector<Sent> expected;
    };
    const std::vector<Case> cases = {
        {"abort a building job",
         Box::eBB_ABORT,
         0,
         "b-7",
         {{"abortConstructionRequest", {{"uniqueId", "b-7"}}, {{"type", 0}}}}},
        {"abort army training",
         Box::eBB_ABORT,
         3,
         "b-7",
         {{"abortConstructionRequest", {{"uniqueId", "b-7"}}, {{"type", 3}}}}},
        {"abort an army upgrade: the unit's id",
         Box::eBB_ABORT,
         1,
         "b-7",
         {{"abortConstructionRequest", {{"uniqueId", "unit-3"}}, {{"type", 1}}}}},
        {"abort a skill upgrade: the unit's id",
         Box::eBB_ABORT,
         2,
         "b-7",
         {{"abortConstructionRequest", {{"uniqueId", "unit-3"}}, {{"type", 2}}}}},
        {"abort an unknown job type", Box::eBB_ABORT, 9, "b-7", {}},
        {"gems for a placed building's job",
         Box::eBB_BUYWITHGEM,
         0,
         "b-7",
         {{"startConstructionRequest",
           {{"uniqueId", "b-7"}},
           {{"id", 0}, {"withGem", 1}, {"type", 0}}}}},
        {"gems for a new building: its kind",
         Box::eBB_BUYWITHGEM,
         0,
         "",
         {{"startConstructionRequest",
           {{"uniqueId", ""}},
           {{"id", 12}, {"withGem", 1}, {"type", 0}}}}},
        {"gems for an army upgrade",
         Box::eBB_BUYWITHGEM,
         1,
         "b-7",
         {{"startConstructionRequest",
           {{"uniqueId", "unit-3"}, {"echo", "b-7"}},
           {{"withGem", 1}, {"type", 1}}}}},
        {"gems for army training: the sender, not the selection",
         Box::eBB_BUYWITHGEM,
         3,
         "b-7",
         {{"startTrainingRequest", {{"shipUniqueId", "b-7"}}, {{"armyId", 41}, {"withGem", 1}}}}},
        {"gems for an unknown job type", Box::eBB_BUYWITHGEM, 9, "b-7", {}},
        {"attack", Box::eBB_ATTACK, 0, "b-7", {{"findOpponentRequest", {}, {{"withGem", 0}}}}},
        {"attack with gems",
         Box::eBB_ATTACK_WITHGEM,
         0,
         "b-7",
         {{"findOpponentRequest", {}, {{"withGem", 1}}}}},
        {"close", Box::eBB_CLOSE, 0, "b-7", {}},
        {"ok", Box::eBB_OK, 0, "b-7", {}},
        {"train max", Box::eBB_TRAINMAX, 0, "b-7", {}},
    };
    // Another building is selected: paying must not touch it.
    Building* other = makeBuilding(Building::MILLITARY_HQ, 2, "other-1");
    // Differs from the sender's 41 on purpose: training that took its army from the selection
    // would send armyId 99 and fail the case.
    other->i_attackerIconID = 99;
    BEGround::buildingSelected.building = other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are per case, so the requests of the case before have to go first.
        server().clear();
        Building* b = makeBuilding(Building::MILLITARY_HQ, 2, c.uniqueId);
        b->OnceLanded = !c.uniqueId.empty();
        b->ea_Type = c.jobType;
        b->s_unitUniqeID = "unit-3";
        b->i_attackerIconID = 41;
        Box::Show("m", "Go", std::string("t"), c.behave, b->gameObject());
        runFor(0.3);
        ASSERT_TRUE(box->b_btn->Press());
        // No frame runs between the press and this check, so the request must leave within the
        // press itself and not after the closing animation.
        expectSent(c.expected);
        EXPECT_FALSE(Box::IsShow());
        EXPECT_EQ(box->ebb_currentBehaviour, Box::eBB_NONE);
        runFor(0.4);
        EXPECT_FALSE(active()) << "closed";
    }
}

// Three ways to have nothing to act on: no sender, a sender that is not a building, and no
// manager. In each the press must pass quietly, and the box still closes at the end.
TEST_F(MessageBoxActionTest, WithoutABuildingOrAManagerNothingIsSent) {
    engine::LogCapture log(engine::LogLevel::Info);
    Box::Show("m", "Buy", std::string("t"), Box::eBB_BUYWITHGEM, nullptr);
    box->b_btn->Press();
    // Shows that the press reached the purchase branch; an empty request list alone would also fit
    // a press that did nothing.
    EXPECT_TRUE(log.contains("NULL AZ EPULET!!!!"));
    Box::Show("m", "Stop", std::string("t"), Box::eBB_ABORT,
              engine::GameObject::Create("NotABuilding"));
    box->b_btn->Press();
    EXPECT_TRUE(server().requests().empty());

    Building* b = makeBuilding(Building::GOLD_MINE, 1, "b-1");
    // The building is made before the manager goes, so the sender is valid in the loop and the
    // manager is the only thing lacking.
    dropManager();
    for (auto behave : {Box::eBB_BUYWITHGEM, Box::eBB_ABORT, Box::eBB_ATTACK}) {
        // Each Show here comes while the close from the previous press is still pending, which
        // works because a new Show cancels it.
        Box::Show("m", "Go", std::string("t"), behave, b->gameObject());
        EXPECT_NO_THROW(box->b_btn->Press());
    }
    EXPECT_TRUE(server().requests().empty());
    runFor(0.5);
    EXPECT_FALSE(active());
}

}  // namespace
