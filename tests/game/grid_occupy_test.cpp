// Which tiles and path cells a building takes: the three modes (town and view whole
// footprints, battle the first half, the worker ring), the exceptions (airship, decorations
// and traps in battle), a property test over random add / move / land / lift / delete
// sequences, and the search for a free place.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/random.h"
#include "tests/game/grid_support.h"

namespace {

using gridtest::GridRig;
using Cell = std::pair<int, int>;

// What BEGround records for buildings is compared here with sets worked out separately: one
// building pointer per tile, and a blocked mark on path cells, two per tile side. The table cases
// place a building by hand and call OccupySet. The property test drives random sequences through
// the ground and recomputes the expected state from its Buildings list after each step, and the
// last tests cover the search for a free place. They all start from the small square grids made
// here, whose side must be even because the ground refuses odd ones.
GroundSettings small(int side, bool ring) {
    GroundSettings s;
    s.GridSizeX = s.GridSizeZ = side;
    s.WorkerCanPassWall = ring;
    return s;
}

// A building standing at a tile position, landed or not, straight on the component.
Building* standing(GridRig& rig, int id, int tx, int tz, int size, TargetType category) {
    auto* b = engine::GameObject::Create("B")->AddComponent<Building>();
    b->setGround(rig.ground);
    b->ID = id;
    // The type record is needed because the category, which decides how decorations are treated,
    // is read from it.
    b->bt = std::make_unique<BuildingType>(id, "", size, size, category, nullptr, "", "");
    b->tileSize = glm::vec2(static_cast<float>(size));
    // A tile position keeps its z in the vector's y.
    b->tilePos = glm::vec2(static_cast<float>(tx), static_cast<float>(tz));
    return b;
}

// A path cell is blocked when its type is not 0. The pairs are (x, y), with y running along the
// grid's z.
std::set<Cell> blockedPathCells(const BEAStar& a) {
    std::set<Cell> out;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.Tile(x, y)->type != 0)
                out.insert({x, y});
    return out;
}

// Both ends belong to the rectangle: rect(4, 6, 9, 11) holds 6 x 6 = 36 cells.
std::set<Cell> rect(int x0, int z0, int x1, int z1) {  // inclusive
    std::set<Cell> out;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            out.insert({x, z});
    return out;
}

struct OccupyCase {
    const char* name;
    SceneType scene;
    // Becomes WorkerCanPassWall. When set, the outermost path cells of a footprint stay open, so
    // that workers can walk around buildings standing side by side.
    bool ring;
    int id;
    TargetType category;
    int tx, tz, size;
    // False means that no tile may point to the building even though it is landed.
    bool writesTiles;
    // The exact set of blocked cells, so a cell too many fails the case just like a missing one.
    std::set<Cell> blocked;
};

