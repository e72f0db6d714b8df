// The dock and its ships: choosing a place by number or the first free one (with gaps), the
// ship's flight and its one arrival event, bobbing, the unit-count badge from the receive
// thread, and the pulsing place markers.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/building/building_model_seams.h"
#include "base/dock/k_dock.h"
#include "base/dock/ship.h"
#include "base/dock/ship_place.h"
#include "client/player/kplayer_data.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "net/messages/json_reader.h"
#include "tests/game/model_rig.h"
#include "tests/game/support/kcomm_event_door.h"

namespace {

using engine::GameObject;
using modeltest::HookGuard;
using modeltest::ModelRig;

// A dock with places named after the given names, in that order.
KDock* makeDock(const std::vector<std::string>& names) {
    // The places are created before the KDock component is added, so they are already children
    // when it wakes. Their order here is the order of l_shipPlaces, and the tests index that list
    // by it.
    GameObject* go = GameObject::Create("Dock");
    for (const std::string& name : names)
        GameObject::Create(name, go->transform());
    return go->AddComponent<KDock>();
}

// Call this before makeDock: it clears the dock instance, and a dock made earlier would no longer
// be registered.
BEGround::sBuilding shipEntry(ModelRig& rig, const std::string& uid) {
    // Made with no dock: parked by the test.
    KDock::instance.reset();
    const auto entry = rig.ground->KBuildingAdd(gridtest::townRecord(28, 1, 0, 0, 2, uid));
    return entry;
}

// ---- parking ----

struct ParkCase {
    const char* name;
    std::vector<std::string> places;
    std::vector<int> taken;  // places holding a ship before
    // Zero asks for the next free place. Another number asks for a place whose name contains it.
    int number;
    int expectPlace;  // -1: refused
};

// The free search goes from the front and fills gaps: with places 0 and 2 taken it picks 1.
// Matching by number looks for the digits anywhere in the name, in list order, so 1 against "s12",
// "s2", "s1" picks index 0. A number that no name contains is refused, even when places are free.
const ParkCase kParks[] = {
    {"next_free_after_two_taken", {"s1", "s2", "s3", "s4"}, {0, 1}, 0, 2},
    {"next_free_with_a_gap", {"s1", "s2", "s3", "s4"}, {0, 2}, 0, 1},
    {"next_free_never_an_occupied_one", {"s1", "s2", "s3", "s4"}, {1, 2}, 0, 0},
    {"next_free_fills_the_last_gap", {"s1", "s2", "s3"}, {0, 1}, 0, 2},
    {"every_place_taken_refuses", {"s1", "s2", "s3"}, {0, 1, 2}, 0, -1},
    {"a_number_takes_its_place", {"s1", "s2", "s3"}, {}, 2, 1},
    {"a_number_matches_the_first_name_holding_it", {"s12", "s2", "s1"}, {}, 1, 0},
    {"a_number_no_place_carries_refuses", {"s1", "s2", "s3"}, {}, 7, -1},
};

class Parking : public ::testing::TestWithParam<ParkCase> {};

TEST_P(Parking, ChoosesThePlace) {
    const ParkCase& c = GetParam();
    ModelRig rig(SceneType::Town);
    const auto entry = shipEntry(rig, "ship");
    ASSERT_TRUE(entry.building);
    KDock* dock = makeDock(c.places);
    // A plain child object is enough to make a place count as taken; it does not have to be a
    // ship.
    for (int i : c.taken)
        GameObject::Create("parked", dock->l_shipPlaces[static_cast<std::size_t>(i)]->transform());
    // The camera moves only when the base is not loading, so the flag has to be off for the camera
    // checks below to mean anything.
    KPlayerData::b_isInLoad = false;
    std::vector<glm::vec3> camera;
    HookGuard guard(DockCameraSeams::setCameraPosition,
                    [&](const glm::vec3& p) { camera.push_back(p); });

    const bool parked = dock->AddShip(entry, c.number);
    EXPECT_EQ(parked, c.expectPlace >= 0);
    // A refusal must also leave the camera alone, so a failed parking has no visible effect on the
    // view.
    if (c.expectPlace < 0) {
        EXPECT_TRUE(camera.empty());
        return;
    }
    engine::Transform* place =
        dock->l_shipPlaces[static_cast<std::size_t>(c.expectPlace)]->transform();
    // The ship hangs under its place with a zero local offset, and the camera is sent exactly
    // once, to the place's world position.
    EXPECT_EQ(entry.building->transform()->parent(), place);
    EXPECT_EQ(entry.building->transform()->localPosition(), glm::vec3(0.0f));
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_EQ(camera[0], place->position());
    // The Ship component sits on the building's goCenter, not on the building object itself, and
    // carries the unique id of the server record.
    const Ship* ship = entry.building->goCenter->GetComponent<Ship>();
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->s_uniqueID, "ship");
}

