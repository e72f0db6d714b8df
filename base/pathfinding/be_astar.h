#pragma once
// BEAStar: the path grid of a base and its A* search over eight neighbours.
//
// Costs are 10 straight and 14 diagonal, the heuristic is the Manhattan distance times 10
// (not admissible against diagonal steps, so a path is not always the shortest; the neighbour
// order and the tie-break below decide which path is found, and callers rely on that). The
// end cell is always accepted as a neighbour whatever its blocking value, so a unit can path
// onto its target building. A diagonal step between two blocked cells is allowed.
//
// The open cell expanded next is the one with the least f; on equal f the one of the lowest
// row, then of the lowest column (the order a row-by-row scan of the grid meets them). The
// open list is a binary heap keyed on (f, row, column), which gives exactly that choice; an
// improved cell is pushed again and its older entry skipped when it comes up, as f of an open
// cell only ever falls.
//
// Cells are indexed [column, row]; a search runs to its end inside one call. Main thread.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "base/pathfinding/astar_tile.h"

namespace engine {
class RandomGenerator;
}

class BEAStar {
  public:
    static constexpr int kNeighbours = 8;
    static constexpr int dirX[kNeighbours] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int dirY[kNeighbours] = {-1, -1, -1, 0, 1, 1, 1, 0};
    static constexpr int Cost[kNeighbours] = {14, 10, 14, 10, 14, 10, 14, 10};
    // Largest accepted side: the heap key packs column and row into 16 bits each.
    static constexpr int kMaxSide = 4096;

    // A fresh grid of w x h walkable cells with the given world size per cell. Throws
    // std::invalid_argument for a side below 0 or above kMaxSide or a tile size not above 0.
    void Init(int w, int h, float tilesize);

    bool HasTiles() const { return !tiles_.empty(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The cell [x, y]; none outside the grid.
    AStarTile* Tile(int x, int y) {
        return Contains(x, y) ? &tiles_[static_cast<std::size_t>(y) * width + x] : nullptr;
    }
    const AStarTile* Tile(int x, int y) const {
        return Contains(x, y) ? &tiles_[static_cast<std::size_t>(y) * width + x] : nullptr;
    }

    // Searches from start to end (cells of this grid, matched by column and row), never
    // entering a cell of `except`. On success `Path` holds the world points of the cells from
    // start to end, both included. A start or end outside the grid fails at once.
    bool PathFind(const AStarTile& start, const AStarTile& end,
                  const std::vector<const AStarTile*>& except = {});

    // The cell under a world point, clamped into the grid; none before Init.
    AStarTile* GetTile(const glm::vec3& point);
    // The first cell, row by row, whose `type` equals the value; none when there is none.
    AStarTile* GetTile(int type);
    // World point of the centre of cell (x, z), y = 0.
    glm::vec3 GetTilePos(int x, int z) const;
    // A random walkable cell outside column ExceptX and row ExceptY, drawn uniformly in
    // row-by-row order with the engine's generator (or the one given); none when there is none.
    AStarTile* FindEmpty(int ExceptX, int ExceptY);
    AStarTile* FindEmpty(int ExceptX, int ExceptY, engine::RandomGenerator& random);
    // SetType of the cell [x, y]; nothing outside the grid.
    void SetTileMode(int x, int y, int type);
    // Clears the search state of every cell, and the blocking values with SetBlank.
    void Reset(bool SetBlank);

    static int ManhattanDistance(const AStarTile& a, const AStarTile& b);
    static int ChebyshevDistance(const AStarTile& a, const AStarTile& b);

    int width = 0;
    int height = 0;
    float tilesize = 1.0f;
    AStarTile* tileStart = nullptr;
    AStarTile* tileEnd = nullptr;
    AStarTile* tileInCheck = nullptr;
    std::vector<const AStarTile*> tileExcept;
    std::vector<glm::vec3> Path;
    bool PathFindSuccess = false;
    bool PathFindCompleted = false;
    int PathCount = 0;
    int CheckStep = 0;

  private:
    template <class Draw>
    AStarTile* findEmptyWith(int ExceptX, int ExceptY, Draw&& draw);
    void expand();
    void buildPath();

    std::vector<AStarTile> tiles_;
    // Open list: (f << 32) | (row << 16) | column, least first.
    std::vector<std::uint64_t> heap_;
    // Cells of the except list, marked for the running search only.
    std::vector<std::uint8_t> excepted_;
};
