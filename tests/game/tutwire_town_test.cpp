// The town's tutorial through its real overlay and screens: the server's shop step points the
// arrow at the first tile of its category in the real shop, and the nickname step hides the
// overlay and opens the real nickname picker, which sends the chosen name once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/town/scene_town.h"
#include "base/tutorial/tutorial_logic.h"
#include "client/comm/kcomm.h"
#include "client/player/kplayer_data.h"
#include "client/player/kshop_data.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"
#include "ui/option/ui_dialog_name_pick.h"
#include "ui/shop/ui_shop.h"

namespace {

// Brings the town to the point where it plays, with the tutorial on, so that steps can be raised
// as server answers and pass through the real dispatch.
class TownTutorialWiring : public gametest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        KPlayerData::b_needTutorial = true;
        // Set before the scene loads; the picker later proposes this name and sends it unchanged.
        KPlayerData::s_NickName.set("Guest4711");
        loadScene("Town");
        runFor(1.0);
        ASSERT_TRUE(TutorialLogic::instance) << "the town builds its tutorial overlay";
        // The town shows steps once it plays: hand it an empty base.
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventUserDataArrived,
                                              std::make_shared<const User>()));
        runFor(0.5);
        ASSERT_TRUE(SceneTown::instance->b_canUpdateGame);
        // Requests sent while the town started are dropped, so the later counts cover the steps
        // alone.
        server().clear();
    }
    void TearDown() override {
        // The shop's categories are static and one test fills them, so they are emptied for the
        // next.
        KShopData::resetData();
        KPlayerData::b_needTutorial = false;
        KPlayerData::b_canTapTutorial = true;
        GameFixture::TearDown();
    }
    void deliverStep(std::shared_ptr<TutorialObject> step, double run = 0.1) {
        // A fatal failure here leaves only this helper, not the test that called it, so the tests
        // check the outcome themselves.
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventTutorialObject,
                                              std::shared_ptr<const TutorialObject>(step)));
        runFor(run);
    }
    static TutorialLogic& overlay() { return *TutorialLogic::instance; }
};

std::shared_ptr<TutorialObject> Step(int state) {
    auto step = std::make_shared<TutorialObject>();
    step->currentState = state;
    step->professor = TutorialObject::eP_Male;
    step->arrowPlace = TutorialObject::eAP_TOP;
    // A blank name rather than an empty one: a tap on the overlay then doesn't ask for the next
    // step.
    step->nameOfButton = " ";
    step->s_helpText = "step " + std::to_string(state);
    return step;
}

// Builds the category as JSON and sends it through the parser. ShopCategory(1, {5}) becomes id 1,
// name "c1" and one building with id 5 and name "b5". With no buildings the array is simply empty.
KShopData::Category ShopCategory(int id, const std::vector<int>& buildings) {
    std::string list;
    // The comma goes before each entry but the first, for which the list is still empty.
    for (int b : buildings)
        list += std::string(list.empty() ? "" : ",") + "{\"id\":" + std::to_string(b) +
                ",\"canBuild\":1,\"name\":\"b" + std::to_string(b) +
                "\",\"currentCount\":0,\"maxCount\":3,\"buildTime\":90,\"tileSize\":2,"
                "\"buildPrice\":[{\"type\":1,\"value\":250}]}";
    return gridtest::parse<KShopData::Category>("{\"id\":" + std::to_string(id) + ",\"name\":\"c" +
                                                std::to_string(id) + "\",\"buildings\":[" + list +
                                                "]}");
}

TEST_F(TownTutorialWiring, TheShopStepPointsTheArrowAtTheFirstTileOfItsCategory) {
    // The categories have to be in place before the shop is shown, since its tabs and tiles come
    // from them.
    KShopData::fs_categories.emplace(
        std::vector<KShopData::Category>{ShopCategory(1, {5}), ShopCategory(2, {16, 17})});
    UIShop::Show(ShopType::Normal);
    runFor(0.6);
    UIShop* shop = UIShop::instance.get();
    ASSERT_NE(shop, nullptr);
    // The test reads l_contents[1] below, so at least two contents are needed.
    ASSERT_GT(shop->l_contents.size(), 1u);

    // Step 6 is the shop's row of category 1.
    deliverStep(Step(6), 0.4);
    EXPECT_EQ(overlay().currentTutObj.currentState, 6);
    engine::RectTransform* target = overlay().currentTutObj.t_needToPress.get();
    ASSERT_NE(target, nullptr) << "the step points at a tile";
    // The category of the step's row serves as an index into l_contents, so the tile has to lie
    // under the content at position 1.
    EXPECT_EQ(target->transform()->parent(), shop->l_contents[1]->transform());
    EXPECT_TRUE(overlay().go_arrowRoot->activeSelf());
    EXPECT_EQ(overlay().go_arrowRoot->transform()->parent(), target->transform());
    EXPECT_FALSE(shop->l_toggles[0]->interactable()) << "the tabs are locked";
}

TEST_F(TownTutorialWiring, TheNicknameStepOpensThePickerWhichSendsTheNameOnce) {
    UIDialogNamePick* pick = UIDialogNamePick::instance.get();
    ASSERT_NE(pick, nullptr) << "the town builds the picker";
    // The picker exists from the start but is inactive, so the later check proves that the step
    // opened it.
    ASSERT_FALSE(pick->gameObject()->activeSelf());

    auto name = Step(23);
    name->b_showNameSelector = true;
    deliverStep(name);
    EXPECT_FALSE(overlay().gameObject()->activeSelf()) << "the overlay hides itself";
    EXPECT_TRUE(pick->gameObject()->activeSelf());
    EXPECT_TRUE(UIDialogNamePick::IsShow());

    // The first press is accepted and locks the button. The second returns false and sends
    // nothing, which is why exactly one nickname request is expected.
    ASSERT_TRUE(pick->b_btn->Press());  // keep the proposed name
    ASSERT_FALSE(pick->b_btn->Press()) << "held until the answer";
    const auto names = server().requests("setNicknameRequest");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].text("nickname"), "Guest4711");
    EXPECT_EQ(names[0].integer("keepCalm"), 1);
    // Counted since SetUp cleared the server, so opening the picker and both presses together ask
    // for the next step once.
    EXPECT_EQ(server().count("getTutorialObjectRequest"), 1u);

    // Accepted: the tutorial is over on the client and the picker closes.
    gametest::RaiseKCommEvent(KComm::KEventSetNickName, std::string("Guest4711"), std::string(""));
    // The picker isn't expected to be gone at once; the checks come after half a second.
    runFor(0.5);
    EXPECT_FALSE(KPlayerData::b_needTutorial);
    EXPECT_TRUE(KPlayerData::b_canTapTutorial);
    EXPECT_FALSE(pick->gameObject()->activeSelf());
}

}  // namespace
