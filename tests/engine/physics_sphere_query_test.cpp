// Sphere queries read packed copies of the grid's rows and settle most entries from the copy
// alone: crowds of every size in a cell, entries lying in many cells and so met again in later
// cells, changes to the wide entries, and the caller's own accept test, each set beside the
// brute-force loop.
#include <cmath>
#include <cstdint>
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
using engine::ProxyId;
using engine::QueryFilter;
using engine::Shape;

// The same proxies in a grid world and a brute-force one.
struct Both {
    CollisionWorld grid{2.0f, BroadPhase::Grid};
    CollisionWorld brute{2.0f, BroadPhase::BruteForce};
    std::uint64_t nextKey = 1;
    std::size_t asked = 0, found = 0, empty = 0;

    ProxyId add(const Shape& s, int layer, bool trigger, void* user = nullptr) {
        const ProxyId id = grid.add(s, layer, trigger, nextKey, user);
        EXPECT_EQ(id, brute.add(s, layer, trigger, nextKey, user));
        ++nextKey;
        return id;
    }
    template <class F>
    void each(F&& f) {
        f(grid);
        f(brute);
    }
    std::vector<std::uint64_t> keys(const CollisionWorld& w, const std::vector<ProxyId>& ids) {
        std::vector<std::uint64_t> out;
        for (ProxyId id : ids)
            out.push_back(w.key(id));
        return out;
    }
    // Asks both; the answers must be the same keys in the same order.
    void expectSame(const glm::vec3& c, float r, const QueryFilter& f, const std::string& what) {
        std::vector<ProxyId> og, ob;
        grid.overlapSphere(c, r, f, og);
        brute.overlapSphere(c, r, f, ob);
        ASSERT_EQ(keys(grid, og), keys(brute, ob))
            << what << ": centre " << c.x << "," << c.y << "," << c.z << " radius " << r;
        ++asked;
        found += og.size();
        empty += og.empty();
    }
};

QueryFilter layersOnly(std::uint32_t mask) {
    QueryFilter f;
    f.layerMask = mask;
    return f;
}
QueryFilter solidsOnly() {
    QueryFilter f;
    f.hitTriggers = false;
    return f;
}

// Spheres, boxes along the world's axes, turned boxes, triggers, another layer and shapes still
// carrying their sweep, side by side, so that each kind is met beside each other one.
void addMixed(Both& w, int i, const glm::vec3& at, float size) {
    const glm::mat3 eighth =
        glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    switch (i % 6) {
        case 0:
            w.add(Shape::sphere(at, size), 8, false);
            break;
        case 1:
            w.add(Shape::box(at, glm::vec3(size, 0.5f * size, size)), 9, false);
            break;
        case 2:
            w.add(Shape::box(at, glm::vec3(size, size, 0.5f * size), eighth), 9, false);
            break;
        case 3:
            w.add(Shape::sphere(at, size), 10, true);
            break;
        case 4:
            w.add(Shape::sphere(at, size), 3, false);
            break;
        default: {
            const ProxyId id = w.add(Shape::sphere(at, size), 8, false);
            const Shape moved = w.grid.shape(id).translated({0.3f, 0, -0.2f});
            w.each([&](CollisionWorld& cw) { cw.setShape(id, moved); });
        }
    }
}