// The name field becomes part of the test's name, so entries in the table need unique names made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Parking, ::testing::ValuesIn(kParks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Docking, TheGridParksServerShipsInOrderAndTheCameraStaysWhileTheBaseLoads) {
    ModelRig rig(SceneType::Town);
    KDock* dock = makeDock({"s1", "s2", "s3"});
    int moves = 0;
    HookGuard guard(DockCameraSeams::setCameraPosition, [&](const glm::vec3&) { ++moves; });
    KPlayerData::b_isInLoad = true;
    // The dock already exists here, so adding the building runs the parking too. This record lands
    // on server x -20, which matches no place name, and the ship is not parked in the first place.
    Building* a = rig.add(28, 1, 0, 0, 2, "a");
    Building* b =
        rig.ground->KBuildingAdd(gridtest::townRecord(28, 1, -1000, 0, 2, "b")).building.get();
    KPlayerData::b_isInLoad = false;
    // The count stays at zero although the second ship was parked, because loading was still
    // switched on when it was added.
    EXPECT_EQ(moves, 0);
    // A ship's server x is its dock number: -20 names no place, -1000 asks for the next.
    EXPECT_NE(a->transform()->parent(), dock->l_shipPlaces[0]->transform());
    EXPECT_EQ(b->transform()->parent(), dock->l_shipPlaces[0]->transform());
    EXPECT_EQ(KDock::instance.get(), dock);
}

// ---- flight ----

TEST(ShipFlight, ClosesInWithoutOvershootAndArrivesOnce) {
    ModelRig rig(SceneType::Battle);
    const auto [x, z] = gridtest::serverPosOf(0, 0, 2, 40, 40);
    Building* building =
        rig.ground->KOpponentBuildingAdd(gridtest::opponentRecord(28, 1, -1000, 0, 2, "s"))
            .building.get();
    (void)x;
    (void)z;
    ASSERT_TRUE(building && building->goCenter);
    Ship* ship = building->goCenter->GetComponent<Ship>();
    ASSERT_TRUE(ship);
    // One frame runs before the flight so that the ship has been through its first update.
    rig.frame();
    std::vector<Ship*> arrived;
    engine::Connection c =
        Ship::KEventShipArrived.subscribe([&](Ship* s) { arrived.push_back(s); });

    const glm::vec3 target(10.0f, 2.0f, 5.0f);
    ship->FlyToTarget(target, {1, 0, 1}, 7);
    EXPECT_TRUE(ship->b_isFlyin);
    EXPECT_EQ(ship->v3_deployTarget, glm::vec3(1, 0, 1));
    EXPECT_EQ(ship->i_selectedUnit, 7);
    float last = glm::distance(ship->transform()->position(), target);
    const glm::vec3 start = ship->transform()->position();
    int frames = 0;
    // The limit of 2000 frames keeps a ship that never arrives from hanging the test; the check
    // after the loop then fails instead.
    while (ship->b_isFlyin && frames < 2000) {
        rig.engine.step();
        ++frames;
        const glm::vec3 p = ship->transform()->position();
        const float d = glm::distance(p, target);
        EXPECT_LT(d, last) << "closer every frame";
        // On the line from the start to the target, never past it.
        EXPECT_LE(glm::dot(p - start, target - start), glm::dot(target - start, target - start));
        last = d;
    }
    EXPECT_FALSE(ship->b_isFlyin);
    EXPECT_LT(last, 0.1f);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0], ship);
    // The engine keeps running after the arrival to catch an event that is raised again while the
    // ship rests at its target.
    rig.engine.run(30);
    EXPECT_EQ(arrived.size(), 1u) << "raised once";
}

