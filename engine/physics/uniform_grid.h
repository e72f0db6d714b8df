#pragma once
// UniformGrid: the broad phase of the collision world.
//
// The ground plane (x, z) is cut into square cells of one size; every entry (an id with an
// axis-aligned box) is listed in each cell its box covers, whatever its height. The cells form
// one dense block that grows to cover the entries, up to kMaxCellsPerSide on a side. An entry
// that would cover more than kMaxCellsPerEntry cells (terrain, a huge trigger), lies beyond the
// block's limit or holds a non-finite coordinate is kept on a short "wide" list that every
// query visits. Queries hand out candidate ids only, each once, whose boxes meet the query's
// box; the caller runs the exact test and sorts, so the order of visits carries no meaning.
//
// Within a cell, the entries whose lowest cell (in x and z) it is (its "home" entries) come
// first. A sphere query walks its cells row by row and, where the cell before a cell in its row
// and the one before it in its column were visited too, reads only those: any other entry of the
// cell lies in one of the two and was met there.
//
// Sphere queries read a packed copy of each row: the home entries of all its cells, cell after
// cell, then the other entries likewise, so the cells of a row the query covers are one run of
// entries (and at most two runs of others). A change to a cell marks its row's copy stale; the
// next sphere query over the row packs it again, so a batch of moves costs one packing per row.
//
// Each entry also keeps 32 bits of the caller's (a tag: the collision world packs layer, trigger
// and shape facts into it) in every cell it lies in, so a visitor taking an Item can decide
// most cases without looking anywhere else.
//
// Not thread-safe: the engine's one thread owns it (queries mark visited ids).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/geometry.h"

namespace engine {

class UniformGrid {
  public:
    static constexpr int kMaxCellsPerSide = 1024;
    static constexpr int kMaxCellsPerEntry = 256;

    explicit UniformGrid(float cellSize = 2.0f);

    float cellSize() const { return cellSize_; }
    // Re-lays every entry on cells of the new size (sizes below 0.01 become 0.01).
    void setCellSize(float size);

    // What a cell holds of an entry: its box as centre and half size, and the size of its
    // numbers (|centre| + |extents| summed over the axes), which bounds their rounding.
    struct Item {
        std::uint32_t id;
        std::uint32_t tag;
        glm::vec3 center, extents;
        float scale;
    };

    // Ids are small integers chosen by the caller (the collision world's proxy slots).
    void insert(std::uint32_t id, const Bounds& box, std::uint32_t tag = 0);
    void update(std::uint32_t id, const Bounds& box, std::uint32_t tag = 0);
    void remove(std::uint32_t id);
    bool contains(std::uint32_t id) const {
        return id < entries_.size() && entries_[id].place != Place::None;
    }

    // Calls visit(id), or visit(item) for a visitor taking an Item, once for each entry whose
    // box meets `box`. With circleRadius >= 0 only
    // cells within that distance of the box's centre on the ground plane are looked at (a
    // sphere query passes its radius).
    template <class Visit>
    void query(const Bounds& box, Visit&& visit, float circleRadius = -1.0f) const;

    // Calls visit(item, repeat) for each entry that lies in a cell within `reach` of `center`
    // on the ground plane (wide entries first), once per such cell: repeat is true when the
    // entry was already handed out by this query and must then be ignored (the visitor folds
    // that into its own tests instead of the grid branching on it). The visitor does its own
    // distance test: the grid only narrows the cells down.
    template <class Visit>
    void querySphere(const glm::vec3& center, float reach, Visit&& visit) const;

    // Walks the cells the ray (unit direction) crosses up to maxDistance, nearest first. Calls
    // visit(id), or visit(item) for a visitor taking an Item, once per entry whose box the ray's
    // cells hold (wide entries first), and after each cell calls
    // stop(distanceWhereTheRayLeavesIt); returning true ends the walk.
    template <class Visit, class Stop>
    void raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 Visit&& visit, Stop&& stop) const;

    std::size_t wideCount() const { return wide_.size(); }

