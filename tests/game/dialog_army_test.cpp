// The army and skill dialogs: the card grid (nine objects give rows of 4, 4 and 1, the content
// 3 x 339 high, upgradable objects first, greyed cards with the server's reason), the card
// buttons' requests and the answer for the card's own id opening the info or upgrade dialog,
// going back without a new request, the army upgrade request, and the skill side's order of
// opening and building.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "client/comm/kcomm.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/army/army_dialogs.h"
#include "ui/army/card_grid.h"
#include "ui/army/k_army_card.h"
#include "ui/army/k_army_progress.h"
#include "ui/army/ui_dialog_army_info.h"
#include "ui/army/ui_dialog_army_training.h"
#include "ui/army/ui_dialog_army_upgrade.h"
#include "ui/counters/be_number.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/k_shop_price.h"

namespace {

using gametest::RaiseKCommEvent;

// Runs the army and skill dialogs on cached JSON records and a test server that keeps the requests
// it receives. A test fills the KPlayerData caches, opens a list with Show, lets frames pass with
// runFor, presses a card's button and raises the KComm event that plays the answer. The event
// carries only an object's unique id, so the record with the content must be in the cache before
// it is raised. The integer stat rows are tested apart from the dialogs, on a row template
// registered for that purpose.
std::string object(int id, bool can, const std::string& uid) {
    return "{\"id\":" + std::to_string(id) + ",\"canUpgrade\":" + (can ? "1" : "0") +
           ",\"uniqueId\":\"" + uid +
           "\",\"whyCantUpgrade\":\"Needs HQ 3\",\"upgradePrice\":[{\"resourceType\":1,"
           "\"value\":1200}]}";
}

// Replaces the whole cached list and does not add to it: a later call with one object leaves one
// card after the next Show.
void cacheObjects(const std::vector<std::string>& objects) {
    std::vector<KPlayerData::AttackerObject> list;
    for (const std::string& o : objects)
        list.push_back(gridtest::parse<KPlayerData::AttackerObject>(o));
    KPlayerData::fa_objects.emplace(std::move(list));
}

class ArmyDialogTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        uitest::UiFixture::SetUp();
        CreateArmyDialogs(nullptr);
        // The tests reach the dialogs through these static pointers. A fatal failure in SetUp
        // skips the test body, so a null one is not dereferenced there.
        ASSERT_TRUE(UIDialogArmyTraining::instance);
        ASSERT_TRUE(UIDialogSkillInfo::instance);
    }
    void TearDown() override {
        KPlayerData::fa_objects.reset();
        KPlayerData::fa_default.reset();
        KPlayerData::fa_upgrade.reset();
        uitest::UiFixture::TearDown();
    }

    // Reads the grid back from the scene tree, one inner vector per row object. An entry is null
    // if a child has no component of the requested card type.
    template <class Card>
    std::vector<std::vector<Card*>> grid(KAttackerListDialog* list) const {
        std::vector<std::vector<Card*>> rows;
        for (engine::Transform* row : list->rt_content->children()) {
            // Rows marked as destroyed can still be among the children; counting them would mix
            // the old grid with the rebuilt one.
            if (row->isDestroyed())
                continue;
            rows.emplace_back();
            for (engine::Transform* card : row->children())
                rows.back().push_back(card->gameObject()->GetComponent<Card>());
        }
        return rows;
    }
};

