// The building shop: tabs and tiles per category with buildable offers first, the tile's
// fade-in, one click per opening, the workers-busy message, buying onto the grid and into a
// dock place, what a purchase with no room leaves behind (nothing), the House path with an
// unsent building selected, and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/dock/k_dock.h"
#include "base/worker/be_worker_manager.h"
#include "client/player/kshop_data.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "tests/game/grid_support.h"
#include "tests/game/ui_test_rig.h"
#include "ui/command/command_seams.h"
#include "ui/counters/be_number.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/shop/shop_seams.h"
#include "ui/shop/ui_shop.h"

namespace {

using uitest::HookRecorder;

// One offer as the server sends it.
std::string offer(int id, bool canBuild, const std::string& name, int size = 2,
                  const std::string& why = "") {
    // Each offer carries the same counts, time and price: 1 of 3 built, 90 seconds, and two price
    // entries of 250 and 40. The tests that expect "1/3", the text for 90 seconds and two price
    // rows depend on these values. The name and the reason go in unescaped, so a quote in either
    // would break the JSON.
    return "{\"id\":" + std::to_string(id) + ",\"canBuild\":" + (canBuild ? "1" : "0") +
           ",\"name\":\"" + name + "\",\"description\":\"about " + name +
           "\",\"currentCount\":1,\"maxCount\":3,\"buildTime\":90,\"tileSize\":" +
           std::to_string(size) + ",\"whyCantBuild\":\"" + why +
           "\",\"buildPrice\":[{\"type\":1,\"value\":250},{\"type\":2,\"value\":40}]}";
}

// An empty offer list gives "buildings":[], which is how a test gets a tab with no tiles.
std::string category(int id, const std::string& name, const std::vector<std::string>& offers) {
    std::string list;
    // The separator is chosen by whether the list is still empty, so the first offer gets no comma
    // before it and later ones do.
    for (const std::string& o : offers)
        list += (list.empty() ? "" : ",") + o;
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"" + name + "\",\"buildings\":[" + list +
           "]}";
}

// Turns each JSON text into a category with the game's own parser and puts the new list in place
// of the old one. Tab order in the shop follows the order given here.
void setCategories(const std::vector<std::string>& categories) {
    std::vector<KShopData::Category> list;
    for (const std::string& c : categories)
        list.push_back(gridtest::parse<KShopData::Category>(c));
    KShopData::fs_categories.emplace(std::move(list));
}

// Opens the shop against a Town scene, with the offers put straight into KShopData. A test that
// presses a buy button first builds a ground, and a worker if the purchase is to go through;
// openWith then fills the categories and shows the shop. The shop, the selection and the dock are
// reached through statics, so these have to be cleared between tests.
class ShopTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        uitest::UiFixture::SetUp();
        engine::GameObject::Create("Scene")->AddComponent<gridtest::RigScene>(SceneType::Town);
        // The message box is made beside the shop because the workers-busy text is read from
        // UIDialogMessage::instance.
        CreateMessageBox(nullptr);
        shop = CreateShop(nullptr);
        // UIShop::Show is static and takes no shop, so the tests make sense when the registered
        // instance is the one they hold in shop.
        ASSERT_EQ(UIShop::instance.get(), shop);
    }
    void TearDown() override {
        // The offers and the dock instance are process-wide and would reach the next test if they
        // were left. They are cleared while the base fixture is still up.
        KShopData::resetData();
        KDock::instance.reset();
        uitest::UiFixture::TearDown();
    }

    // Builds a square ground of side by side tiles and keeps it in the ground member, which
    // makeWorker reads. A second call points the member at the new ground and does not destroy the
    // old one.
    BEGround* makeGround(int side = 40) {
        ground = engine::GameObject::Create("Ground")->AddComponent<BEGround>(
            GroundSettings{side, side, true});
        ground->trDecoRoot = engine::GameObject::Create("DecoRoot")->transform();
        return ground;
    }
    // Needs makeGround first, since the manager is given the ground member. A failed ASSERT here
    // ends this helper and not the test that called it.
    void makeWorker() {
        auto* workers = engine::GameObject::Create("Workers")->AddComponent<BEWorkerManager>();
        workers->Ground = ground;
        workers->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
        workers->CreateWorker(1);
        ASSERT_TRUE(workers->WorkerAvailable());
    }

    // Gives the tiles in child order, so an index is the position in the row. Children already
    // marked destroyed can still be listed under the parent, and counting them would mix the tiles
    // of an earlier opening with the new ones.
    std::vector<UIShopItem*> tiles(std::size_t tab) const {
        std::vector<UIShopItem*> out;
        for (engine::Transform* t : shop->l_contents[tab]->transform()->children())
            if (!t->isDestroyed())
                out.push_back(t->gameObject()->GetComponent<UIShopItem>());
        return out;
    }
    std::string tabLabel(std::size_t tab) const {
        return shop->l_toggles[tab]
            ->transform()
            ->Find("Label")
            ->gameObject()
            ->GetComponent<engine::Text>()
            ->text();
    }
    // The categories have to be in place before Show, because the tabs and tiles are built from
    // them. The short run afterwards lets the opening take effect before the test looks at it.
    void openWith(const std::vector<std::string>& categories) {
        setCategories(categories);
        UIShop::Show(ShopType::Normal);
        runFor(0.02);
    }

    UIShop* shop = nullptr;
    BEGround* ground = nullptr;
};

