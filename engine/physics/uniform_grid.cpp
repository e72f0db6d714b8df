/*
 * Keeps each entry's box filed in the cells it covers or on the wide list, so the header's queries
 * can find it. Inserts, updates and removals come down to unplace followed by place, and an
 * entry's record in entries_ says where it is filed, which unplace relies on to find it again.
 * Placing may first enlarge the block, which moves the origin and replaces the cells and packed
 * rows. Changes to cells only mark packed rows stale; pack rebuilds them.
 */
#include "engine/physics/uniform_grid.h"

#include <glm/common.hpp>

namespace engine {

namespace {
// Cell coordinates beyond this are not laid on cells (they could not be held anyway).
constexpr double kCoordinateLimit = 1.0e8;

bool cellCoordinate(float value, float cellSize, int& out) {
    const double c = std::floor(static_cast<double>(value) / cellSize);
    if (!(c > -kCoordinateLimit && c < kCoordinateLimit))
        return false;  // also NaN
    out = static_cast<int>(c);
    return true;
}
}  // namespace

UniformGrid::Item UniformGrid::itemOf(std::uint32_t id, const Bounds& box, std::uint32_t tag) {
    const glm::vec3 c = glm::abs(box.center);
    const glm::vec3 e = glm::abs(box.extents);
    return Item{id, tag, box.center, box.extents, c.x + c.y + c.z + e.x + e.y + e.z};
}

// With the floor as the first argument, std::max also turns a NaN size into 0.01.
UniformGrid::UniformGrid(float cellSize) : cellSize_(std::max(0.01f, cellSize)) {}

void UniformGrid::setCellSize(float size) {
    size = std::max(0.01f, size);
    if (size == cellSize_)
        return;
    struct Kept {
        std::uint32_t id;
        Bounds box;
        std::uint32_t tag;
    };
    // The boxes are copied out first, since the ranges in entries_ count cells of the old size and
    // mean nothing after the change.
    std::vector<Kept> all;
    for (std::uint32_t id = 0; id < entries_.size(); ++id) {
        Entry& e = entries_[id];
        if (e.place == Place::None)
            continue;
        Bounds b;
        b.center = e.item.center;
        b.extents = e.item.extents;
        all.push_back({id, b, e.item.tag});
    }
    cellSize_ = size;
    cells_.clear();
    packed_.clear();
    width_ = depth_ = 0;
    originX_ = originZ_ = 0;
    wide_.clear();
    // Entries go back to Place::None so that insert does not try to unplace them from cells that
    // were just cleared.
    for (auto& e : entries_)
        e = Entry{};
    for (const Kept& k : all)
        insert(k.id, k.box, k.tag);
}

// Both ends are inclusive, so a box from 0 to 4 with size 2 covers cells 0 to 2. On false, out may
// be partly written and must not be used.
bool UniformGrid::rangeOf(const Bounds& box, CellRange& out) const {
    const glm::vec3 mn = box.min();
    const glm::vec3 mx = box.max();
    return cellCoordinate(mn.x, cellSize_, out.x0) && cellCoordinate(mn.z, cellSize_, out.z0) &&
           cellCoordinate(mx.x, cellSize_, out.x1) && cellCoordinate(mx.z, cellSize_, out.z1) &&
           out.x0 <= out.x1 && out.z0 <= out.z1;
}

bool UniformGrid::fits(const CellRange& r) const {
    return width_ > 0 && r.x0 >= originX_ && r.z0 >= originZ_ && r.x1 < originX_ + width_ &&
           r.z1 < originZ_ + depth_;
}

// Extends the block to the union of its old area and r, plus a margin. A first range of 0 to 0
// gives -4 to 4; adding cell 5 then makes 10 cells, margin 5, so -9 to 10. On false the block is
// unchanged.
bool UniformGrid::growToHold(const CellRange& r) {
    int x0 = r.x0, z0 = r.z0, x1 = r.x1, z1 = r.z1;
    if (width_ > 0) {
        x0 = std::min(x0, originX_);
        z0 = std::min(z0, originZ_);
        x1 = std::max(x1, originX_ + width_ - 1);
        z1 = std::max(z1, originZ_ + depth_ - 1);
    }
    // Leave room so a slowly spreading scene does not re-lay the block every step.
    const int marginX = std::max(4, (x1 - x0 + 1) / 2);
    const int marginZ = std::max(4, (z1 - z0 + 1) / 2);
    const long long w = static_cast<long long>(x1) - x0 + 1 + 2LL * marginX;
    const long long d = static_cast<long long>(z1) - z0 + 1 + 2LL * marginZ;
    if (w > kMaxCellsPerSide || d > kMaxCellsPerSide) {
        // Try without the margin before giving up.
        if (static_cast<long long>(x1) - x0 + 1 > kMaxCellsPerSide ||
            static_cast<long long>(z1) - z0 + 1 > kMaxCellsPerSide)
            return false;
        // A union 600 wide would need 1200 cells with its margin, so it gets 212 on each side
        // instead and ends at 1024. Both axes take the full side here, even if only one was too
        // wide.
        const int slackX = static_cast<int>((kMaxCellsPerSide - (x1 - x0 + 1)) / 2);
        const int slackZ = static_cast<int>((kMaxCellsPerSide - (z1 - z0 + 1)) / 2);
        x0 -= slackX;
        z0 -= slackZ;
        x1 = x0 + kMaxCellsPerSide - 1;
        z1 = z0 + kMaxCellsPerSide - 1;
    } else {
        x0 -= marginX;
        z0 -= marginZ;
        x1 += marginX;
        z1 += marginZ;
    }
    std::vector<Cell> old;
    old.swap(cells_);
    const int oldX = originX_, oldZ = originZ_, oldW = width_, oldD = depth_;
    // The new origin and size must be set before the copy below, because cell() computes its index
    // from them. The union contains the old block, so every old cell has a place.
    originX_ = x0;
    originZ_ = z0;
    width_ = x1 - x0 + 1;
    depth_ = z1 - z0 + 1;
    cells_.assign(static_cast<std::size_t>(width_) * depth_, {});
    for (int z = 0; z < oldD; ++z)
        for (int x = 0; x < oldW; ++x)
            cell(oldX + x, oldZ + z) = std::move(old[static_cast<std::size_t>(z) * oldW + x]);
    // Fresh rows start out stale, so none keeps offsets from the old layout.
    packed_.assign(static_cast<std::size_t>(depth_), {});
    return true;
}

// For two cells holding home A with other B, and home C, items becomes A C B and at becomes 0 1 2
// 2 3 3. The end offset closing each half lets a run finish at the last cell.
void UniformGrid::pack(std::size_t row) const {
    PackedRow& p = packed_[row];
    const std::size_t w = static_cast<std::size_t>(width_);
    const Cell* const cells = cells_.data() + row * w;
    p.items.clear();
    p.at.resize(2 * (w + 1));
    for (std::size_t x = 0; x < w; ++x) {
        p.at[x] = static_cast<std::uint32_t>(p.items.size());
        const auto& items = cells[x].items;
        p.items.insert(p.items.end(), items.begin(), items.begin() + cells[x].home);
    }
    p.at[w] = static_cast<std::uint32_t>(p.items.size());
    for (std::size_t x = 0; x < w; ++x) {
        p.at[w + 1 + x] = static_cast<std::uint32_t>(p.items.size());
        const auto& items = cells[x].items;
        p.items.insert(p.items.end(), items.begin() + cells[x].home, items.end());
    }
    p.at[2 * w + 1] = static_cast<std::uint32_t>(p.items.size());
    p.stale = false;
}

// The range must already lie inside the block. Only its lowest corner cell counts the entry as
// home.
void UniformGrid::addToCells(const Entry& e) {
    for (int z = e.range.z0; z <= e.range.z1; ++z) {
        markStale(z);
        for (int x = e.range.x0; x <= e.range.x1; ++x)
            add(cell(x, z), e.item, x == e.range.x0 && z == e.range.z0);
    }
}

// Overwrites the item where it stands, so the home entries stay in front. This works only while
// the range is unchanged.
void UniformGrid::refreshInCells(std::uint32_t id, const Entry& e) {
    for (int z = e.range.z0; z <= e.range.z1; ++z) {
        markStale(z);
        for (int x = e.range.x0; x <= e.range.x1; ++x)
            for (Item& c : cell(x, z).items)
                if (c.id == id) {
                    c = e.item;
                    break;
                }
    }
}

void UniformGrid::removeFromCells(std::uint32_t id, const CellRange& r) {
    for (int z = r.z0; z <= r.z1; ++z) {
        markStale(z);
        for (int x = r.x0; x <= r.x1; ++x) {
            Cell& c = cell(x, z);
            auto& list = c.items;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].id == id) {
                    // Two moves fill the gap: with A B home and C D others, removing A puts B in
                    // its slot and D in B's, leaving B D C with one home entry.
                    if (i < c.home) {
                        // Keep the entries that start here together at the front.
                        list[i] = list[c.home - 1];
                        list[c.home - 1] = list.back();
                        --c.home;
                    } else {
                        list[i] = list.back();
                    }
                    list.pop_back();
                    break;
                }
        }
    }
}

