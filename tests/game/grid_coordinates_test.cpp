// Server positions, world points and tiles: the round trip at both edges of the grid for odd
// and even footprints, the clamping of GetTilePos and TilePosToWorldPos, the grid settings.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "base/grid/k_tile_converter.h"
#include "tests/game/grid_support.h"

namespace {

using gridtest::GridRig;

// These tests check how server positions, world points and tiles convert into one another, which
// tiles count as vacant, and which grid sizes are accepted. The world origin is the middle of the
// grid, so tile 0 of a 40-wide grid starts at world -20. A server position names the footprint's
// corner with the lowest x and the highest z, whereas world points name its centre and tiles its
// lowest corner on both axes. Each test builds its own GridRig, and the round trip runs once for
// each pair of grid side and footprint side.
struct RoundTripCase {
    int grid;
    int size;
};

class ServerPositionRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Server position -> world centre -> tile -> world centre -> the position the request
// builders send (truncated toward zero): every step lands where it should, at both edges.
TEST_P(ServerPositionRoundTrip, GivesBackTheServerPositionAtEveryEdge) {
    const auto [g, s] = GetParam();
    GroundSettings settings;
    settings.GridSizeX = settings.GridSizeZ = g;
    GridRig rig(SceneType::Town, settings);
    const glm::vec2 size(static_cast<float>(s));
    // The highest tile at which the footprint still fits: 40 - 3 = 37 for a 3x3 on a grid of 40.
    const int last = g - s;
    for (const int tx : {0, 1, last / 2, last - 1, last})
        for (const int tz : {0, 1, last / 2, last - 1, last}) {
            // Small ranges produce candidates outside the grid. With a 12x12 footprint on a grid
            // of 12, last is 0, so 1 and -1 are dropped and just tile 0 is tried.
            if (tx < 0 || tz < 0 || tx > last || tz > last)
                continue;
            const auto [x, z] = gridtest::serverPosOf(tx, tz, s, g, g);
            const glm::vec3 world = KTileConverter::ConvertTilePosToWorld(x, z, s);
            const glm::vec2 tile = rig.ground->GetTilePos(world, size);
            ASSERT_EQ(tile, glm::vec2(tx, tz))
                << "grid " << g << " size " << s << " at " << x << "," << z;
            const glm::vec3 back = rig.ground->TilePosToWorldPos(tile, size);
            EXPECT_FLOAT_EQ(back.x, world.x);
            EXPECT_FLOAT_EQ(back.z, world.z);
            EXPECT_FLOAT_EQ(back.y, 0.06f);
            const float half = static_cast<float>(s) / 2.0f;
            // The cast truncates toward zero, so the subtraction has to be exact: -19.99 would
            // become -19. For a 3x3 at tile 0 the centre is -18.5, and -18.5 - 1.5 gives exactly
            // -20. In z it is -18.5 + 1.5 = -17.
            EXPECT_EQ(static_cast<int>(back.x - half), x);
            EXPECT_EQ(static_cast<int>(back.z + half), z);
            const glm::vec3 server = KTileConverter::ConvertWorldPosToTile(back.x, back.z, s);
            EXPECT_FLOAT_EQ(server.x, static_cast<float>(x));
            EXPECT_FLOAT_EQ(server.z, static_cast<float>(z));
        }
}

// Sides 1 to 5 cover centres on half units and on whole units. The last cases are a footprint that
// fills its grid and a grid of side 2, the smallest even size.
INSTANTIATE_TEST_SUITE_P(Grids, ServerPositionRoundTrip,
                         ::testing::Values(RoundTripCase{40, 1}, RoundTripCase{40, 2},
                                           RoundTripCase{40, 3}, RoundTripCase{40, 4},
                                           RoundTripCase{40, 5}, RoundTripCase{12, 3},
                                           RoundTripCase{12, 12}, RoundTripCase{2, 1}));

// A town record placed by the registry covers exactly the footprint the server meant.
TEST(GridCoordinates, ServerRecordLandsOnItsFootprint) {
    GridRig rig(SceneType::Town);
    // These places touch the grid's corners: 37 + 3, 38 + 2 and 39 + 1 all end exactly at 40.
    for (const auto& [tx, tz, s] : {std::tuple{0, 0, 3}, {37, 37, 3}, {0, 38, 2}, {39, 0, 1}}) {
        const auto [x, z] = gridtest::serverPosOf(tx, tz, s, 40, 40);
        const auto entry = rig.ground->KBuildingAdd(
            gridtest::townRecord(3, 1, x, z, s, "u" + std::to_string(tx) + std::to_string(tz)));
        ASSERT_TRUE(entry.building);
        EXPECT_EQ(entry.building->tilePos, glm::vec2(tx, tz));
        EXPECT_TRUE(entry.building->Landed);
        // The loops go one tile beyond the footprint on each side, so a building that spills over
        // or is shifted by one is caught. Here i counts along z and j along x.
        for (int i = -1; i <= s; ++i)
            for (int j = -1; j <= s; ++j) {
                const bool inside = i >= 0 && j >= 0 && i < s && j < s;
                if (rig.ground->ContainsTile(tx + j, tz + i)) {
                    EXPECT_EQ(rig.holds(tx + j, tz + i, entry.building.get()), inside);
                }
            }
    }
}

TEST(GridCoordinates, GetTilePosKeepsTheFootprintInsideTheGrid) {
    GridRig rig(SceneType::Town);
    const glm::vec2 three(3.0f);
    EXPECT_EQ(rig.ground->GetTilePos({-100.0f, 0.0f, -100.0f}, three), glm::vec2(0, 0));
    EXPECT_EQ(rig.ground->GetTilePos({100.0f, 0.0f, 100.0f}, three), glm::vec2(37, 37));
    EXPECT_EQ(rig.ground->GetTilePos({100.0f, 0.0f, -100.0f}, three), glm::vec2(37, 0));
    // NaN fails every comparison, so a careless clamp could let it through; it must end at tile 0.
    // The huge z clamps to 37 like any other far point.
    EXPECT_EQ(rig.ground->GetTilePos({std::nanf(""), 0.0f, 1e30f}, three), glm::vec2(0, 37));
    // The point is the footprint's centre: tile 0 spans world x -20 to -19, tile 20 spans z 0
    // to 1.
    EXPECT_EQ(rig.ground->GetTilePos({-19.5f, 0.0f, 0.5f}, glm::vec2(1.0f)), glm::vec2(0, 20));
    // A footprint larger than the grid gives negative positions, which IsVacant refuses.
    const glm::vec2 huge(44.0f);
    const glm::vec2 tile = rig.ground->GetTilePos({0.0f, 0.0f, 0.0f}, huge);
    EXPECT_LT(tile.x, 0.0f);
    EXPECT_FALSE(rig.ground->IsVacant(tile, huge));
}

TEST(GridCoordinates, TilePosToWorldPosClampsOnlyTheFarEdge) {
    GridRig rig(SceneType::Town);
    // For side 2 the centre is tile - 20 + 1. Tiles 45 and 39 are both pulled back to 38, which
    // gives 19. Tile -3 becomes trunc(-2.5) = -2, which gives -21.
    const glm::vec2 two(2.0f);
    // Beyond GridSize - tileSize: drawn at the far edge.
    EXPECT_EQ(rig.ground->TilePosToWorldPos({45.0f, 39.0f}, two), glm::vec3(19.0f, 0.06f, 19.0f));
    // Negative: not clamped (and trunc(t + 0.5) rounds toward zero).
    EXPECT_EQ(rig.ground->TilePosToWorldPos({-3.0f, 0.0f}, two), glm::vec3(-21.0f, 0.06f, -19.0f));
    // The border is the centre of a footprint of this size at tile (0, 0): -20 + 1 = -19.
    EXPECT_EQ(rig.ground->GetBorder(two), glm::vec2(-19.0f, -19.0f));
}

TEST(GridCoordinates, IsVacantNeedsEveryCellInsideAndEmpty) {
    GridRig rig(SceneType::Town);
    EXPECT_TRUE(rig.ground->IsVacant({0, 0}, {40, 40}));
    EXPECT_FALSE(rig.ground->IsVacant({1, 0}, {40, 40}));
    EXPECT_FALSE(rig.ground->IsVacant({-1, 5}, {2, 2}));
    EXPECT_FALSE(rig.ground->IsVacant({39, 5}, {2, 2}));
    // The building takes tiles 10 and 11 on both axes. A 2x2 at (9, 9) meets it in the single tile
    // (10, 10), while one at (12, 10) merely touches its side and stays vacant.
    const auto [x, z] = gridtest::serverPosOf(10, 10, 2, 40, 40);
    ASSERT_TRUE(rig.ground->KBuildingAdd(gridtest::townRecord(4, 1, x, z, 2, "a")).building);
    EXPECT_FALSE(rig.ground->IsVacant({11, 11}, {1, 1}));
    EXPECT_FALSE(rig.ground->IsVacant({9, 9}, {2, 2}));
    EXPECT_TRUE(rig.ground->IsVacant({12, 10}, {2, 2}));
    // Coordinates outside the grid give null and do not read past the tile array.
    EXPECT_EQ(rig.ground->GetBuilding(40, 0), nullptr);
    EXPECT_EQ(rig.ground->GetBuilding(-1, 0), nullptr);
}

TEST(GridSettings, OddOrOutOfRangeGridSizesAreRefusedWhereTheyAreSet) {
    // A side of 1 is both odd and too small but must report "range", so the range is checked
    // before evenness. The value kMaxGridSide + 2 is even if the limit is, leaving the range as
    // its one fault.
    const struct {
        int x, z;
        const char* fault;
    } bad[] = {{41, 40, "even"},  {40, 39, "even"},
               {1, 40, "range"},  {0, 40, "range"},
               {-4, 40, "range"}, {40, GroundSettings::kMaxGridSide + 2, "range"}};
    for (const auto& b : bad) {
        GroundSettings s;
        s.GridSizeX = b.x;
        s.GridSizeZ = b.z;
        try {
            s.Check();
            // Reached only if Check() did not throw.
            ADD_FAILURE() << b.x << " x " << b.z << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.fault), std::string::npos) << e.what();
        }
        engine::Engine engine;
        // The ground must refuse the same settings by itself, so that a caller who skips Check()
        // cannot build a grid from them.
        EXPECT_THROW(engine::GameObject::Create("G")->AddComponent<BEGround>(s),
                     std::invalid_argument);
    }
    for (const SceneType type :
         {SceneType::Town, SceneType::View, SceneType::Battle, SceneType::Edit, SceneType::None}) {
        const GroundSettings s = GroundSettingsFor(type);
        EXPECT_NO_THROW(s.Check());
        EXPECT_EQ(s.WorkerCanPassWall, type == SceneType::Town);
    }
}

