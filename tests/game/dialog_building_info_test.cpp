// The building info and upgrade dialogs: the stat rows of the info dialog ("Range" and "Damage
// Type" included), the collect button of a producer, the upgrade dialog's title (MAXED), stat
// rows beside the current ones, note or build time, the town hall's unlock panel, the icon by
// kind and model, and the upgrade button: one request per opening, workers busy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/worker/be_worker_manager.h"
#include "engine/core/number_format.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/selectable.h"
#include "tests/game/grid_support.h"
#include "tests/game/ui_test_rig.h"
#include "ui/counters/be_number.h"
#include "ui/dialog/building_icon.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/dialog/k_unlock.h"
#include "ui/dialog/ui_dialog_info.h"
#include "ui/dialog/ui_dialog_upgrade_ask.h"

namespace {

using Default = KPlayerData::BuildingDefault;
using Upgrade = KPlayerData::BuildingUpgrade;

// Opens the building info and upgrade dialogs on parsed records and checks what they show and what
// they send. A test makes a building, stores the current and next level's records with cacheInfo,
// calls Show and reads texts, panels and stat rows back from the scene. cacheInfo replaces both
// records, so a test that gives no upgrade data gets an empty one. The records and the production
// values are static and are cleared after each test. Sending an upgrade also needs a free worker,
// which makeWorker provides.
void cacheInfo(const std::string& defaultJson, const std::string& upgradeJson = "{}") {
    KPlayerData::fb_default.emplace(gridtest::parse<Default>(defaultJson));
    KPlayerData::fb_upgrade.emplace(gridtest::parse<Upgrade>(upgradeJson));
}

// The visible texts of one stat row as plain strings, so that a whole list can be compared at
// once.
struct Row {
    std::string name, current, next;
};

// Returns the rows in child order, which is the order on screen that the tests expect.
std::vector<Row> rowsOf(KProgressRoot* root) {
    std::vector<Row> out;
    for (engine::Transform* t : root->transform()->children()) {
        // Show is called repeatedly on one dialog, and destroyed rows from an earlier opening may
        // still be children.
        if (t->isDestroyed())
            continue;
        auto* row = t->gameObject()->GetComponent<KProgress>();
        out.push_back({row->txt_name->text(), row->txt_current->text(), row->txt_next->text()});
    }
    return out;
}

bool operator==(const Row& a, const Row& b) {
    return a.name == b.name && a.current == b.current && a.next == b.next;
}
// Lets a failed comparison print the row's three texts instead of its bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.name << "|" << r.current << "|" << r.next << "}";
}

class BuildingDialogTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        uitest::UiFixture::SetUp();
        // The upgrade dialog reports busy workers through the message box, so it has to exist as
        // well.
        CreateMessageBox(nullptr);
        info = CreateInfoDialog(nullptr);
        upgrade = CreateUpgradeAskDialog(nullptr);
        // Show works on the static instance while the tests read through these pointers, so both
        // must be the same object.
        ASSERT_EQ(UIDialogInfo::instance.get(), info);
        ASSERT_EQ(UIDialogUpgradeAsk::instance.get(), upgrade);
        ASSERT_FALSE(info->gameObject()->activeSelf());
    }
    void TearDown() override {
        KPlayerData::fb_default.reset();
        KPlayerData::fb_upgrade.reset();
        // These values make the info dialog treat a building as a producer; left set, they would
        // give the next test's building a collect button.
        KPlayerData::i_uidialoginfoProduction = 0;
        KPlayerData::i_uidialoginfoProductionValue = 0;
        uitest::UiFixture::TearDown();
    }
    // Sets up a scene, a ground and a manager with one worker. The manager gets its ground and
    // unit root before CreateWorker is called.
    void makeWorker(bool busy) {
        engine::GameObject::Create("Scene")->AddComponent<gridtest::RigScene>(SceneType::Town);
        auto* ground = engine::GameObject::Create("Ground")->AddComponent<BEGround>();
        auto* workers = engine::GameObject::Create("Workers")->AddComponent<BEWorkerManager>();
        workers->Ground = ground;
        workers->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
        workers->CreateWorker(1);
        // Busy is played by turning the manager's flag off; the worker itself is given no job.
        workers->b_canBuild = !busy;
    }

    UIDialogInfo* info = nullptr;
    UIDialogUpgradeAsk* upgrade = nullptr;
};

