// Landing, lifting and moving a building on the grid: falling back to the last landed place,
// the landability tint, heights, the workers following, traps in battle, wall joints (also on
// a filled block), and loading from a town record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/building/building_model_seams.h"
#include "client/services/be_util.h"
#include "engine/render/renderer.h"
#include "tests/game/model_rig.h"

namespace {

using modeltest::HookGuard;
using modeltest::ModelRig;

// Gives the world point that belongs to a tile for a footprint of the given size, so a test can
// feed the world-position form of Move and still name the tile it expects in tilePos.
glm::vec3 worldOf(const ModelRig& rig, int tx, int tz, int size) {
    return rig.ground->TilePosToWorldPos({tx, tz}, {size, size});
}

// Reads the colour from the grid marker's shared material. The tests expect green (0, 1, 0, 0.5)
// over free tiles and red (1, 0, 0, 0.5) over taken ones.
engine::Color tint(const Building& b) {
    return b.goGrid->GetComponent<engine::Renderer>()->sharedMaterial()->GetColor("_TintColor");
}

// ---- land, lift, move ----

struct DropCase {
    const char* name;
    bool everLanded;   // landed once at (10, 10) before the drag
    bool blockOrigin;  // a building covers tile (0, 0)
    glm::vec2 expectPos;
    bool expectLanded;
};

// The two flags crossed give four cases. An earlier place wins whether or not the origin is free;
// without one the origin is tried, and only when that is taken too does the building stay lifted.
const DropCase kDrops[] = {
    {"landed_before_goes_back_to_its_place", true, false, {10, 10}, true},
    {"landed_before_goes_back_even_with_the_origin_taken", true, true, {10, 10}, true},
    {"never_landed_falls_back_to_the_origin", false, false, {0, 0}, true},
    {"never_landed_stays_lifted_when_the_origin_is_taken", false, true, {0, 0}, false},
};

class Drops : public ::testing::TestWithParam<DropCase> {};

// Drags a building onto an occupied place and asks it to land there, then checks where it ended up
// and that the blocker lost nothing.
TEST_P(Drops, OnAnOccupiedPlace) {
    const DropCase& c = GetParam();
    ModelRig rig(SceneType::Town);
    Building* blocker = rig.add(3, 1, 20, 20, 2, "blocker");
    if (c.blockOrigin)
        rig.add(4, 1, 0, 0, 2, "origin");
    Building* b = nullptr;
    if (c.everLanded) {
        b = rig.add(5, 1, 10, 10, 2, "b");
    } else {
        // A shop building: made lifted at (0, 0) and never landed.
        b = rig.ground
                ->BuildingAdd(nullptr, nullptr, nullptr,
                              [] {
                                  static const auto shop = gridtest::shopRecord(5, 2);
                                  return &shop;
                              }())
                .building.get();
        // Guards the setup: the never-landed cases mean nothing if making the shop building
        // already counted as a landing.
        ASSERT_FALSE(b->OnceLanded);
        b->Land(false, false);
    }
    ASSERT_TRUE(b && blocker);
    // The target is exactly the blocker's tile, so the footprints overlap fully. The tile position
    // still follows the drag; only Landable records that the place is taken.
    b->Move(worldOf(rig, 20, 20, 2), false);
    EXPECT_FALSE(b->Landed);
    EXPECT_FALSE(b->Landable);
    EXPECT_EQ(b->tilePos, glm::vec2(20, 20));
    // Landing while Landable is false is what triggers the fall back to another place.
    b->Land(true, false);
    EXPECT_EQ(b->tilePos, c.expectPos);
    EXPECT_EQ(b->Landed, c.expectLanded);
    EXPECT_TRUE(rig.holds(20, 20, blocker)) << "the blocker keeps its cells";
    if (c.expectLanded) {
        EXPECT_TRUE(rig.holds(static_cast<int>(c.expectPos.x), static_cast<int>(c.expectPos.y), b));
        EXPECT_FLOAT_EQ(b->transform()->localPosition().y, 0.06f);
        EXPECT_FALSE(b->goGrid->activeSelf());
    } else {
        // The lifted building reports tile (0, 0) as its position here, yet the grid must still
        // name the earlier owner of that cell.
        EXPECT_EQ(rig.ground->GetBuilding(0, 0)->s_UniqueID, "origin");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Drops, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Landing, LiftMoveAndLandKeepTheCellsHeightsAndTint) {
    ModelRig rig(SceneType::Town);
    Building* b = rig.add(3, 1, 4, 4, 2, "b");
    rig.add(4, 1, 10, 4, 2, "other");
    ASSERT_TRUE(b->Landed && b->OnceLanded);
    EXPECT_TRUE(rig.holds(4, 4, b));

    // Tiles 6 and 7 in x are clear of the other building, which starts at 10, so the tint has to
    // be green.
    b->Move(worldOf(rig, 6, 4, 2), false);  // lifts first
    EXPECT_FALSE(b->Landed);
    EXPECT_FALSE(rig.holds(4, 4, b)) << "lifting frees the cells";
    EXPECT_EQ(b->tilePosOld, glm::vec2(4, 4));
    EXPECT_TRUE(b->Landable);
    EXPECT_TRUE(b->goGrid->activeSelf());
    EXPECT_EQ(tint(*b), engine::Color(0, 1, 0, 0.5f));
    // A lifted building sits 0.3 higher than a landed one: 0.36 here against 0.06 after landing.
    EXPECT_FLOAT_EQ(b->transform()->localPosition().y, 0.36f);

    // With size 2 the footprint covers x 9 and 10, and the other building covers 10 and 11, so one
    // shared column is enough to refuse the place.
    b->Move(worldOf(rig, 9, 4, 2), false);  // overlaps the other building
    EXPECT_FALSE(b->Landable);
    EXPECT_EQ(tint(*b), engine::Color(1, 0, 0, 0.5f));

    b->Move(7, 8);  // a tile position: not lifted again, placed
    EXPECT_EQ(b->tilePos, glm::vec2(7, 8));
    EXPECT_TRUE(b->Landable);
    b->Land(true, false);
    EXPECT_TRUE(b->Landed);
    EXPECT_TRUE(rig.holds(7, 8, b));
    // The far corner of a 2x2 footprint at (7, 8), which shows that the whole footprint is written
    // and not just its first cell.
    EXPECT_TRUE(rig.holds(8, 9, b));
    EXPECT_FALSE(rig.holds(4, 4, b));
    // While lifted, tilePosOld kept (4, 4); a successful landing moves it on to the new place.
    EXPECT_EQ(b->tilePosOld, glm::vec2(7, 8));
    EXPECT_FLOAT_EQ(b->transform()->localPosition().y, 0.06f);
    b->Land(true, false);  // landing twice changes nothing
    EXPECT_TRUE(rig.holds(7, 8, b));
}

TEST(Landing, FixedPlaceBuildingsNeverMoveAndAreAlwaysLandable) {
    ModelRig rig(SceneType::Town);
    Building* ship = rig.add(Building::AIRSHIP, 1, 0, 0, 2, "s");
    const glm::vec3 at = ship->transform()->position();
    // Both forms of Move are tried, by world position and by tile, and neither may shift the
    // transform.
    ship->Move(worldOf(rig, 10, 10, 2), true);
    ship->Move(3, 3);
    EXPECT_EQ(ship->transform()->position(), at);
    EXPECT_TRUE(ship->Landable);
    EXPECT_EQ(rig.ground->GetBuilding(10, 10), nullptr);
}

TEST(Landing, WorkersFollowExceptWhileLoadingAndForFixedPlaces) {
    ModelRig rig(SceneType::Town);
    int adjusted = 0;
    HookGuard guard(BuildingModelSeams::adjustWorkerToBuilding, [&] { ++adjusted; });
    Building* b = rig.add(3, 1, 4, 4, 2, "b");
    // Adding the building may itself have called the hook, so counting starts afresh here.
    adjusted = 0;
    b->Land(false, false);
    b->Land(true, false);
    // One call for lifting and one for landing.
    EXPECT_EQ(adjusted, 2);
    rig.scene->InLoading = true;
    // The building is landed at this point, so this is a real change of state and the unchanged
    // count comes from InLoading alone.
    b->Land(false, false);
    EXPECT_EQ(adjusted, 2) << "not while the scene loads";
    rig.scene->InLoading = false;
    Building* ship = rig.add(Building::AIRSHIP, 1, 0, 0, 2, "s");
    adjusted = 0;
    // Flips whatever state the airship is in, so the call cannot pass merely because nothing had
    // to change.
    ship->Land(!ship->Landed, false);
    EXPECT_EQ(adjusted, 0);
}

TEST(Landing, ATrapInBattleWritesNoCells) {
    ModelRig rig(SceneType::Battle);
    const auto [x, z] = gridtest::serverPosOf(6, 6, 1, 40, 40);
    Building* trap = rig.ground->KOpponentBuildingAdd(gridtest::opponentRecord(25, 1, x, z, 1, "t"))
                         .building.get();
    ASSERT_TRUE(trap && trap->Landed);
    // The trap counts as landed and landable, but the grid does not reveal it at its own tile.
    EXPECT_EQ(rig.ground->GetBuilding(6, 6), nullptr);
    EXPECT_TRUE(trap->Landable);
}

// ---- wall joints ----

// Whether each joint of the wall is shown: {+x, +z}.
std::pair<bool, bool> joints(const Building* wall) {
    // The piece between two neighbours belongs to the wall with the smaller coordinate, so a wall
    // never shows a joint towards -x or -z itself.
    return {wall->goXInc->activeSelf(), wall->goZInc->activeSelf()};
}

TEST(WallJoints, AWallPlacedBetweenWallsJoinsThemAll) {
    ModelRig rig(SceneType::Town);
    Building* west = rig.add(2, 1, 4, 5, 1, "w");
    Building* south = rig.add(2, 1, 5, 4, 1, "s");
    Building* east = rig.add(2, 1, 6, 5, 1, "e");
    // West and south touch only at a corner, and west and east are two tiles apart, so nothing
    // joins yet.
    EXPECT_EQ(joints(west), std::make_pair(false, false));
    EXPECT_EQ(joints(south), std::make_pair(false, false));

    // Landing here has to refresh the neighbours as well: the joints towards west and south are
    // shown by those walls, not by the middle one. There is no wall at (5, 6), so its own +z joint
    // stays hidden.
    Building* middle = rig.add(2, 1, 5, 5, 1, "m");
    EXPECT_EQ(joints(middle), std::make_pair(true, false)) << "towards the east wall";
    EXPECT_EQ(joints(west), std::make_pair(true, false)) << "the west wall joins it";
    EXPECT_EQ(joints(south), std::make_pair(false, true)) << "the south wall joins it";
    EXPECT_EQ(joints(east), std::make_pair(false, false));

    middle->Land(false, false);
    EXPECT_EQ(joints(middle), std::make_pair(false, false)) << "a lifted wall shows none";
    EXPECT_EQ(joints(west), std::make_pair(false, false));
    EXPECT_EQ(joints(south), std::make_pair(false, false));
    middle->Land(true, false);
    EXPECT_EQ(joints(west), std::make_pair(true, false));
}

TEST(WallJoints, AFilledBlockJoinsEveryInnerEdge) {
    ModelRig rig(SceneType::Town);
    constexpr int kSide = 20;
    std::vector<Building*> walls;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            walls.push_back(
                rig.add(2, 1, 10 + x, 10 + z, 1, std::to_string(x) + "_" + std::to_string(z)));
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            // Walls were added row by row, so the wall at (x, z) has index z * 20 + x.
            const Building* w = walls[static_cast<std::size_t>(z * kSide + x)];
            ASSERT_TRUE(w && w->Landed);
            // Walls in the last column or row have no neighbour on that side: (19, 0) shows only
            // +z, and (19, 19) shows neither.
            EXPECT_EQ(joints(w), std::make_pair(x + 1 < kSide, z + 1 < kSide)) << x << "," << z;
        }
    // Updating every wall again changes nothing.
    for (Building* w : walls)
        w->CheckNeighbor();
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            EXPECT_EQ(joints(walls[static_cast<std::size_t>(z * kSide + x)]),
                      std::make_pair(x + 1 < kSide, z + 1 < kSide));
    // A wall lifted from the middle opens the joints that faced it, and only those.
    Building* inner = walls[5 * kSide + 5];
    // Index 105 is the wall at (5, 5). Of its neighbours, (4, 5) loses its +x joint and (5, 4) its
    // +z joint, while (6, 5) keeps both because the joint between them belonged to the lifted
    // wall.
    inner->Land(false, false);
    EXPECT_EQ(joints(walls[5 * kSide + 4]), std::make_pair(false, true));
    EXPECT_EQ(joints(walls[4 * kSide + 5]), std::make_pair(true, false));
    EXPECT_EQ(joints(walls[5 * kSide + 6]), std::make_pair(true, true));
}

// ---- loading from a record ----

TEST(LoadFromRecord, TakesTheRecordPlacesAndLands) {
    ModelRig rig(SceneType::Town);
    Building* b = rig.add(3, 1, 4, 4, 2, "b");
    const auto [x, z] = gridtest::serverPosOf(12, 12, 2, 40, 40);
    // Loads over a building that already stands at (4, 4), so the old cells must be given up as
    // well as the new ones taken.
    b->Load(gridtest::townRecord(
        3, 4, x, z, 2, "b",
        R"(,"upgrade":{"timeLeft":30,"timeTotal":60},"production":{"resourceType":1,"value":77,"harvestable":0})"));
    EXPECT_EQ(b->Level, 4);
    EXPECT_FLOAT_EQ(b->UpgradeTimeLeft, 30.0f);
    EXPECT_EQ(b->ProductionValue, 77u);
    EXPECT_FALSE(b->Collectable);
    EXPECT_EQ(b->tilePos, glm::vec2(12, 12));
    EXPECT_TRUE(b->Landed);
    EXPECT_TRUE(rig.holds(12, 12, b));
    EXPECT_FALSE(rig.holds(4, 4, b));
    // The same record without the upgrade part: the 30 seconds left from the previous load must be
    // cleared, not kept.
    b->Load(gridtest::townRecord(3, 4, x, z, 2, "b"));
    EXPECT_FLOAT_EQ(b->UpgradeTimeLeft, 0.0f) << "no running upgrade";
}

}  // namespace
