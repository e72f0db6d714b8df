/*
 * Searches a grid of tiles from one cell to another and leaves the route as world points. A caller
 * fills the blocking values with CopyTypes, then may run PathFind repeatedly, since each run
 * resets the search state first. A tile's open field drives the loop: -1 is untouched, 1 is
 * waiting and 0 is closed.
 */
#pragma once
// The path search as first written: the next open cell is found by scanning the whole grid
// row by row, a strictly smaller f replacing the best so far. Kept as the reference the heap
// search must match exactly (tests) and as the baseline of bench/astar.cpp; not game code.
#include <cstdlib>
#include <vector>

#include <glm/vec3.hpp>

#include "base/pathfinding/astar_tile.h"
#include "base/pathfinding/be_astar.h"

namespace astartest {

class FullScanAStar {
  public:
    FullScanAStar(int w, int h, float tilesize) : width(w), height(h), tilesize(tilesize) {
        // Tiles are added row by row to match the index used by at(). The vector does not grow
        // afterwards, so the parent pointers into it stay valid.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                tiles.emplace_back(x, y);
    }
    // The blocking values of another grid of the same size.
    void CopyTypes(const BEAStar& from) {
        for (AStarTile& t : tiles) {
            t.type = from.Tile(t.x, t.y)->type;
            t.type2 = from.Tile(t.x, t.y)->type2;
        }
    }
    // There is no range check, so x and y must lie inside the grid.
    AStarTile& at(int x, int y) { return tiles[static_cast<std::size_t>(y) * width + x]; }

    // Start and end must be inside the grid. A start equal to the end fails: the start is closed
    // with g 0, no step can improve on that, and the search runs until no cell is waiting.
    bool PathFind(int sx, int sy, int ex, int ey, const std::vector<std::pair<int, int>>& except) {
        for (AStarTile& t : tiles)
            t.Reset(false);
        Path.clear();
        bool success = false;
        bool completed = false;
        PathCount = 0;
        CheckStep = 0;
        AStarTile* end = &at(ex, ey);
        AStarTile* check = &at(sx, sy);
        check->open = 0;
        check->g = 0;
        PathCount = 1;
        auto excepted = [&](const AStarTile& t) {
            for (const auto& [x, y] : except)
                if (t.x == x && t.y == y)
                    return true;
            return false;
        };
        while (!completed) {
            ++CheckStep;
            for (int i = 0; i < 8; ++i) {
                const int nx = check->x + BEAStar::dirX[i];
                const int ny = check->y + BEAStar::dirY[i];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                AStarTile& n = at(nx, ny);
                // The end is accepted even when blocked, but the except list still rules it out.
                const bool taken = &n == end || (n.open != 0 && n.type == 0 && n.type2 == 0);
                if (!taken || excepted(n))
                    continue;
                const int c = check->g + BEAStar::Cost[i];
                if (n.open == -1) {
                    n.g = c;
                    // h depends only on the fixed end, so it is worked out once per search. One
                    // column and one row away gives 20; reached by a diagonal step of 14, f is 34.
                    if (n.h < 0)
                        n.h = (std::abs(n.x - end->x) + std::abs(n.y - end->y)) * 10;
                    n.open = 1;
                    n.f = n.g + n.h;
                    n.parent = check;
                } else if (c < n.g) {
                    // No reordering is needed after lowering f, because the scan below reads every
                    // waiting tile afresh.
                    n.g = c;
                    n.f = c + n.h;
                    n.parent = check;
                }
            }
            AStarTile* best = nullptr;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    AStarTile& t = at(x, y);
                    if (t.open == 1 && (!best || t.f < best->f))
                        best = &t;
                }
            if (!best) {
                completed = true;
                break;
            }
            check = best;
            best->open = 0;
            // Counts the start and each cell closed after it, so a success ends one above
            // CheckStep and a failure equal to it.
            ++PathCount;
            if (best == end) {
                completed = true;
                success = true;
                // Parents lead from end to start, so inserting at the front puts the start first.
                // With width 4 and tile size 0.5, column 0 lies at 0.5 * (0 - 1.5) = -0.75.
                for (const AStarTile* t = end; t; t = t->parent)
                    Path.insert(Path.begin(),
                                glm::vec3(tilesize * (t->x - (width - 1) / 2.0f), 0.0f,
                                          tilesize * (t->y - (height - 1) / 2.0f)));
            }
        }
        return success;
    }

    int width;
    int height;
    float tilesize;
    std::vector<AStarTile> tiles;
    std::vector<glm::vec3> Path;
    int PathCount = 0;
    int CheckStep = 0;
};

}  // namespace astartest