  private:
    enum class Place : std::uint8_t { None, Cells, Wide };
    struct CellRange {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    };
    // A cell's entries, each with its box and tag beside its id, so most misses never leave the
    // cell; those whose first cell (lowest x and z) this is come first, so a sphere query can
    // pass over the others where it has surely met them already. An entry's first cell is the
    // first of its cells that a row-by-row walk meets, so it is never met earlier elsewhere.
    struct Cell {
        std::vector<Item> items;
        std::uint32_t home = 0;  // how many of the items start here
    };
    // The packed copy of one row of cells (see above). With w cells in the row, the home
    // entries of cell x are items[at[x], at[x + 1]) and its others items[at[w + 1 + x],
    // at[w + 2 + x]).
    struct PackedRow {
        std::vector<Item> items;
        std::vector<std::uint32_t> at;
        bool stale = true;
    };
    struct Entry {
        Place place = Place::None;
        CellRange range;
        Item item{};  // its box and tag as the cells hold them
        std::uint32_t wideIndex = 0;
    };

    static Item itemOf(std::uint32_t id, const Bounds& box, std::uint32_t tag);
    bool rangeOf(const Bounds& box, CellRange& out) const;
    bool fits(const CellRange& r) const;
    bool growToHold(const CellRange& r);
    void place(std::uint32_t id, Entry& e, const Bounds& box, std::uint32_t tag);
    void unplace(std::uint32_t id, Entry& e);
    void addToCells(const Entry& e);
    void refreshInCells(std::uint32_t id, const Entry& e);
    void removeFromCells(std::uint32_t id, const CellRange& r);
    static void add(Cell& c, const Item& item, bool startsHere);
    void markStale(int z) { packed_[static_cast<std::size_t>(z - originZ_)].stale = true; }
    // Packs the row of cells at this index (0 for the block's first row) afresh.
    void pack(std::size_t row) const;
    Cell& cell(int x, int z) {
        return cells_[static_cast<std::size_t>(z - originZ_) * width_ + (x - originX_)];
    }
    const Cell& cell(int x, int z) const {
        return cells_[static_cast<std::size_t>(z - originZ_) * width_ + (x - originX_)];
    }
    bool firstVisit(std::uint32_t id) const {
        if (stamps_[id] == stamp_)
            return false;
        stamps_[id] = stamp_;
        return true;
    }
    void nextStamp() const;
    static bool boxesMeet(const Item& e, const glm::vec3& center, const glm::vec3& extents) {
        // One branch for all three axes: misses are the common case and hard to predict.
        return (std::fabs(e.center.x - center.x) <= e.extents.x + extents.x) &
               (std::fabs(e.center.y - center.y) <= e.extents.y + extents.y) &
               (std::fabs(e.center.z - center.z) <= e.extents.z + extents.z);
    }

    float cellSize_;
    int originX_ = 0, originZ_ = 0;  // cell coordinates of cells_[0]
    int width_ = 0, depth_ = 0;      // cells along x and z
    std::vector<Cell> cells_;
    mutable std::vector<PackedRow> packed_;  // one per row of cells_
    // Sphere query scratch: first and last cell of each row, squared distance to each column.
    mutable std::vector<int> rowSpans_;
    mutable std::vector<float> columnGaps_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> wide_;
    mutable std::vector<std::uint32_t> stamps_;
    mutable std::uint32_t stamp_ = 0;
};

// ---- templates ----

template <class Visit>
void UniformGrid::query(const Bounds& box, Visit&& visit, float circleRadius) const {
    nextStamp();
    const glm::vec3 qc = box.center;
    const glm::vec3 qe = box.extents;
    auto hand = [&](std::uint32_t id, const Item& item) {
        if constexpr (std::is_invocable_v<Visit&, const Item&>)
            visit(item);
        else
            visit(id);
    };
    for (std::uint32_t id : wide_) {
        const Item& e = entries_[id].item;
        if (boxesMeet(e, qc, qe))
            hand(id, e);
    }
    CellRange r;
    if (!rangeOf(box, r) || width_ == 0)
        return;
    const int x0 = std::max(r.x0, originX_), x1 = std::min(r.x1, originX_ + width_ - 1);
    const int z0 = std::max(r.z0, originZ_), z1 = std::min(r.z1, originZ_ + depth_ - 1);
    const bool circle = circleRadius >= 0.0f;
    const float r2 = circleRadius * circleRadius;
    auto gap = [](float c, float lo, float hi) {
        return c < lo ? lo - c : (c > hi ? c - hi : 0.0f);
    };
    for (int z = z0; z <= z1; ++z) {
        const float dz = circle ? gap(box.center.z, z * cellSize_, (z + 1) * cellSize_) : 0.0f;
        for (int x = x0; x <= x1; ++x) {
            if (circle) {
                const float dx = gap(box.center.x, x * cellSize_, (x + 1) * cellSize_);
                if (dx * dx + dz * dz > r2)
                    continue;
            }
            // An entry's first cell is met before its others: only the others can repeat.
            const Cell& here = cell(x, z);
            const std::size_t n = here.items.size();
            for (std::size_t i = 0; i < n; ++i) {
                const Item& e = here.items[i];
                if (!boxesMeet(e, qc, qe))
                    continue;
                if (i < here.home)
                    stamps_[e.id] = stamp_;
                else if (!firstVisit(e.id))
                    continue;
                hand(e.id, e);
            }
        }
    }
}