// The server order is Mine, Mill, Quarry, Forge, with Mill and Forge buildable. The expected row
// is Mill, Forge, Mine, Quarry: the buildable offers move ahead and neither group is sorted within
// itself.
TEST_F(ShopTest, OneTabPerCategoryBuildableOffersFirstAndOnlyTheFirstTabVisible) {
    openWith({category(1, "Resources",
                       {offer(3, false, "Mine", 2, "Max count"), offer(5, true, "Mill"),
                        offer(7, false, "Quarry", 2, "Town hall"), offer(9, true, "Forge")}),
              category(2, "Defence", {offer(17, true, "Cannon")}),
              category(3, "Army", {offer(12, false, "HQ", 3, "Later")})});

    EXPECT_TRUE(shop->gameObject()->activeSelf());
    EXPECT_TRUE(UIDialogMessage::isModalShow);
    ASSERT_EQ(shop->l_toggles.size(), 3u);
    ASSERT_EQ(shop->l_contents.size(), 3u);
    ASSERT_EQ(shop->l_shopScrollViews.size(), 3u);
    EXPECT_EQ(tabLabel(0), "Resources");
    EXPECT_EQ(tabLabel(2), "Army");
    EXPECT_TRUE(shop->l_toggles[0]->isOn());
    EXPECT_EQ(
        std::vector<bool>({shop->l_contents[0]->activeSelf(), shop->l_contents[1]->activeSelf(),
                           shop->l_contents[2]->activeSelf()}),
        std::vector<bool>({true, false, false}));

    std::vector<std::string> names;
    std::vector<float> xs;
    for (UIShopItem* tile : tiles(0)) {
        names.push_back(tile->Name->text());
        xs.push_back(engine::GetRectTransform(tile->gameObject())->anchoredPosition().x);
    }
    EXPECT_EQ(names, std::vector<std::string>({"Mill", "Forge", "Mine", "Quarry"}))
        << "buildable first, each group in server order";
    // A tile takes its own width plus a gap of 20. Were it 200 wide, the step would be 220, the
    // tiles would stand at 0, 220, 440 and 660, and the row would be 880 wide, which counts the
    // gap after the last tile too.
    const float step = engine::GetRectTransform(tiles(0)[0]->gameObject())->sizeDelta().x + 20.0f;
    EXPECT_EQ(xs, std::vector<float>({0.0f, step, 2 * step, 3 * step}));
    EXPECT_FLOAT_EQ(engine::GetRectTransform(shop->l_contents[0].get())->sizeDelta().x, 4 * step);

    // Choosing a tab shows its row only.
    shop->l_toggles[1]->setIsOn(true);
    EXPECT_FALSE(shop->l_contents[0]->activeSelf());
    EXPECT_TRUE(shop->l_contents[1]->activeSelf());
}