TEST(PhysicsSphereQuery, CrowdsOfEverySizeInACell) {
    // From a lone entry to crowds of a few hundred, the sizes around powers of two included.
    const int crowds[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 63, 64, 65, 127, 129, 200};
    const QueryFilter filters[] = {QueryFilter{}, layersOnly((1u << 8) | (1u << 10)), solidsOnly()};
    for (int crowd : crowds) {
        Both w;
        std::mt19937 rng(static_cast<std::uint32_t>(crowd) * 7919u);
        std::uniform_real_distribution<float> inCell(0.3f, 1.7f);
        std::uniform_real_distribution<float> height(0.0f, 1.0f);
        // All of them start in the cell [0, 2) x [0, 2); one in three reaches into the cells
        // beside it, so the crowd also stands among those cells' other entries.
        for (int i = 0; i < crowd; ++i) {
            const float size = i % 3 == 0 ? 1.2f : 0.2f;
            addMixed(w, i, {inCell(rng), height(rng), inCell(rng)}, size);
        }
        const std::string what = "crowd of " + std::to_string(crowd);
        auto askAround = [&](const std::string& when) {
            for (float x : {-1.5f, 0.2f, 1.0f, 1.9f, 3.1f})
                for (float z : {-0.5f, 1.0f, 2.4f})
                    for (float r : {0.05f, 0.4f, 1.0f, 2.5f, 5.0f})
                        for (const QueryFilter& f : filters)
                            w.expectSame({x, 0.5f, z}, r, f, what + ", " + when);
        };
        askAround("as placed");
        // The rows are packed again after the crowd thins and half of what is left moves over.
        std::vector<ProxyId> ids;
        for (ProxyId id = 0; w.grid.valid(id); ++id)
            ids.push_back(id);
        for (std::size_t i = 0; i < ids.size(); i += 3)
            w.each([&](CollisionWorld& cw) { cw.remove(ids[i]); });
        for (std::size_t i = 1; i < ids.size(); i += 2)
            if (w.grid.valid(ids[i])) {
                const Shape s = w.grid.shape(ids[i]).translated({2.0f, 0, 0});
                w.each([&](CollisionWorld& cw) {
                    cw.setShape(ids[i], s);
                    cw.resetMotion(ids[i]);
                });
            }
        askAround("thinned and moved");
    }
}

// Large shapes lie in many cells and are met in many rows; each must still come once.
TEST(PhysicsSphereQuery, ShapesOverManyCellsComeOnce) {
    Both w;
    std::mt19937 rng(424242u);
    std::uniform_real_distribution<float> field(-12.0f, 12.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 40; ++i) {  // 2 to 10 cells across
        const glm::vec3 at(field(rng), unit(rng), field(rng));
        const float half = 1.0f + unit(rng) * 9.0f;
        if (i % 2)
            w.add(Shape::sphere(at, half * 0.9f), 8, i % 4 == 1);
        else
            w.add(Shape::box(at, glm::vec3(half, 0.5f, half * (0.3f + unit(rng)))), 9, false);
    }
    for (int i = 0; i < 300; ++i)
        addMixed(w, i, {field(rng), unit(rng), field(rng)}, 0.1f + unit(rng) * 0.6f);
    for (int q = 0; q < 150; ++q) {
        const glm::vec3 c(field(rng), unit(rng), field(rng));
        for (float r : {0.4f, 3.0f, 7.5f, 13.0f}) {
            w.expectSame(c, r, {}, "all");
            w.expectSame(c, r, layersOnly(1u << 9), "boxes' layer");
        }
    }
    EXPECT_GT(w.found, w.asked * 3);  // the big ones are found many times over
    EXPECT_GT(w.empty, 0u);
}

// The game's queries pass their own accept test: it sees each shape the query takes at most
// once, and what it turns down is left out.
TEST(PhysicsSphereQuery, AcceptTestSeesEachShapeOnce) {
    struct Record {
        bool welcome = true;
        int calls = 0;
    };
    std::vector<Record> records(600);
    Both w;
    std::mt19937 rng(777u);
    std::uniform_real_distribution<float> field(-10.0f, 10.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].welcome = i % 3 != 0;
        const glm::vec3 at(field(rng), unit(rng), field(rng));
        // Some big enough to lie in several cells, so that they come again in later cells.
        const float size = i % 10 == 0 ? 2.5f : 0.15f + 0.5f * unit(rng);
        const int layer = i % 5 == 0 ? 4 : 8;
        if (i % 4 == 0)
            w.add(Shape::box(at, glm::vec3(size)), layer, i % 8 == 0, &records[i]);
        else
            w.add(Shape::sphere(at, size), layer, i % 7 == 0, &records[i]);
    }
    w.add(Shape::box({0, -0.5f, 0}, {30, 0.5f, 30}), 8, false, &records[0]);  // the wide ground
    const auto accept = [](void* user) {
        auto* r = static_cast<Record*>(user);
        ++r->calls;
        return r->welcome;
    };
    QueryFilter plain;
    plain.accept = accept;
    QueryFilter eights = layersOnly(1u << 8);
    eights.accept = accept;
    QueryFilter solids = solidsOnly();
    solids.accept = accept;
    std::size_t turnedDown = 0;
    for (int q = 0; q < 120; ++q) {
        const glm::vec3 c(field(rng), 0.5f, field(rng));
        for (float r : {0.4f, 2.0f, 5.0f})
            for (const QueryFilter* f : {&plain, &eights, &solids}) {
                for (Record& rec : records)
                    rec.calls = 0;
                std::vector<ProxyId> og;
                w.grid.overlapSphere(c, r, *f, og);
                for (std::size_t i = 0; i < records.size(); ++i) {
                    ASSERT_LE(records[i].calls, i == 0 ? 2 : 1) << "record " << i;
                    turnedDown += records[i].calls > 0 && !records[i].welcome;
                }
                w.expectSame(c, r, *f, "with an accept test");
            }
    }
    EXPECT_GT(turnedDown, 100u);
    EXPECT_GT(w.found, w.asked);
}