template <class Visit>
void UniformGrid::querySphere(const glm::vec3& center, float reach, Visit&& visit) const {
    nextStamp();
    for (std::uint32_t id : wide_)
        visit(entries_[id].item, false);
    if (width_ == 0 || !(reach >= 0.0f))
        return;
    CellRange r;
    Bounds box(center, glm::vec3(reach * 2.0f));
    if (!rangeOf(box, r))
        return;
    const int x0 = std::max(r.x0, originX_), x1 = std::min(r.x1, originX_ + width_ - 1);
    const int z0 = std::max(r.z0, originZ_), z1 = std::min(r.z1, originZ_ + depth_ - 1);
    if (x0 > x1 || z0 > z1)
        return;
    const float r2 = reach * reach;
    auto gap = [](float c, float lo, float hi) {
        return c < lo ? lo - c : (c > hi ? c - hi : 0.0f);
    };
    // The cells of each row within reach: one run per row (maybe empty), the runs growing
    // towards the centre's row and shrinking after it.
    rowSpans_.resize(2 * static_cast<std::size_t>(z1 - z0 + 1));
    columnGaps_.resize(static_cast<std::size_t>(x1 - x0 + 1));
    int* const spans = rowSpans_.data();
    float* const across = columnGaps_.data();  // squared distance to each column
    for (int x = x0; x <= x1; ++x) {
        const float dx = gap(center.x, x * cellSize_, (x + 1) * cellSize_);
        across[x - x0] = dx * dx;
    }
    for (int z = z0; z <= z1; ++z) {
        const float dz = gap(center.z, z * cellSize_, (z + 1) * cellSize_);
        const float room = r2 - dz * dz;
        int first = x0, last = x1;
        while (first <= x1 && !(across[first - x0] <= room))
            ++first;
        while (last >= first && !(across[last - x0] <= room))
            --last;
        spans[2 * (z - z0)] = first;
        spans[2 * (z - z0) + 1] = last;
    }
    for (int z = z0; z <= z1; ++z)
        if (packed_[static_cast<std::size_t>(z - originZ_)].stale)
            pack(static_cast<std::size_t>(z - originZ_));
    // Held here: the visitor's stores could otherwise be taken to change them.
    std::uint32_t* const stamps = stamps_.data();
    const std::uint32_t stamp = stamp_;
    const std::size_t w = static_cast<std::size_t>(width_);
    int above0 = 0, above1 = -1;  // the cells visited in the row before
    for (int z = z0; z <= z1; ++z) {
        const int first = spans[2 * (z - z0)];
        const int last = spans[2 * (z - z0) + 1];
        if (first <= last) {
            const PackedRow& row = packed_[static_cast<std::size_t>(z - originZ_)];
            const Item* const items = row.items.data();
            const std::uint32_t* const homes = row.at.data();
            const std::uint32_t* const others = homes + w + 1;
            const std::size_t a = static_cast<std::size_t>(first - originX_);
            const std::size_t b = static_cast<std::size_t>(last - originX_);
            // Every entry met is stamped; one starting here is met here first.
            for (std::uint32_t i = homes[a], end = homes[b + 1]; i < end; ++i) {
                stamps[items[i].id] = stamp;
                visit(items[i], false);
            }
            // The others of the cells [from, to] of the row.
            const auto visitOthers = [&](std::size_t from, std::size_t to) {
                for (std::uint32_t i = others[from], end = others[to + 1]; i < end; ++i) {
                    const Item& e = items[i];
                    const bool repeat = stamps[e.id] == stamp;
                    stamps[e.id] = stamp;
                    visit(e, repeat);
                }
            };
            // An entry that does not start in a cell also lies in the cell before it in its row
            // or in its column; where both were visited, this query has met it already. So the
            // others are read in the row's first cell and in those the row before did not
            // visit: a run at each end.
            if (z == z0 || above0 > above1) {
                visitOthers(a, b);
            } else {
                const int leftEnd = std::min(last, std::max(first, above0 - 1));
                visitOthers(a, static_cast<std::size_t>(leftEnd - originX_));
                const int rightStart = std::max(above1 + 1, leftEnd + 1);
                if (rightStart <= last)
                    visitOthers(static_cast<std::size_t>(rightStart - originX_), b);
            }
        }
        above0 = first;
        above1 = last;
    }
}

