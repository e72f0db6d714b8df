// Path search results worked out by hand: the neighbour order and the tie-break on equal f
// (lower row, then lower column), the end cell accepted whatever it holds, start equal to end,
// the except list, diagonal steps between blocked cells, and the world points of cells.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/pathfinding/be_astar.h"
#include "engine/core/random.h"

namespace {

using Cell = std::pair<int, int>;
using Cells = std::vector<Cell>;

// The cells of the last path, read back from its world points.
Cells pathCells(BEAStar& a) {
    Cells out;
    for (const glm::vec3& p : a.Path) {
        const AStarTile* t = a.GetTile(p);
        out.emplace_back(t->x, t->y);
    }
    return out;
}

struct GoldenCase {
    const char* name;
    int width, height;
    Cells blocked;
    Cell start, end;
    Cells except;
    bool success;
    Cells path;  // empty when the search fails
};

// Grids drawn row 0 first; S start, E end, # blocked.
const GoldenCase kGolden[] = {
    // Straight diagonal on an open grid.
    {"open diagonal", 5, 5, {}, {0, 0}, {4, 4}, {}, true, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
    // . S .      (2,1) and (0,1) both have f 34 after the first step: same row, the lower
    // . # .      column wins, so the path goes left of the block.
    // . E .
    {"tie on a row: lower column first",
     3,
     3,
     {{1, 1}},
     {1, 0},
     {1, 2},
     {},
     true,
     {{1, 0}, {0, 1}, {1, 2}}},
    // . . .      (1,0) and (1,2) both have f 34: the lower row wins, the path goes over row 0.
    // S # E
    // . . .
    {"tie on a column: lower row first",
     3,
     3,
     {{1, 1}},
     {0, 1},
     {2, 1},
     {},
     true,
     {{0, 1}, {1, 0}, {2, 1}}},
    // The end cell is blocked but still accepted as the last step.
    {"blocked end is accepted", 3, 1, {{2, 0}}, {0, 0}, {2, 0}, {}, true, {{0, 0}, {1, 0}, {2, 0}}},
    // A blocked end whose every neighbour is blocked cannot be reached.
    {"blocked end walled in",
     5,
     5,
     {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}},
     {0, 0},
     {2, 2},
     {},
     false,
     {}},
    // Diagonal step between two blocked cells.
    {"diagonal between blocked cells",
     2,
     2,
     {{1, 0}, {0, 1}},
     {0, 0},
     {1, 1},
     {},
     true,
     {{0, 0}, {1, 1}}},
    // The except list turns the straight path into the detour over row 0.
    {"except list avoids a cell",
     3,
     3,
     {},
     {0, 1},
     {2, 1},
     {{1, 1}},
     true,
     {{0, 1}, {1, 0}, {2, 1}}},
    // Without it the path is straight.
    {"no except list", 3, 3, {}, {0, 1}, {2, 1}, {}, true, {{0, 1}, {1, 1}, {2, 1}}},
    // An excepted end is never entered.
    {"except list holds the end", 3, 3, {}, {0, 1}, {2, 1}, {{2, 1}}, false, {}},
    // The diagonal step comes first: after it the remaining straight cells have the least f.
    {"diagonal first when it lowers f",
     4,
     2,
     {},
     {0, 0},
     {3, 1},
     {},
     true,
     {{0, 0}, {1, 1}, {2, 1}, {3, 1}}},
};

class AStarGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(AStarGolden, FindsThePathWorkedOutByHand) {
    const GoldenCase& c = GetParam();
    BEAStar a;
    a.Init(c.width, c.height, 1.0f);
    for (const auto& [x, y] : c.blocked)
        a.SetTileMode(x, y, 1);
    std::vector<const AStarTile*> except;
    for (const auto& [x, y] : c.except)
        except.push_back(a.Tile(x, y));
    const bool found = a.PathFind(*a.Tile(c.start.first, c.start.second),
                                  *a.Tile(c.end.first, c.end.second), except);
    EXPECT_EQ(found, c.success);
    EXPECT_EQ(a.PathFindSuccess, c.success);
    EXPECT_TRUE(a.PathFindCompleted);
    EXPECT_EQ(pathCells(a), c.path);
}

INSTANTIATE_TEST_SUITE_P(Cases, AStarGolden, ::testing::ValuesIn(kGolden), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(AStar, StartEqualToEndExhaustsTheReachableCellsAndFails) {
    BEAStar a;
    a.Init(3, 3, 1.0f);
    EXPECT_FALSE(a.PathFind(*a.Tile(1, 1), *a.Tile(1, 1)));
    EXPECT_TRUE(a.Path.empty());
    // Every other cell is taken from the open list once (8), plus one; one expansion each and
    // one for the start.
    EXPECT_EQ(a.PathCount, 9);
    EXPECT_EQ(a.CheckStep, 9);
}

TEST(AStar, SearchStateIsClearedAndTypesKeptBetweenSearches) {
    BEAStar a;
    a.Init(4, 4, 1.0f);
    a.SetTileMode(1, 1, 3);
    a.Tile(2, 2)->type2 = 4;
    ASSERT_TRUE(a.PathFind(*a.Tile(0, 0), *a.Tile(3, 3)));
    const std::vector<glm::vec3> first = a.Path;
    ASSERT_TRUE(a.PathFind(*a.Tile(0, 0), *a.Tile(3, 3)));
    EXPECT_EQ(a.Path, first);
    EXPECT_EQ(a.Tile(1, 1)->type, 3);
    EXPECT_EQ(a.Tile(1, 1)->type2, 3);
    EXPECT_EQ(a.Tile(2, 2)->type2, 4);
    a.Reset(true);
    EXPECT_EQ(a.Tile(1, 1)->type, 0);
    EXPECT_EQ(a.Tile(2, 2)->type2, 0);
    EXPECT_EQ(a.Tile(1, 1)->open, -1);
    EXPECT_EQ(a.Tile(1, 1)->h, -1);
}

TEST(AStar, StartOrEndOutsideTheGridFails) {
    BEAStar a;
    a.Init(3, 3, 1.0f);
    EXPECT_FALSE(a.PathFind(AStarTile(-1, 0), *a.Tile(2, 2)));
    EXPECT_FALSE(a.PathFind(*a.Tile(0, 0), AStarTile(3, 0)));
    EXPECT_TRUE(a.PathFindCompleted);
}

TEST(AStar, WorldPointsOfCellsAndCellsOfPoints) {
    BEAStar a;
    a.Init(4, 6, 0.5f);
    // Cell centres: the grid is centred on the origin.
    EXPECT_EQ(a.GetTilePos(0, 0), glm::vec3(-0.75f, 0.0f, -1.25f));
    EXPECT_EQ(a.GetTilePos(3, 5), glm::vec3(0.75f, 0.0f, 1.25f));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            const AStarTile* t = a.GetTile(a.GetTilePos(x, y));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(std::make_pair(t->x, t->y), std::make_pair(x, y));
        }
    // Outside the grid: the nearest edge cell; huge and NaN points stay defined.
    const struct {
        glm::vec3 point;
        Cell cell;
    } clamped[] = {{{-50.0f, 0.0f, -50.0f}, {0, 0}},
                   {{50.0f, 0.0f, 0.1f}, {3, 2}},
                   {{0.1f, 0.0f, 1e30f}, {1, 5}},
                   {{std::nanf(""), 0.0f, -1e30f}, {0, 0}}};
    for (const auto& c : clamped) {
        const AStarTile* t = a.GetTile(c.point);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(std::make_pair(t->x, t->y), c.cell);
    }
}

TEST(AStar, GetTileByTypeIsTheFirstInRowOrder) {
    BEAStar a;
    a.Init(4, 4, 1.0f);
    EXPECT_EQ(a.GetTile(7), nullptr);
    a.SetTileMode(3, 1, 7);
    a.SetTileMode(0, 2, 7);
    a.SetTileMode(2, 1, 7);
    EXPECT_EQ(a.GetTile(7), a.Tile(2, 1));
    EXPECT_EQ(a.GetTile(0), a.Tile(0, 0));
}

TEST(AStar, FindEmptyDrawsOnlyWalkableCellsOutsideTheExceptedRowAndColumn) {
    BEAStar a;
    a.Init(5, 4, 1.0f);
    a.SetTileMode(2, 2, 1);
    a.Tile(3, 3)->type2 = 1;
    // Eligible: not column 0, not row 0, both types 0.
    std::set<Cell> eligible;
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            if (!(x == 2 && y == 2) && !(x == 3 && y == 3))
                eligible.insert({x, y});

    engine::RandomGenerator random(1234);
    std::set<Cell> seen;
    for (int i = 0; i < 400; ++i) {
        const AStarTile* t = a.FindEmpty(0, 0, random);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(eligible.count({t->x, t->y})) << t->x << "," << t->y;
        seen.insert({t->x, t->y});
    }
    EXPECT_EQ(seen, eligible);  // every eligible cell comes up

    // The same seed gives the same cells.
    engine::RandomGenerator r1(99), r2(99);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(a.FindEmpty(1, 2, r1), a.FindEmpty(1, 2, r2));

    // Nothing eligible: none.
    BEAStar line;
    line.Init(1, 3, 1.0f);
    EXPECT_EQ(line.FindEmpty(0, -1, random), nullptr);
}

TEST(AStar, InitRefusesSizesItCannotHold) {
    BEAStar a;
    EXPECT_THROW(a.Init(-1, 3, 1.0f), std::invalid_argument);
    EXPECT_THROW(a.Init(3, BEAStar::kMaxSide + 1, 1.0f), std::invalid_argument);
    EXPECT_THROW(a.Init(3, 3, 0.0f), std::invalid_argument);
    a.Init(0, 0, 1.0f);
    EXPECT_EQ(a.GetTile(glm::vec3(0.0f)), nullptr);
}

}  // namespace
