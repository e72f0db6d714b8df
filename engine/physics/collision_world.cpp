#include "engine/physics/collision_world.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
// Margin on broad-phase boxes, above the exact tests' touching slack.
constexpr float kBoxSlack = 1e-4f;

// What the grid keeps of each proxy beside its box: the layer (low five bits), and flags.
constexpr std::uint32_t kTagLayerOutOfRange = 1u << 5;
constexpr std::uint32_t kTagTrigger = 1u << 6;
constexpr std::uint32_t kTagPlainSphere = 1u << 7;  // a sphere whose grid box is exactly its own
// A box whose grid box is its own bounds and whose axes are square to each other (its centre is
// the grid box's centre), and one whose axes also lie along the world's (it fills its grid box).
constexpr std::uint32_t kTagPlainBox = 1u << 8;
constexpr std::uint32_t kTagAlignedBox = 1u << 9;

// How far a box's axes may stray from square (or from the world's) and still count as such.
constexpr float kAxisTolerance = 1e-6f;

bool squareAxes(const glm::mat3& a) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(glm::dot(a[i], a[j]) - (i == j ? 1.0f : 0.0f)) <= 4 * kAxisTolerance))
                return false;
    return true;
}

// Every axis lies along a world axis, each on a different one.
bool worldAxes(const glm::mat3& a) {
    int used = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float v = std::fabs(a[i][j]);
            if (v >= 1.0f - kAxisTolerance && v <= 1.0f + kAxisTolerance)
                used |= 1 << (i * 3 + j);
            else if (!(v <= kAxisTolerance))
                return false;
        }
    // One world axis per box axis, all different.
    int rows = 0;
    for (int i = 0; i < 3; ++i) {
        const int col = (used >> (i * 3)) & 7;
        if (col != 1 && col != 2 && col != 4)
            return false;
        rows |= col;
    }
    return rows == 7;
}

// max(v, 0) without a branch: (v + |v|) / 2 is exact.
float positive(float v) {
    return (v + std::fabs(v)) * 0.5f;
}

bool finiteShape(const Shape& s) {
    return std::isfinite(s.center.x) && std::isfinite(s.center.y) && std::isfinite(s.center.z) &&
           std::isfinite(s.radius) && std::isfinite(s.halfExtents.x) &&
           std::isfinite(s.halfExtents.y) && std::isfinite(s.halfExtents.z);
}
}  // namespace

CollisionWorld::CollisionWorld(float cellSize, BroadPhase mode) : grid_(cellSize), mode_(mode) {}

ProxyId CollisionWorld::add(const Shape& shape, int layer, bool trigger, std::uint64_t key,
                            void* user) {
    ProxyId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<ProxyId>(proxies_.size());
        proxies_.emplace_back();
        rankOf_.push_back(0);
    }
    Proxy& p = proxies_[id];
    p.shape = shape;
    p.lastCenter = shape.center;
    p.key = key;
    p.user = user;
    p.layer = layer;
    p.trigger = trigger;
    p.live = true;
    p.changed = true;
    changedIds_.push_back(id);
    ++live_;
    grid_.insert(id, shape.bounds(), tagOf(p));
    placeInKeyOrder(id);
    return id;
}

void CollisionWorld::placeInKeyOrder(ProxyId id) {
    const std::uint64_t key = proxies_[id].key;
    auto at = std::upper_bound(rankKeys_.begin(), rankKeys_.end(), key);
    std::size_t pos = static_cast<std::size_t>(at - rankKeys_.begin());
    if (pos > 0 && byKey_[pos - 1] == kNoProxy) {
        // A hole just before: the keys stay sorted with this key in it (a collider enabled
        // again finds its own).
        --pos;
        rankKeys_[pos] = key;
        byKey_[pos] = id;
        rankOf_[id] = static_cast<std::uint32_t>(pos);
        --holes_;
        return;
    }
    rankKeys_.insert(rankKeys_.begin() + static_cast<std::ptrdiff_t>(pos), key);
    byKey_.insert(byKey_.begin() + static_cast<std::ptrdiff_t>(pos), id);
    for (std::size_t r = pos; r < byKey_.size(); ++r)
        if (byKey_[r] != kNoProxy)
            rankOf_[byKey_[r]] = static_cast<std::uint32_t>(r);
    rankMarks_.resize((byKey_.size() + 63) / 64, 0);
    found_.resize(byKey_.size() + 1);  // one spare: a miss is written past the last find
}

