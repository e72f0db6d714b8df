// The game test fixture itself: the base scene's objects are where the game looks for them,
// and a request made through the connection manager is recorded with its fields.
#include <gtest/gtest.h>

#include "client/comm/kcomm_manager.h"
#include "client/services/be_util.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "tests/game/support/game_fixture.h"

namespace {

// These checks cover the ground that game tests stand on. One test builds the base scene and looks
// its objects up by path through BEUtil::GetObject, then projects a world point through the
// scene's camera. The other drives the KCommManager singleton with two building placements and
// reads the resulting requests back from the recording server. The class adds nothing to
// GameFixture, which supplies server() and the manager.
class FixtureTest : public gametest::GameFixture {};

TEST_F(FixtureTest, TheBaseSceneHasTheNamesAndPathsTheGameLooksUp) {
    const gametest::BaseScene scene = gametest::BuildBaseScene();
    for (const char* path :
         {"Canvas", "CameraRoot", "DragonTarget", "ShipPlace", "ShipPlace/ShipPlace1", "Dock/s1",
          "Dock/s8", "PanelOverlay/LabelExp/Fill", "PanelOverlay/LabelExp/Level",
          "PanelOverlay/LabelExp/NamePanel/Nickname", "PanelOverlay/ResourcePanel/LabelGold/Text",
          "PanelOverlay/ResourcePanel/LabelIron/Fill", "PanelOverlay/ResourceGem/LabelGem/Text",
          "PanelOverlay/ResourceGem/LabelGem/Fill"})
        EXPECT_NE(BEUtil::GetObject(path), nullptr) << path;
    EXPECT_EQ(engine::Camera::main(), scene.camera);
    EXPECT_EQ(scene.dockPlaces.size(), 8u);
    // The root is seen at the middle of the screen.
    const glm::vec3 middle = scene.camera->WorldToScreenPoint({0.0F, 0.0F, 0.0F});
    // The values 640 and 360 are half of a 1280 x 720 screen, and half a pixel is allowed for
    // float error. The check on z matters as well, because a point behind the camera could project
    // to the same x and y.
    EXPECT_NEAR(middle.x, 640.0F, 0.5F);
    EXPECT_NEAR(middle.y, 360.0F, 0.5F);
    EXPECT_GT(middle.z, 0.0F);
}

TEST_F(FixtureTest, RequestsAreRecordedWithTheirFieldsInsteadOfSent) {
    auto manager = KCommManager::instance.load();
    ASSERT_NE(manager, nullptr);
    // The recording server must be watching the same manager that game code reaches through the
    // static instance, or the requests below would go unseen.
    ASSERT_EQ(manager, server().manager());
    EXPECT_FALSE(manager->isServer()) << "there is no connection";

    KBuildingPlacement hall;
    hall.typeId = 3;
    hall.worldCentre = {-6.5F, 0.06F, 4.5F};
    hall.tileSize = {3.0F, 3.0F};
    manager->startConstructionWithBuilding(hall, false, false, KComm::eAO_BUILDING, "");
    KBuildingPlacement ship;
    ship.typeId = 28;
    ship.uniqueId = "ship-9";
    ship.parentName = "s3";
    manager->startConstructionWithBuilding(ship, true, true, KComm::eAO_BUILDING, "");

    const auto sent = server().requests("startConstructionRequest");
    // A hard stop, because the lines below index sent[0] and sent[1].
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].integer("id"), 3);
    EXPECT_EQ(sent[0].text("uniqueId"), "");
    // The request names a corner of the footprint, not its centre: x is -6.5 - 1.5 = -8 and z is
    // 4.5 + 1.5 = 6.
    EXPECT_EQ(sent[0].integer("tilePos.x"), -8);
    EXPECT_EQ(sent[0].integer("tilePos.z"), 6);
    EXPECT_EQ(sent[0].integer("withGem"), 0);
    EXPECT_EQ(sent[1].text("uniqueId"), "ship-9");
    EXPECT_EQ(sent[1].integer("tilePos.x"), 3) << "an airship names its dock place";
    // The ship was given no world centre. Its x is the number in the parent name "s3", and z
    // carries -1000 instead of a ground position.
    EXPECT_EQ(sent[1].integer("tilePos.z"), -1000);
    EXPECT_EQ(sent[1].integer("withGem"), 1);
    EXPECT_FALSE(sent[1].has("tilePos.y"));
    EXPECT_NE(manager->getLastMessage(), nullptr) << "remembered as sent";
}

}  // namespace