TEST_F(ArmyDialogTest, NineObjectsGiveThreeRowsUpgradableFirstAndGreyedCardsWithTheReason) {
    // The greyed portrait is registered for id 4 and the normal one for id 3, so each card checked
    // below finds its picture only under the path it should use.
    auto greyed = engine::Resources::RegisterNamedAsset("KGUI/ArmyTraining/Portrait/black/4", "s");
    auto portrait = engine::Resources::RegisterNamedAsset("KGUI/ArmyTraining/Portrait/3", "s");
    std::vector<std::string> objects;
    // i % 3 != 1 makes 1, 4 and 7 the objects that cannot be upgraded.
    for (int i = 0; i < 9; ++i)
        objects.push_back(object(i, i % 3 != 1, "a" + std::to_string(i)));
    cacheObjects(objects);
    UIDialogArmyTraining::Show();
    runFor(0.02);
    UIDialogArmyTraining* list = UIDialogArmyTraining::instance.get();
    EXPECT_TRUE(list->gameObject()->activeSelf());
    const auto rows = grid<KArmyCard>(list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 4u);
    EXPECT_EQ(rows[1].size(), 4u);
    EXPECT_EQ(rows[2].size(), 1u);
    EXPECT_FLOAT_EQ(list->rt_content->sizeDelta().y, 3 * 339.0f);
    EXPECT_FLOAT_EQ(engine::GetRectTransform(rows[0][0]->gameObject())->sizeDelta().x, 339.0f);

    std::vector<int> ids;
    for (const auto& row : rows)
        for (KArmyCard* card : row)
            ids.push_back(card->i_ID);
    // Each group keeps the order of the cache: first 0, 2, 3, 5, 6, 8, then 1, 4, 7.
    EXPECT_EQ(ids, std::vector<int>({0, 2, 3, 5, 6, 8, 1, 4, 7}));

    KArmyCard* can = rows[0][2];  // id 3
    EXPECT_EQ(can->img_unitIcon->sprite, portrait);
    EXPECT_EQ(can->txt_value->text(), "1200");
    EXPECT_TRUE(can->go_resourcePanel->activeSelf());
    EXPECT_FALSE(can->go_errorPanel->activeSelf());
    // The rows hold 0, 2, 3, 5, then 6, 8, 1, 4, then 7, so the last card of the second row is id
    // 4.
    KArmyCard* cannot = rows[1][3];  // id 4
    EXPECT_EQ(cannot->img_unitIcon->sprite, greyed);
    EXPECT_EQ(cannot->txt_error->text(), "Needs HQ 3");
    // The price and the reason exclude each other, and a card that shows the reason hides its
    // upgrade button too.
    EXPECT_TRUE(cannot->go_errorPanel->activeSelf());
    EXPECT_FALSE(cannot->go_resourcePanel->activeSelf());
    EXPECT_FALSE(cannot->btn_upgrade->gameObject()->activeSelf());

    // Rebuilding replaces every row.
    cacheObjects({object(1, true, "x")});
    UIDialogArmyTraining::Show();
    runFor(0.02);
    EXPECT_EQ(grid<KArmyCard>(list).size(), 1u);
    EXPECT_FLOAT_EQ(list->rt_content->sizeDelta().y, 339.0f);
    // An empty list needs no row; rounding up to whole rows must not produce one.
    EXPECT_EQ(cardgrid::Rows(0), 0);
}