// A 3x3 at tile (2, 3) covers path cells 4 to 9 in x and 6 to 11 in z. Battle blocks just the
// first (n + 1) / 2 tiles per side: sizes 3 and 4 give 2 tiles, so x runs from 4 to 7, and size 5
// gives 3. With the ring, a 2x2 at (1, 1) covers cells 2 to 5 and loses its outer ones, leaving 3
// and 4.
const OccupyCase kOccupy[] = {
    {"town 3x3 blocks 6x6", SceneType::Town, false, 3, TargetType::Building, 2, 3, 3, true,
     rect(4, 6, 9, 11)},
    {"view 3x3 blocks 6x6", SceneType::View, false, 3, TargetType::Building, 2, 3, 3, true,
     rect(4, 6, 9, 11)},
    {"battle 3x3 blocks its first 2x2 tiles", SceneType::Battle, false, 3, TargetType::Building, 2,
     3, 3, true, rect(4, 6, 7, 9)},
    {"battle 4x4 blocks its first 2x2 tiles", SceneType::Battle, false, 3, TargetType::Building, 2,
     3, 4, true, rect(4, 6, 7, 9)},
    {"battle 5x5 blocks its first 3x3 tiles", SceneType::Battle, false, 3, TargetType::Building, 2,
     3, 5, true, rect(4, 6, 9, 11)},
    {"battle 1x1 blocks its tile", SceneType::Battle, false, 3, TargetType::Building, 2, 3, 1, true,
     rect(4, 6, 5, 7)},
    {"worker ring: 2x2 blocks its inner 2x2 path cells", SceneType::Town, true, 3,
     TargetType::Building, 1, 1, 2, true, rect(3, 3, 4, 4)},
    {"worker ring: 3x3 blocks its inner 4x4 path cells", SceneType::Town, true, 3,
     TargetType::Building, 1, 1, 3, true, rect(3, 3, 6, 6)},
    {"worker ring: a wall blocks nothing",
     SceneType::Town,
     true,
     Building::ENERGY_SHIELD,
     TargetType::Wall,
     1,
     1,
     1,
     true,
     {}},
    {"no ring: a wall blocks its cells", SceneType::Town, false, Building::ENERGY_SHIELD,
     TargetType::Wall, 1, 1, 1, true, rect(2, 2, 3, 3)},
    {"the airship takes nothing",
     SceneType::Town,
     false,
     Building::AIRSHIP,
     TargetType::Building,
     1,
     1,
     2,
     false,
     {}},
    {"a decoration takes nothing in battle",
     SceneType::Battle,
     false,
     3,
     TargetType::Deco,
     1,
     1,
     2,
     false,
     {}},
    {"a decoration takes its cells in the town", SceneType::Town, false, 3, TargetType::Deco, 1, 1,
     1, true, rect(2, 2, 3, 3)},
    {"overhanging the far edge: only the cells inside", SceneType::Town, false, 3,
     TargetType::Building, 10, 10, 3, true, rect(20, 20, 23, 23)},
};

class OccupyModes : public ::testing::TestWithParam<OccupyCase> {};

TEST_P(OccupyModes, LandedFootprintMarksTilesAndPathCells) {
    const OccupyCase& c = GetParam();
    GridRig rig(c.scene, small(12, c.ring));
    Building* b = standing(rig, c.id, c.tx, c.tz, c.size, c.category);
    // Set directly and not through Land(), so that OccupySet is tested alone; it reads this flag
    // to decide what the tiles hold.
    b->Landed = true;
    rig.ground->OccupySet(*b, true);
    EXPECT_EQ(blockedPathCells(rig.ground->AStar), c.blocked);
    for (int z = 0; z < 12; ++z)
        for (int x = 0; x < 12; ++x) {
            // Tiles are expected over the whole footprint even in battle, where just part of the
            // path cells is blocked. Whatever overhangs the far edge is never visited by these
            // loops.
            const bool inFootprint =
                x >= c.tx && z >= c.tz && x < c.tx + c.size && z < c.tz + c.size;
            EXPECT_EQ(rig.holds(x, z, b), inFootprint && c.writesTiles) << x << "," << z;
        }
    // Lifted: every tile and path cell it took is free again.
    b->Landed = false;
    // The argument is still true. With Landed now false, the same call has to clear what it wrote
    // before.
    rig.ground->OccupySet(*b, true);
    if (c.id != Building::AIRSHIP && c.category != TargetType::Deco) {
        EXPECT_TRUE(blockedPathCells(rig.ground->AStar).empty());
    }
    for (int z = 0; z < 12; ++z)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(rig.ground->GetBuilding(x, z), nullptr);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite, so table names may not differ in punctuation alone. The cast is needed because
// isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Cases, OccupyModes, ::testing::ValuesIn(kOccupy), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(Occupy, SettingFalseFreesPathCellsButCellsFollowLanded) {
    GridRig rig(SceneType::Town, small(12, false));
    Building* b = standing(rig, 3, 0, 0, 2, TargetType::Building);
    b->Landed = true;
    rig.ground->OccupySet(*b, true);
    // A marker in the neighbouring field, to show that freeing the cell leaves it alone.
    rig.ground->AStar.Tile(0, 0)->type2 = 7;
    // The two records part ways here. Path cells follow the argument and are freed, while tiles
    // follow Landed, which is still true, so the building keeps its tiles.
    rig.ground->OccupySet(*b, false);
    EXPECT_TRUE(blockedPathCells(rig.ground->AStar).empty());
    EXPECT_EQ(rig.ground->AStar.Tile(0, 0)->type2, 7);  // only type is written
    EXPECT_TRUE(rig.holds(1, 1, b));
}