template <class Visit, class Stop>
void UniformGrid::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          Visit&& visit, Stop&& stop) const {
    nextStamp();
    auto hand = [&](const Item& item) {
        if constexpr (std::is_invocable_v<Visit&, const Item&>)
            visit(item);
        else
            visit(item.id);
    };
    for (std::uint32_t id : wide_)
        hand(entries_[id].item);
    if (width_ == 0 || !(maxDistance >= 0.0f))
        return;
    // Clip the ray to the block of cells on the ground plane.
    const float minX = originX_ * cellSize_, maxX = (originX_ + width_) * cellSize_;
    const float minZ = originZ_ * cellSize_, maxZ = (originZ_ + depth_) * cellSize_;
    float t0 = 0.0f;
    float t1 = maxDistance;
    const float o[2] = {origin.x, origin.z};
    const float d[2] = {direction.x, direction.z};
    const float lo[2] = {minX, minZ};
    const float hi[2] = {maxX, maxZ};
    for (int i = 0; i < 2; ++i) {
        if (!(o[i] == o[i]) || !(d[i] == d[i]))
            return;
        if (d[i] > -1e-12f && d[i] < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i])
                return;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i];
        float b = (hi[i] - o[i]) / d[i];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return;
    }
    // Amanatides-Woo walk from the entry point.
    const float ex = origin.x + direction.x * t0;
    const float ez = origin.z + direction.z * t0;
    int cx = static_cast<int>(std::floor(ex / cellSize_));
    int cz = static_cast<int>(std::floor(ez / cellSize_));
    cx = std::clamp(cx, originX_, originX_ + width_ - 1);
    cz = std::clamp(cz, originZ_, originZ_ + depth_ - 1);
    const int stepX = direction.x > 0.0f ? 1 : (direction.x < 0.0f ? -1 : 0);
    const int stepZ = direction.z > 0.0f ? 1 : (direction.z < 0.0f ? -1 : 0);
    const float inf = std::numeric_limits<float>::infinity();
    auto boundary = [&](int c, int step, float orig, float dir) {
        if (step == 0 || (dir > -1e-12f && dir < 1e-12f))
            return inf;
        const float edge = (step > 0 ? (c + 1) : c) * cellSize_;
        return (edge - orig) / dir;
    };
    float nextX = boundary(cx, stepX, origin.x, direction.x);
    float nextZ = boundary(cz, stepZ, origin.z, direction.z);
    const float deltaX = stepX ? cellSize_ / std::fabs(direction.x) : inf;
    const float deltaZ = stepZ ? cellSize_ / std::fabs(direction.z) : inf;
    while (true) {
        for (const Item& e : cell(cx, cz).items)
            if (firstVisit(e.id))
                hand(e);
        const float leave = std::min(std::min(nextX, nextZ), t1);
        if (stop(leave) || leave >= t1)
            return;
        if (nextX < nextZ) {
            cx += stepX;
            nextX += deltaX;
        } else {
            cz += stepZ;
            nextZ += deltaZ;
        }
        if (cx < originX_ || cx >= originX_ + width_ || cz < originZ_ || cz >= originZ_ + depth_)
            return;
    }
}

}  // namespace engine