TEST_F(ShopTest, ATileShowsTheOfferOrTheServersReason) {
    openWith({category(1, "All", {offer(5, true, "Mill"), offer(3, false, "Mine", 2, "Max 2")})});
    const auto row = tiles(0);
    ASSERT_EQ(row.size(), 2u);
    UIShopItem* buy = row[0];
    EXPECT_EQ(buy->Info->text(), "about Mill");
    EXPECT_EQ(buy->BuildTimeInfo->text(), "Time");
    // The expected text comes from the same formatter the game uses, so this checks which value is
    // shown and not how a time is written.
    EXPECT_EQ(buy->BuildTime->text(), BENumber::SecToString(90));
    EXPECT_EQ(buy->BuildCountInfo->text(), "Count");
    EXPECT_EQ(buy->BuildCount->text(), "1/3");
    // One row for each of the two entries in the offer's buildPrice.
    EXPECT_EQ(buy->PriceRoot->rowCount(), 2);
    EXPECT_TRUE(buy->goBuild->activeSelf());
    EXPECT_FALSE(buy->goDisabled->activeSelf());
    EXPECT_TRUE(buy->button->interactable());

    UIShopItem* refused = row[1];
    EXPECT_EQ(refused->DisabledInfo->text(), "Max 2");
    EXPECT_TRUE(refused->goDisabled->activeSelf());
    EXPECT_FALSE(refused->goBuild->activeSelf());
    // A refused tile is still built and shown with its reason; what changes is that its button is
    // not interactable, so Press returns false and no dialog opens.
    EXPECT_FALSE(refused->button->interactable());
    EXPECT_FALSE(refused->button->Press()) << "a refused offer takes no tap";
    EXPECT_FALSE(UIDialogMessage::IsShow());

    // An absent offer leaves a tile as it is.
    buy->KInit(nullptr);
    EXPECT_EQ(buy->Name->text(), "Mill");
}

