#pragma once
// CollisionWorld: the shapes of one scene, their queries and their trigger contacts.
//
// It knows nothing of scene objects: each proxy is a world shape with a layer, a trigger flag,
// a caller's key (unique; results are ordered by it) and an opaque user pointer. The engine's
// PhysicsWorld keeps one proxy per enabled collider; tests and benchmarks drive it directly.
//
// Motion. A proxy remembers where it stood at the end of the last contact pass. setShape()
// moves it now; the next updateContacts() sweeps it from there to the new place, so a body that
// crosses a target between two passes still touches it. resetMotion() forgets the old place (a
// teleport, or a proxy that was just added: new proxies start with no motion).
//
// Contacts. updateContacts() looks at every pair in which at least one side is a trigger
// (trigger-trigger included, solid-solid never). A pair is in contact when its shapes touch
// where they now stand, or, for a pair not yet in contact, when they met at any moment of their
// sweep since the last pass (it then enters now and, apart, exits in the next pass). New pairs
// are reported as Enter, ended ones as Exit: all exits first, then all enters, each list ordered
// by the pair's keys (lower key first). remove() drops a proxy's pairs silently. Only pairs with
// a side that changed since the last pass are tested again, so a still scene costs little.
//
// Queries see the shapes as last set. Their results are ordered (overlaps by key, ray hits by
// distance, then key), so the grid and the brute-force loop give identical answers.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/shape.h"
#include "engine/physics/uniform_grid.h"

namespace engine {

using ProxyId = std::uint32_t;
inline constexpr ProxyId kNoProxy = std::numeric_limits<ProxyId>::max();

enum class BroadPhase { Grid, BruteForce };

struct ProxyHit {
    ProxyId proxy = kNoProxy;
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

struct ContactEvent {
    enum class Type { Enter, Exit };
    Type type = Type::Enter;
    ProxyId a = kNoProxy;  // the side with the lower key
    ProxyId b = kNoProxy;
};

// Which proxies a query considers.
struct QueryFilter {
    std::uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = true;
    // Optional extra test on the proxy's user pointer (false skips the proxy).
    bool (*accept)(void* user) = nullptr;
};

class CollisionWorld {
  public:
    explicit CollisionWorld(float cellSize = 2.0f, BroadPhase mode = BroadPhase::Grid);

    ProxyId add(const Shape& shape, int layer, bool trigger, std::uint64_t key,
                void* user = nullptr);
    // Forgets the proxy and its contacts; no Exit is reported. Unknown ids are ignored.
    void remove(ProxyId id);
    void setShape(ProxyId id, const Shape& shape);
    void resetMotion(ProxyId id);
    void setLayer(ProxyId id, int layer);
    void setTrigger(ProxyId id, bool trigger);

    bool valid(ProxyId id) const { return id < proxies_.size() && proxies_[id].live; }
    const Shape& shape(ProxyId id) const { return proxies_[id].shape; }
    int layer(ProxyId id) const { return proxies_[id].layer; }
    bool trigger(ProxyId id) const { return proxies_[id].trigger; }
    std::uint64_t key(ProxyId id) const { return proxies_[id].key; }
    void* user(ProxyId id) const { return proxies_[id].user; }
    std::size_t size() const { return live_; }

    BroadPhase broadPhase() const { return mode_; }
    void setBroadPhase(BroadPhase mode) { mode_ = mode; }
    float cellSize() const { return grid_.cellSize(); }
    void setCellSize(float size) { grid_.setCellSize(size); }

    // Closest hit within maxDistance of a ray (the direction need not be unit; zero misses).
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 const QueryFilter& filter, ProxyHit& hit) const;
    // Every hit, nearest first (equal distances by key). Replaces the contents of out.
    void raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                    const QueryFilter& filter, std::vector<ProxyHit>& out) const;
    // Every proxy overlapping or touching the sphere, by key. Replaces the contents of out.
    void overlapSphere(const glm::vec3& center, float radius, const QueryFilter& filter,
                       std::vector<ProxyId>& out) const;

    // One contact pass (see above). Replaces the contents of events.
    void updateContacts(std::vector<ContactEvent>& events);
    // Pairs touching after the last pass, ordered as the events are.
    const std::vector<std::pair<ProxyId, ProxyId>>& contacts() const { return contacts_; }

  private:
    struct Proxy {
        Shape shape;
        glm::vec3 lastCenter{0.0f};  // centre at the end of the last pass
        std::uint64_t key = 0;
        void* user = nullptr;
        int layer = 0;
        bool trigger = false;
        bool live = false;
        bool changed = true;  // moved, turned, resized or switched since the last pass
    };

    Bounds sweptBounds(const Proxy& p) const;
    static std::uint32_t tagOf(const Proxy& p);
    bool passes(const Proxy& p, const QueryFilter& filter) const;
    bool keyLess(ProxyId a, ProxyId b) const { return proxies_[a].key < proxies_[b].key; }
    bool pairLess(const std::pair<ProxyId, ProxyId>& x, const std::pair<ProxyId, ProxyId>& y) const;
    bool touchesThisPass(const Proxy& a, const Proxy& b) const;
    bool inContact(const std::pair<ProxyId, ProxyId>& pair, const Proxy& a, const Proxy& b,
                   bool& sweptOnly) const;
    // Every proxy whose box may meet `box` (with circleRadius >= 0: a sphere of that radius at
    // its centre): the grid's cells, or every proxy in brute-force mode.
    template <class Visit>
    void candidates(const Bounds& box, Visit&& visit, float circleRadius = -1.0f) const;

    std::vector<Proxy> proxies_;
    std::vector<ProxyId> free_;
    std::size_t live_ = 0;
    UniformGrid grid_;
    BroadPhase mode_;
    std::vector<std::pair<ProxyId, ProxyId>> contacts_;
    std::vector<std::pair<ProxyId, ProxyId>> scratch_;
    std::vector<ContactEvent> enters_;
    std::vector<std::pair<ProxyId, ProxyId>> sweptOnly_;
    // The proxies marked changed since the last pass (some perhaps twice, or removed since), so
    // a pass looks at those alone.
    std::vector<ProxyId> changedIds_;
    void markChanged(ProxyId id) {
        Proxy& p = proxies_[id];
        if (!p.changed) {
            p.changed = true;
            changedIds_.push_back(id);
        }
    }
    // Proxies in key order, so results can be put in order without sorting: the proxy of each
    // rank (kNoProxy for a hole left by a removal) and the key of each rank (a hole keeps its
    // key, so the keys stay sorted).
    std::vector<ProxyId> byKey_;
    std::vector<std::uint32_t> rankOf_;  // rank of each proxy slot
    std::vector<std::uint64_t> rankKeys_;
    std::size_t holes_ = 0;
    mutable std::vector<std::uint64_t> rankMarks_;  // one bit per rank, all clear between uses
    // Ranks a query has found, each at most once: room for every rank and one more (a query
    // writes the rank of each proxy it looks at in the next free place and moves on only when
    // it keeps the proxy), the first `count` in use.
    mutable std::vector<std::uint32_t> found_;
    void placeInKeyOrder(ProxyId id);
    void leaveKeyOrder(ProxyId id);
    // Writes the proxies of the first `count` found ranks to out in key order (the marks are
    // clear again afterwards).
    void putInKeyOrder(std::size_t count, std::vector<ProxyId>& out) const;
};

}  // namespace engine
