// The building command bar: the buttons it offers per building state (one table), the request
// each button sends, the answers handed over from the receive thread and the screens they
// open, the Finish button's gem price, the Create guard, the drag and the selection follower.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/building/building_seams.h"
#include "base/town/scene_town.h"
#include "client/comm/kcomm.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/command/command_seams.h"

namespace {

using gametest::RaiseKCommEvent;
using uitest::HookRecorder;
using CT = CommandType;

// Holds a message box and a command bar, and drives the bar in two ways. select() writes the
// shared selection and lets the bar pick it up on a later step, while UICommand::Show fills the
// bar at once. Answers from the server are imitated by raising KComm events, which the bar takes
// in a later step or on the next press of Create.
class CommandBarTest : public uitest::UiFixture {
  protected:
    // The base fixture comes first because the box and the bar are built in the scene it provides.
    // The assertion ties the static instance to this bar: the tests call the static Show and Hide
    // but read the result through the pointer.
    void SetUp() override {
        uitest::UiFixture::SetUp();
        CreateMessageBox(nullptr);
        bar = CreateCommandBar(nullptr);
        ASSERT_EQ(UICommand::instance.get(), bar);
        runFor(0.02);
    }

    // Selects the building the way the grid does and lets the bar follow.
    void select(Building* b) {
        // The selection is static and shared with the grid, and the bar keeps following it. A test
        // that wants the bar to stay hidden must empty it first, or the next step brings the bar
        // back.
        BEGround::buildingSelected.building = b;
        BEGround::buildingSelected.ID = b->ID;
        runFor(0.02);
    }

    // The types in the order the bar holds its buttons, so a comparison with a table row checks
    // the order as well as the set.
    std::vector<CT> types() const {
        std::vector<CT> out;
        for (const auto& button : bar->Buttons)
            out.push_back(button->type);
        return out;
    }
    // Same order as types(), so entry i of both vectors describes the same button.
    std::vector<bool> interactable() const {
        std::vector<bool> out;
        for (const auto& button : bar->Buttons)
            out.push_back(button->button()->interactable());
        return out;
    }
    // The first button of the type, or null when the bar does not offer it in its present state.
    engine::Button* buttonOf(CT type) const {
        for (const auto& button : bar->Buttons)
            if (button->type == type)
                return button->button();
        return nullptr;
    }
    // False when the bar has no such button, otherwise what Press reports. True does not mean that
    // a request went out: a second Create is pressed successfully and still sends nothing.
    bool press(CT type) {
        engine::Button* b = buttonOf(type);
        return b && b->Press();
    }
    // The bar slides between -300 (hidden) and 25 (shown).
    float barY() const { return bar->rtTransform->anchoredPosition().y; }