TEST_F(ShopTest, TheTileAtPositionFourFadesInAfterSixTenthsOfASecond) {
    std::vector<std::string> offers;
    // All five offers share one id, so what sets a tile's delay here is its position in the row
    // and not its offer.
    for (int i = 0; i < 5; ++i)
        offers.push_back(offer(3, true, "O" + std::to_string(i)));
    openWith({category(1, "All", offers)});
    auto* group = tiles(0)[4]->GetComponent<engine::CanvasGroup>();
    // Together with the run inside openWith this is about 0.57 s after opening, just short of the
    // tile's start, so it is still fully transparent. The next 0.2 s bring it to about 0.77 s, by
    // which time the fade has ended.
    runFor(0.55);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    runFor(0.2);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(ShopTest, ReopeningReplacesEveryTabAndTile) {
    openWith({category(1, "A", {offer(5, true, "Mill")}), category(2, "B", {offer(3, true, "x")})});
    // The Refs turn false once their objects are destroyed, so they can be tested after the
    // reopening, where plain pointers would dangle.
    engine::Ref<engine::GameObject> oldTile = tiles(0)[0]->gameObject();
    engine::Ref<engine::Toggle> oldTab = shop->l_toggles[1].get();
    shop->Hide();
    // Hide slides the shop out before it is switched off, so the test waits for the slide to end.
    runFor(0.5);
    EXPECT_FALSE(shop->gameObject()->activeSelf());

    openWith({category(7, "C", {offer(9, true, "Forge"), offer(5, true, "Mill")})});
    runFor(0.02);
    EXPECT_FALSE(oldTile);
    EXPECT_FALSE(oldTab);
    ASSERT_EQ(shop->l_toggles.size(), 1u);
    EXPECT_EQ(tabLabel(0), "C");
    EXPECT_EQ(tiles(0).size(), 2u);
    // The child counts show that no old toggle or scroll view stays under the roots, which the
    // sizes of the shop's own lists would not reveal.
    EXPECT_EQ(shop->rt_ToggleRoot->childCount(), 1);
    EXPECT_EQ(shop->rtScrollPanel->childCount(), 1);
}

TEST_F(ShopTest, WorkersBusyShowsTheMessageOnceAndTheTileWaitsForTheNextOpening) {
    makeGround();  // no workers
    openWith({category(1, "A", {offer(5, true, "Mill")})});
    UIShopItem* tile = tiles(0)[0];
    ASSERT_TRUE(tile->button->Press());
    EXPECT_EQ(UIDialogMessage::instance->Message->text(), "Workers are busy!");
    EXPECT_EQ(UIDialogMessage::instance->Title->text(), "Whoops!");
    EXPECT_EQ(UIDialogMessage::instance->ebb_currentBehaviour, UIDialogMessage::eBB_CLOSE);
    // The click stores the offer's current and maximum count even though the purchase is then
    // turned down.
    EXPECT_EQ(KPlayerData::i_CurrentlySelectedCount, 1);
    EXPECT_EQ(KPlayerData::i_CurrentlySelectedCountMax, 3);

    // The text is blanked so that a second message would be seen; the same words shown twice could
    // not be told from the first showing.
    UIDialogMessage::instance->Message->setText("");
    tile->button->Press();
    EXPECT_EQ(UIDialogMessage::instance->Message->text(), "") << "one click per opening";
    EXPECT_TRUE(ground->Buildings.empty());

    // Opening again builds new tiles, and a new tile accepts a click, so the message returns.
    openWith({category(1, "A", {offer(5, true, "Mill")})});
    tiles(0)[0]->button->Press();
    EXPECT_EQ(UIDialogMessage::instance->Message->text(), "Workers are busy!");
}

TEST_F(ShopTest, ABuyPutsTheUnsentBuildingOnAVacantSpotSelectsItAndCloses) {
    makeGround();
    makeWorker();
    openWith({category(1, "A", {offer(5, true, "Mill", 3)})});
    ASSERT_TRUE(tiles(0)[0]->button->Press());
    ASSERT_EQ(ground->Buildings.size(), 1u);
    Building* b = ground->Buildings[0].building.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ID, 5);
    // An empty unique id marks a building the server does not know yet. It is already listed in
    // the ground's Buildings, so code that walks that list can meet such an entry.
    EXPECT_TRUE(b->s_UniqueID.empty());
    EXPECT_FALSE(b->OnceLanded) << "not landed before the server has it";
    EXPECT_EQ(BEGround::buildingSelected.building.get(), b);
    EXPECT_TRUE(b->Landable);
    // The ground still reports the tiles under the unsent building as vacant, so being listed and
    // selected does not occupy them.
    EXPECT_TRUE(ground->IsVacant(b->tilePos, b->tileSize)) << "its spot is free for it";
    EXPECT_FALSE(UIDialogMessage::isModalShow) << "the shop closed";
    EXPECT_TRUE(server().requests().empty()) << "nothing is sent before the player confirms";
    runFor(0.5);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
}

TEST_F(ShopTest, NoRoomLeavesNothingBehindAndTheShopOpen) {
    struct Case {
        const char* name;
        int id;
        int size;
    };
    // The id decides the way a purchase goes: 5 needs room on the grid and 28 needs a dock place.
    // Each case finds both of them full, so neither can fall back on the other.
    for (const Case c : {Case{"a full grid", 5, 1}, Case{"every dock place taken", 28, 2}}) {
        SCOPED_TRACE(c.name);
        makeGround(2);
        makeWorker();
        // The grid's only 2 x 2 is taken, and so is the dock's only place.
        const auto [x, z] = gridtest::serverPosOf(0, 0, 2, 2, 2);
        // A building of size 2 at tile 0, 0 covers all four tiles of the 2 x 2 ground, so even the
        // offer of size 1 finds no spot.
        ASSERT_TRUE(ground->KBuildingAdd(gridtest::townRecord(3, 1, x, z, 2, "u1")).building);
        engine::GameObject* dock = engine::GameObject::Create("Dock");
        engine::GameObject* place = engine::GameObject::Create("s1", dock->transform());
        // A dock place counts as taken when it has a child, so any object parented under s1 will
        // do.
        engine::GameObject::Create("parked", place->transform());
        dock->AddComponent<KDock>();
        // Starts with nothing selected, so an empty selection after the press shows that the
        // failed purchase selected nothing.
        BEGround::buildingSelected = BEGround::sBuilding{};

        openWith({category(1, "A", {offer(c.id, true, "New", c.size)})});
        ASSERT_TRUE(tiles(0)[0]->button->Press());
        runFor(0.05);
        EXPECT_EQ(ground->Buildings.size(), 1u) << "only the building that was there";
        EXPECT_FALSE(BEGround::buildingSelected.building);
        EXPECT_EQ(engine::GameObject::Find("BuildingBase"), nullptr) << "no object left";
        EXPECT_TRUE(shop->gameObject()->activeSelf());
        EXPECT_TRUE(UIDialogMessage::isModalShow);

        // Both cases share one scene, so all that the first one built has to go before the second
        // looks up its ground, workers and dock.
        shop->Hide();
        runFor(0.5);
        engine::Object::Destroy(ground->gameObject());
        engine::Object::Destroy(engine::GameObject::Find("Workers"));
        engine::Object::Destroy(dock);
        // The buildings are destroyed one by one, apart from the ground. The list is read from a
        // ground that is already marked for destruction, so this loop has to stay ahead of the run
        // that follows.
        for (const auto& e : ground->Buildings)
            if (e.building)
                engine::Object::Destroy(e.building->gameObject());
        runFor(0.02);
        KDock::instance.reset();
    }
}

