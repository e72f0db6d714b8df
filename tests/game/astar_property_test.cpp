// The heap search against the full-grid scan it replaces: on seeded random grids (blocked
// cells in either blocking value, blocked and unblocked ends, random except lists) both give
// the same outcome, the same path and the same counts.
#include <gtest/gtest.h>

#include <vector>

#include "base/pathfinding/be_astar.h"
#include "engine/core/random.h"
#include "tests/game/astar_full_scan.h"

namespace {

TEST(AStarProperty, HeapSearchGivesTheFullScanSearchResultsExactly) {
    engine::RandomGenerator random(0xA57A2);
    int successes = 0;
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        const int w = random.range(1, 28);
        const int h = random.range(1, 28);
        const float density = random.range(0.0f, 0.5f);
        BEAStar heap;
        heap.Init(w, h, 0.5f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (random.value() < density) {
                    if (random.coinFlip())
                        heap.Tile(x, y)->type = random.range(1, 4);
                    else
                        heap.Tile(x, y)->type2 = 1;
                }
        astartest::FullScanAStar scan(w, h, 0.5f);
        scan.CopyTypes(heap);

        for (int query = 0; query < 6; ++query) {
            const int sx = random.range(0, w), sy = random.range(0, h);
            const int ex = random.range(0, w), ey = random.range(0, h);
            std::vector<const AStarTile*> except;
            std::vector<std::pair<int, int>> exceptCells;
            for (int n = random.range(0, 4); n > 0; --n) {
                const int x = random.range(0, w), y = random.range(0, h);
                except.push_back(heap.Tile(x, y));
                exceptCells.emplace_back(x, y);
            }
            const bool expected = scan.PathFind(sx, sy, ex, ey, exceptCells);
            const bool got = heap.PathFind(*heap.Tile(sx, sy), *heap.Tile(ex, ey), except);
            ASSERT_EQ(got, expected) << "round " << round << " query " << query;
            ASSERT_EQ(heap.Path, scan.Path) << "round " << round << " query " << query;
            ASSERT_EQ(heap.PathCount, scan.PathCount) << "round " << round;
            ASSERT_EQ(heap.CheckStep, scan.CheckStep) << "round " << round;
            (got ? successes : failures)++;
        }
    }
    // Both outcomes were exercised.
    EXPECT_GT(successes, 200);
    EXPECT_GT(failures, 50);
}

}  // namespace