TEST(Occupy, TrapsTakeNoCellsWhenLandedInBattleAndView) {
    for (const SceneType scene : {SceneType::Battle, SceneType::View, SceneType::Town}) {
        GridRig rig(scene, small(12, false));
        Building* trap = standing(rig, Building::THORNY_TRAP, 4, 4, 1, TargetType::Building);
        trap->Land(true, false);
        // A trap counts as landed in all three scenes, so Landed alone does not tell whether a
        // building holds its tiles.
        EXPECT_TRUE(trap->Landed);
        const bool town = scene == SceneType::Town;
        EXPECT_EQ(rig.holds(4, 4, trap), town);
        // One tile is 2 x 2 path cells, hence 4 in the town.
        EXPECT_EQ(blockedPathCells(rig.ground->AStar).size(), town ? 4u : 0u);
    }
}

// The expected occupation, worked out from the buildings' own state.
struct Expected {
    // Stored row by row, with tile (x, z) at index z * side + x and null for a free tile.
    std::vector<const Building*> tiles;
    std::set<Cell> blocked;
};

// A lifted building holds nothing in any scene, and neither do the airship and the dragon rider.
// Traps hold tiles in the town alone, and decorations do so everywhere but in battle. The type
// record may be absent, so it is tested before its category is read.
bool occupies(const Building& b, SceneType scene) {
    if (!b.Landed || b.ID == Building::AIRSHIP || b.ID == Building::DRAGON_RIDER)
        return false;
    if (Building::IsTrap(b.ID) && scene != SceneType::Town)
        return false;
    return !(scene == SceneType::Battle && b.bt && b.bt->Category == TargetType::Deco);
}

// Starts from an empty grid on each call and uses just the buildings' present state, so cells left
// behind by an earlier move or deletion show up as a difference.
Expected expectedOf(const BEGround& g, SceneType scene, int side) {
    Expected e;
    e.tiles.assign(static_cast<std::size_t>(side) * side, nullptr);
    for (const auto& entry : g.Buildings) {
        const Building& b = *entry.building;
        if (!occupies(b, scene))
            continue;
        const int tx = static_cast<int>(b.tilePos.x), tz = static_cast<int>(b.tilePos.y);
        // Takes footprints as square: the x size serves for both sides.
        const int n = static_cast<int>(b.tileSize.x);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int x = tx + j, z = tz + i;
                // A building may overhang the grid, and its outside tiles are recorded nowhere.
                if (x < 0 || z < 0 || x >= side || z >= side)
                    continue;
                auto& tile = e.tiles[static_cast<std::size_t>(z) * side + x];
                // A tile can hold one building, so an overlap would make the result depend on the
                // order of landing. It is reported as a failure in its own right.
                EXPECT_EQ(tile, nullptr) << "landed footprints overlap at " << x << "," << z;
                tile = &b;
                for (int k = 0; k < 2; ++k)
                    for (int l = 0; l < 2; ++l) {
                        if (scene == SceneType::Battle) {
                            // The integer division folds the footprint onto its first half: for n
                            // = 5, j / 2 gives 0, 0, 1, 1, 2, which is three tiles. The set
                            // absorbs the repeats.
                            e.blocked.insert({2 * (tx + j / 2) + l, 2 * (tz + i / 2) + k});
                            continue;
                        }
                        // True for a path cell on the outer edge of the footprint: the first half
                        // of the first tile or the second half of the last one, along either axis.
                        // With n = 1 all four cells lie on the edge, so a 1x1 blocks nothing in
                        // this mode.
                        const bool ring = (j == 0 && l == 0) || (i == 0 && k == 0) ||
                                          (j == n - 1 && l == 1) || (i == n - 1 && k == 1);
                        if (g.WorkerCanPassWall && (b.ID == Building::ENERGY_SHIELD || ring))
                            continue;
                        e.blocked.insert({2 * x + l, 2 * z + k});
                    }
            }
    }
    return e;
}