TEST_F(ShopTest, AnAirshipParksAtTheFirstFreeDockPlace) {
    makeGround();
    makeWorker();
    engine::GameObject* dock = engine::GameObject::Create("Dock");
    engine::GameObject* taken = engine::GameObject::Create("s1", dock->transform());
    engine::GameObject::Create("parked", taken->transform());
    // With s1 occupied, s2 is the first place without a child and so the one expected to become
    // the ship's parent.
    engine::GameObject* free = engine::GameObject::Create("s2", dock->transform());
    dock->AddComponent<KDock>();

    openWith({category(1, "A", {offer(28, true, "Airship", 2)})});
    ASSERT_TRUE(tiles(0)[0]->button->Press());
    // A docked ship is listed in the ground's Buildings like one on the grid, though its parent is
    // a dock place.
    ASSERT_EQ(ground->Buildings.size(), 1u);
    Building* ship = ground->Buildings[0].building.get();
    EXPECT_EQ(ship->transform()->parent(), free->transform());
    EXPECT_EQ(BEGround::buildingSelected.building.get(), ship);
    EXPECT_FALSE(UIDialogMessage::isModalShow);
}

TEST_F(ShopTest, OpeningDeletesAnUnsentSelectedBuildingAndLandsAPlacedOne) {
    makeGround();
    makeWorker();
    openWith({category(1, "A", {offer(5, true, "Mill")})});
    ASSERT_TRUE(tiles(0)[0]->button->Press());
    // The Ref turns false when the building is destroyed, which tells deletion apart from mere
    // deselection.
    engine::Ref<Building> unsent = BEGround::buildingSelected.building.get();
    ASSERT_TRUE(unsent);

    UIShop::Show(ShopType::House);
    runFor(0.05);
    EXPECT_FALSE(unsent) << "the unsent building is gone, not landed";
    EXPECT_TRUE(ground->Buildings.empty());
    EXPECT_FALSE(BEGround::buildingSelected.building);
    EXPECT_EQ(shop->eType, ShopType::House);
    EXPECT_TRUE(shop->l_toggles.empty()) << "the House shop has no tabs";
    EXPECT_TRUE(shop->gameObject()->activeSelf());

    // A placed building is landed and deselected, and stays.
    const auto [x, z] = gridtest::serverPosOf(4, 4, 2, 40, 40);
    // The record brings the unique id "u3", and that id is what sets this building apart from the
    // unsent one above.
    const auto placed = ground->KBuildingAdd(gridtest::townRecord(3, 1, x, z, 2, "u3"));
    ASSERT_TRUE(placed.building);
    ground->BuildingSelect(placed);
    // Makes sure that the building really was selected, or the empty selection at the end would
    // prove nothing.
    ASSERT_EQ(BEGround::buildingSelected.building, placed.building);
    UIShop::Show(ShopType::Normal);
    runFor(0.05);
    EXPECT_TRUE(placed.building);
    EXPECT_TRUE(placed.building->Landed);
    EXPECT_FALSE(BEGround::buildingSelected.building);
}