void CollisionWorld::leaveKeyOrder(ProxyId id) {
    byKey_[rankOf_[id]] = kNoProxy;
    ++holes_;
    if (holes_ < 64 || holes_ * 2 < byKey_.size())
        return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < byKey_.size(); ++r) {
        if (byKey_[r] == kNoProxy)
            continue;
        byKey_[w] = byKey_[r];
        rankKeys_[w] = rankKeys_[r];
        rankOf_[byKey_[w]] = static_cast<std::uint32_t>(w);
        ++w;
    }
    byKey_.resize(w);
    rankKeys_.resize(w);
    holes_ = 0;
}

void CollisionWorld::putInKeyOrder(std::size_t n, std::vector<ProxyId>& out) const {
    out.resize(n);
    if (n == 0)
        return;
    if (n <= 24) {
        // Ranks follow keys and are unique: a few are put in order directly.
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint32_t rank = found_[i];
            std::size_t j = i;
            for (; j > 0 && found_[j - 1] > rank; --j)
                found_[j] = found_[j - 1];
            found_[j] = rank;
        }
        for (std::size_t i = 0; i < n; ++i)
            out[i] = byKey_[found_[i]];
        return;
    }
    // Many: mark them, one bit per rank, and read the marks back in order (a word holds 64
    // ranks, so this is a short walk).
    std::uint64_t* const marks = rankMarks_.data();
    for (std::size_t i = 0; i < n; ++i)
        marks[found_[i] / 64] |= std::uint64_t{1} << (found_[i] % 64);
    std::size_t i = 0;
    for (std::size_t word = 0; i < n && word < rankMarks_.size(); ++word) {
        std::uint64_t bits = marks[word];
        marks[word] = 0;
        for (; bits != 0; bits &= bits - 1)
            out[i++] = byKey_[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
    }
    out.resize(i);
}

void CollisionWorld::remove(ProxyId id) {
    if (!valid(id))
        return;
    grid_.remove(id);
    leaveKeyOrder(id);
    proxies_[id] = Proxy{};
    free_.push_back(id);
    --live_;
    std::erase_if(contacts_,
                  [id](const auto& pair) { return pair.first == id || pair.second == id; });
}

Bounds CollisionWorld::sweptBounds(const Proxy& p) const {
    Bounds b = p.shape.bounds();
    if (p.lastCenter != p.shape.center)
        b.Encapsulate(p.shape.translated(p.lastCenter - p.shape.center).bounds());
    return b;
}

void CollisionWorld::setShape(ProxyId id, const Shape& shape) {
    if (!valid(id))
        return;
    Proxy& p = proxies_[id];
    const Shape& old = p.shape;
    if (old.kind == shape.kind && old.center == shape.center && old.radius == shape.radius &&
        old.halfExtents == shape.halfExtents && old.axes == shape.axes)
        return;  // the same: its contacts stand as they are
    p.shape = shape;
    markChanged(id);
    grid_.update(id, sweptBounds(p), tagOf(p));
}

void CollisionWorld::resetMotion(ProxyId id) {
    if (!valid(id))
        return;
    Proxy& p = proxies_[id];
    if (p.lastCenter == p.shape.center)
        return;
    p.lastCenter = p.shape.center;
    markChanged(id);
    grid_.update(id, p.shape.bounds(), tagOf(p));
}

void CollisionWorld::setLayer(ProxyId id, int layer) {
    if (!valid(id) || proxies_[id].layer == layer)
        return;
    proxies_[id].layer = layer;
    grid_.update(id, sweptBounds(proxies_[id]), tagOf(proxies_[id]));
}

void CollisionWorld::setTrigger(ProxyId id, bool trigger) {
    if (!valid(id) || proxies_[id].trigger == trigger)
        return;
    proxies_[id].trigger = trigger;
    markChanged(id);
    grid_.update(id, sweptBounds(proxies_[id]), tagOf(proxies_[id]));
}

std::uint32_t CollisionWorld::tagOf(const Proxy& p) {
    std::uint32_t tag =
        p.layer >= 0 && p.layer <= 31 ? static_cast<std::uint32_t>(p.layer) : kTagLayerOutOfRange;
    if (p.trigger)
        tag |= kTagTrigger;
    if (p.lastCenter != p.shape.center || !finiteShape(p.shape))
        return tag;
    if (p.shape.kind == Shape::Kind::Sphere)
        return tag | kTagPlainSphere;
    if (squareAxes(p.shape.axes))
        tag |= worldAxes(p.shape.axes) ? kTagPlainBox | kTagAlignedBox : kTagPlainBox;
    return tag;
}

