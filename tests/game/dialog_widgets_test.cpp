// The dialogs' small widgets: stat rows in their two forms, unlock rows and their icon paths,
// the rows' containers, the three-piece button's colours and the two-button training box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"
#include "tests/game/ui_test_rig.h"
#include "ui/dialog/k_button.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/dialog/k_unlock.h"
#include "ui/dialog/row_widget_templates.h"
#include "ui/dialog/ui_dialog_message_train_max.h"

namespace {

// The fixture adds nothing of its own; runFor, server and makeBuilding, which the button and
// training box tests lean on, come from the UI test rig.
class DialogWidgetsTest : public uitest::UiFixture {};

// The component comes back with its template field not yet set, so a test has to assign one before
// it adds rows. The test for roots without a template calls this and leaves the field alone.
template <class Root>
Root* makeRoot() {
    return engine::CreateUIObject("Rows")->AddComponent<Root>();
}

TEST_F(DialogWidgetsTest, StatRowsWriteTheirNumbersAndTexts) {
    // A row's icon path is this prefix followed by the icon id, so the prefix has to be registered
    // before the first row is added; icon 7 then resolves to "KGUI/UPGRADE/7".
    engine::Resources::RegisterNamedAssetPrefix("KGUI/UPGRADE", "sprite");
    auto* root = makeRoot<KProgressRoot>();
    root->go_Progress = dialogrows::ProgressRowTemplate();
    struct NumberCase {
        float current, next;
        std::string range, currentText, nextText;
    };
    // A range that is not empty replaces the current number, even a negative one: -4 with "9"
    // shows "9". Without a range, a current value of zero leaves its text empty. The next value
    // appears as " + n" when it is above zero and is left out at 0 or -1. 1234567 has to print in
    // full, with no exponent and no rounding.
    const std::vector<NumberCase> numbers = {
        {100.0f, 20.0f, "", "100", " + 20"}, {1.5f, 0.0f, "", "1.5", ""},
        {0.0f, 0.0f, "2 - 9", "2 - 9", ""},  {0.0f, 35.0f, "", "", " + 35"},
        {-4.0f, -1.0f, "9", "9", ""},        {1234567.0f, 0.25f, "", "1234567", " + 0.25"},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.currentText + "|" + c.nextText);
        // Rows are not cleared between cases, so they pile up under one root and the count after
        // both loops covers the two tables together.
        KProgress* row = root->AddProgress("Damage", c.current, c.next, 7, c.range);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->txt_name->text(), "Damage");
        EXPECT_EQ(row->txt_current->text(), c.currentText);
        EXPECT_EQ(row->txt_next->text(), c.nextText);
        ASSERT_NE(row->sp_icon->sprite, nullptr);
        EXPECT_EQ(row->sp_icon->sprite->path, "KGUI/UPGRADE/7");
    }
    struct TextCase {
        std::string text;
        bool canShowZero;
        std::string currentText, nextText;
    };
    // A text with a plus sign is split there and the sign stays with the second half: "10+5"
    // becomes "10" and "+5". With canShowZero off, the same text leaves both halves empty. A text
    // without a plus goes whole into the current field.
    const std::vector<TextCase> texts = {
        {"Multi Target", true, "Multi Target", ""},
        {"10+5", true, "10", "+5"},
        {"10+5", false, "", ""},
        {"", true, "", ""},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.text);
        KProgress* row = root->AddProgress("Damage Type", c.text, 3, c.canShowZero);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->txt_name->text(), "Damage Type");
        EXPECT_EQ(row->txt_current->text(), c.currentText);
        EXPECT_EQ(row->txt_next->text(), c.nextText);
    }
    // Six number rows and four text rows make ten. The cast is there because rowCount is compared
    // as an int while the vector sizes are unsigned.
    EXPECT_EQ(root->rowCount(), static_cast<int>(numbers.size() + texts.size()));
    root->clearProgressList();
    // No frame runs between the clear and this check, so the count has to drop at once and may not
    // wait for a later frame.
    EXPECT_EQ(root->rowCount(), 0);
}