TEST_F(ShopTest, ClosingSlidesOutIsLockedByTheTutorialAndSwitchesTheHudOffInIt) {
    HookRecorder<bool> hud(ShopTownSeam::setInteractableAllButton);
    openWith({category(1, "A", {offer(5, true, "Mill")}), category(2, "B", {})});
    // Gives the slide-in time to finish; the dialog rests at y = 0.
    runFor(0.4);
    EXPECT_FLOAT_EQ(shop->rtDialog->anchoredPosition().y, 0.0f);

    KPlayerData::b_canTapTutorial = false;
    shop->Hide();
    EXPECT_TRUE(UIDialogMessage::isModalShow) << "locked while the tutorial forbids taps";
    // The toggle itself may switch on, but the rows must not follow it while taps are forbidden.
    shop->l_toggles[1]->setIsOn(true);
    EXPECT_TRUE(shop->l_contents[0]->activeSelf()) << "tabs are locked too";

    KPlayerData::b_canTapTutorial = true;
    // Puts the first tab back on once taps are allowed, so that it is the open tab whose tiles are
    // checked after closing.
    shop->l_toggles[0]->setIsOn(true);
    KPlayerData::b_needTutorial = true;
    shop->Hide();
    // The modal flag drops as soon as Hide is called, while the object stays active until the
    // slide is over.
    EXPECT_FALSE(UIDialogMessage::isModalShow);
    ASSERT_EQ(hud.count(), 1u);
    EXPECT_FALSE(std::get<0>(hud.calls()[0]));
    EXPECT_FALSE(tiles(0)[0]->b_canClick) << "tiles of the open tab take no more clicks";
    // After 0.35 s the dialog has reached y = -800 but is still active; by 0.45 s it has been
    // switched off. Code that takes activeSelf to mean open would be wrong in between.
    runFor(0.35);
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(shop->rtDialog->anchoredPosition().y, -800.0f);
    runFor(0.1);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
}

TEST_F(ShopTest, InTheTutorialOpeningAsksForTheNextStepWithoutSaving) {
    KPlayerData::b_needTutorial = true;
    openWith({category(1, "A", {offer(5, true, "Mill")})});
    // The request waits for the opening to settle: there is none after 0.02 s and exactly one
    // after about 0.37 s.
    EXPECT_EQ(server().count("getTutorialObjectRequest"), 0u);
    runFor(0.35);
    ASSERT_EQ(server().count("getTutorialObjectRequest"), 1u);
}

}  // namespace

namespace {

TEST_F(ShopTest, TheTutorialPointsAtTheFirstTileOfItsCategoryAndLocksTheTabs) {
    std::vector<TutorialObject> seen;
    openWith({category(1, "A", {offer(5, true, "Mill")}),
              category(2, "B", {offer(9, true, "Forge"), offer(7, true, "Quarry")})});
    // The hook keeps a reference to the local list, so it has to be cleared before the list goes
    // out of scope.
    auto token = TutorialLogicSeam::setupStep.install(
        [&seen](const TutorialObject& step) { seen.push_back(step); });
    // The 1 is a tab position and not a category id: the tab that opens is the second, whose
    // category has id 2.
    shop->StartCoroutine(shop->ShowCategory(TutorialObject{}, 1));
    // The tab is switched and the taps are locked first; the step is handed out later, between
    // about 0.12 s and 0.22 s, once the target tile can be pointed at.
    runFor(0.12);
    EXPECT_TRUE(shop->l_toggles[1]->isOn());
    EXPECT_TRUE(shop->l_contents[1]->activeSelf());
    EXPECT_FALSE(shop->l_contents[0]->activeSelf());
    EXPECT_FALSE(shop->l_toggles[0]->interactable());
    EXPECT_FALSE(KPlayerData::b_canTapTutorial);
    EXPECT_TRUE(seen.empty());
    runFor(0.1);
    ASSERT_EQ(seen.size(), 1u);
    // The step passed in was empty, so the target was filled in by ShowCategory: the tile of
    // Forge, first in the second tab.
    EXPECT_EQ(seen[0].t_needToPress.get(), engine::GetRectTransform(tiles(1)[0]->gameObject()));
    TutorialLogicSeam::setupStep.clearIf(token);
}

}  // namespace