bool CollisionWorld::passes(const Proxy& p, const QueryFilter& filter) const {
    if (!p.live || p.layer < 0 || p.layer > 31 || !((filter.layerMask >> p.layer) & 1u))
        return false;
    if (p.trigger && !filter.hitTriggers)
        return false;
    return !filter.accept || filter.accept(p.user);
}

template <class Visit>
void CollisionWorld::candidates(const Bounds& box, Visit&& visit, float circleRadius) const {
    if (mode_ == BroadPhase::Grid) {
        // Grown a little, so that shapes the exact tests count as touching are never pruned.
        Bounds grown = box;
        grown.extents += glm::vec3(kBoxSlack);
        grid_.query(grown, visit, circleRadius < 0.0f ? circleRadius : circleRadius + kBoxSlack);
        return;
    }
    // The plain loop: every shape goes to the exact test.
    for (ProxyId id = 0; id < proxies_.size(); ++id)
        if (proxies_[id].live)
            visit(id);
}

bool CollisionWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             const QueryFilter& filter, ProxyHit& hit) const {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance >= 0.0f))
        return false;
    const glm::vec3 dir = direction / len;
    bool found = false;
    ProxyHit best;
    auto consider = [&](ProxyId id) {
        const Proxy& p = proxies_[id];
        if (!passes(p, filter))
            return;
        ShapeHit h;
        if (!raycastShape(p.shape, origin, dir, maxDistance, h))
            return;
        if (!found || h.distance < best.distance ||
            (h.distance == best.distance && p.key < proxies_[best.proxy].key)) {
            found = true;
            best = ProxyHit{id, h.distance, h.point, h.normal};
        }
    };
    if (mode_ == BroadPhase::Grid) {
        grid_.raycast(origin, dir, maxDistance, consider,
                      [&](float leave) { return found && best.distance < leave; });
    } else {
        for (ProxyId id = 0; id < proxies_.size(); ++id)
            consider(id);
    }
    if (found)
        hit = best;
    return found;
}

void CollisionWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance, const QueryFilter& filter,
                                std::vector<ProxyHit>& out) const {
    out.clear();
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance >= 0.0f))
        return;
    const glm::vec3 dir = direction / len;
    auto consider = [&](ProxyId id) {
        const Proxy& p = proxies_[id];
        if (!passes(p, filter))
            return;
        ShapeHit h;
        if (raycastShape(p.shape, origin, dir, maxDistance, h))
            out.push_back(ProxyHit{id, h.distance, h.point, h.normal});
    };
    if (mode_ == BroadPhase::Grid) {
        // The ray is first tried on the grid's box, grown by a margin for rounding, so that
        // most entries it passes by are settled without reading the shape.
        const std::uint32_t skip = kTagLayerOutOfRange | (filter.hitTriggers ? 0u : kTagTrigger);
        const float baseMargin =
            1e-3f + 8e-6f * (std::fabs(origin.x) + std::fabs(origin.y) + std::fabs(origin.z));
        bool flat[3];
        float inverse[3];
        for (int i = 0; i < 3; ++i) {
            flat[i] = std::fabs(dir[i]) < 1e-12f;
            inverse[i] = flat[i] ? 0.0f : 1.0f / dir[i];
        }
        auto considerItem = [&](const UniformGrid::Item& item) {
            if ((item.tag & skip) || !((filter.layerMask >> (item.tag & 31u)) & 1u))
                return;
            const float margin = baseMargin + 8e-6f * item.scale;
            float t0 = 0.0f, t1 = maxDistance;
            for (int i = 0; i < 3; ++i) {
                const float lo = item.center[i] - item.extents[i] - margin;
                const float hi = item.center[i] + item.extents[i] + margin;
                if (flat[i]) {
                    if (origin[i] < lo || origin[i] > hi)
                        return;
                    continue;
                }
                float a = (lo - origin[i]) * inverse[i];
                float b = (hi - origin[i]) * inverse[i];
                if (a > b)
                    std::swap(a, b);
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
            }
            if (t0 > t1 + margin)  // a NaN goes on to the exact test
                return;
            consider(item.id);
        };
        grid_.raycast(origin, dir, maxDistance, considerItem, [](float) { return false; });
    } else {
        for (ProxyId id = 0; id < proxies_.size(); ++id)
            consider(id);
    }
    std::sort(out.begin(), out.end(), [this](const ProxyHit& a, const ProxyHit& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return proxies_[a.proxy].key < proxies_[b.proxy].key;
    });
}