struct Mode {
    SceneType scene;
    bool ring;
};

class OccupyProperty : public ::testing::TestWithParam<Mode> {};

TEST_P(OccupyProperty, CellsAreTheUnionOfLandedFootprintsAfterAnySequence) {
    const Mode mode = GetParam();
    constexpr int kSide = 12;
    const int ids[] = {3, 4, Building::ENERGY_SHIELD, Building::THORNY_TRAP, Building::AIRSHIP, 16};
    // The seed depends on scene and ring, so each mode gets its own sequence and a failing run and
    // step can be repeated.
    engine::RandomGenerator random(0x0CC0 + static_cast<int>(mode.scene) * 2 + mode.ring);
    for (int run = 0; run < 12; ++run) {
        GridRig rig(mode.scene, small(kSide, mode.ring));
        BEGround& g = *rig.ground;
        for (int step = 0; step < 120; ++step) {
            // The operations other than adding need a building to work on, so an empty grid always
            // adds. The upper bound of an integer range is excluded, which gives operations 0 to
            // 5.
            const int op = g.Buildings.empty() ? 0 : random.range(0, 6);
            // Returns a copy of the entry, so it stays valid while BuildingDelete changes the list
            // it came from.
            const auto pick = [&]() -> BEGround::sBuilding {
                return g.Buildings[static_cast<std::size_t>(
                    random.range(0, static_cast<int>(g.Buildings.size())))];
            };
            // With 14 buildings on the grid, an add does nothing and the step merely checks the
            // state again.
            if (op == 0 && g.Buildings.size() < 14) {
                const int id = ids[random.range(0, 6)];
                const BEGround::ShopRecord shop = gridtest::shopRecord(id, random.range(1, 5));
                const auto entry = g.BuildingAdd(nullptr, nullptr, nullptr, &shop);
                ASSERT_TRUE(entry.building);
                // About one in four battle additions becomes a decoration, to mix buildings that
                // hold no tiles with those that do. The random number is drawn in battle alone.
                if (mode.scene == SceneType::Battle && random.range(0, 4) == 0 &&
                    entry.building->bt)
                    entry.building->bt->Category = TargetType::Deco;
            } else if (op == 1 || op == 2) {
                // The grid spans world -6 to 6, so points up to 8 also push footprints against the
                // edges.
                const glm::vec3 point(random.range(-8.0f, 8.0f), 0.0f, random.range(-8.0f, 8.0f));
                pick().building->Move(point, false);
            } else if (op == 3) {
                Building& b = *pick().building;
                // As a drop does: landability is worked out for the place first. Battle and
                // view take any place as landable; footprints are kept apart there.
                b.CheckLandable();
                if (mode.scene == SceneType::Town || g.IsVacant(b.tilePos, b.tileSize))
                    b.Land(true, false);
            } else if (op == 4) {
                pick().building->Land(false, false);
            } else if (op == 5) {
                g.BuildingDelete(pick());
            }
            const Expected e = expectedOf(g, mode.scene, kSide);
            for (int z = 0; z < kSide; ++z)
                for (int x = 0; x < kSide; ++x)
                    ASSERT_EQ(g.GetBuilding(x, z), e.tiles[static_cast<std::size_t>(z) * kSide + x])
                        << "run " << run << " step " << step << " tile " << x << "," << z;
            ASSERT_EQ(blockedPathCells(g.AStar), e.blocked) << "run " << run << " step " << step;
        }
        rig.engine.step();  // deleted objects go
    }
}

// The ring is paired with the town alone, the one scene whose own settings let workers pass walls.
INSTANTIATE_TEST_SUITE_P(Modes, OccupyProperty,
                         ::testing::Values(Mode{SceneType::Town, true},
                                           Mode{SceneType::Town, false},
                                           Mode{SceneType::View, false},
                                           Mode{SceneType::Battle, false}));