TEST_F(DialogWidgetsTest, UnlockRowsTakeTheirIconByType) {
    engine::Resources::RegisterNamedAssetPrefix("Icons/Building", "sprite");
    engine::Resources::RegisterNamedAssetPrefix("KGUI/ArmyTraining/Portrait", "sprite");
    engine::Resources::RegisterNamedAssetPrefix("KGUI/SkillTraining", "sprite");
    auto* root = makeRoot<KUnlockRoot>();
    root->go_unlock = dialogrows::UnlockRowTemplate();
    struct Case {
        int type;
        std::string path;
    };
    // A building's path goes one step deeper than the others, to "lvl0" under its id, while army
    // and skill paths end at the id. The plain 9 stands for a type outside the named ones and has
    // to behave like eUT_NOTSET.
    const std::vector<Case> cases = {
        {KUnlock::eUT_BUILDING, "Icons/Building/16/lvl0"},
        {KUnlock::eUT_ARMY, "KGUI/ArmyTraining/Portrait/16"},
        {KUnlock::eUT_SKILL, "KGUI/SkillTraining/16"},
        {KUnlock::eUT_NOTSET, ""},
        {9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The path is checked on its own before the row is built, so a failure shows whether the
        // path is wrong or the row fails to use it.
        EXPECT_EQ(KUnlock::IconPath(c.type, 16), c.path);
        KUnlock* row = root->AddUnlocks(c.type, 16, "x2");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->txt_value->text(), "x2");
        // A type without a path still gets its row and its value text; just the icon stays without
        // a sprite.
        if (c.path.empty()) {
            EXPECT_EQ(row->img_icon->sprite, nullptr);
        } else {
            ASSERT_NE(row->img_icon->sprite, nullptr);
            EXPECT_EQ(row->img_icon->sprite->path, c.path);
        }
    }
    root->clearPriceList();
    EXPECT_EQ(root->rowCount(), 0);
}

TEST_F(DialogWidgetsTest, ARootWithoutATemplateMakesNoRowAndDoesNotCrash) {
    // The capture has to exist before the first add, because it collects the warnings those calls
    // log. The single contains check covers all three calls together and does not tell which root
    // wrote the message.
    engine::LogCapture log(engine::LogLevel::Warning);
    EXPECT_EQ(makeRoot<KShopPriceRoot>()->AddPrice(1, 5), nullptr);
    EXPECT_EQ(makeRoot<KProgressRoot>()->AddProgress("a", 1.0f, 0.0f, 1, ""), nullptr);
    EXPECT_EQ(makeRoot<KUnlockRoot>()->AddUnlocks(2, 1, "a"), nullptr);
    EXPECT_TRUE(log.contains("row template"));
    // A template without the row component leaves nothing behind.
    auto* prices = makeRoot<KShopPriceRoot>();
    // This template's builder adds no component, so the instance lacks the row component that
    // AddPrice needs. The result is null and the root's row count stays at zero.
    prices->go_Price = engine::RegisterUITemplate("Prefabs/Test/Empty", [](engine::GameObject&) {});
    EXPECT_EQ(prices->AddPrice(1, 5), nullptr);
    EXPECT_EQ(prices->rowCount(), 0);
}

TEST_F(DialogWidgetsTest, TheThreePieceButtonTakesTheColourOfItsState) {
    engine::GameObject* go = engine::CreateUIObject("Button");
    auto* button = go->AddComponent<engine::Button>();
    button->colors.normalColor = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
    button->colors.disabledColor = engine::Color(0.5f, 0.5f, 0.5f, 0.5f);
    auto* left = engine::CreateUIObject("L", go->transform())->AddComponent<engine::Image>();
    auto* right = engine::CreateUIObject("R", go->transform())->AddComponent<engine::Image>();
    auto* middle = engine::CreateUIObject("M", go->transform())->AddComponent<engine::Image>();
    auto* pieces = go->AddComponent<KButton>();
    // The pieces are assigned after KButton is added, so it has to cope with being created before
    // they are known. The colours are checked once time has run, not straight after the
    // assignment.
    pieces->left = left;
    pieces->right = right;
    pieces->middle = middle;
    runFor(0.02);
    for (engine::Image* piece : {left, right, middle})
        EXPECT_EQ(piece->color, button->colors.normalColor);
    button->setInteractable(false);
    runFor(0.02);
    for (engine::Image* piece : {left, right, middle})
        EXPECT_EQ(piece->color, button->colors.disabledColor);
    EXPECT_EQ(pieces->currentColor, button->colors.disabledColor);

    // Without a middle piece the two others are still painted.
    pieces->middle = nullptr;
    button->setInteractable(true);
    runFor(0.02);
    EXPECT_EQ(left->color, button->colors.normalColor);
    // The dropped piece keeps the disabled colour although it is still a child of the button,
    // which shows that painting follows the three fields and not the children.
    EXPECT_EQ(middle->color, button->colors.disabledColor);
}