TEST_F(ArmyDialogTest, OnlyTheAnswerForTheCardsOwnIdOpensTheInfoDialog) {
    cacheObjects({object(3, true, "a3"), object(5, true, "a5")});
    UIDialogArmyTraining::Show();
    runFor(0.02);
    // Both objects can be upgraded and so keep their order, which makes the first card the one for
    // "a3".
    KArmyCard* card = grid<KArmyCard>(UIDialogArmyTraining::instance.get())[0][0];
    ASSERT_TRUE(card->btn_info->Press());
    const auto asked = server().requests("getDefaultAttackerInfoRequest");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].json.find("a3"), std::string::npos) << asked[0].json;

    KPlayerData::fa_default.emplace(gridtest::parse<KPlayerData::AttackerDefault>(
        "{\"name\":\"Archer\",\"lvl\":4,\"infos\":[{\"name\":\"Damage\",\"value\":\"40+5\","
        "\"iconId\":2},{\"name\":\"Speed\",\"value\":\"3\",\"iconId\":3}]}"));
    // The cache already holds a complete record here, so only the id "zz" keeps the dialog shut.
    // Raising the event on a second thread makes the reaction cross to the main thread, and the
    // frames run afterwards give it time to do so.
    std::thread([] { RaiseKCommEvent(KComm::KEventGetDefaultArmyInfo, std::string("zz")); }).join();
    runFor(0.05);
    EXPECT_FALSE(UIDialogArmyInfo::instance->gameObject()->activeSelf())
        << "an answer for another id";
    std::thread([] { RaiseKCommEvent(KComm::KEventGetDefaultArmyInfo, std::string("a3")); }).join();
    runFor(0.05);
    UIDialogArmyInfo* info = UIDialogArmyInfo::instance.get();
    EXPECT_TRUE(info->gameObject()->activeSelf());
    // The list is only on its way out at this point; its closing is pending and needs further
    // frames.
    EXPECT_TRUE(UIDialogArmyTraining::instance->closePending());
    EXPECT_EQ(info->txt_Title->text(), "Archer at Level 4");
    ASSERT_EQ(info->ProgressRoot->rowCount(), 2);
    auto* first =
        info->ProgressRoot->transform()->children()[0]->gameObject()->GetComponent<KProgress>();
    // The record's "40+5" is split at the plus: 40 is the current value, and the increase keeps
    // its sign.
    EXPECT_EQ(first->txt_current->text(), "40");
    EXPECT_EQ(first->txt_next->text(), "+5");

    // Back rebuilds the list from the cache without asking again.
    server().clear();
    // Lets the list's pending close run out before going back, so that it really has to be opened
    // again.
    runFor(0.4);
    info->BackToArmy();
    runFor(0.05);
    EXPECT_TRUE(UIDialogArmyTraining::instance->gameObject()->activeSelf());
    EXPECT_EQ(grid<KArmyCard>(UIDialogArmyTraining::instance.get()).size(), 1u);
    // The server's list was cleared before going back, so the earlier info request cannot show up
    // here.
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(ArmyDialogTest, TheUpgradeDialogShowsTheNextLevelAndAsksTheSelectedBuildingToUpgrade) {
    Building* hq = makeBuilding(Building::MILLITARY_HQ, 3, "hq-1");
    // The upgrade goes through the selected building, so one has to be selected before the
    // dialog's button is pressed.
    BEGround::buildingSelected.building = hq;
    cacheObjects({object(6, true, "a6")});
    UIDialogArmyTraining::Show();
    runFor(0.02);
    KArmyCard* card = grid<KArmyCard>(UIDialogArmyTraining::instance.get())[0][0];
    ASSERT_TRUE(card->btn_upgrade->Press());
    EXPECT_EQ(server().count("getUpgradeAttackerInfoRequest"), 1u);
    KPlayerData::fa_upgrade.emplace(gridtest::parse<KPlayerData::AttackerUpgrade>(
        "{\"name\":\"Knight\",\"lvl\":5,\"time\":600,\"canUpgrade\":1,\"infos\":[{\"name\":"
        "\"HP\",\"value\":\"100+20\",\"iconId\":1}],\"costs\":[{\"resourceType\":2,\"value\":"
        "300},{\"resourceType\":4,\"value\":9}]}"));
    RaiseKCommEvent(KComm::KEventGetUpgradeArmyInfo, std::string("a6"));
    runFor(0.05);
    UIDialogArmyUpgrade* upgrade = UIDialogArmyUpgrade::instance.get();
    ASSERT_TRUE(upgrade->gameObject()->activeSelf());
    // The upgrade record's lvl is already the level to reach, so the title shows 5 without adding
    // one.
    EXPECT_EQ(upgrade->txt_Title->text(), "Upgrade Knight to Level 5?");
    // Formats the expected text with the same function, so the check does not depend on how 600
    // seconds are written.
    EXPECT_EQ(upgrade->txt_btnTime->text(), BENumber::SecToString(600));
    EXPECT_EQ(upgrade->PriceRoot->rowCount(), 2);
    EXPECT_EQ(upgrade->ProgressRoot->rowCount(), 1);
    // The id and the unique id must come from the card, as the cached upgrade record contains
    // neither.
    EXPECT_EQ(upgrade->i_ID, 6);
    EXPECT_EQ(upgrade->s_UniqueID, "a6");

    server().clear();
    ASSERT_TRUE(upgrade->btn_upgrade->Press());
    EXPECT_TRUE(upgrade->closePending());
    // The building takes the object's id on the press itself, before any answer has arrived.
    EXPECT_EQ(hq->i_attackerIconID, 6);
    const auto sent = server().requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].json.find("a6"), std::string::npos) << sent[0].json;
}