void CollisionWorld::overlapSphere(const glm::vec3& center, float radius, const QueryFilter& filter,
                                   std::vector<ProxyId>& out) const {
    out.clear();
    if (!(radius >= 0.0f) || !std::isfinite(radius))
        return;
    std::size_t count = 0;
    if (mode_ == BroadPhase::BruteForce) {
        for (ProxyId id = 0; id < proxies_.size(); ++id) {
            const Proxy& p = proxies_[id];
            if (passes(p, filter) && shapeOverlapsSphere(p.shape, center, radius))
                found_[count++] = rankOf_[id];
        }
        putInKeyOrder(count, out);
        return;
    }
    // Layer and trigger come from the grid's tag.
    const std::uint32_t skip = kTagLayerOutOfRange | (filter.hitTriggers ? 0u : kTagTrigger);
    const std::uint32_t mask = filter.layerMask;
    // Clear cases are settled from the grid's entry alone, close calls by the exact test. The
    // margin covers the rounding of boxes and distances at these coordinates (the entry's own
    // size is added per entry).
    const float baseMargin =
        1e-3f + 8e-6f * (std::fabs(center.x) + std::fabs(center.y) + std::fabs(center.z) + radius);
    // Held here: the stores below could otherwise be taken to change them.
    const std::uint32_t* const ranks = rankOf_.data();
    std::uint32_t* const found = found_.data();
    // The query comes in three builds: with the caller's own test, without it for every layer
    // (the common ask), and without it for some layers.
    const auto run = [&]<bool kAsk, bool kAnyLayer>() {
        const auto visit = [&](const UniformGrid::Item& item, bool repeat) {
            const std::uint32_t tag = item.tag;
            if constexpr (kAnyLayer) {
                if (repeat | ((tag & skip) != 0))
                    return;
            } else if (repeat | ((tag & skip) != 0) | (((mask >> (tag & 31u)) & 1u) == 0)) {
                return;
            }
            const float margin = baseMargin + 8e-6f * item.scale;
            const glm::vec3 d(std::fabs(item.center.x - center.x),
                              std::fabs(item.center.y - center.y),
                              std::fabs(item.center.z - center.z));
            // Which way a case goes is hard to foresee, so the verdicts are reckoned without
            // branches; only the rare close call takes one. (A NaN leaves the case to the exact
            // test.)
            bool out, in;
            if (tag & kTagPlainSphere) {
                // The box is the sphere's own: its centre and radius come from the box.
                const float d2 = glm::dot(d, d);
                const float reach = item.extents.x + radius;
                out = d2 > (reach + margin) * (reach + margin);
                in = (reach > margin) & (d2 < (reach - margin) * (reach - margin));
            } else {
                // The grid box holds the shape: nothing of it is nearer than the box.
                const float far = radius + margin;
                const float near = radius - margin;
                const glm::vec3 gap(positive(d.x - item.extents.x), positive(d.y - item.extents.y),
                                    positive(d.z - item.extents.z));
                out = glm::dot(gap, gap) > far * far;
                // A box's centre is its grid box's; one along the world axes fills its grid box,
                // so the grid box shrunk by the margin lies inside it.
                const float fill = (tag & kTagAlignedBox) ? 1.0f : 0.0f;
                const glm::vec3 inner(positive(d.x - fill * positive(item.extents.x - margin)),
                                      positive(d.y - fill * positive(item.extents.y - margin)),
                                      positive(d.z - fill * positive(item.extents.z - margin)));
                in = ((tag & kTagPlainBox) != 0) & (near > 0.0f) &
                     (glm::dot(inner, inner) < near * near);
            }
            bool take = !out & in;
            // One branch on both verdicts (two would each be hard to foresee).
            const unsigned verdicts = static_cast<unsigned>(out) | static_cast<unsigned>(in) << 1;
            if (verdicts == 0) [[unlikely]]
                take = shapeOverlapsSphere(proxies_[item.id].shape, center, radius);
            if constexpr (kAsk)
                if (take)
                    take = filter.accept(proxies_[item.id].user);
            found[count] = ranks[item.id];
            count += take;
        };
        grid_.querySphere(center, radius + baseMargin, visit);
    };
    if (filter.accept)
        run.template operator()<true, false>();
    else if (mask == 0xFFFFFFFFu)
        run.template operator()<false, true>();
    else
        run.template operator()<false, false>();
    putInKeyOrder(count, out);
}

