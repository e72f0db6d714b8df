// The town's touch input: what a tap, a long press and a drag do on a building, on the
// ground and on a control, with and without a selection; a dragged building tells the server
// its new tile exactly once; a drag that ends under the wait overlay or a modal panel puts the
// building back and gives the camera its panning and glide again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "base/town/scene_town.h"
#include "base/town/town_touch.h"
#include "client/comm/kcomm.h"
#include "client/player/kplayer_data.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/script_input_driver.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "net/messages/json_reader.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"
#include "ui/dialog/ui_dialog_message.h"
#include "ui/overlay/ui_info.h"

namespace {

using gametest::RaiseKCommEvent;

// tx and tz are the first tile of the footprint and size is its side, so b-mine at (10, 10) with
// size 3 covers tiles 10 to 12 both ways. extra is JSON pasted in before the closing brace, so it
// is either empty or starts with a comma.
struct PlacedBuilding {
    int id, tx, tz, size;
    const char* uid;
    const char* extra;
};

// A small base: a town hall, a gold mine with a harvest waiting and a storage, with free
// ground around them.
const std::vector<PlacedBuilding> kBase = {
    {0, 18, 18, 4, "b-hall", ""},
    {3, 10, 10, 3, "b-mine",
     R"(,"production":{"resourceType":1,"value":40,"harvestable":1,"storageIsFull":0})"},
    {4, 26, 10, 3, "b-store", ""},
};

// Turns kBase into a user-map answer: each first tile is converted to the server's position for a
// 40 x 40 grid, and the building is then made from parsed JSON.
std::shared_ptr<const User> BaseUser() {
    auto user = std::make_shared<User>();
    auto list = std::make_shared<std::vector<User::Building>>();
    for (const PlacedBuilding& p : kBase) {
        const auto [x, z] = gridtest::serverPosOf(p.tx, p.tz, p.size, 40, 40);
        KorvelinGameComm::JsonDocument doc;
        const std::string json = "{\"id\":" + std::to_string(p.id) + ",\"uniqueID\":\"" + p.uid +
                                 "\",\"lvl\":1,\"tilePosX\":" + std::to_string(x) +
                                 ",\"tilePosZ\":" + std::to_string(z) +
                                 ",\"tileSize\":" + std::to_string(p.size) + p.extra + "}";
        EXPECT_TRUE(doc.parse(json)) << json;
        list->emplace_back(doc.root());
    }
    user->buildings = list;
    return user;
}

// A ray straight down onto a world point of the ground.
engine::Ray Down(const glm::vec3& ground) {
    // Starting 50 units up, the ray meets whatever stands above the point before the ground, which
    // is how a control placed over a building gets the touch.
    return engine::Ray(ground + glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f));
}