TEST(ShipBobbing, OnlyOutsideTheBattleAndWhileTheTutorialLetsTap) {
    ModelRig rig(SceneType::Town);
    makeDock({"s1"});
    Building* building = rig.add(28, 1, 0, 0, 2, "s");
    Ship* ship = building->goCenter->GetComponent<Ship>();
    rig.frame();
    // The speed is drawn at random for each ship, so only its bounds can be checked here; the
    // expected height below uses the value that was drawn.
    EXPECT_GE(ship->f_randomSpeed, 0.1f);
    EXPECT_LE(ship->f_randomSpeed, 0.9f);
    EXPECT_FALSE(ship->go_shadow->activeSelf()) << "no shadow in the town";
    const float y0 = ship->transform()->localPosition().y;
    const double t = engine::Time::timeAsDouble();
    rig.engine.step(0.1);
    // The ship adds speed times the sine of the time times the frame length. The time is read
    // before the step, so the frame itself sees t + 0.1, and the last factor is the frame length.
    // With a speed of 0.5 and a sine of 1, one such frame lifts it by 0.05.
    const float expected = y0 + ship->f_randomSpeed * std::sin(static_cast<float>(t + 0.1)) * 0.1f;
    EXPECT_NEAR(ship->transform()->localPosition().y, expected, 1e-4f);
    KPlayerData::b_canTapTutorial = false;
    const float held = ship->transform()->localPosition().y;
    rig.engine.step(0.1);
    // The flag is static and shared with the other tests, so it goes back to true right after the
    // one frame that needed it off.
    KPlayerData::b_canTapTutorial = true;
    EXPECT_FLOAT_EQ(ship->transform()->localPosition().y, held);
}

// ---- unit-count badge ----

kcomm_types::List<kcomm_types::ShipData> shipData(const std::string& json) {
    KorvelinGameComm::JsonDocument doc;
    // The texts in the badge table have to parse: Badges calls this on its own std::thread, and an
    // exception that leaves a thread function ends the whole test program.
    if (!doc.parse(json))
        throw std::runtime_error("bad JSON");
    auto list = std::make_shared<std::vector<kcomm_types::ShipData>>();
    doc.root().forEachElement(
        [&](const KorvelinGameComm::JsonValue& item) { list->emplace_back(item); });
    return list;
}

// The field changed tells whether the reply touches the ship's text and icon, and shown whether
// the badge is visible afterwards. They differ when the unit count is 0.
struct BadgeCase {
    const char* name;
    const char* json;
    bool inUpgrade;
    bool changed;
    bool shown;
    const char* text;
};

// The first case puts another ship's record in front, so picking by position would show "9/9" and
// not "3/10". A count of 0 still updates the text to "0/10" and sets the icon, but hides the
// badge.
const BadgeCase kBadges[] = {
    {"its_record", R"([{"shipUniqueId":"x","unitId":1,"unitCount":9,"unitMaxCount":9},
                       {"shipUniqueId":"s","unitId":4,"unitCount":3,"unitMaxCount":10}])",
     false, true, true, "3/10"},
    {"no_units_hide_the_badge",
     R"([{"shipUniqueId":"s","unitId":4,"unitCount":0,"unitMaxCount":10}])", false, true, false,
     "0/10"},
    {"another_ships_record_changes_nothing",
     R"([{"shipUniqueId":"x","unitId":4,"unitCount":3,"unitMaxCount":10}])", false, false, false,
     "-"},
    {"a_ship_in_upgrade_changes_nothing",
     R"([{"shipUniqueId":"s","unitId":4,"unitCount":3,"unitMaxCount":10}])", true, false, false,
     "-"},
};