TEST_F(DialogWidgetsTest, TheTrainingBoxPaysTheSelectedBuildingWithGemsAndCloses) {
    engine::GameObject* root = engine::CreateUIObject("TrainMax");
    // The root stays inactive while the box is wired, so that its fields are all filled in when
    // SetActive(true) wakes it. Waking registers the box as the instance and hides the root again,
    // which the two checks after it confirm.
    root->SetActive(false);
    root->AddComponent<engine::Image>();
    engine::GameObject* panel = engine::CreateUIObject("Dialog", root->transform());
    auto* image = panel->AddComponent<engine::Image>();
    panel->AddComponent<engine::CanvasGroup>();
    auto* box = root->AddComponent<UIDialogMessageTrainMax>();
    box->Dialog = image;
    box->Title = engine::CreateUIObject("Title", panel->transform())->AddComponent<engine::Text>();
    box->Message =
        engine::CreateUIObject("Message", panel->transform())->AddComponent<engine::Text>();
    auto* prices =
        engine::CreateUIObject("Prices", panel->transform())->AddComponent<KShopPriceRoot>();
    prices->go_Price = dialogrows::PriceRowTemplate();
    box->fs_priceRoot = prices;
    box->b_fillMax =
        engine::CreateUIObject("Max", panel->transform())->AddComponent<engine::Button>();
    box->b_fillAvailable =
        engine::CreateUIObject("Available", panel->transform())->AddComponent<engine::Button>();
    root->SetActive(true);
    ASSERT_EQ(UIDialogMessageTrainMax::instance.get(), box);
    EXPECT_FALSE(root->activeSelf());

    // The price list holds one full pair, {1, 300}, and one entry with a single number. Only the
    // pair makes a row, hence the count of 1.
    UIDialogMessageTrainMax::Show("Train all?", "Max,Available", "Training",
                                  std::make_shared<const std::vector<std::vector<int>>>(
                                      std::vector<std::vector<int>>{{1, 300}, {2}}));
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(box->Title->text(), "Training");
    EXPECT_EQ(box->Message->text(), "Train all?");
    EXPECT_EQ(prices->rowCount(), 1);
    EXPECT_FALSE(UIDialogMessage::isModalShow) << "it never touches the modal flag";
    runFor(0.05);
    EXPECT_TRUE(UIDialogMessageTrainMax::IsShow());

    // Nothing selected: nothing is sent.
    box->b_fillAvailable->Press();
    EXPECT_TRUE(server().requests().empty());
    Building* hq = makeBuilding(Building::MILLITARY_HQ, 3, "hq-1");
    // The request takes its armyId from this icon id and its shipUniqueId from the building's
    // unique id, so 6 and "hq-1" have to come back in the message below.
    hq->i_attackerIconID = 6;
    BEGround::buildingSelected.building = hq;
    // The price list may be null. The box is shown again before each of the next two presses, so
    // that each one acts on an open box.
    UIDialogMessageTrainMax::Show("Train all?", "Max", "Training", nullptr);
    box->b_fillMax->Press();
    EXPECT_TRUE(server().requests().empty()) << "filling to the maximum sends nothing";
    UIDialogMessageTrainMax::Show("Train all?", "Max", "Training", nullptr);
    box->b_fillAvailable->Press();
    const auto sent = server().requests("startTrainingRequest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].integer("armyId"), 6);
    EXPECT_EQ(sent[0].text("shipUniqueId"), "hq-1");
    EXPECT_EQ(sent[0].integer("withGem"), 1);
    // IsShow turns false with the press itself, but the object needs time to go inactive, so the
    // root is checked only after another 0.4 seconds.
    EXPECT_FALSE(UIDialogMessageTrainMax::IsShow());
    runFor(0.4);
    EXPECT_FALSE(root->activeSelf());
}

}  // namespace
