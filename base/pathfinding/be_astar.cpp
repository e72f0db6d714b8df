/*
 * Keeps the path cells in one row-by-row array and searches them with A*. Init builds the array
 * and must come first; PathFind then clears the previous search, marks the excepted cells and
 * calls expand until the search is completed. Each expand updates the neighbours of tileInCheck,
 * then closes the least open cell, which becomes the next tileInCheck. Cell pointers handed out
 * point into the array, so another Init leaves them dangling.
 */
#include "base/pathfinding/be_astar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/random.h"

namespace {

// The row outranks the column, so f 40 in row 2, column 9 comes before f 40 in row 3, column 0.
std::uint64_t heapKey(const AStarTile& t) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(t.f)) << 32) |
           (static_cast<std::uint64_t>(t.y) << 16) | static_cast<std::uint64_t>(t.x);
}

// The cell index along one axis under a world coordinate, clamped into [0, count - 1]. The
// value is brought into range as a float first so that no huge or NaN input is converted.
int clampedCell(float world, int count, float tilesize) {
    const float v = (world + tilesize * ((count - 1) * 0.5f)) / tilesize;
    if (!(v > 0.0f))
        return 0;  // negative, zero or NaN
    if (v >= static_cast<float>(count))
        return count - 1;
    return std::clamp(static_cast<int>(v), 0, count - 1);
}

}  // namespace

void BEAStar::Init(int w, int h, float size) {
    // The checks come before the first member is written, so a throw leaves the old grid as it
    // was.
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide)
        throw std::invalid_argument("path grid size out of range: " + std::to_string(w) + " x " +
                                    std::to_string(h));
    if (!(size > 0.0f))
        throw std::invalid_argument("path grid cell size must be above 0");
    width = w;
    height = h;
    tilesize = size;
    tiles_.clear();
    tiles_.reserve(static_cast<std::size_t>(w) * h);
    // Row by row, so that cell [x, y] lands at index y * width + x, which Tile and the heap lookup
    // rely on.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tiles_.emplace_back(x, y);
    excepted_.assign(tiles_.size(), 0);
    heap_.clear();
    tileStart = tileEnd = tileInCheck = nullptr;
    tileExcept.clear();
    Path.clear();
    PathFindSuccess = PathFindCompleted = false;
    PathCount = CheckStep = 0;
}

void BEAStar::Reset(bool SetBlank) {
    for (AStarTile& t : tiles_)
        t.Reset(SetBlank);
}

int BEAStar::ManhattanDistance(const AStarTile& a, const AStarTile& b) {
    return (std::abs(a.x - b.x) + std::abs(a.y - b.y)) * 10;
}

int BEAStar::ChebyshevDistance(const AStarTile& a, const AStarTile& b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) * 10;
}

bool BEAStar::PathFind(const AStarTile& start, const AStarTile& end,
                       const std::vector<const AStarTile*>& except) {
    Reset(false);
    Path.clear();
    PathFindSuccess = false;
    PathFindCompleted = false;
    PathCount = 0;
    CheckStep = 0;
    heap_.clear();
    tileStart = Tile(start.x, start.y);
    tileEnd = Tile(end.x, end.y);
    tileInCheck = tileStart;
    if (!tileStart || !tileEnd) {
        PathFindCompleted = true;
        return false;
    }
    tileStart->open = 0;
    tileStart->g = 0;

    tileExcept.clear();
    for (const AStarTile* t : except)
        if (t && Contains(t->x, t->y)) {
            tileExcept.push_back(Tile(t->x, t->y));
            excepted_[static_cast<std::size_t>(t->y) * width + t->x] = 1;
        }
    PathCount = 1;

    // Each round closes one more cell or completes the search, so there are at most as many rounds
    // as cells.
    while (!PathFindCompleted)
        expand();

    // Unmarks just the listed cells; the next search takes for granted that every mark is 0.
    for (const AStarTile* t : tileExcept)
        excepted_[static_cast<std::size_t>(t->y) * width + t->x] = 0;
    return PathFindSuccess;
}

