// The collision world on its own: query order, the grid against the brute-force loop, and
// trigger contacts between passes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/physics/collision_world.h"

namespace {

using engine::BroadPhase;
using engine::CollisionWorld;
using engine::ContactEvent;
using engine::ProxyHit;
using engine::ProxyId;
using engine::QueryFilter;
using engine::Shape;

constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<std::uint64_t> keysOf(const CollisionWorld& w, const std::vector<ProxyId>& ids) {
    std::vector<std::uint64_t> out;
    for (ProxyId id : ids)
        out.push_back(w.key(id));
    return out;
}

std::vector<std::uint64_t> keysOf(const CollisionWorld& w, const std::vector<ProxyHit>& hits) {
    std::vector<std::uint64_t> out;
    for (const auto& h : hits)
        out.push_back(w.key(h.proxy));
    return out;
}

// "E 3-7" / "X 3-7" by keys.
std::vector<std::string> describe(const CollisionWorld& w, const std::vector<ContactEvent>& ev) {
    std::vector<std::string> out;
    for (const auto& e : ev)
        out.push_back(std::string(e.type == ContactEvent::Type::Enter ? "E " : "X ") +
                      std::to_string(w.key(e.a)) + "-" + std::to_string(w.key(e.b)));
    return out;
}

TEST(PhysicsCollisionWorld, OverlapOrderFollowsKeysNotInsertion) {
    for (BroadPhase mode : {BroadPhase::Grid, BroadPhase::BruteForce}) {
        CollisionWorld w(2.0f, mode);
        w.add(Shape::sphere({0, 0, 0}, 0.3f), 0, false, 30);
        const ProxyId own = w.add(Shape::sphere({0.1f, 0, 0}, 0.3f), 0, false, 10);
        w.add(Shape::box({0.5f, 0, 0}, glm::vec3(0.2f)), 0, true, 20);
        w.add(Shape::sphere({5, 0, 0}, 0.3f), 0, false, 5);  // out of reach
        std::vector<ProxyId> out;
        w.overlapSphere(w.shape(own).center, 0.4f, {}, out);
        // The asker's own shape is among the results.
        EXPECT_EQ(keysOf(w, out), (std::vector<std::uint64_t>{10, 20, 30}));

        // Removing and re-adding keeps the order by key, whichever slot is reused.
        w.remove(own);
        w.add(Shape::sphere({0.1f, 0, 0}, 0.3f), 0, false, 25);
        w.overlapSphere({0.1f, 0, 0}, 0.4f, {}, out);
        EXPECT_EQ(keysOf(w, out), (std::vector<std::uint64_t>{20, 25, 30}));

        QueryFilter solidOnly;
        solidOnly.hitTriggers = false;
        w.overlapSphere({0.1f, 0, 0}, 0.4f, solidOnly, out);
        EXPECT_EQ(keysOf(w, out), (std::vector<std::uint64_t>{25, 30}));
    }
}

TEST(PhysicsCollisionWorld, RaysNearestFirstAcrossCellsAndWideEntries) {
    for (BroadPhase mode : {BroadPhase::Grid, BroadPhase::BruteForce}) {
        CollisionWorld w(1.0f, mode);
        // Along +x from x = -20: a far small target, a near one, the ground (wide) below the
        // ray's end, and two at the same distance.
        w.add(Shape::sphere({15, 0, 0}, 0.5f), 0, false, 1);
        w.add(Shape::box({-10, 0, 0}, glm::vec3(0.5f)), 0, false, 2);
        w.add(Shape::box({0, -1, 0}, {100, 1, 100}), 0, false, 3);  // top at y = 0
        w.add(Shape::sphere({5, 0, 1}, 1.2f), 0, false, 9);
        w.add(Shape::sphere({5, 0, -1}, 1.2f), 0, true, 8);
        const glm::vec3 origin(-20, 0.25f, 0);
        const glm::vec3 dir(1, 0, 0);
        ProxyHit hit;
        ASSERT_TRUE(w.raycast(origin, dir, kInf, {}, hit));
        EXPECT_EQ(w.key(hit.proxy), 2u);
        EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

        std::vector<ProxyHit> all;
        w.raycastAll(origin, dir, kInf, {}, all);
        // The two at equal distance come by key.
        EXPECT_EQ(keysOf(w, all), (std::vector<std::uint64_t>{2, 8, 9, 1}));
        for (std::size_t i = 1; i < all.size(); ++i)
            EXPECT_LE(all[i - 1].distance, all[i].distance);

        // A steep ray onto the ground: the wide entry is found though no cell lists it.
        ASSERT_TRUE(w.raycast({-3, 10, -3}, {0, -1, 0}, kInf, {}, hit));
        EXPECT_EQ(w.key(hit.proxy), 3u);
        EXPECT_NEAR(hit.distance, 10, 1e-4f);

        // Limited distance and masks.
        EXPECT_FALSE(w.raycast(origin, dir, 9.0f, {}, hit));
        QueryFilter layerOne;
        layerOne.layerMask = 1u << 1;
        EXPECT_FALSE(w.raycast(origin, dir, kInf, layerOne, hit));
        w.setLayer(3, 1);  // slot 3 holds key 9 (added fourth)
        ASSERT_TRUE(w.raycast(origin, dir, kInf, layerOne, hit));
        EXPECT_EQ(w.key(hit.proxy), 9u);
    }
}

// Random scenes: every query and contact pass must give the grid's answer and the brute-force
// loop's answer identically.
TEST(PhysicsCollisionWorld, GridAgreesWithBruteForce) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> field(-20.0f, 20.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    CollisionWorld grid(2.0f, BroadPhase::Grid);
    CollisionWorld brute(2.0f, BroadPhase::BruteForce);
    auto both = [&](auto&& fn) {
        fn(grid);
        fn(brute);
    };
    auto randomShape = [&](glm::vec3 c) {
        if (unit(rng) < 0.6f)
            return Shape::sphere(c, 0.05f + unit(rng) * 1.5f);
        const glm::quat q =
            glm::angleAxis(unit(rng) * 6.28f, glm::normalize(glm::vec3(unit(rng), 1, unit(rng))));
        return Shape::box(c, glm::vec3(0.1f + unit(rng), 0.1f + unit(rng), 0.1f + unit(rng)),
                          glm::mat3_cast(q));
    };
    std::vector<ProxyId> ids;
    for (std::uint64_t k = 1; k <= 600; ++k) {
        const glm::vec3 c(field(rng), unit(rng) * 2.0f, field(rng));
        const Shape s = randomShape(c);
        const int layer = static_cast<int>(unit(rng) * 4);
        const bool trigger = unit(rng) < 0.3f;
        ProxyId a = grid.add(s, layer, trigger, k * 7 % 601);
        ProxyId b = brute.add(s, layer, trigger, k * 7 % 601);
        ASSERT_EQ(a, b);
        ids.push_back(a);
    }
    // The ground, a far-away body and a broken one go to the wide list.
    both([](CollisionWorld& w) {
        w.add(Shape::box({0, -0.5f, 0}, {25, 0.5f, 25}), 0, false, 1000);
        w.add(Shape::sphere({5000, 0, 0}, 1), 0, true, 1001);
        w.add(Shape::sphere({NAN, 0, 0}, 1), 0, false, 1002);
    });

    std::vector<ProxyId> og, ob;
    std::vector<ProxyHit> rg, rb;
    std::vector<ContactEvent> eg, eb;
    int bigResults = 0;
    for (int round = 0; round < 8; ++round) {
        for (int q = 0; q < 60; ++q) {
            const glm::vec3 c(field(rng), unit(rng) * 2.0f, field(rng));
            const float radii[] = {0.4f, 5.0f, 9.0f};
            const float r = radii[q % 3];
            QueryFilter f;
            f.layerMask = q % 4 == 0 ? 0x5u : 0xFFFFFFFFu;
            f.hitTriggers = q % 5 != 0;
            grid.overlapSphere(c, r, f, og);
            brute.overlapSphere(c, r, f, ob);
            ASSERT_EQ(keysOf(grid, og), keysOf(brute, ob)) << "round " << round << " query " << q;
            const auto keys = keysOf(grid, og);
            for (std::size_t i = 1; i < keys.size(); ++i)
                ASSERT_LT(keys[i - 1], keys[i]) << "round " << round << " query " << q;
            bigResults += keys.size() > 24;  // the marked-ranks path

            const glm::vec3 from(field(rng), 0.5f + unit(rng) * 3.0f, field(rng));
            glm::vec3 dir(field(rng), -unit(rng) * 5.0f, field(rng));
            const float reach = q % 2 ? kInf : 15.0f;
            grid.raycastAll(from, dir, reach, f, rg);
            brute.raycastAll(from, dir, reach, f, rb);
            ASSERT_EQ(keysOf(grid, rg), keysOf(brute, rb)) << "round " << round << " ray " << q;
            ProxyHit hg, hb;
            const bool got = grid.raycast(from, dir, reach, f, hg);
            ASSERT_EQ(got, brute.raycast(from, dir, reach, f, hb));
            if (got) {
                EXPECT_EQ(grid.key(hg.proxy), brute.key(hb.proxy));
                ASSERT_FALSE(rg.empty());
                EXPECT_EQ(grid.key(hg.proxy), grid.key(rg.front().proxy));
            }
        }
        // Move a third of the shapes, some far (fast bodies), then a contact pass.
        for (ProxyId id : ids) {
            if (unit(rng) > 0.33f)
                continue;
            const glm::vec3 step(field(rng) * 0.1f, 0, field(rng) * 0.1f);
            const Shape moved = grid.shape(id).translated(step);
            both([&](CollisionWorld& w) { w.setShape(id, moved); });
        }
        // Layer and trigger changes, and queries while moved shapes still carry their sweep.
        for (int n = 0; n < 30; ++n) {
            const ProxyId id = ids[static_cast<std::size_t>(n * 17 + round * 5) % ids.size()];
            if (!grid.valid(id))
                continue;
            const int layer = (grid.layer(id) + 1) % 4;
            const bool trig = !grid.trigger(id);
            both([&](CollisionWorld& w) {
                w.setLayer(id, n % 2 ? layer : w.layer(id));
                w.setTrigger(id, n % 2 ? w.trigger(id) : trig);
            });
        }
        for (int q = 0; q < 20; ++q) {
            const glm::vec3 c(field(rng), 1.0f, field(rng));
            QueryFilter f;
            f.layerMask = q % 2 ? 0x3u : 0xFFFFFFFFu;
            f.hitTriggers = q % 3 != 0;
            grid.overlapSphere(c, 2.0f + q * 0.4f, f, og);
            brute.overlapSphere(c, 2.0f + q * 0.4f, f, ob);
            ASSERT_EQ(keysOf(grid, og), keysOf(brute, ob)) << "round " << round << " moved " << q;
        }
        grid.updateContacts(eg);
        brute.updateContacts(eb);
        ASSERT_EQ(describe(grid, eg), describe(brute, eb)) << "round " << round;
        // Churn: some leave, some come back under their old key, some come with new keys
        // below and above the others (the order by key must hold through all of it).
        for (int n = 0; n < 40; ++n) {
            const std::size_t pick = static_cast<std::size_t>(unit(rng) * ids.size()) % ids.size();
            const ProxyId id = ids[pick];
            if (!grid.valid(id))
                continue;
            const Shape s = grid.shape(id);
            const int layer = grid.layer(id);
            const bool trig = grid.trigger(id);
            const std::uint64_t key =
                n % 3 == 0 ? grid.key(id)
                           : (n % 3 == 1 ? 5000 + round * 100 + n : 601 + round * 40 + n);
            both([&](CollisionWorld& w) { w.remove(id); });
            const ProxyId a = grid.add(s, layer, trig, key);
            ASSERT_EQ(a, brute.add(s, layer, trig, key));
            ids[pick] = a;
        }
        if (round > 0) {
            EXPECT_FALSE(eg.empty());
        }
    }
    EXPECT_GT(bigResults, 20);
}

TEST(PhysicsCollisionWorld, FastBodyCannotPassThroughATarget) {
    for (BroadPhase mode : {BroadPhase::Grid, BroadPhase::BruteForce}) {
        CollisionWorld w(2.0f, mode);
        w.add(Shape::sphere({0, 0, 0}, 0.3f), 0, false, 1);  // the target, not a trigger
        // A small trigger 0.25 off the target's centre, 0.6 a pass: no end of any pass touches.
        glm::vec3 pos(-1.6f, 0, 0.25f);
        const ProxyId shot = w.add(Shape::sphere(pos, 0.01f), 0, true, 2);
        std::vector<std::string> seen;
        std::vector<ContactEvent> ev;
        for (int pass = 0; pass < 6; ++pass) {
            pos.x += 0.6f;
            w.setShape(shot, Shape::sphere(pos, 0.01f));
            w.updateContacts(ev);
            for (const auto& s : describe(w, ev))
                seen.push_back(std::to_string(pass) + ":" + s);
        }
        // Crossed in pass 2 (x -0.4 to 0.2): entered there, left in the next pass.
        EXPECT_EQ(seen, (std::vector<std::string>{"2:E 1-2", "3:X 1-2"}));

        // Crossing in one pass and then standing still: the exit still comes in the next pass.
        CollisionWorld still(2.0f, mode);
        still.add(Shape::sphere({0, 0, 0}, 0.3f), 0, false, 1);
        const ProxyId crosser = still.add(Shape::sphere({-0.4f, 0, 0.25f}, 0.01f), 0, true, 2);
        still.updateContacts(ev);
        EXPECT_TRUE(ev.empty());
        still.setShape(crosser, Shape::sphere({0.2f, 0, 0.25f}, 0.01f));
        still.updateContacts(ev);
        EXPECT_EQ(describe(still, ev), (std::vector<std::string>{"E 1-2"}));
        still.setShape(crosser, Shape::sphere({0.2f, 0, 0.25f}, 0.01f));  // the same place
        still.updateContacts(ev);
        EXPECT_EQ(describe(still, ev), (std::vector<std::string>{"X 1-2"}));
        still.updateContacts(ev);
        EXPECT_TRUE(ev.empty());

        // A teleport is not a sweep.
        w.setShape(shot, Shape::sphere({-3, 0, 0.25f}, 0.01f));
        w.resetMotion(shot);
        w.setShape(shot, Shape::sphere({3, 0, 0.25f}, 0.01f));
        w.resetMotion(shot);
        w.updateContacts(ev);
        EXPECT_TRUE(ev.empty());
    }
}

TEST(PhysicsCollisionWorld, ContactEventsOrderAndSilentRemoval) {
    CollisionWorld w;
    // Two triggers overlapping each other and two solids; solids never pair with each other.
    const ProxyId t5 = w.add(Shape::sphere({0, 0, 0}, 1), 0, true, 5);
    const ProxyId t2 = w.add(Shape::sphere({0.5f, 0, 0}, 1), 0, true, 2);
    const ProxyId s9 = w.add(Shape::sphere({-0.5f, 0, 0}, 1), 0, false, 9);
    w.add(Shape::sphere({-0.6f, 0, 0}, 1), 0, false, 1);
    std::vector<ContactEvent> ev;
    w.updateContacts(ev);
    EXPECT_EQ(describe(w, ev),
              (std::vector<std::string>{"E 1-2", "E 1-5", "E 2-5", "E 2-9", "E 5-9"}));
    w.updateContacts(ev);
    EXPECT_TRUE(ev.empty());  // still touching: nothing new

    // Trigger 2 leaves solid 1 and 9 while trigger 5 moves off and away from everything.
    w.setShape(t2, Shape::sphere({1.7f, 0, 0}, 0.25f));
    w.resetMotion(t2);
    w.setShape(t5, Shape::sphere({0, 0, 10}, 0.1f));
    w.resetMotion(t5);
    w.updateContacts(ev);
    EXPECT_EQ(describe(w, ev),
              (std::vector<std::string>{"X 1-2", "X 1-5", "X 2-5", "X 2-9", "X 5-9"}));

    // Removal is silent, and coming back where it overlaps enters again.
    w.setShape(t5, Shape::sphere({-0.5f, 0, 0}, 1));
    w.resetMotion(t5);
    w.updateContacts(ev);
    EXPECT_EQ(describe(w, ev), (std::vector<std::string>{"E 1-5", "E 5-9"}));
    w.remove(s9);
    w.updateContacts(ev);
    EXPECT_TRUE(ev.empty());
    w.remove(t5);
    const ProxyId again = w.add(Shape::sphere({-0.5f, 0, 0}, 1), 0, true, 5);
    w.updateContacts(ev);
    EXPECT_EQ(describe(w, ev), (std::vector<std::string>{"E 1-5"}));
    EXPECT_EQ(w.contacts().size(), 1u);
    EXPECT_TRUE(w.valid(again));
}

// A pass looks again only at the proxies changed since the last one. After any mix of changes
// (moves, moves and back, resizes, trigger flips, removals, slots taken again by new proxies,
// several in one interval) its pairs must be those a fresh world of the same shapes finds, and
// its events the difference from the last pass.
TEST(PhysicsCollisionWorld, IncrementalContactsMatchAFreshWorldAfterEveryMixOfChanges) {
    CollisionWorld w;
    std::mt19937 rng(20261228u);
    std::uniform_real_distribution<float> across(-6.0f, 6.0f);
    std::vector<ProxyId> ids;
    std::uint64_t key = 1;
    auto addOne = [&] {
        const Shape s = key % 4 == 0 ? Shape::box({across(rng), 0, across(rng)}, {0.6f, 0.5f, 0.4f})
                                     : Shape::sphere({across(rng), 0, across(rng)}, 0.7f);
        ids.push_back(w.add(s, 0, key % 3 != 0, key));
        ++key;
    };
    for (int i = 0; i < 40; ++i)
        addOne();
    using Pairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    auto pairsOf = [](const CollisionWorld& world) {
        Pairs out;
        for (const auto& [a, b] : world.contacts())
            out.emplace_back(world.key(a), world.key(b));
        return out;
    };
    std::vector<ContactEvent> ev;
    w.updateContacts(ev);
    Pairs before = pairsOf(w);
    for (int round = 0; round < 120; ++round) {
        for (int n = 0; n < 1 + round % 4; ++n) {
            const ProxyId id = ids[rng() % ids.size()];
            const int what = static_cast<int>(rng() % 6);
            if (what == 5) {
                addOne();  // may take a slot freed this very interval
                continue;
            }
            if (!w.valid(id))
                continue;
            const Shape old = w.shape(id);
            if (what == 0) {
                w.setShape(id, old.translated({across(rng) * 0.3f, 0, across(rng) * 0.3f}));
            } else if (what == 1) {  // away and back before the pass
                w.setShape(id, old.translated({9, 0, 0}));
                w.setShape(id, old);
            } else if (what == 2) {
                Shape grown = old;
                grown.radius *= 1.5f;
                grown.halfExtents *= 1.5f;
                w.setShape(id, grown);
            } else if (what == 3) {
                w.setTrigger(id, !w.trigger(id));
            } else {
                w.remove(id);
            }
            w.resetMotion(id);  // teleports only: a fresh world sees the same
        }
        w.updateContacts(ev);
        CollisionWorld fresh;
        for (ProxyId id = 0; id < 1000; ++id)
            if (w.valid(id))
                fresh.add(w.shape(id), 0, w.trigger(id), w.key(id));
        std::vector<ContactEvent> freshEvents;
        fresh.updateContacts(freshEvents);
        const Pairs now = pairsOf(w);
        ASSERT_EQ(now, pairsOf(fresh)) << "round " << round;
        // The events are the pairs that ended (of those whose sides both stay) and the new ones.
        std::vector<std::string> expected;
        for (const auto& p : before)
            if (std::find(now.begin(), now.end(), p) == now.end()) {
                bool bothStay = false;
                for (ProxyId a = 0; a < 1000 && !bothStay; ++a)
                    if (w.valid(a) && w.key(a) == p.first)
                        for (ProxyId b = 0; b < 1000 && !bothStay; ++b)
                            bothStay = w.valid(b) && w.key(b) == p.second;
                if (bothStay)
                    expected.push_back("X " + std::to_string(p.first) + "-" +
                                       std::to_string(p.second));
            }
        for (const auto& p : now)
            if (std::find(before.begin(), before.end(), p) == before.end())
                expected.push_back("E " + std::to_string(p.first) + "-" + std::to_string(p.second));
        ASSERT_EQ(describe(w, ev), expected) << "round " << round;
        before = now;
    }
}

// Sphere queries settle most cases from the grid's own record of each shape and pass over
// shapes already met in earlier cells: shapes just touching, just apart or spread over many
// cells must still come out as the exact test has them, each once.
TEST(PhysicsCollisionWorld, SphereQueriesAgreeWithTheExactTestAtTheEdges) {
    const glm::mat3 square(1.0f);
    const glm::mat3 quarterTurn =
        glm::mat3_cast(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    const glm::mat3 eighthTurn =
        glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    const Shape shapes[] = {
        Shape::box({0.3f, 0.5f, -0.2f}, {0.5f, 0.5f, 0.5f}, square),
        Shape::box({4.1f, 0, 2.7f}, {3.0f, 0.25f, 0.75f}, quarterTurn),  // many cells
        Shape::box({-3.3f, 1, 5.2f}, {1.0f, 1.0f, 2.0f}, eighthTurn),
        Shape::box({-6.0f, 0, -5.0f}, {0.0f, 0.5f, 0.0f}, square),  // a post without width
        Shape::sphere({7.5f, 0.4f, -6.1f}, 0.35f),
        Shape::sphere({-1.0f, 0, -8.0f}, 4.5f),  // many cells
        Shape::sphere({9.0f, 2.0f, 9.0f}, 0.0f),
    };
    for (float cellSize : {0.5f, 2.0f, 7.0f}) {
        CollisionWorld grid(cellSize, BroadPhase::Grid);
        CollisionWorld brute(cellSize, BroadPhase::BruteForce);
        std::uint64_t key = 1;
        for (const Shape& s : shapes) {
            grid.add(s, 0, key % 2 == 0, key);
            brute.add(s, 0, key % 2 == 0, key);
            ++key;
        }
        std::vector<ProxyId> og, ob;
        int found = 0, asked = 0;
        // From each shape outwards along the axes and diagonals, to where it is just touched,
        // just missed and well inside.
        for (const Shape& s : shapes) {
            const engine::Bounds b = s.bounds();
            for (const glm::vec3 way : {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0),
                                        glm::normalize(glm::vec3(1, 0.5f, 1))}) {
                for (float radius : {0.0f, 0.4f, 2.5f, 6.0f}) {
                    for (float off : {-0.5f, -2e-3f, -2e-5f, 0.0f, 2e-6f, 2e-5f, 2e-3f}) {
                        // Out by the shape's extent along the way (its radius for a sphere), then
                        // the radius and the offset.
                        const float extent = s.kind == Shape::Kind::Sphere
                                                 ? s.radius
                                                 : std::fabs(way.x) * b.extents.x +
                                                       std::fabs(way.y) * b.extents.y +
                                                       std::fabs(way.z) * b.extents.z;
                        const glm::vec3 c = s.center + way * (extent + radius + off);
                        for (float touch : {radius, radius + 1e-5f, radius * 0.999f}) {
                            grid.overlapSphere(c, touch, {}, og);
                            brute.overlapSphere(c, touch, {}, ob);
                            ASSERT_EQ(keysOf(grid, og), keysOf(brute, ob))
                                << "cell " << cellSize << " centre " << c.x << "," << c.y << ","
                                << c.z << " radius " << touch;
                            found += static_cast<int>(og.size());
                            ++asked;
                        }
                    }
                }
            }
        }
        EXPECT_GT(found, asked / 2);
        // Centres beside and far outside the cells, and circles that cover all of them.
        for (const glm::vec3 c : {glm::vec3(-40, 0, 0), glm::vec3(0, 0, 60), glm::vec3(25, 3, -25),
                                  glm::vec3(0, 30, 0)}) {
            for (float radius : {1.0f, 20.0f, 45.0f, 80.0f}) {
                grid.overlapSphere(c, radius, {}, og);
                brute.overlapSphere(c, radius, {}, ob);
                ASSERT_EQ(keysOf(grid, og), keysOf(brute, ob))
                    << "cell " << cellSize << " far centre " << c.x << "," << c.z << " radius "
                    << radius;
            }
        }
        grid.overlapSphere({0, 0, 0}, 100.0f, {}, og);
        EXPECT_EQ(og.size(), std::size(shapes));
        // Moved shapes keep their sweep in the grid until the next pass: the exact test decides.
        for (ProxyId id = 0; id < std::size(shapes); ++id) {
            const Shape moved = grid.shape(id).translated({1.5f, 0, -0.75f});
            grid.setShape(id, moved);
            brute.setShape(id, moved);
        }
        for (const Shape& s : shapes)
            for (float radius : {0.2f, 1.0f, 3.0f}) {
                const glm::vec3 c = s.center + glm::vec3(0.75f, 0, -0.375f);
                QueryFilter solids;
                solids.hitTriggers = false;
                for (const QueryFilter& f : {QueryFilter{}, solids}) {
                    grid.overlapSphere(c, radius, f, og);
                    brute.overlapSphere(c, radius, f, ob);
                    ASSERT_EQ(keysOf(grid, og), keysOf(brute, ob)) << "moved, cell " << cellSize;
                }
            }
    }
}

// Sphere queries read the grid's cells row by row from a copy: every kind of change, one at a
// time between queries, must show in the very next query (no row left as it was).
TEST(PhysicsCollisionWorld, SphereQueriesSeeEachChangeAtOnce) {
    CollisionWorld grid(2.0f, BroadPhase::Grid);
    CollisionWorld brute(2.0f, BroadPhase::BruteForce);
    std::mt19937 rng(20261228u);
    std::uniform_real_distribution<float> across(-12.0f, 12.0f);
    std::vector<ProxyId> ids;  // the same slot in both worlds
    std::uint64_t key = 1;
    auto add = [&](const Shape& s, bool trigger) {
        const ProxyId a = grid.add(s, 8, trigger, key);
        const ProxyId b = brute.add(s, 8, trigger, key);
        ASSERT_EQ(a, b);
        ++key;
        ids.push_back(a);
    };
    for (int i = 0; i < 60; ++i) {
        const glm::vec3 at(across(rng), 0.4f, across(rng));
        if (i % 3 == 2)
            add(Shape::box(at, {0.5f + 0.1f * (i % 7), 0.5f, 1.5f}), false);
        else
            add(Shape::sphere(at, 0.3f + 0.05f * (i % 5)), i % 10 == 0);
    }
    enum class Change { Nudge, AcrossCells, Grow, Remove, Add, FarAway, Layer, Trigger };
    const Change changes[] = {Change::Nudge, Change::AcrossCells, Change::Grow,  Change::Remove,
                              Change::Add,   Change::FarAway,     Change::Layer, Change::Trigger};
    std::vector<ProxyId> og, ob;
    for (int round = 0; round < 40; ++round)
        for (Change change : changes) {
            const ProxyId id = ids[rng() % ids.size()];
            glm::vec3 near = grid.valid(id) ? grid.shape(id).center : glm::vec3(0.0f);
            auto both = [&](auto&& f) {
                f(grid);
                f(brute);
            };
            switch (change) {
                case Change::Nudge:  // stays in its cells
                case Change::AcrossCells:
                case Change::Grow: {
                    if (!grid.valid(id))
                        continue;
                    Shape s = grid.shape(id);
                    if (change == Change::Nudge)
                        s = s.translated({0.01f, 0, -0.01f});
                    else if (change == Change::AcrossCells)
                        s = s.translated({across(rng) * 0.3f, 0, across(rng) * 0.3f});
                    else if (s.kind == Shape::Kind::Sphere)
                        s.radius = s.radius > 2.0f ? 0.3f : s.radius * 3.0f;
                    else
                        s.halfExtents.x = s.halfExtents.x > 2.0f ? 0.5f : s.halfExtents.x * 3.0f;
                    both([&](CollisionWorld& w) { w.setShape(id, s); });
                    if (round % 2)
                        both([&](CollisionWorld& w) { w.resetMotion(id); });
                    near = s.center;
                    break;
                }
                case Change::Remove:
                    both([&](CollisionWorld& w) { w.remove(id); });
                    break;
                case Change::Add:
                    near = glm::vec3(across(rng), 0.4f, across(rng));
                    add(Shape::sphere(near, 0.45f), false);
                    break;
                case Change::FarAway:  // the block of cells must grow to hold it
                    near = glm::vec3(40.0f + 7.0f * round, 0.4f, -30.0f - 5.0f * round);
                    add(Shape::sphere(near, 0.5f), false);
                    break;
                case Change::Layer:
                    if (!grid.valid(id))
                        continue;
                    both([&](CollisionWorld& w) { w.setLayer(id, w.layer(id) == 8 ? 9 : 8); });
                    break;
                case Change::Trigger:
                    if (!grid.valid(id))
                        continue;
                    both([&](CollisionWorld& w) { w.setTrigger(id, !w.trigger(id)); });
                    break;
            }
            QueryFilter eights;
            eights.layerMask = 1u << 8;
            for (float radius : {0.4f, 2.5f, 6.0f})
                for (const QueryFilter& f : {QueryFilter{}, eights}) {
                    grid.overlapSphere(near, radius, f, og);
                    brute.overlapSphere(near, radius, f, ob);
                    ASSERT_EQ(keysOf(grid, og), keysOf(brute, ob))
                        << "round " << round << ", change " << static_cast<int>(change)
                        << ", radius " << radius;
                }
            if (round % 5 == 4) {  // a contact pass lays the moved shapes where they stand
                std::vector<ContactEvent> eg, eb;
                grid.updateContacts(eg);
                brute.updateContacts(eb);
                ASSERT_EQ(describe(grid, eg), describe(brute, eb)) << "round " << round;
            }
        }
}

// Rays are first tried on the grid's boxes: rays that graze a shape, start inside or end just
// at it must come out as the exact test has them.
TEST(PhysicsCollisionWorld, RaysThatGrazeShapesAgreeWithTheExactTest) {
    const glm::mat3 turned =
        glm::mat3_cast(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    const Shape shapes[] = {
        Shape::box({0.3f, 0.5f, -0.2f}, {0.5f, 0.5f, 0.5f}),
        Shape::box({4.1f, 0, 2.7f}, {3.0f, 0.25f, 0.75f}),
        Shape::box({-3.3f, 1, 5.2f}, {1.0f, 1.0f, 2.0f}, turned),
        Shape::sphere({7.5f, 0.4f, -6.1f}, 0.35f),
        Shape::sphere({-1.0f, 0, -8.0f}, 4.5f),
    };
    for (float cellSize : {0.5f, 2.0f, 7.0f}) {
        CollisionWorld grid(cellSize, BroadPhase::Grid);
        CollisionWorld brute(cellSize, BroadPhase::BruteForce);
        std::uint64_t key = 1;
        for (const Shape& s : shapes) {
            grid.add(s, 0, false, key);
            brute.add(s, 0, false, key);
            ++key;
        }
        std::vector<ProxyHit> rg, rb;
        int hits = 0;
        for (const Shape& s : shapes) {
            const engine::Bounds b = s.bounds();
            for (float off : {-0.01f, -1e-4f, -1e-5f, 0.0f, 1e-5f, 1e-4f}) {
                // Along x past the shape's far side in z, along z past its far side in x, and
                // down past its top edge; each from outside, from inside and to just short of it.
                const float side = s.kind == Shape::Kind::Sphere ? s.radius : b.extents.z;
                const float across = s.kind == Shape::Kind::Sphere ? s.radius : b.extents.x;
                const struct {
                    glm::vec3 from, dir;
                } rays[] = {
                    {s.center + glm::vec3(-20, 0, side + off), {1, 0, 0}},
                    {s.center + glm::vec3(across + off, 0, 20), {0, 0, -1}},
                    {s.center + glm::vec3(across + off, 15, 0), {0, -1, 0}},
                    {s.center + glm::vec3(-20, 0.1f, side + off), {1, 0.0001f, 0.0002f}},
                    {s.center, {1, 0, 0}},
                };
                for (const auto& ray : rays)
                    for (float reach : {kInf, 19.0f, 20.0f - across}) {
                        grid.raycastAll(ray.from, ray.dir, reach, {}, rg);
                        brute.raycastAll(ray.from, ray.dir, reach, {}, rb);
                        ASSERT_EQ(keysOf(grid, rg), keysOf(brute, rb))
                            << "cell " << cellSize << " from " << ray.from.x << "," << ray.from.y
                            << "," << ray.from.z << " reach " << reach;
                        for (std::size_t i = 0; i < rg.size(); ++i)
                            EXPECT_EQ(rg[i].distance, rb[i].distance);
                        hits += static_cast<int>(rg.size());
                    }
            }
        }
        EXPECT_GT(hits, 100);
    }
}

TEST(PhysicsCollisionWorld, GridCopesWithSpreadAndCellSizeChanges) {
    CollisionWorld w(0.5f);
    // Spread far enough that the dense block must grow more than once, then past its limit.
    std::vector<ProxyId> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(w.add(Shape::sphere({i * 37.0f, 0, -i * 11.0f}, 0.5f), 0, false, i + 1));
    ids.push_back(w.add(Shape::sphere({1e7f, 0, 0}, 0.5f), 0, false, 100));
    std::vector<ProxyId> out;
    for (float size : {0.5f, 3.0f, 0.01f, 8.0f}) {
        w.setCellSize(size);
        for (int i = 0; i < 40; ++i) {
            w.overlapSphere({i * 37.0f, 0, -i * 11.0f}, 0.1f, {}, out);
            ASSERT_EQ(keysOf(w, out), (std::vector<std::uint64_t>{std::uint64_t(i + 1)}))
                << "cell size " << size;
        }
        w.overlapSphere({1e7f, 0, 0}, 0.1f, {}, out);
        EXPECT_EQ(keysOf(w, out), (std::vector<std::uint64_t>{100}));
    }
    // Bad query input answers nothing rather than failing.
    w.overlapSphere({0, 0, 0}, -1.0f, {}, out);
    EXPECT_TRUE(out.empty());
    w.overlapSphere({NAN, 0, 0}, 1.0f, {}, out);
    EXPECT_TRUE(out.empty());
    ProxyHit hit;
    EXPECT_FALSE(w.raycast({0, 0, -5}, {0, 0, 0}, kInf, {}, hit));
}

}  // namespace