void UniformGrid::add(Cell& c, const Item& item, bool startsHere) {
    c.items.push_back(item);
    if (startsHere) {
        // Swaps the new item with the first non-home one, which goes to the back; the order within
        // each group is not kept.
        std::swap(c.items[c.home], c.items.back());
        ++c.home;
    }
}

// Expects an entry that is not filed anywhere.
void UniformGrid::place(std::uint32_t id, Entry& e, const Bounds& box, std::uint32_t tag) {
    e.item = itemOf(id, box, tag);
    CellRange r;
    bool onCells = rangeOf(box, r);
    if (onCells) {
        const long long cells =
            (static_cast<long long>(r.x1) - r.x0 + 1) * (static_cast<long long>(r.z1) - r.z0 + 1);
        // The count is tested first, so a huge box never enlarges the block: 16 by 16 cells is
        // allowed, 17 by 16 goes wide.
        onCells = cells <= kMaxCellsPerEntry && (fits(r) || growToHold(r));
    }
    if (onCells) {
        e.place = Place::Cells;
        e.range = r;
        addToCells(e);
    } else {
        e.place = Place::Wide;
        e.wideIndex = static_cast<std::uint32_t>(wide_.size());
        wide_.push_back(id);
    }
}

void UniformGrid::unplace(std::uint32_t id, Entry& e) {
    if (e.place == Place::Cells) {
        removeFromCells(id, e.range);
    } else if (e.place == Place::Wide) {
        // The last wide id takes the freed slot, and its wideIndex must follow or its own removal
        // would hit the wrong slot.
        const std::uint32_t last = wide_.back();
        wide_[e.wideIndex] = last;
        entries_[last].wideIndex = e.wideIndex;
        wide_.pop_back();
    }
    e.place = Place::None;
}