void BEAStar::expand() {
    ++CheckStep;
    AStarTile& current = *tileInCheck;
    for (int i = 0; i < kNeighbours; ++i) {
        const int nx = current.x + dirX[i];
        const int ny = current.y + dirY[i];
        if (!Contains(nx, ny))
            continue;
        const std::size_t index = static_cast<std::size_t>(ny) * width + nx;
        AStarTile& next = tiles_[index];
        // The end passes even when blocked, but the except mark is tested after it, so an excepted
        // end is never reached.
        const bool taken = &next == tileEnd || (next.open != 0 && next.Walkable());
        if (!taken || excepted_[index])
            continue;
        const int cost = current.g + Cost[i];
        // First reach. On an open grid from [0, 0] to [3, 1], cell [1, 0] gets g 10, h 30, f 40
        // and cell [1, 1] gets g 14, h 20, f 34, so [1, 1] is expanded next.
        if (next.open == -1) {
            next.g = cost;
            if (next.h < 0)
                next.h = ManhattanDistance(next, *tileEnd);
            next.open = 1;
            next.f = next.g + next.h;
            next.parent = &current;
        } else if (cost < next.g) {
            next.g = cost;
            next.f = cost + next.h;
            next.parent = &current;
        } else {
            continue;
        }
        if (next.open == 1) {
            heap_.push_back(heapKey(next));
            std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
        }
    }

    // The open cell of least (f, row, column); entries of closed or since improved cells are
    // left behind.
    AStarTile* chosen = nullptr;
    // A cell queued at f 60 and improved to 54 has two entries: the 54 one comes up first and
    // closes it, so the 60 one then fails the open test.
    while (!heap_.empty()) {
        const std::uint64_t key = heap_.front();
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        heap_.pop_back();
        AStarTile& t = tiles_[static_cast<std::size_t>((key >> 16) & 0xFFFF) * width +
                              static_cast<std::size_t>(key & 0xFFFF)];
        if (t.open == 1 &&
            static_cast<std::uint32_t>(t.f) == static_cast<std::uint32_t>(key >> 32)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen) {
        PathFindCompleted = true;
        return;
    }
    tileInCheck = chosen;
    chosen->open = 0;
    // Counts closed cells, the start included, not the cells of the path.
    ++PathCount;
    if (chosen == tileEnd) {
        PathFindCompleted = true;
        PathFindSuccess = true;
        buildPath();
    }
}

void BEAStar::buildPath() {
    Path.clear();
    // Ends at the start, whose parent Reset cleared and no step sets again.
    for (const AStarTile* t = tileEnd; t; t = t->parent)
        Path.push_back(GetTilePos(t->x, t->y));
    std::reverse(Path.begin(), Path.end());
}

AStarTile* BEAStar::GetTile(const glm::vec3& point) {
    if (tiles_.empty())
        return nullptr;
    return Tile(clampedCell(point.x, width, tilesize), clampedCell(point.z, height, tilesize));
}

AStarTile* BEAStar::GetTile(int type) {
    for (AStarTile& t : tiles_)
        if (t.type == type)
            return &t;
    return nullptr;
}

glm::vec3 BEAStar::GetTilePos(int x, int z) const {
    // The grid is centred on the origin: 40 cells of size 1 run from -19.5 to 19.5.
    return {tilesize * (static_cast<float>(x) - static_cast<float>(width - 1) / 2.0f), 0.0f,
            tilesize * (static_cast<float>(z) - static_cast<float>(height - 1) / 2.0f)};
}

template <class Draw>
AStarTile* BEAStar::findEmptyWith(int ExceptX, int ExceptY, Draw&& draw) {
    // Leaves out the whole column and the whole row, not just the cell where they cross; -1 leaves
    // out none.
    auto eligible = [&](const AStarTile& t) {
        return t.Walkable() && t.x != ExceptX && t.y != ExceptY;
    };
    const int count = static_cast<int>(std::count_if(tiles_.begin(), tiles_.end(), eligible));
    if (count == 0)
        return nullptr;
    int index = draw(count);
    // index falls on eligible cells only, so a draw of 2 returns the third of them.
    for (AStarTile& t : tiles_)
        if (eligible(t) && index-- == 0)
            return &t;
    return nullptr;
}

AStarTile* BEAStar::FindEmpty(int ExceptX, int ExceptY) {
    return findEmptyWith(ExceptX, ExceptY,
                         [](int count) { return engine::Random::Range(0, count); });
}

AStarTile* BEAStar::FindEmpty(int ExceptX, int ExceptY, engine::RandomGenerator& random) {
    return findEmptyWith(ExceptX, ExceptY, [&](int count) { return random.range(0, count); });
}

void BEAStar::SetTileMode(int x, int y, int type) {
    if (AStarTile* t = Tile(x, y))
        t->SetType(type);
}