// Each test starts from a loaded base with no overlay up and an empty request list. The gesture
// helpers call the touch object directly with vertical rays; the last test sends scripted input
// through the camera rig instead.
class TownTouchTest : public gametest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Screen::setSize(1280, 720);
        // Input is static state shared by the tests in the process, so it is reset before the
        // driver is set and again in TearDown.
        engine::Input::reset();
        engine::AttachInput(engine());
        script_ = std::make_shared<engine::ScriptInputDriver>();
        engine::Input::setDriver(script_);
        // Both flags are static and make the touch ignore gestures when set, so a value left by an
        // earlier test must not reach this one.
        KPlayerData::b_needTutorial = false;
        UIDialogMessage::isModalShow = false;
        loadScene("Town");
        runFor(1.1);
        ASSERT_TRUE(RaiseKCommEvent(KComm::KEventUserDataArrived, BaseUser()));
        // Takes down the wait overlay; while it is up, taps, long presses and drags are ignored.
        RaiseKCommEvent(KComm::KEventRemoveServerLoading, false);
        runFor(0.5);
        ASSERT_TRUE(SceneTown::instance);
        ASSERT_TRUE(SceneTown::instance->touch);
        ASSERT_TRUE(BECameraRTS::instance);
        ASSERT_EQ(BECameraRTS::instance->Listner.get(), SceneTown::instance->touch.get())
            << "the town listens to the rig once its base has arrived";
        ASSERT_EQ(ground().GetBuildingList().size(), kBase.size());
        ASSERT_FALSE(KServerPanel::instance->overlayShown());
        // Drops the user-map request recorded during the load, so the request counts in the tests
        // start at zero.
        server().clear();
    }
    void TearDown() override {
        engine::Input::reset();
        KPlayerData::b_needTutorial = false;
        UIDialogMessage::isModalShow = false;
        GameFixture::TearDown();
    }

    // These accessors dereference without a check, so they hold only once SetUp's assertions on
    // the scene, its touch and the rig have passed.
    static BEGround& ground() { return *BEGround::instance(); }
    static TownTouch& touch() { return *SceneTown::instance->touch; }
    static BECameraRTS& rig() { return *BECameraRTS::instance; }
    static Building* building(const std::string& uid) {
        return ground().GetBuildingByUniqueID(uid).building.get();
    }
    static Building* selected() { return BEGround::buildingSelected.building.get(); }
    // The middle of a footprint whose first tile is (tx, tz).
    static glm::vec3 tileCentre(int tx, int tz, int size) {
        return ground().TilePosToWorldPos(glm::vec2(tx, tz), glm::vec2(size, size));
    }
    static glm::vec3 centreOf(const Building& b) {
        return ground().TilePosToWorldPos(b.tilePos, b.tileSize);
    }
    // A free place on the grid.
    static glm::vec3 freeGround() { return tileCentre(30, 30, 1); }

    // The rig's calls, made directly with rays straight down.
    void tap(const glm::vec3& at) {
        // The helpers run no frame between moving things and casting rays, so the colliders have
        // to be brought up to date by hand.
        engine::Physics::SyncTransforms();
        touch().OnTouchDown(Down(at));
        touch().OnTouchUp(Down(at));
        touch().OnTouch(Down(at));
    }
    void longPress(const glm::vec3& at) {
        engine::Physics::SyncTransforms();
        touch().OnTouchDown(Down(at));
        // The finger is not lifted here, so an OnTouch called next belongs to the same press.
        touch().OnLongPress(Down(at));
    }
    // Down on `from`, drag start, drags towards `to`; no end yet.
    void dragTo(const glm::vec3& from, const glm::vec3& to) {
        engine::Physics::SyncTransforms();
        touch().OnTouchDown(Down(from));
        touch().OnDragStart(Down(from));
        // Four equal steps, at a quarter, half, three quarters and all of the way, so the last
        // drag lies exactly on the target.
        for (int i = 1; i <= 4; ++i)
            touch().OnDrag(Down(from + (to - from) * (static_cast<float>(i) / 4.0f)));
    }
    void endDrag(const glm::vec3& at) {
        touch().OnTouchUp(Down(at));
        touch().OnDragEnd(Down(at));
    }
    void selectByTap(Building& b) {
        tap(centreOf(b));
        ASSERT_EQ(selected(), &b);
    }
    // A request has just gone out: the watchdog puts up its wait overlay.
    void requestInFlight() {
        KServerPanel::DataSent();
        runFor(0.05);
        ASSERT_TRUE(KServerPanel::instance->overlayShown());
    }
    void requestAnswered() {
        RaiseKCommEvent(KComm::KEventRemoveServerLoading, false);
        runFor(0.05);
        ASSERT_FALSE(KServerPanel::instance->overlayShown());
    }

    std::shared_ptr<engine::ScriptInputDriver> script_;
};