void UniformGrid::insert(std::uint32_t id, const Bounds& box, std::uint32_t tag) {
    if (id >= entries_.size()) {
        entries_.resize(id + 1);
        // Stamps grow with the entries since both are indexed by id. Zero means not yet visited,
        // as stamp_ is at least 1 during a query.
        stamps_.resize(id + 1, 0);
    }
    Entry& e = entries_[id];
    if (e.place != Place::None)
        unplace(id, e);
    place(id, e, box, tag);
}

void UniformGrid::update(std::uint32_t id, const Bounds& box, std::uint32_t tag) {
    if (id >= entries_.size() || entries_[id].place == Place::None) {
        insert(id, box, tag);
        return;
    }
    Entry& e = entries_[id];
    if (e.place == Place::Cells) {
        CellRange r;
        // Wide entries skip this shortcut, so one whose box has shrunk enough moves onto cells.
        if (rangeOf(box, r) && r.x0 == e.range.x0 && r.z0 == e.range.z0 && r.x1 == e.range.x1 &&
            r.z1 == e.range.z1) {
            e.item = itemOf(id, box, tag);
            refreshInCells(id, e);
            return;  // same cells: only the box changes
        }
    }
    unplace(id, e);
    place(id, e, box, tag);
}

void UniformGrid::remove(std::uint32_t id) {
    if (id >= entries_.size())
        return;
    Entry& e = entries_[id];
    if (e.place != Place::None)
        unplace(id, e);
}

// Raising the stamp forgets all earlier visits without touching the array. On wrap to 0 the array
// is cleared, or old stamps could match new ones.
void UniformGrid::nextStamp() const {
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
}

}  // namespace engine