class Badges : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(Badges, FollowTheUnitCountReplyOnTheNextFrame) {
    const BadgeCase& c = GetParam();
    ModelRig rig(SceneType::Town);
    makeDock({"s1"});
    Building* building = rig.add(28, 1, 0, 0, 2, "s");
    Ship* ship = building->goCenter->GetComponent<Ship>();
    rig.frame();
    engine::Resources::RegisterNamedAssetPrefix("KGUI/ArmyTraining/Portrait", "sprite");
    // The dash is a marker the ship would not write itself, so finding it later proves that the
    // text was left untouched.
    ship->txt_number->setText("-");
    building->InUpgrade = c.inUpgrade;
    std::thread receive(
        [&] { gametest::RaiseKCommEvent(KComm::KEventGetShipData, shipData(c.json)); });
    // Joining before the checks means the event has been handled completely on the other thread,
    // so no waiting is needed and the result does not depend on timing.
    receive.join();
    // The flag only says that a reply is waiting. It is set even when the reply names another ship
    // or the ship is in upgrade; the next frame clears it and decides whether anything changes.
    EXPECT_TRUE(ship->updateShipData());
    EXPECT_EQ(ship->txt_number->text(), "-") << "nothing before the frame";
    rig.frame();
    EXPECT_FALSE(ship->updateShipData());
    EXPECT_EQ(ship->txt_number->text(), c.text);
    EXPECT_EQ(ship->go_ShipUnits->activeSelf(), c.shown);
    if (c.changed) {
        ASSERT_TRUE(ship->img_unitIcon->sprite);
        EXPECT_EQ(ship->img_unitIcon->sprite->path, "KGUI/ArmyTraining/Portrait/4");
    } else {
        EXPECT_FALSE(ship->img_unitIcon->sprite);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Badges, ::testing::ValuesIn(kBadges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShipEvents, ResubscribingKeepsOneSubscriptionAndAGoneShipHearsNothing) {
    ModelRig rig(SceneType::Town);
    makeDock({"s1", "s2"});
    Building* building = rig.add(28, 1, 0, 0, 2, "s");
    Ship* ship = building->goCenter->GetComponent<Ship>();
    // This count already includes the ship's own subscription from its creation. Calling
    // AddAllEvent again must therefore leave it equal, and destroying the ship must bring it one
    // lower.
    const std::size_t base = KComm::KEventGetShipData.subscriberCount();
    ship->AddAllEvent();
    ship->AddAllEvent();
    EXPECT_EQ(KComm::KEventGetShipData.subscriberCount(), base);
    engine::Object::Destroy(building->gameObject());
    // The destroyed building gets a frame to go away before the subscribers are counted again.
    rig.frame();
    EXPECT_EQ(KComm::KEventGetShipData.subscriberCount(), base - 1);
}

TEST(ShipBadge, ShowsNothingInBattle) {
    ModelRig rig(SceneType::Battle);
    Building* building =
        rig.ground->KOpponentBuildingAdd(gridtest::opponentRecord(28, 1, -1000, 0, 2, "s"))
            .building.get();
    Ship* ship = building->goCenter->GetComponent<Ship>();
    ship->txt_number->setText("-");
    // In the town, 3 units of at most 10 would read "3/10"; in battle the call has to leave both
    // the text and the hidden badge as they were.
    ship->setShipUnitData(4, 3, 10);
    EXPECT_EQ(ship->txt_number->text(), "-");
    EXPECT_FALSE(ship->go_ShipUnits->activeSelf());
}

// ---- place markers ----

TEST(ShipPlaceMarker, PulsesBetweenItsAlphas) {
    engine::Engine e;
    GameObject* go = GameObject::Create("Marker");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->setSharedMaterial(std::make_shared<engine::Material>("place"));
    renderer->sharedMaterial()->setColor(engine::Color(1, 1, 1, 1));
    go->AddComponent<ShipPlace>();
    auto alpha = [&] { return renderer->material()->color().a; };
    std::vector<float> seen;
    // The entry seen[i] is the alpha after i + 1 frames, so index 29 is the state at 0.5 s, 89 at
    // 1.5 s and 149 at 2.5 s. Indexes 50 and 110 lie inside the two holds, which is why their
    // tolerance is much tighter than at the turning points.
    for (int i = 0; i < 240; ++i) {  // 4 s at 60 frames per second
        e.step();
        seen.push_back(alpha());
    }
    // 0.5 s fading down to 0.3, held 0.5 s, up to 0.8, held, again.
    EXPECT_NEAR(seen[29], 0.3f, 0.02f);
    EXPECT_NEAR(seen[50], 0.3f, 1e-4f) << "held";
    EXPECT_NEAR(seen[89], 0.8f, 0.02f);
    EXPECT_NEAR(seen[110], 0.8f, 1e-4f) << "held";
    EXPECT_NEAR(seen[149], 0.3f, 0.02f);
    for (float a : seen) {
        EXPECT_GE(a, 0.3f - 1e-4f);
        // The limit is 1 and not 0.8 because the first fade starts from the material's own alpha
        // of 1; later cycles peak at 0.8.
        EXPECT_LE(a, 1.0f);
    }
    EXPECT_EQ(renderer->material()->color().r, 1.0f);
}

}  // namespace