    UICommand* bar = nullptr;
};

TEST_F(CommandBarTest, OffersTheButtonsOfTheBuildingsState) {
    // One building state with the buttons it must give. The vectors buttons and pressable run in
    // parallel, so they need the same length.
    struct Case {
        const char* name;
        int id;
        int level;
        TargetType category;
        bool onceLanded, inUpgrade, completed, tutorial;
        std::vector<CT> buttons;
        std::vector<bool> pressable;
    };
    const TargetType B = TargetType::Building;
    const TargetType Deco = TargetType::Deco;
    // The rows pin the precedence of the flags. A completed job offers nothing, a running job
    // offers cancel and finish even if the building never landed, and only then does onceLanded
    // choose between the create pair and the normal row. The tutorial leaves the set of buttons
    // alone and changes only which can be pressed: the airship keeps Info, ShipFill and Upgrade,
    // but only ShipFill answers.
    const std::vector<Case> cases = {
        {"a new building",
         Building::GOLD_MINE,
         0,
         B,
         false,
         false,
         false,
         false,
         {CT::Create, CT::CreateCancel},
         {true, true}},
        {"a new building in the tutorial",
         Building::GOLD_MINE,
         0,
         B,
         false,
         false,
         false,
         true,
         {CT::Create, CT::CreateCancel},
         {true, false}},
        {"a new decoration",
         50,
         0,
         Deco,
         false,
         false,
         false,
         false,
         {CT::Create, CT::CreateCancel},
         {true, true}},
        {"a landed building",
         Building::GOLD_MINE,
         3,
         B,
         true,
         false,
         false,
         false,
         {CT::Info, CT::Upgrade},
         {true, true}},
        {"a landed building at level 0 has no info",
         Building::GOLD_MINE,
         0,
         B,
         true,
         false,
         false,
         false,
         {CT::Upgrade},
         {true}},
        {"the airship",
         Building::AIRSHIP,
         1,
         B,
         true,
         false,
         false,
         false,
         {CT::Info, CT::ShipFill, CT::Upgrade},
         {true, true, true}},
        {"the military headquarters",
         Building::MILLITARY_HQ,
         2,
         B,
         true,
         false,
         false,
         false,
         {CT::Info, CT::ArmyTraining, CT::Upgrade},
         {true, true, true}},
        {"the skill centre",
         Building::SKILL_CENTER,
         2,
         B,
         true,
         false,
         false,
         false,
         {CT::Info, CT::SkillTraining, CT::Upgrade},
         {true, true, true}},
        {"the headquarters in the tutorial",
         Building::MILLITARY_HQ,
         2,
         B,
         true,
         false,
         false,
         true,
         {CT::Info, CT::ArmyTraining, CT::Upgrade},
         {false, false, false}},
        {"the airship in the tutorial",
         Building::AIRSHIP,
         1,
         B,
         true,
         false,
         false,
         true,
         {CT::Info, CT::ShipFill, CT::Upgrade},
         {false, true, false}},
        {"a running job",
         Building::GOLD_MINE,
         3,
         B,
         true,
         true,
         false,
         false,
         {CT::UpgradeCancel, CT::UpgradeFinish},
         {true, true}},
        {"a running job in the tutorial",
         Building::GOLD_MINE,
         3,
         B,
         true,
         true,
         false,
         true,
         {CT::UpgradeCancel, CT::UpgradeFinish},
         {false, true}},
        {"a new building under construction",
         Building::GOLD_MINE,
         0,
         B,
         false,
         true,
         false,
         false,
         {CT::UpgradeCancel, CT::UpgradeFinish},
         {true, true}},
        {"a completed job", Building::GOLD_MINE, 3, B, true, true, true, false, {}, {}},
        {"a landed decoration", 50, 1, Deco, true, false, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each case, true or false, so that a tutorial row does not leak into the next
        // one. It has to be set before Show, which builds the buttons and decides there which can
        // be pressed.
        KPlayerData::b_needTutorial = c.tutorial;
        Building* b = makeBuilding(c.id, c.level, "u-1", c.category);
        b->OnceLanded = c.onceLanded;
        // Landed goes along with OnceLanded, because a building that has landed once but is not
        // landed now counts as being dragged and has its button row hidden.
        b->Landed = c.onceLanded;
        b->InUpgrade = c.inUpgrade;
        b->UpgradeCompleted = c.completed;
        // Show is called directly, and the checks below run before the next step, so they see what
        // Show itself built and not the work of the selection follower.
        UICommand::Show(BEGround::sBuilding{c.id, "", b, 0.0f});
        EXPECT_TRUE(UICommand::Visible);
        EXPECT_EQ(types(), c.buttons);
        EXPECT_EQ(interactable(), c.pressable);
        // A destroyed button can still be listed under the root, so only children not marked
        // destroyed are counted. Going from the airship to the headquarters must leave 3 live
        // buttons, not 6.
        int live = 0;
        for (engine::Transform* t : bar->trButtonRoot->children())
            live += t->gameObject()->isDestroyed() ? 0 : 1;
        EXPECT_EQ(live, static_cast<int>(c.buttons.size()))
            << "the buttons of the previous building were destroyed";
        // A script presses a button by its path: each is named after its title, none twice.
        std::set<std::string> names;
        for (const auto& button : bar->Buttons) {
            EXPECT_EQ(button->go->name(), "Button" + button->Title->text());
            names.insert(button->go->name());
        }
        // The set drops repeated names, so its size equals the number of buttons only when no two
        // share a name.
        EXPECT_EQ(names.size(), c.buttons.size());
        runFor(0.02);
    }
}

TEST_F(CommandBarTest, ShowsTheNameAndLevelAndSlidesInAndOut) {
    Building* b = makeBuilding(Building::GOLD_MINE, 0, "u-1");
    // Set by hand and not through select(), which would step the engine: the bar has to be read at
    // -300 before its slide begins.
    BEGround::buildingSelected.building = b;  // the bar follows the selection
    UICommand::Show(BEGround::sBuilding{b->ID, "", b, 0.0f});
    EXPECT_EQ(bar->Info->text(), "Kind 3");
    EXPECT_EQ(bar->txtLevel->text(), "Level 1") << "level 0 reads as 1";
    EXPECT_FLOAT_EQ(barY(), -300.0f);
    // The slide is caught under way at 0.1 s and must have arrived by 0.3 s, so a jump straight to
    // 25 fails here as surely as a slide that is too slow.
    runFor(0.1);
    EXPECT_GT(barY(), -300.0f);
    EXPECT_LT(barY(), 25.0f);
    runFor(0.2);
    EXPECT_FLOAT_EQ(barY(), 25.0f);

    // A decoration shows no level even though this one has level 4.
    Building* deco = makeBuilding(50, 4, "d-1", TargetType::Deco);
    UICommand::Show(BEGround::sBuilding{deco->ID, "", deco, 0.0f});
    EXPECT_EQ(bar->txtLevel->text(), "");
    Building* hall = makeBuilding(Building::CAPITOLIUM, 4, "h-1");
    UICommand::Show(*hall);
    EXPECT_EQ(bar->Info->text(), "Kind 50") << "Show(Building) keeps the stored selection";

    // Emptied before Hide, because with a building still selected the follower would show the bar
    // again and it would never settle at -300.
    BEGround::buildingSelected = BEGround::sBuilding{};
    UICommand::Hide();
    EXPECT_FALSE(UICommand::Visible);
    runFor(0.3);
    EXPECT_FLOAT_EQ(barY(), -300.0f);
}

TEST_F(CommandBarTest, EachButtonSendsItsRequest) {
    // One press and the single request it must cause. The texts and numbers are paths in that
    // request with their expected values. modal tells whether the wait flag is up afterwards, and
    // barStays whether the bar is still visible right after the press.
    struct Case {
        const char* name;
        int id;
        int jobType;
        bool newBuilding, inUpgrade;
        CT button;
        double delay;  // before the request goes out
        std::string rootKey;
        std::vector<std::pair<std::string, std::string>> texts;
        std::vector<std::pair<std::string, long long>> numbers;
        bool modal, barStays;
    };
    // Info and Upgrade send the same request, so only the bar's memory of the pressed button can
    // tell their answers apart. Finish passes the job type on as "type" and names the building,
    // except for type 1, where it names the unit being upgraded. The army, skill and ship lists
    // wait 0.2 s before they ask. Create is the one row that raises no modal wait.
    const std::vector<Case> cases = {
        {"info",
         Building::GOLD_MINE,
         0,
         false,
         false,
         CT::Info,
         0.0,
         "getBuildingInfoByIdRequest",
         {{"buildingUniqueId", "u-5"}},
         {},
         true,
         false},
        {"upgrade",
         Building::GOLD_MINE,
         0,
         false,
         false,
         CT::Upgrade,
         0.0,
         "getBuildingInfoByIdRequest",
         {{"buildingUniqueId", "u-5"}},
         {},
         true,
         true},
        {"finish a building job",
         Building::GOLD_MINE,
         0,
         false,
         true,
         CT::UpgradeFinish,
         0.0,
         "speedUpConstructionRequest",
         {{"uniqueId", "u-5"}},
         {{"type", 0}},
         true,
         true},
        {"finish an army upgrade",
         Building::MILLITARY_HQ,
         1,
         false,
         true,
         CT::UpgradeFinish,
         0.0,
         "speedUpConstructionRequest",
         {{"uniqueId", "unit-9"}},
         {{"type", 1}},
         true,
         true},
        {"finish army training",
         Building::MILLITARY_HQ,
         3,
         false,
         true,
         CT::UpgradeFinish,
         0.0,
         "speedUpConstructionRequest",
         {{"uniqueId", "u-5"}},
         {{"type", 3}},
         true,
         true},
        {"army list",
         Building::MILLITARY_HQ,
         0,
         false,
         false,
         CT::ArmyTraining,
         0.2,
         "getListOfAttackerObjectsRequest",
         {},
         {{"type", 1}},
         true,
         false},
        {"skill list",
         Building::SKILL_CENTER,
         0,
         false,
         false,
         CT::SkillTraining,
         0.2,
         "getListOfAttackerObjectsRequest",
         {},
         {{"type", 2}},
         true,
         false},
        {"ship army",
         Building::AIRSHIP,
         0,
         false,
         false,
         CT::ShipFill,
         0.2,
         "getCurrentArmiesRequest",
         {{"shipUniqueId", "u-5"}},
         {},
         true,
         false},
        {"create",
         Building::GOLD_MINE,
         0,
         true,
         false,
         CT::Create,
         0.0,
         "startConstructionRequest",
         {{"uniqueId", ""}},
         {{"id", 3}, {"withGem", 0}},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clear();
        // No answer arrives in this test, so the flag raised by one case would stay up and spoil
        // the check of the next, above all for Create, which expects it down.
        UIDialogMessage::isModalShow = false;
        Building* b = makeBuilding(c.id, 2, c.newBuilding ? "" : "u-5");
        b->OnceLanded = b->Landed = !c.newBuilding;
        b->InUpgrade = c.inUpgrade;
        b->ea_Type = c.jobType;
        // Given to each building, not just the one with a unit job, so a row that wrongly sends
        // the unit's id shows up as "unit-9" in place of "u-5".
        b->s_unitUniqeID = "unit-9";
        select(b);
        // Well past the short pause before the Finish button asks for its price, so that request
        // is already recorded when the clear below drops it and cannot be counted as the button's
        // own.
        runFor(0.3);
        server().clear();  // the Finish button's price request
        ASSERT_TRUE(press(c.button));
        // (with the building still selected the bar follows it back in on the next frame)
        EXPECT_EQ(UICommand::Visible, c.barStays);
        if (c.delay > 0.0) {
            // Looks on both sides of the pause with room for whole frames: with a delay of 0.2
            // nothing may be sent at 0.12 s, and the request must be there at 0.24 s.
            runFor(c.delay - 0.08);
            EXPECT_EQ(server().count(c.rootKey), 0u) << "not before its pause";
            runFor(0.12);
        }
        const auto sent = server().requests(c.rootKey);
        ASSERT_EQ(sent.size(), 1u);
        // The check above counts one root key; this one counts all requests, so a press that also
        // sends something else fails.
        EXPECT_EQ(server().requests().size(), 1u) << "nothing else";
        for (const auto& [path, value] : c.texts)
            EXPECT_EQ(sent[0].text(path), value) << path;
        for (const auto& [path, value] : c.numbers)
            EXPECT_EQ(sent[0].integer(path), value) << path;
        EXPECT_EQ(UIDialogMessage::isModalShow.load(), c.modal);
        // Lets the follower put the bar away, so the next case starts from an empty selection and
        // not from this building.
        BEGround::buildingSelected = BEGround::sBuilding{};
        runFor(0.05);
    }
}

// The press only opens the box. The abort leaves when the box's own button is pressed, and the box
// knows what to do from the behaviour and the sender the bar stored in it.
TEST_F(CommandBarTest, CancelAsksTheMessageBoxWhichSendsTheAbort) {
    Building* b = makeBuilding(Building::GOLD_MINE, 2, "u-5");
    b->InUpgrade = true;
    select(b);
    ASSERT_TRUE(press(CT::UpgradeCancel));
    EXPECT_TRUE(server().requests("abortConstructionRequest").empty());
    UIDialogMessage* box = UIDialogMessage::instance.get();
    ASSERT_TRUE(box->gameObject()->activeSelf());
    EXPECT_EQ(box->Message->text(), "Cancel current upgrade?");
    EXPECT_EQ(box->Title->text(), "Cancel Upgrade ?");
    EXPECT_EQ(box->ebb_currentBehaviour, UIDialogMessage::eBB_ABORT);
    EXPECT_EQ(box->go_Sender.get(), b->gameObject());
    runFor(0.3);
    // The box finds the building through its sender, which is how the request comes to carry
    // "u-5".
    box->b_btn->Press();
    const auto sent = server().requests("abortConstructionRequest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text("uniqueId"), "u-5");

    KPlayerData::b_canTapTutorial = false;
    // Closed by hand first, so that a box found open below could only have been opened by the
    // second press.
    box->gameObject()->SetActive(false);
    press(CT::UpgradeCancel);
    EXPECT_FALSE(box->gameObject()->activeSelf()) << "no box while the tutorial forbids taps";
}

TEST_F(CommandBarTest, NothingIsSentWithoutAManagerAndNoScreenIsAwaitedThen) {
    Building* hq = makeBuilding(Building::MILLITARY_HQ, 2, "u-5");
    select(hq);
    ASSERT_TRUE(press(CT::ArmyTraining));
    EXPECT_TRUE(UIDialogMessage::isModalShow);
    // Dropped within the 0.2 s pause: the press has already raised the modal flag, and the delayed
    // part must lower it again when it finds nobody to send through, or the screen would stay
    // blocked.
    dropManager();
    runFor(0.3);
    EXPECT_FALSE(UIDialogMessage::isModalShow) << "the delayed request found no manager";

    // Emptied and selected again so that the bar starts afresh, this time with the manager gone
    // before the press.
    BEGround::buildingSelected = BEGround::sBuilding{};
    runFor(0.05);
    select(hq);
    for (CT type : {CT::Info, CT::Upgrade, CT::ArmyTraining}) {
        // Shown anew for each type, since Info and ArmyTraining hide the bar. The 0.3 s below also
        // covers the pause of ArmyTraining.
        UICommand::Show(BEGround::sBuilding{hq->ID, "", hq, 0.0f});
        ASSERT_TRUE(press(type));
        runFor(0.3);
        EXPECT_FALSE(UIDialogMessage::isModalShow);
    }
    EXPECT_TRUE(server().requests().empty());

    // A bar without a building sends nothing either.
    bar->fbuilding = BEGround::sBuilding{};
    // The handler is called directly because press() needs a button to go through. With an empty
    // selection there is no building to read, and both paths must simply return.
    EXPECT_NO_THROW(bar->ButtonClicked(CT::Info));
    EXPECT_NO_THROW(bar->ButtonClicked(CT::Create));
}

TEST_F(CommandBarTest, CreateWaitsForTheFirstAnswerAndNeedsALandablePlace) {
    Building* b = makeBuilding(Building::GOLD_MINE, 0, "");
    b->OnceLanded = b->Landed = false;
    b->Landable = false;
    select(b);
    ASSERT_TRUE(press(CT::Create));
    EXPECT_EQ(server().count("startConstructionRequest"), 0u) << "it cannot land here";
    EXPECT_TRUE(UICommand::Visible);

    b->Landable = true;
    ASSERT_TRUE(press(CT::Create));
    // The button still accepts the press, so the guard against a second request lies in the bar's
    // handler and not in a disabled button. The press after 0.1 s shows that time alone does not
    // release it.
    ASSERT_TRUE(press(CT::Create));
    runFor(0.1);
    ASSERT_TRUE(press(CT::Create));
    EXPECT_EQ(server().count("startConstructionRequest"), 1u) << "not twice while in flight";

    // Refused for resources: the player may try again.
    RaiseKCommEvent(KComm::KEventNotEnoughtResources, kcomm_types::MissingResources(), 2, 10,
                    std::string(), 0, std::string());
    // The refusal is only handed over when it is raised. The guard opens once a step has taken it,
    // and the count then goes from 1 to 2.
    runFor(0.05);
    ASSERT_TRUE(press(CT::Create));
    EXPECT_EQ(server().count("startConstructionRequest"), 2u);
    RaiseKCommEvent(KComm::KEventBuildStartConstruction, 30, std::string("n-1"), 0, 0,
                    std::string());
    // No step runs between this answer and the press, so the press itself has to take the waiting
    // answer before it looks at the guard. Otherwise the count would stay at 2.
    ASSERT_TRUE(press(CT::Create)) << "the answer, taken at once by the press";
    EXPECT_EQ(server().count("startConstructionRequest"), 3u);

    // An airship stands at its dock whatever the grid says.
    server().clear();
    // The third Create above is still unanswered, yet the ship's request must go out: showing
    // another building must not inherit the wait of the last one.
    Building* ship = makeBuilding(Building::AIRSHIP, 0, "");
    ship->OnceLanded = ship->Landed = false;
    ship->Landable = false;
    UICommand::Show(BEGround::sBuilding{ship->ID, "", ship, 0.0f});
    ASSERT_TRUE(press(CT::Create));
    EXPECT_EQ(server().count("startConstructionRequest"), 1u);
}

TEST_F(CommandBarTest, CancelOfANewBuildingDeletesItFromItsGrid) {
    auto* ground = engine::GameObject::Create("Ground")->AddComponent<BEGround>();
    Building* b = makeBuilding(Building::GOLD_MINE, 0, "");
    b->OnceLanded = b->Landed = false;
    // The link is needed both ways: the building has to find its grid, and the grid has to list
    // the building, for the cancel to remove it from the list.
    b->setGround(ground);
    ground->Buildings.push_back(BEGround::sBuilding{b->ID, "", b, 0.0f});
    select(b);
    // This Ref does not keep the building alive. It turns false once the object is destroyed,
    // which lets the test check the deletion without touching a dangling pointer.
    engine::Ref<Building> kept(b);

    KPlayerData::b_canTapTutorial = false;
    // Goes straight to the handler, so it is the handler's own check of the tap flag that is
    // tested, whatever the button would allow.
    bar->ButtonClicked(CT::CreateCancel);
    EXPECT_TRUE(kept) << "kept while the tutorial forbids taps";

    KPlayerData::b_canTapTutorial = true;
    ASSERT_TRUE(press(CT::CreateCancel));
    EXPECT_FALSE(kept);
    EXPECT_TRUE(ground->Buildings.empty());
    EXPECT_FALSE(BEGround::buildingSelected.building);
    EXPECT_FALSE(UICommand::Visible);
    // The cancel is purely local: a building that was never created on the server needs no request
    // to remove it.
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(CommandBarTest, ANewBuildingInTheTutorialAsksForTheNextStepWithoutSaving) {
    KPlayerData::b_needTutorial = true;
    HookRecorder<> arrows(TutorialLogicSeam::freeArrow);
    Building* b = makeBuilding(Building::GOLD_MINE, 0, "");
    b->OnceLanded = b->Landed = false;
    select(b);
    // The step is asked for after a pause: about 0.22 s after the selection nothing has been sent,
    // and by about 0.37 s there is exactly one request.
    runFor(0.2);
    EXPECT_EQ(server().count("getTutorialObjectRequest"), 0u);
    runFor(0.15);
    const auto asked = server().requests("getTutorialObjectRequest");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].integer("saveState"), 0);
    ASSERT_TRUE(press(CT::Create));
    EXPECT_EQ(arrows.count(), 1u) << "the tutorial's arrow is freed";
}

TEST_F(CommandBarTest, TheGridHidesTheBarThroughItsSeam) {
    Building* b = makeBuilding(Building::GOLD_MINE, 2, "u-5");
    select(b);
    ASSERT_TRUE(UICommand::Visible);
    // Checked with no step in between, because the building is still selected and the follower
    // would show the bar again.
    GroundSeams::commandHide.call();
    EXPECT_FALSE(UICommand::Visible);
}

TEST_F(CommandBarTest, TheFinishButtonAsksForItsGemPriceAndShowsTheAnswer) {
    Building* b = makeBuilding(Building::GOLD_MINE, 2, "u-5");
    b->InUpgrade = true;
    select(b);
    ASSERT_TRUE(bar->cb_finishConstruction);
    EXPECT_EQ(bar->cb_finishConstruction->Title->text(), "Finish");
    EXPECT_EQ(bar->cb_finishConstruction->Price->text(), "") << "no price before the answer";
    EXPECT_FALSE(bar->cb_finishConstruction->PriceIcon->gameObject()->activeSelf());
    EXPECT_EQ(server().count("getSUGemCountRequest"), 0u);
    runFor(0.12);
    const auto asked = server().requests("getSUGemCountRequest");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text("uniqueId"), "u-5");

    // Raised on a second thread, as a real answer would be. The join makes sure the event has been
    // raised before the text is read, so an empty price proves that it was only queued and that no
    // UI was touched from that thread.
    std::thread receive(
        [] { RaiseKCommEvent(KComm::KEvenetGetSUGemCount, 1250, std::uint64_t{1700000000}); });
    receive.join();
    EXPECT_EQ(bar->cb_finishConstruction->Price->text(), "") << "taken in the fixed step";
    runFor(0.05);
    // The label groups the digits, while BuyPrice keeps the plain 1250.
    EXPECT_EQ(bar->cb_finishConstruction->Price->text(), "1,250");
    EXPECT_TRUE(bar->cb_finishConstruction->PriceIcon->gameObject()->activeSelf());
    EXPECT_EQ(bar->cb_finishConstruction->BuyPrice, 1250);
}

TEST_F(CommandBarTest, AnswersOpenTheScreenOfThePressedButton) {
    HookRecorder<Building&> info(UIDialogInfoSeam::show);
    HookRecorder<Building&> upgrade(UIDialogUpgradeAskSeam::show);
    HookRecorder<> army(UIDialogArmyTrainingSeam::show);
    HookRecorder<> skill(UIDialogSkillTrainingSeam::show);
    HookRecorder<int, const std::string&, int> shipCurrent(UIDialogShipCurrentSeam::show);
    HookRecorder<> shipList(UIDialogShipSeam::show);
    // Sums all six screens, so an answer that opens the wrong one is noticed even where only the
    // right one is checked by name.
    const auto opened = [&] {
        return info.count() + upgrade.count() + army.count() + skill.count() + shipCurrent.count() +
               shipList.count();
    };

    Building* hq = makeBuilding(Building::MILLITARY_HQ, 2, "u-5");
    select(hq);
    // No button pressed: an info answer opens nothing.
    RaiseKCommEvent(KComm::KEventBuildingInfoArrived, CT::None);
    runFor(0.05);
    EXPECT_EQ(opened(), 0u);

    // The info answer does not say which button it belongs to. The bar remembers the press and
    // uses it to choose between the info and the upgrade screen.
    press(CT::Info);
    RaiseKCommEvent(KComm::KEventBuildingInfoArrived, CT::None);
    EXPECT_EQ(info.count(), 0u) << "not on the receive thread's call";
    runFor(0.05);
    ASSERT_EQ(info.count(), 1u);
    EXPECT_EQ(std::get<0>(info.calls()[0]), hq);
    // Reset once the answer is used, so that another info answer without a press opens nothing.
    EXPECT_EQ(bar->currentCommand(), CT::None);

    UICommand::Show(BEGround::sBuilding{hq->ID, "", hq, 0.0f});
    press(CT::Upgrade);
    RaiseKCommEvent(KComm::KEventBuildingInfoArrived, CT::None);
    runFor(0.05);
    EXPECT_EQ(upgrade.count(), 1u);

    UICommand::Show(BEGround::sBuilding{hq->ID, "", hq, 0.0f});
    press(CT::ArmyTraining);
    // Waits out the 0.2 s pause, so the answer comes after the request, as it would in play.
    runFor(0.3);
    RaiseKCommEvent(KComm::KEventListOfAttackerObject, 0);
    runFor(0.05);
    EXPECT_EQ(army.count(), 1u);

    // The ship answers open their screens without a press.
    RaiseKCommEvent(KComm::KEventGetListArmy, CT::ShipList);
    runFor(0.05);
    EXPECT_EQ(shipList.count(), 1u);
    RaiseKCommEvent(KComm::KEventGetCurrentArmy, 7, std::string("army-2"), 14);
    runFor(0.05);
    ASSERT_EQ(shipCurrent.count(), 1u);
    EXPECT_EQ(shipCurrent.calls()[0], std::make_tuple(7, std::string("army-2"), 14));
    EXPECT_EQ(skill.count(), 0u);
    // One each for info, upgrade, army, ship list and current ship, which leaves none for the
    // skill screen.
    EXPECT_EQ(opened(), 5u);
}

TEST_F(CommandBarTest, TheFinishAnswerEndsTheWaitAndTheCompletedMark) {
    Building* b = makeBuilding(Building::GOLD_MINE, 2, "u-5");
    b->InUpgrade = true;
    select(b);
    press(CT::UpgradeFinish);
    ASSERT_TRUE(UIDialogMessage::isModalShow);
    // Set only after the press, because a building already marked completed is offered no buttons
    // and Finish could not have been pressed.
    b->UpgradeCompleted = true;
    RaiseKCommEvent(KComm::KEventSpeedUpConstruction, 0);
    runFor(0.05);
    EXPECT_FALSE(UIDialogMessage::isModalShow);
    EXPECT_FALSE(b->UpgradeCompleted);
}

TEST_F(CommandBarTest, FollowsTheSelectionAndHidesTheButtonsWhileTheBuildingIsDragged) {
    Building* b = makeBuilding(Building::GOLD_MINE, 2, "u-5");
    select(b);
    EXPECT_TRUE(UICommand::Visible);
    EXPECT_EQ(bar->fbuilding.building.get(), b);
    engine::GameObject* row = bar->trButtonRoot->gameObject();
    EXPECT_TRUE(row->activeSelf());

    // Only the current landing is taken back; OnceLanded stays. That is what separates a drag from
    // a new building, which has not landed either but keeps its create buttons.
    b->Landed = false;  // lifted and moved
    runFor(0.02);
    EXPECT_FALSE(row->activeSelf());
    EXPECT_TRUE(UICommand::Visible) << "the bar stays";
    b->Landed = true;
    runFor(0.02);
    EXPECT_TRUE(row->activeSelf());

    BEGround::buildingSelected = BEGround::sBuilding{};
    runFor(0.02);
    EXPECT_FALSE(UICommand::Visible);
}

TEST_F(CommandBarTest, TheTutorialArrowPointsAtTheButtonAndLocksTaps) {
    HookRecorder<const TutorialObject&> steps(TutorialLogicSeam::setupStep);
    Building* b = makeBuilding(Building::GOLD_MINE, 2, "u-5");
    select(b);
    TutorialObject step;
    step.currentState = 4;
    // The 1 is an index into Buttons. A landed building at level 2 offers Info and Upgrade, so the
    // arrow belongs to Upgrade.
    bar->StartCoroutine(bar->_ShowArrow(step, 1));
    // The step is handed over after a pause: not yet at 0.15 s, but once by 0.25 s.
    runFor(0.15);
    EXPECT_EQ(steps.count(), 0u);
    runFor(0.1);
    ASSERT_EQ(steps.count(), 1u);
    EXPECT_EQ(std::get<0>(steps.calls()[0]).currentState, 4);
    // The test leaves this field unset, so the bar must have filled it in with the button's
    // rectangle before passing the step on.
    EXPECT_EQ(std::get<0>(steps.calls()[0]).t_needToPress.get(),
              engine::GetRectTransform(bar->Buttons[1]->go.get()));
    EXPECT_FALSE(KPlayerData::b_canTapTutorial);
}

}  // namespace

namespace {

// Kept apart from CommandBarTest, whose SetUp builds a bar and a box of its own; here they must
// come from the Town scene.
class CommandBarInTownTest : public uitest::UiFixture {};

TEST_F(CommandBarInTownTest, TheTownHoldsTheBarAndTheBoxAndSubscribesTheBarAgainAfterAReconnect) {
    loadScene("Town");
    ASSERT_TRUE(SceneTown::instance);
    ASSERT_TRUE(UICommand::instance);
    ASSERT_TRUE(UIDialogMessage::instance);
    EXPECT_FALSE(UIDialogMessage::instance->gameObject()->activeSelf());
    EXPECT_EQ(KComm::KEvenetGetSUGemCount.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventGetCurrentArmy.subscriberCount(), 1u);

    // Closing the connection clears every event; the town subscribes again after the resume.
    KCommTestDoor::clear(KComm::KEvenetGetSUGemCount);
    KCommTestDoor::clear(KComm::KEventGetCurrentArmy);
    ASSERT_EQ(KComm::KEvenetGetSUGemCount.subscriberCount(), 0u);
    // Called with two events emptied and KEventBuildingInfoArrived left subscribed. The emptied
    // ones must go from 0 to 1 and the other must stay at 1, since a second subscription would
    // handle each answer twice.
    SceneTown::instance->AddAllEvents();
    EXPECT_EQ(KComm::KEvenetGetSUGemCount.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventGetCurrentArmy.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventBuildingInfoArrived.subscriberCount(), 1u) << "never twice";
}

}  // namespace
