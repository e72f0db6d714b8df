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

void CollisionWorld::putInKeyOrder(std::vector<std::pair<std::uint32_t, ProxyId>>& found,
                                   std::vector<ProxyId>& out) const {
    out.reserve(found.size());
    if (found.size() <= 24) {
        // Ranks follow keys and are unique: ordering by the rank alone is enough.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : found)
            out.push_back(entry.second);
        return;
    }
    // Many: mark their ranks and read the marks back in order.
    std::size_t lo = rankMarks_.size(), hi = 0;
    for (const auto& entry : found) {
        const std::uint32_t rank = entry.first;
        rankMarks_[rank / 64] |= std::uint64_t{1} << (rank % 64);
        lo = std::min<std::size_t>(lo, rank / 64);
        hi = std::max<std::size_t>(hi, rank / 64);
    }
    for (std::size_t word = lo; word <= hi; ++word) {
        std::uint64_t bits = rankMarks_[word];
        rankMarks_[word] = 0;
        while (bits) {
            const int bit = std::countr_zero(bits);
            out.push_back(byKey_[word * 64 + static_cast<std::size_t>(bit)]);
            bits &= bits - 1;
        }
    }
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
    p.changed = true;
    grid_.update(id, sweptBounds(p), tagOf(p));
}

void CollisionWorld::resetMotion(ProxyId id) {
    if (!valid(id))
        return;
    Proxy& p = proxies_[id];
    if (p.lastCenter == p.shape.center)
        return;
    p.lastCenter = p.shape.center;
    p.changed = true;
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
    proxies_[id].changed = true;
    grid_.update(id, sweptBounds(proxies_[id]), tagOf(proxies_[id]));
}

std::uint32_t CollisionWorld::tagOf(const Proxy& p) {
    std::uint32_t tag =
        p.layer >= 0 && p.layer <= 31 ? static_cast<std::uint32_t>(p.layer) : kTagLayerOutOfRange;
    if (p.trigger)
        tag |= kTagTrigger;
    if (p.shape.kind == Shape::Kind::Sphere && p.lastCenter == p.shape.center)
        tag |= kTagPlainSphere;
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
        grid_.raycast(origin, dir, maxDistance, consider, [](float) { return false; });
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
    const Bounds box(center, glm::vec3(radius * 2.0f));
    auto& found = keyed_;
    found.clear();
    if (mode_ == BroadPhase::BruteForce) {
        candidates(box, [&](ProxyId id) {
            const Proxy& p = proxies_[id];
            if (passes(p, filter) && shapeOverlapsSphere(p.shape, center, radius))
                found.emplace_back(rankOf_[id], id);
        });
        putInKeyOrder(found, out);
        return;
    }
    Bounds grown = box;
    grown.extents += glm::vec3(kBoxSlack);
    const auto visit = [&](const UniformGrid::Item& item) {
        // Layer and trigger from the grid's tag, before anything else is read.
        const std::uint32_t tag = item.tag;
        if ((tag & kTagLayerOutOfRange) || !((filter.layerMask >> (tag & 31u)) & 1u))
            return;
        if ((tag & kTagTrigger) && !filter.hitTriggers)
            return;
        bool decided = false;
        if (tag & kTagPlainSphere) {
            // The box is the sphere's own: its centre and radius come from the box. Clear
            // cases are settled here, close calls by the exact test.
            const glm::vec3 c = (item.min + item.max) * 0.5f;
            const glm::vec3 d = c - center;
            const float d2 = glm::dot(d, d);
            const float reach = (item.max.x - item.min.x) * 0.5f + radius;
            const float margin =
                1e-3f + 1e-6f * (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + reach);
            if (d2 > (reach + margin) * (reach + margin))
                return;
            decided = reach > margin && d2 < (reach - margin) * (reach - margin);
        }
        if (!decided && !shapeOverlapsSphere(proxies_[item.id].shape, center, radius))
            return;
        if (filter.accept && !filter.accept(proxies_[item.id].user))
            return;
        found.emplace_back(rankOf_[item.id], item.id);
    };
    grid_.query(grown, visit, radius + kBoxSlack);
    putInKeyOrder(found, out);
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
    // Every pair with a changed side is looked at again.
    for (ProxyId id = 0; id < proxies_.size(); ++id) {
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

    // The pass is done: what moved now starts its next sweep from where it stands.
    for (ProxyId id = 0; id < proxies_.size(); ++id) {
        Proxy& p = proxies_[id];
        p.changed = false;
        if (p.live && p.lastCenter != p.shape.center) {
            p.lastCenter = p.shape.center;
            grid_.update(id, p.shape.bounds(), tagOf(p));
        }
    }
    // Pairs that only met on the way are apart now: the next pass must see them end.
    for (const auto& pair : sweptOnly_) {
        proxies_[pair.first].changed = true;
        proxies_[pair.second].changed = true;
    }
}

}  // namespace engine