TEST(MoveToVacantTilePos, OnAFullGridReturnsFalseAndLeavesTheBuilding) {
    GridRig rig(SceneType::Town, small(4, false));
    // A 4x4 building on a 4x4 grid leaves no free tile at all.
    Building* wall = standing(rig, 3, 0, 0, 4, TargetType::Building);
    wall->Land(true, false);
    ASSERT_TRUE(wall->Landed);
    Building* b = standing(rig, 4, 1, 2, 1, TargetType::Building);
    // Kept because a failed search must change neither the tile position nor the object's place in
    // the world.
    const glm::vec3 before = b->transform()->position();
    EXPECT_FALSE(rig.ground->MoveToVacantTilePos(*b));
    EXPECT_EQ(b->tilePos, glm::vec2(1, 2));
    EXPECT_EQ(b->transform()->position(), before);
}

TEST(MoveToVacantTilePos, TakesTheFreePlaceNearestTheViewFirstInScanOrder) {
    GridRig rig(SceneType::Town, small(6, false));
    // The search also moves the object of this name to the place it found, so it has to exist
    // before the call.
    auto* root = engine::GameObject::Create("CameraRoot");
    // Without a camera the view's target is the grid's centre: tile (2, 2) for a 2x2.
    Building* b = standing(rig, 4, 0, 0, 2, TargetType::Building);
    ASSERT_TRUE(rig.ground->MoveToVacantTilePos(*b));
    EXPECT_EQ(b->tilePos, glm::vec2(2, 2));
    EXPECT_EQ(b->transform()->position(), rig.ground->TilePosToWorldPos({2, 2}, {2, 2}));
    // The root goes to the centre of tile (2, 2) itself, at -0.5 on both axes, while the
    // building's centre is the middle of its 2x2 footprint, at 0.
    EXPECT_EQ(root->transform()->position(), rig.ground->TilePosToWorldPos({2, 2}, {1, 1}));

    // With (2,2) taken, every place within sqrt(2) of it overlaps the block; (2,0), (0,2),
    // (4,2) and (2,4) are free at distance 2, and (2,0) comes first in scan order.
    Building* block = standing(rig, 3, 2, 2, 2, TargetType::Building);
    block->Land(true, false);
    ASSERT_TRUE(block->Landed);
    Building* c = standing(rig, 4, 0, 0, 2, TargetType::Building);
    ASSERT_TRUE(rig.ground->MoveToVacantTilePos(*c));
    // The scan goes along x within each row of z, so (2, 0) is met before (0, 2). A later place at
    // the same distance does not replace it.
    EXPECT_EQ(c->tilePos, glm::vec2(2, 0));
}

TEST(MoveToVacantTilePos, AFreePlaceOverhangingTheFarEdgeCounts) {
    GridRig rig(SceneType::Town, small(4, false));
    // Everything but the last column is taken.
    Building* big = standing(rig, 3, 0, 0, 3, TargetType::Building);
    big->Land(true, false);
    Building* strip = standing(rig, 4, 0, 3, 3, TargetType::Building);
    // standing() makes square footprints, so the depth is cut here to cover tiles 0 to 2 of the
    // last row.
    strip->tileSize = glm::vec2(3, 1);
    strip->Land(true, false);
    ASSERT_TRUE(big->Landed && strip->Landed);
    Building* b = standing(rig, 4, 0, 0, 2, TargetType::Building);
    // The free tiles are those with x = 3. A 2x2 there also needs x = 4, which lies outside the
    // grid, and the search does not count outside tiles as taken.
    ASSERT_TRUE(rig.ground->MoveToVacantTilePos(*b));
    EXPECT_EQ(b->tilePos.x, 3.0f);  // overhangs column 4
    // The landing check is stricter than the search: it wants the whole footprint inside the grid,
    // so the building has been moved but cannot land there.
    b->CheckLandable();
    EXPECT_FALSE(b->Landable);
}

}  // namespace