TEST_F(ArmyDialogTest, TheSkillListOpensFirstAndBuildsItsGridAtTheEndOfTheFrame) {
    cacheObjects({object(10, false, "s10"), object(11, true, "s11")});
    UIDialogSkillTraining::Show();
    UIDialogSkillTraining* list = UIDialogSkillTraining::instance.get();
    EXPECT_TRUE(list->gameObject()->activeSelf());
    // No frame has run since Show: the dialog is active but has no cards, so code that needs them
    // has to wait for the end of the frame.
    EXPECT_TRUE(grid<KSkillCard>(list).empty()) << "not before the end of the frame";
    runFor(0.02);
    const auto rows = grid<KSkillCard>(list);
    ASSERT_EQ(rows.size(), 1u);
    // Id 11 moves ahead of 10 because it is the one that can be upgraded.
    EXPECT_EQ(rows[0][0]->i_ID, 11);

    // The skill side asks with its own type and answers through its own events.
    ASSERT_TRUE(rows[0][0]->btn_info->Press());
    const auto asked = server().requests("getDefaultAttackerInfoRequest");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].integer("type"), KComm::eAO_SKILL) << asked[0].json;
    // The unique id fits but the event is the army's, so the skill dialog must stay shut; the same
    // id through the skill event opens it below.
    RaiseKCommEvent(KComm::KEventGetDefaultArmyInfo, std::string("s11"));
    runFor(0.05);
    EXPECT_FALSE(UIDialogSkillInfo::instance->gameObject()->activeSelf());
    RaiseKCommEvent(KComm::KEventGetDefaultSkillInfo, std::string("s11"));
    runFor(0.05);
    EXPECT_TRUE(UIDialogSkillInfo::instance->gameObject()->activeSelf());
}

}  // namespace

namespace {

// Needs neither the dialogs nor the cached records, so it uses the plain UI fixture.
class ArmyProgressTest : public uitest::UiFixture {};

TEST_F(ArmyProgressTest, IntegerRowsShowOnlyValuesAboveZero) {
    struct Case {
        int current, next;
        std::string currentText, nextText;
    };
    // Crosses zero and non-zero on both sides. The " + " belongs to the increase and vanishes with
    // it, so a zero leaves an empty text and not " + 0".
    const std::vector<Case> cases = {
        {40, 5, "40", " + 5"}, {40, 0, "40", ""}, {0, 7, "", " + 7"}, {0, 0, "", ""}};
    engine::GameObject* go = engine::CreateUIObject("Stats");
    auto* root = go->AddComponent<KArmyProgressRoot>();
    // AddProgress makes its rows from this template, which supplies the three texts that are read
    // back.
    root->go_Progress =
        engine::RegisterUITemplate("Tests/ArmyProgressRow", [](engine::GameObject& r) {
            auto* row = r.AddComponent<KArmyProgress>();
            row->txt_name =
                engine::CreateUIObject("Name", r.transform())->AddComponent<engine::Text>();
            row->txt_current =
                engine::CreateUIObject("Current", r.transform())->AddComponent<engine::Text>();
            row->txt_next =
                engine::CreateUIObject("Next", r.transform())->AddComponent<engine::Text>();
        });
    for (const Case& c : cases) {
        // Packs both values into one number for the trace: 40 and 5 appear as 4005.
        SCOPED_TRACE(c.current * 100 + c.next);
        KArmyProgress* row = root->AddProgress("HP", c.current, c.next, 2);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->txt_name->text(), "HP");
        EXPECT_EQ(row->txt_current->text(), c.currentText);
        EXPECT_EQ(row->txt_next->text(), c.nextText);
    }
    // Rows add up over the cases, and the one with both values at zero still counts: a zero
    // empties the text without dropping the row.
    EXPECT_EQ(root->rowCount(), 4);
    root->clearProgressList();
    EXPECT_EQ(root->rowCount(), 0);
}

}  // namespace