TEST_F(TownTouchTest, ATapOrLongPressSelectsCollectsOrDoesNothingAsTheTouchDecides) {
    Building* hall = building("b-hall");
    Building* store = building("b-store");
    Building* mine = building("b-mine");
    ASSERT_TRUE(hall && store && mine);
    // A world object of the screens, over the storage.
    engine::GameObject* control = engine::GameObject::Create("WorldButton");
    control->setTag("UI");
    // The box is 1 unit wide and sits 3 units above the storage's centre, so a ray straight down
    // meets it before the building.
    control->transform()->setPosition(centreOf(*store) + glm::vec3(0.0f, 3.0f, 0.0f));
    control->AddComponent<engine::BoxCollider>()->setSize(glm::vec3(1.0f));

    enum class Gesture { Tap, LongPress };
    enum class Blocker { None, Overlay, Tutorial };
    struct Case {
        const char* what;
        Gesture gesture;
        Building* preselected;
        glm::vec3 at;
        Blocker blocker;
        Building* selectedAfter;
    };
    const glm::vec3 hallAt = centreOf(*hall);
    const std::vector<Case> cases = {
        {"tap on a building selects it", Gesture::Tap, nullptr, hallAt, Blocker::None, hall},
        {"tap on another building moves the selection", Gesture::Tap, store, hallAt, Blocker::None,
         hall},
        {"tap on the ground lands and deselects", Gesture::Tap, hall, freeGround(), Blocker::None,
         nullptr},
        {"tap on a control does nothing", Gesture::Tap, nullptr, centreOf(*store), Blocker::None,
         nullptr},
        {"tap under the wait overlay does nothing", Gesture::Tap, nullptr, hallAt, Blocker::Overlay,
         nullptr},
        {"tap in the tutorial does nothing", Gesture::Tap, nullptr, hallAt, Blocker::Tutorial,
         nullptr},
        {"long press on a building selects it", Gesture::LongPress, nullptr, hallAt, Blocker::None,
         hall},
        {"long press with a selection keeps it", Gesture::LongPress, store, hallAt, Blocker::None,
         store},
        {"long press under the wait overlay does nothing", Gesture::LongPress, nullptr, hallAt,
         Blocker::Overlay, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left selected, so the order of the table does not matter.
        ground().BuildingLandUnselect();
        if (c.preselected)
            ground().BuildingSelect(ground().GetsBuilding(c.preselected));
        if (c.blocker == Blocker::Overlay)
            requestInFlight();
        KPlayerData::b_needTutorial = c.blocker == Blocker::Tutorial;
        if (c.gesture == Gesture::Tap)
            tap(c.at);
        else
            longPress(c.at);
        KPlayerData::b_needTutorial = false;
        EXPECT_EQ(selected(), c.selectedAfter);
        EXPECT_EQ(server().count("productsHarvestRequest"), 0u) << "no harvest asked";
        // The overlay has to go before the next case, or that case's gesture would be ignored too.
        if (c.blocker == Blocker::Overlay)
            requestAnswered();
        EXPECT_TRUE(hall->Landed && store->Landed) << "nothing left lifted";
    }

    // A tap right after a long press is no tap: the selection stays.
    ground().BuildingLandUnselect();
    longPress(hallAt);
    ASSERT_EQ(selected(), hall);
    // OnTouch is called on its own, because an OnTouchDown before it would begin a new gesture. A
    // real tap on free ground deselects, so a kept selection shows that this call was ignored.
    touch().OnTouch(Down(freeGround()));
    EXPECT_EQ(selected(), hall);
}

TEST_F(TownTouchTest, ATapOnAProducerCollectsInsteadOfSelecting) {
    Building* mine = building("b-mine");
    ASSERT_TRUE(mine && mine->uiInfo && mine->uiInfo->groupCollect);
    ASSERT_EQ(server().count("productsHarvestRequest"), 0u);
    // The badge offers collecting: its button's action, no selection.
    mine->uiInfo->groupCollect->gameObject()->SetActive(true);
    tap(centreOf(*mine));
    EXPECT_EQ(selected(), nullptr);
    ASSERT_EQ(server().count("productsHarvestRequest"), 1u);
    // A wait overlay from the first request would make the second tap do nothing, so it is taken
    // down here.
    requestAnswered();
    // No button showing, but a harvest waiting: the building asks for it, still no selection.
    mine->uiInfo->groupCollect->gameObject()->SetActive(false);
    mine->Collectable = true;
    tap(centreOf(*mine));
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(server().count("productsHarvestRequest"), 2u);
}

TEST_F(TownTouchTest, ADraggedBuildingSendsExactlyOneChangePositionWithItsNewTile) {
    Building* store = building("b-store");
    ASSERT_TRUE(store);
    selectByTap(*store);
    // A size 3 building at (30, 24) covers tiles 30 to 32 by 24 to 26, clear of the hall, the mine
    // and the storage's old place.
    const glm::vec3 target = tileCentre(30, 24, 3);
    dragTo(centreOf(*store), target);
    EXPECT_FALSE(rig().camPanningUse) << "the camera holds still while the building moves";
    EXPECT_FALSE(rig().InertiaUse);
    EXPECT_FALSE(store->Landed) << "lifted while dragged";
    EXPECT_EQ(server().count("changePositionRequest"), 0u) << "nothing sent during the drag";
    endDrag(target);
    // Two fingers end the drag again on every frame: still one request.
    touch().OnDragEnd(Down(target));
    touch().OnDragEnd(Down(target));

    EXPECT_TRUE(store->Landed);
    EXPECT_EQ(store->tilePos, glm::vec2(30.0f, 24.0f));
    // Both ends of the move are checked: the new tile must point to the storage and the old one
    // must be empty, or the grid would still block a place where nothing stands.
    EXPECT_TRUE(ground().GetBuilding(30, 24) == store && ground().GetBuilding(26, 10) == nullptr);
    EXPECT_EQ(selected(), store) << "it stays selected";
    EXPECT_TRUE(rig().camPanningUse);
    EXPECT_TRUE(rig().InertiaUse);
    const auto sent = server().requests("changePositionRequest");
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the server's position, not the grid tile, so (30, 24) is converted
    // before it is compared.
    const auto [x, z] = gridtest::serverPosOf(30, 24, 3, 40, 40);
    EXPECT_EQ(sent[0].text("buildingUniqueId"), "b-store");
    EXPECT_EQ(sent[0].integer("newTilePos.x"), x);
    EXPECT_EQ(sent[0].integer("newTilePos.z"), z);
}

TEST_F(TownTouchTest, OnlyADragOfTheSelectedMovableBuildingOntoFreeGroundMovesItOrIsSent) {
    Building* store = building("b-store");
    Building* hall = building("b-hall");
    ASSERT_TRUE(store && hall);
    const glm::vec2 home = store->tilePos;
    struct Case {
        const char* what;
        bool selectFirst;
        int id;  // the dragged building's kind for the case
        bool deco;
        glm::vec3 to;
        bool moves;  // the building leaves its place
    };
    const std::vector<Case> cases = {
        {"a drag that did not start on the selection pans", false, Building::GOLD_STORAGE, false,
         tileCentre(30, 24, 3), false},
        {"the airship is never dragged", true, Building::AIRSHIP, false, tileCentre(30, 24, 3),
         false},
        {"the dragon rider is never dragged", true, Building::DRAGON_RIDER, false,
         tileCentre(30, 24, 3), false},
        {"a decoration is not moved", true, Building::GOLD_STORAGE, true, tileCentre(30, 24, 3),
         false},
        {"onto another building: lifted, not sent", true, Building::GOLD_STORAGE, false,
         centreOf(*hall), true},
        {"dropped where it stood: nothing to send", true, Building::GOLD_STORAGE, false,
         centreOf(*store), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ground().BuildingLandUnselect();
        // The storage stands in for each kind: ID and Category are changed on the same object, so
        // its footprint and its place on the grid stay the same in each case.
        store->ID = c.id;
        store->bt->Category = c.deco ? TargetType::Deco : TargetType::Building;
        // When the storage is not to be selected the hall is, so the first case drags one building
        // while another holds the selection.
        if (c.selectFirst)
            ground().BuildingSelect(ground().GetsBuilding(store));
        else
            ground().BuildingSelect(ground().GetsBuilding(hall));
        dragTo(centreOf(*store), c.to);
        endDrag(c.to);
        // Checked before the unselect below, which puts a building lifted onto the hall back at
        // home and would hide the move.
        EXPECT_EQ(store->tilePos != home, c.moves);
        EXPECT_EQ(server().count("changePositionRequest"), 0u);
        EXPECT_TRUE(rig().camPanningUse) << "panning is on after the drag";
        EXPECT_TRUE(rig().InertiaUse);
        // Back home for the next case.
        store->ID = Building::GOLD_STORAGE;
        store->bt->Category = TargetType::Building;
        ground().BuildingLandUnselect();
        EXPECT_EQ(store->tilePos, home);
        EXPECT_TRUE(store->Landed);
    }
}

TEST_F(TownTouchTest, ABuildingDroppedWhereItDoesNotFitStaysLiftedUntilMovedToAFreePlace) {
    Building* store = building("b-store");
    Building* hall = building("b-hall");
    ASSERT_TRUE(store && hall);
    const glm::vec2 home = store->tilePos;
    selectByTap(*store);
    // The hall covers tiles 18 to 21 both ways, so a size 3 building dropped on its centre is
    // bound to overlap it.
    dragTo(centreOf(*store), centreOf(*hall));
    endDrag(centreOf(*hall));
    ASSERT_FALSE(store->Landed) << "it does not fit on the hall";
    ASSERT_EQ(selected(), store);
    EXPECT_TRUE(rig().camPanningUse);

    struct Case {
        const char* what;
        glm::vec2 to;
        bool sent;
    };
    // The first case starts with the storage still lifted by the drag above. It ends landed, so
    // the second case has to lift it onto the hall again first.
    for (const Case c : {Case{"back to where the server has it: nothing to tell", home, false},
                         Case{"onto a free place: sent once", {30.0f, 24.0f}, true}}) {
        SCOPED_TRACE(c.what);
        if (store->Landed) {  // lifted again on the hall, as at the start
            dragTo(centreOf(*store), centreOf(*hall));
            endDrag(centreOf(*hall));
        }
        ASSERT_FALSE(store->Landed);
        // Cleared after the lifting drags, so each count covers only the drop under test.
        server().clear();
        const glm::vec3 to = tileCentre(static_cast<int>(c.to.x), static_cast<int>(c.to.y), 3);
        dragTo(centreOf(*store), to);
        endDrag(to);
        EXPECT_TRUE(store->Landed);
        EXPECT_EQ(store->tilePos, c.to);
        EXPECT_EQ(server().count("changePositionRequest"), c.sent ? 1u : 0u);
        if (c.sent)
            requestAnswered();
    }
}

TEST_F(TownTouchTest, ABuildingFromTheShopIsDraggedButNotSentAndTheShopTapDeletesIt) {
    const auto shop = gridtest::shopRecord(Building::GOLD_STORAGE, 3);
    Building* fresh = ground().BuildingAdd(nullptr, nullptr, nullptr, &shop).building.get();
    ASSERT_TRUE(fresh);
    fresh->Move(10, 28);  // where the shop puts it: a free place
    runFor(0.05);
    if (selected() != fresh)  // as the shop selects it
        ground().BuildingSelect(ground().GetsBuilding(fresh));
    ASSERT_EQ(selected(), fresh);
    // The rest of the test depends on this: the building has not landed even once, so the server
    // is not to hear of its moves.
    ASSERT_FALSE(fresh->OnceLanded);
    dragTo(centreOf(*fresh), tileCentre(30, 24, 3));
    endDrag(tileCentre(30, 24, 3));
    EXPECT_EQ(fresh->tilePos, glm::vec2(30.0f, 24.0f)) << "it follows the finger";
    EXPECT_FALSE(fresh->Landed) << "the command bar's Create lands it";
    EXPECT_EQ(server().count("changePositionRequest"), 0u);

    // The size is taken just before the call, so the check sees exactly one building leave the
    // list, whatever the base holds.
    const std::size_t before = ground().GetBuildingList().size();
    EXPECT_TRUE(TownTouch::DeleteUnsentBuilding());
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(ground().GetBuildingList().size(), before - 1);
    // A placed building is never deleted by the shop tap.
    Building* store = building("b-store");
    // The deletion works on the current selection, so the storage has to be selected for the
    // refusal to mean anything.
    ground().BuildingSelect(ground().GetsBuilding(store));
    EXPECT_FALSE(TownTouch::DeleteUnsentBuilding());
    EXPECT_EQ(selected(), store);
}

TEST_F(TownTouchTest, ADragEndingUnderTheWaitOverlayOrAModalPutsTheBuildingBack) {
    Building* store = building("b-store");
    ASSERT_TRUE(store);
    const glm::vec2 home = store->tilePos;
    enum class Blocker { Overlay, Modal };
    for (const Blocker blocker : {Blocker::Overlay, Blocker::Modal}) {
        SCOPED_TRACE(blocker == Blocker::Overlay ? "wait overlay" : "modal panel");
        ground().BuildingLandUnselect();
        selectByTap(*store);
        const glm::vec3 target = tileCentre(30, 24, 3);
        dragTo(centreOf(*store), target);
        ASSERT_FALSE(store->Landed);
        ASSERT_FALSE(rig().camPanningUse);
        // The blocker comes up between the last drag and its end, with the building already
        // lifted; set before the touch, it would leave nothing to put back.
        if (blocker == Blocker::Overlay)
            requestInFlight();
        else
            UIDialogMessage::isModalShow = true;
        // Further drags are ignored, the end is not lost.
        touch().OnDrag(Down(tileCentre(32, 30, 3)));
        endDrag(target);

        EXPECT_TRUE(store->Landed) << "landed again";
        EXPECT_EQ(store->tilePos, home) << "where the server has it";
        // The grid must agree with the building's own position: tile (26, 10) is taken again and
        // (30, 24) is free.
        EXPECT_EQ(ground().GetBuilding(26, 10), store);
        EXPECT_EQ(ground().GetBuilding(30, 24), nullptr);
        EXPECT_TRUE(rig().camPanningUse) << "panning is back";
        EXPECT_TRUE(rig().InertiaUse) << "glide is back";
        EXPECT_EQ(server().count("changePositionRequest"), 0u);
        if (blocker == Blocker::Overlay)
            requestAnswered();
        UIDialogMessage::isModalShow = false;

        // The next drag works as ever.
        dragTo(centreOf(*store), target);
        endDrag(target);
        // The count started at zero for this case and the drag cut short above sent nothing, so
        // the one request belongs to this drag.
        EXPECT_EQ(server().count("changePositionRequest"), 1u);
        EXPECT_EQ(store->tilePos, glm::vec2(30.0f, 24.0f));
        requestAnswered();
        // Home again for the next case.
        dragTo(centreOf(*store),
               centreOf(*store) + glm::vec3(home.x - 30.0f, 0.0f, home.y - 24.0f));
        // By now the storage is home, so its own centre is the end point. The drag above moved it
        // by 26 - 30 = -4 and 10 - 24 = -14, tile steps used directly as world units, which needs
        // a tile to be one unit wide.
        endDrag(centreOf(*store));
        requestAnswered();
        ASSERT_EQ(store->tilePos, home);
        // The trip home sent a request as well; clearing it lets the next case count from zero.
        server().clear();
    }
}

TEST_F(TownTouchTest, ThroughTheRigATapSelectsAndADragUnderTheOverlayComesBackAndThenMoves) {
    Building* store = building("b-store");
    ASSERT_TRUE(store);
    engine::Camera* camera = rig().camMain.get();
    ASSERT_TRUE(camera);
    auto screenOf = [&](const glm::vec3& world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return glm::vec2(p.x, p.y);
    };
    // The script is scheduled in the engine's unscaled time, so each gesture is given a start
    // slightly ahead of now, to fall in a frame still to come.
    auto now = [] { return engine::Time::unscaledTimeAsDouble(); };
    const glm::vec2 home = store->tilePos;
    // Both points are computed once and used for both drags, which holds only as long as the
    // camera stays where it is; panning is off while the building is dragged.
    const glm::vec2 from = screenOf(centreOf(*store));
    const glm::vec2 to = screenOf(tileCentre(30, 24, 3));

    script_->tap(from, now() + 0.05);
    runFor(0.3);
    ASSERT_EQ(selected(), store);

    // A request goes out while the finger drags: the drag's end puts the building back.
    script_->drag(from, to, now() + 0.05, 0.5);
    // The drag runs from 0.05 to 0.55 seconds, so 0.3 seconds is halfway through it; the 0.5
    // seconds further down carry it past its end, to 0.8.
    runFor(0.3);
    ASSERT_FALSE(rig().camPanningUse) << "dragging the building";
    KServerPanel::DataSent();
    runFor(0.5);
    EXPECT_EQ(store->tilePos, home);
    EXPECT_TRUE(store->Landed);
    EXPECT_TRUE(rig().camPanningUse);
    EXPECT_TRUE(rig().InertiaUse);
    EXPECT_EQ(server().count("changePositionRequest"), 0u);
    requestAnswered();

    // Once answered the same drag moves it and tells the server where it landed (the last
    // drag frame before the finger lifts).
    script_->drag(from, to, now() + 0.05, 0.5);
    runFor(0.8);
    // The last drag frame can fall short of the end point, so the tile is not fixed. A tolerance
    // of 1.5 allows one tile off both ways, a distance of about 1.41, but not two tiles off in one
    // direction.
    EXPECT_LE(glm::distance(store->tilePos, glm::vec2(30.0f, 24.0f)), 1.5f);
    EXPECT_TRUE(store->Landed);
    const auto sent = server().requests("changePositionRequest");
    ASSERT_EQ(sent.size(), 1u);
    // The expected position comes from where the building stands now, not from (30, 24), so the
    // request must match the landed tile even when the drag fell a tile short.
    const auto [x, z] = gridtest::serverPosOf(static_cast<int>(store->tilePos.x),
                                              static_cast<int>(store->tilePos.y), 3, 40, 40);
    EXPECT_EQ(sent[0].integer("newTilePos.x"), x);
    EXPECT_EQ(sent[0].integer("newTilePos.z"), z);
}

}  // namespace