TEST_F(BuildingDialogTest, InfoRowsShowRangeTextDamageTypeWordsAndValues) {
    struct Case {
        const char* name;
        float minRange, range;
        int damageType;
        std::string rangeText, damageText;
    };
    // A minimum above zero gives "2 - 9", while zero leaves the maximum alone. 9.0 prints as 9,
    // but 7.5 keeps its fraction. Damage types 3 and 2 have words, and type 1 gives an empty text.
    const std::vector<Case> cases = {
        {"a minimum range", 2.0f, 9.0f, 3, "2 - 9", "Multi Target"},
        {"no minimum range", 0.0f, 9.0f, 2, "9", "Single Target"},
        {"a fractional range, another damage type", 0.0f, 7.5f, 1, "7.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Building* b = makeBuilding(Building::ION_CANNON, 2, "u-1");
        // The range shown comes from the building and not from the record, whose "Range" entry has
        // the value 0.
        b->f_nonrange = c.minRange;
        b->f_range = c.range;
        cacheInfo(
            "{\"name\":\"Cannon\",\"desc\":\"Shoots\",\"lvl\":2,\"infos\":["
            "{\"name\":\"Range\",\"iconId\":4,\"value\":0},"
            "{\"name\":\"Damage Type\",\"iconId\":5,\"value\":" +
            std::to_string(c.damageType) +
            "},"
            "{\"name\":\"Damage\",\"iconId\":6,\"value\":35},"
            "{\"name\":\"Hitpoints\",\"iconId\":7,\"value\":0}]}");
        UIDialogInfo::Show(*b);
        runFor(0.02);
        EXPECT_TRUE(info->gameObject()->activeSelf());
        EXPECT_TRUE(UIDialogMessage::isModalShow);
        EXPECT_EQ(info->textTitle->text(), "Cannon");
        EXPECT_EQ(info->textLevel->text(), "Level 2");
        // A plain stat with the value 0, here Hitpoints, keeps its row but shows no number.
        EXPECT_EQ(rowsOf(info->ProgressRoot.get()),
                  (std::vector<Row>{{"Range", c.rangeText, ""},
                                    {"Damage Type", c.damageText, ""},
                                    {"Damage", "35", ""},
                                    {"Hitpoints", "", ""}}));
        EXPECT_TRUE(info->textInfo->gameObject()->activeSelf());
        EXPECT_EQ(info->textInfo->text(), "Shoots");
        EXPECT_FALSE(info->collectButton->gameObject()->activeSelf());
    }
}

TEST_F(BuildingDialogTest, AProducerShowsItsCollectButtonUsableOnlyWithSomethingReady) {
    Building* b = makeBuilding(Building::GOLD_MINE, 1, "u-3");
    cacheInfo("{\"name\":\"Mine\",\"desc\":\"Digs\",\"lvl\":1}");
    // The dialog is shown twice without being closed, so the second Show must turn the button from
    // unusable to usable.
    for (int ready : {0, 40}) {
        SCOPED_TRACE(ready);
        KPlayerData::i_uidialoginfoProduction = 1;
        KPlayerData::i_uidialoginfoProductionValue = ready;
        UIDialogInfo::Show(*b);
        // A producer's description goes into a text of its own, and the usual one is hidden.
        EXPECT_FALSE(info->textInfo->gameObject()->activeSelf());
        EXPECT_TRUE(info->prodTextInfo->gameObject()->activeSelf());
        EXPECT_EQ(info->prodTextInfo->text(), "Digs");
        EXPECT_TRUE(info->collectButton->gameObject()->activeSelf());
        EXPECT_EQ(info->collectButton->interactable(), ready > 0);
    }
    // Collecting closes, deselects and asks for the harvest of the dialog's building.
    ASSERT_TRUE(info->collectButton->Press());
    EXPECT_FALSE(UIDialogMessage::isModalShow);
    const auto harvest = server().requests("productsHarvestRequest");
    ASSERT_EQ(harvest.size(), 1u);
    EXPECT_NE(harvest[0].json.find("u-3"), std::string::npos) << harvest[0].json;
}

TEST_F(BuildingDialogTest, TheIconFollowsTheKindAndModel) {
    // For this kind the model picks the file: 1 gives "lvl0_g", 0 gives "lvl0" and 2 has no path
    // at all. For the mine the file number is one below the model, so model 3 gives "lvl2".
    EXPECT_EQ(BuildingIconPath(Building::DRAGON_RIDER, 1), "Icons/Building/29/lvl0_g");
    EXPECT_EQ(BuildingIconPath(Building::DRAGON_RIDER, 0), "Icons/Building/29/lvl0");
    EXPECT_EQ(BuildingIconPath(Building::DRAGON_RIDER, 2), std::nullopt);
    EXPECT_EQ(BuildingIconPath(Building::GOLD_MINE, 3), "Icons/Building/3/lvl2");

    // Registered under "lvl2" because the building below has model 3; both dialogs must find this
    // same sprite.
    auto sprite = engine::Resources::RegisterNamedAsset("Icons/Building/3/lvl2", "sprite");
    Building* b = makeBuilding(Building::GOLD_MINE, 3, "u-3");
    b->i_currentModel = 3;
    BEGround::buildingSelected.building = b;
    cacheInfo("{\"name\":\"Mine\",\"lvl\":3}");
    UIDialogInfo::Show(*b);
    EXPECT_EQ(info->imgIcon->sprite, sprite);
    UIDialogUpgradeAsk::Show(*b);
    EXPECT_EQ(upgrade->imgIcon->sprite, sprite);
}

TEST_F(BuildingDialogTest, UpgradeTitleRowsNoteAndUnlocksByCase) {
    const std::string current =
        "{\"name\":\"Hall\",\"lvl\":4,\"infos\":[{\"name\":\"Hitpoints\",\"iconId\":1,"
        "\"value\":900},{\"name\":\"Storage\",\"iconId\":2,\"value\":1000}]}";
    // Covers three relations to the current level: Hitpoints matches in name and icon, Storage has
    // the same name but icon 3 instead of 2, and Extra is absent there and zero.
    const std::string stats =
        "\"infos\":[{\"name\":\"Hitpoints\",\"iconId\":1,\"value\":100},"
        "{\"name\":\"Storage\",\"iconId\":3,\"value\":50},{\"name\":\"Extra\",\"iconId\":8,"
        "\"value\":0}],\"costs\":[{\"resourceType\":1,\"value\":5000},{\"resourceType\":3,"
        "\"value\":20}],\"unlocks\":[{\"type\":2,\"iconId\":17,\"value\":\"x1\"},"
        "{\"type\":3,\"iconId\":2,\"value\":\"x2\"}]";
    struct Case {
        const char* name;
        int id;
        bool isMax, canBuild;
        std::string title;
        bool unlockPanel;
        // The bottom padding goes with the unlock panel: 155 keeps the stats clear of it, and 0
        // applies when it is hidden.
        int unlockRows, bottom;
    };
    // The 5 in the titles is one above the current level 4, in the MAXED form too. The same two
    // unlocks are in each case's record, yet only the town hall below its maximum shows them.
    const std::vector<Case> cases = {
        {"town hall below its maximum", Building::CAPITOLIUM, false, true,
         "Upgrade Hall to Level 5 ?", true, 2, 155},
        {"town hall at its maximum", Building::CAPITOLIUM, true, false, "Hall at Level 5 (MAXED)",
         false, 0, 0},
        {"another building", Building::GOLD_MINE, false, false, "Upgrade Hall to Level 5 ?", false,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Building* b = makeBuilding(c.id, 4, "u-0");
        cacheInfo(current, std::string("{\"time\":3700,\"isMax\":") + (c.isMax ? "1" : "0") +
                               ",\"canBuild\":" + (c.canBuild ? "1" : "0") +
                               ",\"whyCantBuild\":\"Needs level 5\"," + stats + "}");
        UIDialogUpgradeAsk::Show(*b);
        runFor(0.02);
        EXPECT_EQ(upgrade->textTitle->text(), c.title);
        EXPECT_EQ(upgrade->PriceRoot->rowCount(), 2);
        // Read back so that the expected Hitpoints increase is formatted from the parsed value and
        // not written out by hand.
        const auto next = KPlayerData::fb_upgrade.get();
        // Stats beside the current level: the increase only where the current level has the
        // same stat (name and icon); a zero that the current level lacks shows nothing.
        const std::string hitpointsNext = " + " + engine::FormatGeneral(next->Infos[0].Value);
        // The rows follow the next level's list. Storage counts as a different stat because of its
        // icon, so the current 1000 is not shown and 50 stands alone as the increase.
        EXPECT_EQ(
            rowsOf(upgrade->ProgressRoot.get()),
            (std::vector<Row>{
                {"Hitpoints", "900", hitpointsNext}, {"Storage", "", " + 50"}, {"Extra", "", ""}}));
        // The note and the build panel exclude each other: a building that cannot be upgraded
        // gives the reason, and its button is hidden with the time.
        EXPECT_EQ(upgrade->goNote->activeSelf(), !c.canBuild);
        EXPECT_EQ(upgrade->go_UpgradePanel->activeSelf(), c.canBuild);
        EXPECT_EQ(upgrade->go_UpgradeButton->activeSelf(), c.canBuild);
        if (c.canBuild) {
            EXPECT_EQ(upgrade->textBuildTime->text(), BENumber::SecToString(3700));
        } else {
            EXPECT_EQ(upgrade->NoteInfo->text(), "Needs level 5");
        }
        EXPECT_EQ(upgrade->go_UnlockPanel->activeSelf(), c.unlockPanel);
        if (c.unlockPanel) {
            EXPECT_EQ(upgrade->UnlockRoot->rowCount(), c.unlockRows);
        }
        auto* layout = upgrade->ProgressRoot->GetComponent<engine::VerticalLayoutGroup>();
        EXPECT_EQ(layout->padding.bottom, c.bottom);
        EXPECT_EQ(layout->childAlignment, engine::TextAnchor::MiddleCenter);
    }
}

TEST_F(BuildingDialogTest, TheUpgradeButtonSendsOneRequestPerOpening) {
    // A free worker is needed here; with a busy one the press would end in a message and no
    // request.
    makeWorker(false);
    Building* b = makeBuilding(Building::GOLD_MINE, 2, "u-7");
    cacheInfo("{\"name\":\"Mine\",\"lvl\":2}", "{\"time\":60,\"canBuild\":1}");
    UIDialogUpgradeAsk::Show(*b);
    runFor(0.02);
    auto* button = upgrade->go_UpgradeButton->GetComponent<engine::Button>();
    ASSERT_TRUE(button->Press());
    // The press itself still succeeds, so it is the dialog and not a disabled button that holds
    // the second request back.
    ASSERT_TRUE(button->Press());
    auto sent = server().requests("startConstructionRequest");
    ASSERT_EQ(sent.size(), 1u) << "a second press while the answer is awaited sends nothing";
    EXPECT_EQ(sent[0].text("uniqueId"), "u-7");
    EXPECT_TRUE(upgrade->gameObject()->activeSelf()) << "open until the building closes it";
    EXPECT_TRUE(UIDialogMessage::isModalShow);

    // The building's answer closes it; the next opening may ask again.
    UIDialogUpgradeAsk::Hide();
    // Hide only starts the closing, and the object turns inactive once enough time has run.
    runFor(0.4);
    EXPECT_FALSE(upgrade->gameObject()->activeSelf());
    UIDialogUpgradeAsk::Show(*b);
    button->Press();
    // The server's list was not cleared, so 2 is the total: one request from each opening.
    EXPECT_EQ(server().count("startConstructionRequest"), 2u);
}

TEST_F(BuildingDialogTest, WithEveryWorkerBusyTheUpgradeSaysSoAndClosesWithoutSending) {
    makeWorker(true);
    Building* b = makeBuilding(Building::GOLD_MINE, 2, "u-7");
    cacheInfo("{\"name\":\"Mine\",\"lvl\":2}", "{\"time\":60,\"canBuild\":1}");
    UIDialogUpgradeAsk::Show(*b);
    runFor(0.02);
    // Calls the handler directly, so the outcome does not depend on the state of the button.
    upgrade->OnButtonOk();
    EXPECT_EQ(UIDialogMessage::instance->Message->text(), "Workers are busy!");
    EXPECT_EQ(UIDialogMessage::instance->Title->text(), "Whoops");
    // Here the dialog closes itself; after a sent request it stays open until it is hidden from
    // outside.
    EXPECT_TRUE(upgrade->closePending());
    // Looks at requests of every name, so nothing else may have been sent in place of the
    // construction request.
    EXPECT_TRUE(server().requests().empty());
}

}  // namespace
