// The airship's dialogs: the current army with the fill button off for a full ship, filling
// and changing the army (the requests 0.1 s later for the selected airship), back, the army
// list (choosable armies first, greyed ones with the reason and no clock or train button, a
// missing training record or price), the train button, the info answer for the card's own id,
// back from the info without a new request, and the tutorial's locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/comm/kcomm.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/command/command_seams.h"
#include "ui/counters/be_number.h"
#include "ui/dialog/k_progress.h"
#include "ui/ship/k_ship_card.h"
#include "ui/ship/k_ship_unit.h"
#include "ui/ship/ship_dialogs.h"
#include "ui/ship/ui_dialog_ship.h"
#include "ui/ship/ui_dialog_ship_current.h"
#include "ui/ship/ui_dialog_ship_info.h"

namespace {

using gametest::RaiseKCommEvent;

// The training argument is pasted in as raw JSON and must bring its own leading comma; an empty
// string leaves the key out altogether. The reason text is present for choosable armies too, so
// only canChoose can decide whether a card is greyed.
std::string army(int id, bool can, const std::string& uid, const std::string& training) {
    return "{\"id\":" + std::to_string(id) + ",\"count\":3,\"uniqueId\":\"" + uid +
           "\",\"canChoose\":" + (can ? "1" : "0") + ",\"whyCantChoose\":\"Train it first\"" +
           training + "}";
}
const std::string kTraining =
    ",\"training\":{\"time\":125,\"cost\":{\"resourceType\":1,\"value\":80}}";

// Replaces whatever list was cached and keeps the given order, which the ordering test depends on.
void cacheArmies(const std::vector<std::string>& armies) {
    std::vector<KPlayerData::ListArmyObject> list;
    for (const std::string& a : armies)
        list.push_back(gridtest::parse<KPlayerData::ListArmyObject>(a));
    KPlayerData::l_faArmyList.emplace(std::move(list));
}

// Each test starts with an airship that is already selected, because the dialogs take the ship to
// train for from the selection and not from an argument.
class ShipDialogTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        uitest::UiFixture::SetUp();
        CreateShipDialogs(nullptr);
        ship = makeBuilding(Building::AIRSHIP, 1, "ship-1");
        BEGround::buildingSelected.building = ship;
    }
    // These caches are static and outlive the fixture, so without the resets an army list or ship
    // record would carry over into the next test.
    void TearDown() override {
        KPlayerData::fa_shipObject.reset();
        KPlayerData::l_faArmyList.reset();
        KPlayerData::fa_default.reset();
        uitest::UiFixture::TearDown();
    }
    // Flattens the content, rows first and then the cards in each row, which gives reading order.
    // Rows already destroyed are skipped, since they can still hang under the content after a
    // rebuild.
    std::vector<KShipCard*> cards() const {
        std::vector<KShipCard*> out;
        for (engine::Transform* row : UIDialogShip::instance->rt_content->children())
            if (!row->isDestroyed())
                for (engine::Transform* card : row->children())
                    out.push_back(card->gameObject()->GetComponent<KShipCard>());
        return out;
    }

    Building* ship = nullptr;
};

// The number handed to Show is compared with the record's maxCount of 20. The record's own count
// stays 20 in both cases, yet 12 leaves the button on, so that count is not what decides.
TEST_F(ShipDialogTest, TheFillButtonIsOffExactlyWhenTheShipIsFull) {
    KPlayerData::fa_shipObject.emplace(gridtest::parse<KPlayerData::ShipArmyObject>(
        "{\"id\":41,\"count\":20,\"maxCount\":20,\"uniqueId\":\"unit-4\"}"));
    UIDialogShipCurrent* current = UIDialogShipCurrent::instance.get();
    for (const auto& [quantity, fillable] :
         std::vector<std::pair<int, bool>>{{20, false}, {12, true}}) {
        SCOPED_TRACE(quantity);
        UIDialogShipCurrent::Show(41, "unit-4", quantity);
        runFor(0.02);
        EXPECT_TRUE(current->gameObject()->activeSelf());
        EXPECT_EQ(current->i_ID, 41);
        EXPECT_EQ(current->s_currentUnitUniqueID, "unit-4");
        EXPECT_EQ(current->fillShip->interactable(), fillable);
        ASSERT_EQ(current->unitRoot->rowCount(), 1) << "the row is replaced";
        // The last child is the row of the latest Show; its text then tells "x12" from the "x20"
        // of the round before.
        auto* row = current->unitRoot->transform()
                        ->children()
                        .back()
                        ->gameObject()
                        ->GetComponent<KShipUnit>();
        EXPECT_EQ(row->txt_timeValue->text(), "x" + std::to_string(quantity));
    }
}