TEST(GridSettings, TheGridAndItsPathGridAreBuiltFromTheSettings) {
    GroundSettings s;
    // Unequal sides reveal any place where x and z are swapped.
    s.GridSizeX = 10;
    s.GridSizeZ = 6;
    GridRig rig(SceneType::Battle, s);
    EXPECT_EQ(rig.ground->GridSize, glm::vec2(10, 6));
    // Each tile is two path cells wide and two deep, so 10 x 6 tiles give 20 x 12 cells with a
    // side of 0.5.
    EXPECT_EQ(rig.ground->AStar.width, 20);
    EXPECT_EQ(rig.ground->AStar.height, 12);
    EXPECT_FLOAT_EQ(rig.ground->AStar.tilesize, 0.5f);
    EXPECT_EQ(BEGround::instance(), rig.ground);
    // The path cells of a tile lie under the tile's world area.
    const glm::vec3 centre = rig.ground->TilePosToWorldPos({3, 2}, {1, 1});
    // A step of -0.2 from the tile's centre lands in its lower half on both axes, so tile (3, 2)
    // gives path cell (2 * 3, 2 * 2) = (6, 4).
    const AStarTile* cell = rig.ground->AStar.GetTile(centre + glm::vec3(-0.2f, 0, -0.2f));
    EXPECT_EQ(std::make_pair(cell->x, cell->y), std::make_pair(6, 4));
}

}  // namespace