// The wide entries (too big for the cells, beyond them, or broken) come in every query; each
// change to them, and each move onto the cells and back, must show in the next one.
TEST(PhysicsSphereQuery, WideEntriesFollowEachChange) {
    Both w;
    for (int i = 0; i < 30; ++i)
        addMixed(w, i, {static_cast<float>(i % 6) * 1.3f - 4, 0.3f, static_cast<float>(i / 6) - 2},
                 0.4f);
    const ProxyId ground = w.add(Shape::box({0, -0.5f, 0}, {30, 0.5f, 30}), 3, false);
    const ProxyId area = w.add(Shape::sphere({2, 0, 2}, 25.0f), 10, true);
    const ProxyId broken = w.add(Shape::sphere({NAN, 0, 0}, 1.0f), 8, false);
    const ProxyId far = w.add(Shape::sphere({3e9f, 0, 0}, 1.0f), 8, false);
    auto ask = [&](const std::string& when) {
        for (const glm::vec3 c : {glm::vec3(0, 0.5f, 0), glm::vec3(-4, 0, 3), glm::vec3(26, 0, 0)})
            for (float r : {0.4f, 3.0f, 30.0f})
                for (const QueryFilter& f : {QueryFilter{}, solidsOnly(), layersOnly(1u << 3)})
                    w.expectSame(c, r, f, when);
    };
    ask("as placed");
    using Step = void (*)(CollisionWorld&, ProxyId, ProxyId, ProxyId, ProxyId);
    const struct {
        const char* name;
        Step step;
    } steps[] = {
        {"area moved",
         [](CollisionWorld& cw, ProxyId, ProxyId a, ProxyId, ProxyId) {
             cw.setShape(a, Shape::sphere({-20, 0, 5}, 25.0f));
             cw.resetMotion(a);
         }},
        {"area shrunk onto the cells",
         [](CollisionWorld& cw, ProxyId, ProxyId a, ProxyId, ProxyId) {
             cw.setShape(a, Shape::sphere({-3, 0, 1}, 1.5f));
             cw.resetMotion(a);
         }},
        {"area grown again",
         [](CollisionWorld& cw, ProxyId, ProxyId a, ProxyId, ProxyId) {
             cw.setShape(a, Shape::sphere({0, 0, 0}, 40.0f));
             cw.resetMotion(a);
         }},
        {"ground's layer",
         [](CollisionWorld& cw, ProxyId g, ProxyId, ProxyId, ProxyId) { cw.setLayer(g, 8); }},
        {"ground a trigger",
         [](CollisionWorld& cw, ProxyId g, ProxyId, ProxyId, ProxyId) { cw.setTrigger(g, true); }},
        {"broken one mended",
         [](CollisionWorld& cw, ProxyId, ProxyId, ProxyId b, ProxyId) {
             cw.setShape(b, Shape::sphere({0.5f, 0, 0.5f}, 1.0f));
             cw.resetMotion(b);
         }},
        {"far one brought near",
         [](CollisionWorld& cw, ProxyId, ProxyId, ProxyId, ProxyId f) {
             cw.setShape(f, Shape::sphere({-4, 0, 3}, 0.5f));
             cw.resetMotion(f);
         }},
        {"area removed",
         [](CollisionWorld& cw, ProxyId, ProxyId a, ProxyId, ProxyId) { cw.remove(a); }},
        {"ground removed",
         [](CollisionWorld& cw, ProxyId g, ProxyId, ProxyId, ProxyId) { cw.remove(g); }},
    };
    for (const auto& s : steps) {
        w.each([&](CollisionWorld& cw) { s.step(cw, ground, area, broken, far); });
        ask(s.name);
    }
    w.add(Shape::box({0, -1, 0}, {50, 0.5f, 50}), 3, false);  // a new wide entry
    ask("new ground");
    EXPECT_GT(w.found, w.asked);
    EXPECT_GT(w.empty, 0u);
}

}  // namespace