// The press does its work in two steps: the building gets the army's id and unit at once, while
// the request waits 0.1 s.
TEST_F(ShipDialogTest, FillingTrainsTheSameArmyForTheSelectedShipATenthOfASecondLater) {
    UIDialogShipCurrent::Show(41, "unit-4", 5);
    runFor(0.02);
    ASSERT_TRUE(UIDialogShipCurrent::instance->fillShip->Press());
    EXPECT_TRUE(UIDialogShipCurrent::instance->closePending());
    EXPECT_EQ(ship->i_attackerIconID, 41);
    EXPECT_EQ(ship->s_unitUniqeID, "unit-4");
    EXPECT_EQ(server().count("startTrainingRequest"), 0u);
    // Just past the 0.1 s delay. The zero count before it and the single request after it together
    // pin the delay down.
    runFor(0.12);
    const auto sent = server().requests("startTrainingRequest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].integer("armyId"), 41);
    EXPECT_EQ(sent[0].text("shipUniqueId"), "ship-1");
    EXPECT_EQ(sent[0].integer("withGem"), 0);
}

// Changing the army and going back both close the dialog, but only the first may lead to a
// request.
TEST_F(ShipDialogTest, ChangingTheArmyAsksForTheListAndBackOnlyCloses) {
    UIDialogShipCurrent::Show(41, "unit-4", 5);
    runFor(0.02);
    UIDialogShipCurrent::instance->ChangeArmy();
    runFor(0.12);
    ASSERT_EQ(server().count("getListOfArmiesRequest"), 1u);
    // Searches the raw text, so the ship's id has to be in the request but the name of its field
    // is left open.
    EXPECT_NE(server().last().json.find("ship-1"), std::string::npos);

    server().clear();
    // Lets the first close run out before the dialog is opened again, so the pending close checked
    // below belongs to the back button.
    runFor(0.4);
    UIDialogShipCurrent::Show(41, "unit-4", 5);
    runFor(0.02);
    ASSERT_TRUE(UIDialogShipCurrent::instance->btn_back->Press());
    EXPECT_TRUE(UIDialogShipCurrent::instance->closePending());
    // Longer than the 0.1 s that the other buttons wait, so a delayed request would have shown up
    // by now.
    runFor(0.4);
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(BEGround::buildingSelected.building.get(), ship) << "the airship stays selected";
}

// The one army that cannot be chosen is first in the input and last in the result. The others keep
// their order, giving 2, 3, 4, 5, 6, 1, and the six cards fill two rows.
TEST_F(ShipDialogTest, TheListPutsChoosableArmiesFirstAndGreysTheOthers) {
    // Has a time but no cost, so its card must show the clock and hide the price. An army with no
    // training record at all hides both.
    auto clockless = ",\"training\":{\"time\":60}";
    cacheArmies({army(1, false, "a1", kTraining), army(2, true, "a2", kTraining),
                 army(3, true, "a3", ""), army(4, true, "a4", clockless),
                 army(5, true, "a5", kTraining), army(6, true, "a6", kTraining)});
    UIDialogShip::Show();
    EXPECT_TRUE(cards().empty()) << "built at the end of the frame";
    runFor(0.02);
    const auto list = cards();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(UIDialogShip::instance->rt_content->childCount(), 2);
    std::vector<int> ids;
    for (KShipCard* c : list)
        ids.push_back(c->i_ID);
    EXPECT_EQ(ids, std::vector<int>({2, 3, 4, 5, 6, 1}));

    // The indexes below follow the sorted order: 0 is army 2, 1 is army 3, 2 is army 4 and 5 is
    // army 1.
    KShipCard* full = list[0];
    EXPECT_EQ(full->txt_resValue->text(), "80");
    EXPECT_EQ(full->txt_timeValue->text(), BENumber::SecToString(125));
    EXPECT_TRUE(full->go_resourcePanel->activeSelf());
    EXPECT_TRUE(full->go_clock->activeSelf());

    KShipCard* noTraining = list[1];
    EXPECT_FALSE(noTraining->txt_resValue->gameObject()->activeSelf());
    EXPECT_FALSE(noTraining->go_clock->activeSelf());
    KShipCard* noPrice = list[2];
    EXPECT_TRUE(noPrice->go_clock->activeSelf());
    EXPECT_FALSE(noPrice->txt_resValue->gameObject()->activeSelf());
    EXPECT_FALSE(noPrice->img_resType->gameObject()->activeSelf());

    // Army 1 has a full training record, so its clock and price are hidden because it cannot be
    // chosen, not because data is lacking.
    KShipCard* greyed = list[5];
    EXPECT_TRUE(greyed->go_errorPanel->activeSelf());
    EXPECT_FALSE(greyed->go_resourcePanel->activeSelf());
    EXPECT_FALSE(greyed->go_clock->activeSelf());
    EXPECT_FALSE(greyed->btn_upgrade->gameObject()->activeSelf());
    EXPECT_EQ(greyed->txt_errorValue->text(), "Train it first");
}

// Unlike the fill button, a card sends its request within the press: no frame runs before the
// requests are read.
TEST_F(ShipDialogTest, TrainingFromACardClosesTheListAndTrainsForTheSelectedShip) {
    cacheArmies({army(7, true, "a7", kTraining)});
    UIDialogShip::Show();
    runFor(0.02);
    KShipCard* card = cards()[0];
    ASSERT_TRUE(card->btn_upgrade->Press());
    EXPECT_TRUE(UIDialogShip::instance->closePending());
    EXPECT_EQ(ship->i_attackerIconID, 7);
    EXPECT_EQ(ship->s_unitUniqeID, "a7");
    const auto sent = server().requests("startTrainingRequest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].integer("armyId"), 7);
    EXPECT_EQ(sent[0].text("shipUniqueId"), "ship-1");
    runFor(0.05);
    // Pressing the train button must not count as asking for information on the same card.
    EXPECT_FALSE(UIDialogShipInfo::instance->gameObject()->activeSelf());
}

TEST_F(ShipDialogTest, TheInfoAnswerForTheCardOpensTheArmyInfoAndBackReopensTheList) {
    cacheArmies({army(7, true, "a7", kTraining), army(8, true, "a8", kTraining)});
    UIDialogShip::Show();
    runFor(0.02);
    ASSERT_TRUE(cards()[0]->btn_info->Press());
    ASSERT_EQ(server().count("getDefaultAttackerInfoRequest"), 1u);
    // The event carries only an id; the dialog reads the details from this cache, so it has to be
    // filled before the event is raised.
    KPlayerData::fa_default.emplace(gridtest::parse<KPlayerData::AttackerDefault>(
        "{\"name\":\"Archer\",\"lvl\":2,\"infos\":[{\"name\":\"HP\",\"value\":\"90\",\"iconId\":1}]"
        "}"));
    // The data is already there at this point, so only the foreign id can keep the info closed.
    // The same event with "a7", the id of the pressed card, opens it.
    RaiseKCommEvent(KComm::KEventGetDefaultArmyInfo, std::string("nobody"));
    runFor(0.05);
    EXPECT_FALSE(UIDialogShipInfo::instance->gameObject()->activeSelf());
    RaiseKCommEvent(KComm::KEventGetDefaultArmyInfo, std::string("a7"));
    runFor(0.05);
    UIDialogShipInfo* info = UIDialogShipInfo::instance.get();
    ASSERT_TRUE(info->gameObject()->activeSelf());
    EXPECT_EQ(info->txt_Title->text(), "Archer at Level 2");
    EXPECT_EQ(info->ProgressRoot->rowCount(), 1);

    server().clear();
    // Gives the closing animations time to end, so that an active list afterwards means it was
    // opened again.
    runFor(0.4);
    info->BackToArmy();
    runFor(0.05);
    EXPECT_TRUE(UIDialogShip::instance->gameObject()->activeSelf());
    EXPECT_EQ(cards().size(), 2u);
    // Both cards are back without a new request, so the list was rebuilt from the cached armies.
    EXPECT_TRUE(server().requests().empty());
}

// The lock works inside Close and the info button's handler, so the calls are made as usual and
// only their effects must be missing.
TEST_F(ShipDialogTest, DuringTheTutorialTheListStaysOpenAndInfoButtonsDoNothing) {
    KPlayerData::b_needTutorial = true;
    cacheArmies({army(7, true, "a7", kTraining)});
    UIDialogShip::Show();
    runFor(0.02);
    cards()[0]->btn_info->Press();
    UIDialogShip::instance->Close();
    EXPECT_FALSE(UIDialogShip::instance->closePending());
    EXPECT_EQ(server().count("getDefaultAttackerInfoRequest"), 0u);
    runFor(0.25);
    // The open list asks for the tutorial step by itself, exactly once within this time and with
    // saveState 0.
    const auto asked = server().requests("getTutorialObjectRequest");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].integer("saveState"), 0);
}

}  // namespace

namespace {

// The second argument of ShowItem is a zero-based card index: 1 leads to the train button of the
// second card, army 8.
TEST_F(ShipDialogTest, TheTutorialPointsAtTheTrainButtonOfTheCardOfItsStep) {
    cacheArmies({army(7, true, "a7", kTraining), army(8, true, "a8", kTraining)});
    UIDialogShip::Show();
    runFor(0.02);
    std::vector<TutorialObject> seen;
    // Takes the place of the tutorial logic and records each step it is given. The lambda holds a
    // reference to the local vector, so it must be taken out again before the test ends.
    auto token = TutorialLogicSeam::setupStep.install(
        [&seen](const TutorialObject& step) { seen.push_back(step); });
    UIDialogShip::instance->StartCoroutine(UIDialogShip::instance->ShowItem(TutorialObject{}, 1));
    // Nothing may arrive in the first 0.15 s and the step must be there by 0.25 s, which brackets
    // the wait inside the coroutine.
    runFor(0.15);
    EXPECT_TRUE(seen.empty());
    runFor(0.1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].t_needToPress.get(),
              engine::GetRectTransform(cards()[1]->btn_upgrade->gameObject()));
    TutorialLogicSeam::setupStep.clearIf(token);
}

}  // namespace