bool CollisionWorld::pairLess(const std::pair<ProxyId, ProxyId>& x,
                              const std::pair<ProxyId, ProxyId>& y) const {
    const std::uint64_t xa = proxies_[x.first].key, ya = proxies_[y.first].key;
    if (xa != ya)
        return xa < ya;
    return proxies_[x.second].key < proxies_[y.second].key;
}

bool CollisionWorld::touchesThisPass(const Proxy& a, const Proxy& b) const {
    const glm::vec3 moveA = a.shape.center - a.lastCenter;
    const glm::vec3 moveB = b.shape.center - b.lastCenter;
    return shapesMeetSwept(a.shape.translated(-moveA), moveA - moveB, b.shape.translated(-moveB));
}

bool CollisionWorld::inContact(const std::pair<ProxyId, ProxyId>& pair, const Proxy& a,
                               const Proxy& b, bool& sweptOnly) const {
    sweptOnly = false;
    if (shapesOverlap(a.shape, b.shape))
        return true;  // touching where they stand now
    // Apart now: a pair that was already in contact has ended; a new one counts when the
    // two met on the way (a fast body through a small target), and ends in the next pass.
    if (!touchesThisPass(a, b))
        return false;
    sweptOnly =
        !std::binary_search(contacts_.begin(), contacts_.end(), pair,
                            [this](const auto& x, const auto& y) { return pairLess(x, y); });
    return sweptOnly;
}

void CollisionWorld::updateContacts(std::vector<ContactEvent>& events) {
    events.clear();
    scratch_.clear();
    sweptOnly_.clear();
    // A pair whose two sides have not changed since the last pass stays as it was.
    for (const auto& pair : contacts_)
        if (!proxies_[pair.first].changed && !proxies_[pair.second].changed)
            scratch_.push_back(pair);
    // Every pair with a changed side is looked at again, the changed proxies in the order of
    // their ids.
    std::sort(changedIds_.begin(), changedIds_.end());
    changedIds_.erase(std::unique(changedIds_.begin(), changedIds_.end()), changedIds_.end());
    for (const ProxyId id : changedIds_) {
        const Proxy& p = proxies_[id];
        if (!p.live || !p.changed)
            continue;
        candidates(sweptBounds(p), [&](ProxyId other) {
            if (other == id)
                return;
            const Proxy& q = proxies_[other];
            if (!q.live || (!p.trigger && !q.trigger))
                return;
            if (q.changed && q.key < p.key)
                return;  // both changed: settled from the lower key
            const std::pair<ProxyId, ProxyId> pair =
                p.key < q.key ? std::make_pair(id, other) : std::make_pair(other, id);
            bool swept = false;
            if (!inContact(pair, p, q, swept))
                return;
            scratch_.push_back(pair);
            if (swept)
                sweptOnly_.push_back(pair);
        });
    }
    auto less = [this](const auto& x, const auto& y) { return pairLess(x, y); };
    std::sort(scratch_.begin(), scratch_.end(), less);

    // Old and new lists are both ordered: walk them together.
    std::size_t i = 0, j = 0;
    enters_.clear();
    while (i < contacts_.size() || j < scratch_.size()) {
        if (j == scratch_.size() || (i < contacts_.size() && less(contacts_[i], scratch_[j]))) {
            events.push_back({ContactEvent::Type::Exit, contacts_[i].first, contacts_[i].second});
            ++i;
        } else if (i == contacts_.size() || less(scratch_[j], contacts_[i])) {
            enters_.push_back({ContactEvent::Type::Enter, scratch_[j].first, scratch_[j].second});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    events.insert(events.end(), enters_.begin(), enters_.end());
    contacts_.swap(scratch_);

    // The pass is done: what moved now starts its next sweep from where it stands (only a
    // changed proxy can have moved).
    for (const ProxyId id : changedIds_) {
        Proxy& p = proxies_[id];
        p.changed = false;
        if (p.live && p.lastCenter != p.shape.center) {
            p.lastCenter = p.shape.center;
            grid_.update(id, p.shape.bounds(), tagOf(p));
        }
    }
    changedIds_.clear();
    // Pairs that only met on the way are apart now: the next pass must see them end.
    for (const auto& pair : sweptOnly_) {
        markChanged(pair.first);
        markChanged(pair.second);
    }
}

}  // namespace engine
