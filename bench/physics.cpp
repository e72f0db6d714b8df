// Physics queries and the trigger step: the uniform-grid broad phase beside a brute-force loop
// over every collider, on the same scene in the same run. For OverlapSphere the brute force is
// the plain one (a compact array of bounds, the exact test only where the bounds meet, kept
// in key order); the other rows set the grid beside the world's own brute-force mode, for
// reference.
//
// Scenes of 200, 1,000 and 5,000 colliders spread over a 40 x 40 field (units as small
// spheres, buildings as boxes, a few large trigger areas, the ground as one big box):
//   OverlapSphere  radius 0.4 (unit avoidance), 5 (healers) and 9 (a defence's ring)
//   RaycastAll     rays across the whole field
//   Step           one contact pass with 300 moving trigger bodies (0.6 per step)
//   StepBodies     the same pass at 1,000 colliders with 100, 300 and 1,000 bodies
//   EngineFrame    one engine frame with one fixed step: 300 rigid-body triggers among the
//                  colliders, every collider re-read from its transform
// Before timing, every query and 30 contact passes are run both ways and must agree exactly.
// The summary sets each grid time beside its brute-force baseline with the ratio and shows how
// the step grows with the count. Then OverlapSphere at 1,000 colliders is timed once more, grid
// and compact brute force in turns, batch by batch, and the median of the pairs' ratios is the
// figure with the target (at least 5x for radii 0.4 and 5): on a busy machine the two separate
// benchmarks above may each meet other spells of load, the two sides of a pair the same.
// On a busy machine run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// --benchmark_enable_random_interleaving=true (each pair then shares the same spells of load).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "bench/support/summary_reporter.h"
#include "bench/support/thread_clock.h"
#include "engine/core/engine.h"
#include "engine/log.h"
#include "engine/physics/collision_world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

constexpr float kField = 20.0f;  // half the field's side
constexpr int kMovers = 300;
const int kCounts[] = {200, 1000, 5000};
const int kRadiiTenths[] = {4, 50, 90};

struct Rng {
    std::uint32_t x = 2463534242u;
    std::uint32_t next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    float unit() { return static_cast<float>(next() % 1000000) / 1000000.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

struct Placed {
    Shape shape;
    int layer;
    bool trigger;
};

// The scene's colliders, the same for a given count whatever the broad phase.
std::vector<Placed> sceneOf(int count) {
    Rng rng;
    std::vector<Placed> out;
    out.push_back({Shape::box({0, -0.5f, 0}, {kField + 2, 0.5f, kField + 2}), 3, false});
    for (int i = 1; i < count; ++i) {
        const glm::vec3 at(rng.range(-kField, kField), 0, rng.range(-kField, kField));
        const float kind = rng.unit();
        if (kind < 0.70f) {
            out.push_back(
                {Shape::sphere(at + glm::vec3(0, 0.4f, 0), rng.range(0.25f, 0.5f)), 8, false});
        } else if (kind < 0.96f) {
            const float half = 0.5f * static_cast<float>(1 + rng.next() % 3);
            const glm::mat3 axes = glm::mat3_cast(
                glm::angleAxis(glm::radians(90.0f * (rng.next() % 4)), glm::vec3(0, 1, 0)));
            out.push_back(
                {Shape::box(at + glm::vec3(0, 0.5f, 0), {half, 0.5f, half}, axes), 9, false});
        } else {
            out.push_back({Shape::sphere(at, rng.range(1.0f, 3.0f)), 10, true});
        }
    }
    return out;
}

struct World {
    CollisionWorld world;
    std::vector<ProxyId> movers;
    std::vector<glm::vec3> moverAt, moverStep;
    World(int count, BroadPhase mode, int moverCount = kMovers) : world(2.0f, mode) {
        std::uint64_t key = 1;
        for (const Placed& p : sceneOf(count))
            world.add(p.shape, p.layer, p.trigger, key++);
        Rng rng;
        rng.x = 99991u;
        for (int i = 0; i < moverCount; ++i) {
            const glm::vec3 at(rng.range(-kField, kField), 0.5f, rng.range(-kField, kField));
            const float angle = rng.range(0.0f, 6.2831853f);
            moverAt.push_back(at);
            moverStep.push_back(glm::vec3(std::cos(angle), 0, std::sin(angle)) * 0.6f);
            movers.push_back(world.add(Shape::sphere(at, 0.1f), 11, true, key++));
        }
    }
    // Moves every mover one step, wrapping at the field's edge (a teleport, not a sweep).
    void stepMovers(std::vector<ContactEvent>& events) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            glm::vec3& p = moverAt[i];
            p += moverStep[i];
            bool wrapped = false;
            for (int a : {0, 2}) {
                if (p[a] > kField) {
                    p[a] -= 2 * kField;
                    wrapped = true;
                } else if (p[a] < -kField) {
                    p[a] += 2 * kField;
                    wrapped = true;
                }
            }
            world.setShape(movers[i], Shape::sphere(p, 0.1f));
            if (wrapped)
                world.resetMotion(movers[i]);
        }
        world.updateContacts(events);
    }
};

std::vector<glm::vec3> queryCentres() {
    Rng rng;
    rng.x = 777u;
    std::vector<glm::vec3> out;
    for (int i = 0; i < 256; ++i)
        out.emplace_back(rng.range(-kField, kField), 0.4f, rng.range(-kField, kField));
    return out;
}

struct CrossRay {
    glm::vec3 origin, direction;
};
std::vector<CrossRay> crossRays() {
    Rng rng;
    rng.x = 4242u;
    std::vector<CrossRay> out;
    for (int i = 0; i < 64; ++i) {
        const float z0 = rng.range(-kField, kField), z1 = rng.range(-kField, kField);
        out.push_back(
            {{-kField - 1, 0.45f, z0}, glm::normalize(glm::vec3(2 * kField + 2, -0.01f, z1 - z0))});
    }
    return out;
}

std::map<std::pair<int, int>, std::unique_ptr<World>>& worlds() {
    static std::map<std::pair<int, int>, std::unique_ptr<World>> all;
    return all;
}
World& worldFor(int count, int mode) {
    auto& slot = worlds()[{count, mode}];
    if (!slot)
        slot =
            std::make_unique<World>(count, mode == 0 ? BroadPhase::Grid : BroadPhase::BruteForce);
    return *slot;
}

// The plain brute force for sphere overlaps: every proxy's bounds in one compact array (in key
// order, so the answers come out ordered), the exact shape test only where the sphere meets
// the bounds. The bounds are widened a little so rounding never drops a touching shape; the
// exact test decides.
class CompactBrute {
  public:
    explicit CompactBrute(const CollisionWorld& world) {
        std::vector<ProxyId> ids;
        for (ProxyId id = 0; ids.size() < world.size(); ++id)
            if (world.valid(id))
                ids.push_back(id);
        std::sort(ids.begin(), ids.end(),
                  [&](ProxyId a, ProxyId b) { return world.key(a) < world.key(b); });
        for (ProxyId id : ids) {
            const Bounds b = world.shape(id).bounds();
            const glm::vec3 lo = b.min(), hi = b.max();
            const float slack =
                1e-3f + 1e-5f * (std::fabs(lo.x) + std::fabs(lo.y) + std::fabs(lo.z) +
                                 std::fabs(hi.x) + std::fabs(hi.y) + std::fabs(hi.z));
            boxes_.push_back({lo.x - slack, lo.y - slack, lo.z - slack, hi.x + slack, hi.y + slack,
                              hi.z + slack});
            shapes_.push_back(world.shape(id));
            ids_.push_back(id);
        }
    }
    void overlapSphere(const glm::vec3& c, float r, std::vector<ProxyId>& out) const {
        out.clear();
        const float r2 = r * r;
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            const Box& b = boxes_[i];
            const float dx = std::max(std::max(b.x0 - c.x, c.x - b.x1), 0.0f);
            const float dy = std::max(std::max(b.y0 - c.y, c.y - b.y1), 0.0f);
            const float dz = std::max(std::max(b.z0 - c.z, c.z - b.z1), 0.0f);
            if (dx * dx + dy * dy + dz * dz <= r2 && shapeOverlapsSphere(shapes_[i], c, r))
                out.push_back(ids_[i]);
        }
    }

  private:
    struct Box {
        float x0, y0, z0, x1, y1, z1;
    };
    std::vector<Box> boxes_;
    std::vector<Shape> shapes_;
    std::vector<ProxyId> ids_;
};

CompactBrute& compactFor(int count) {
    static std::map<int, std::unique_ptr<CompactBrute>> all;
    auto& slot = all[count];
    if (!slot)
        slot = std::make_unique<CompactBrute>(worldFor(count, 0).world);
    return *slot;
}

// ---- benchmarks: args (mode 0 grid / 1 brute, colliders[, radius in tenths]) ----

// One batch of the sphere queries: on the grid world, or on the compact brute force.
void gridQueries(const World& w, const std::vector<glm::vec3>& centres, float radius,
                 std::vector<ProxyId>& out) {
    for (const glm::vec3& c : centres) {
        w.world.overlapSphere(c, radius, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
}
void bruteQueries(const CompactBrute& brute, const std::vector<glm::vec3>& centres, float radius,
                  std::vector<ProxyId>& out) {
    for (const glm::vec3& c : centres) {
        brute.overlapSphere(c, radius, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void OverlapSphere(benchmark::State& state) {
    const int count = static_cast<int>(state.range(1));
    const float radius = static_cast<float>(state.range(2)) / 10.0f;
    const auto centres = queryCentres();
    std::vector<ProxyId> out;
    if (state.range(0) == 1) {
        const CompactBrute& brute = compactFor(count);
        for (auto _ : state)
            bruteQueries(brute, centres, radius, out);
    } else {
        const World& w = worldFor(count, 0);
        for (auto _ : state)
            gridQueries(w, centres, radius, out);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(centres.size()));
}

void RaycastAll(benchmark::State& state) {
    World& w = worldFor(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    const auto rays = crossRays();
    std::vector<ProxyHit> out;
    for (auto _ : state) {
        for (const CrossRay& r : rays) {
            w.world.raycastAll(r.origin, r.direction, 2 * kField + 4, {}, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rays.size()));
}

void Step(benchmark::State& state) {
    World w(static_cast<int>(state.range(1)),
            state.range(0) == 0 ? BroadPhase::Grid : BroadPhase::BruteForce);
    std::vector<ContactEvent> events;
    for (auto _ : state) {
        w.stepMovers(events);
        benchmark::DoNotOptimize(events.data());
    }
}

// The contact pass at 1,000 colliders with 100, 300 and 1,000 moving trigger bodies.
void StepBodies(benchmark::State& state) {
    World w(1000, state.range(0) == 0 ? BroadPhase::Grid : BroadPhase::BruteForce,
            static_cast<int>(state.range(1)));
    std::vector<ContactEvent> events;
    for (auto _ : state) {
        w.stepMovers(events);
        benchmark::DoNotOptimize(events.data());
    }
}

// A whole engine frame holding one fixed step, on scene objects with rigid bodies.
void EngineFrame(benchmark::State& state) {
    EngineConfig config;
    config.frameTime = 0.02;
    Engine engine(config);
    PhysicsWorld::current().collision().setBroadPhase(state.range(0) == 0 ? BroadPhase::Grid
                                                                          : BroadPhase::BruteForce);
    Physics::setGravity({0, 0, 0});
    for (const Placed& p : sceneOf(static_cast<int>(state.range(1)))) {
        GameObject* go = GameObject::Create("Collider");
        go->setLayer(p.layer);
        go->transform()->setPosition(p.shape.center);
        if (p.shape.kind == Shape::Kind::Sphere) {
            auto* c = go->AddComponent<SphereCollider>();
            c->setRadius(p.shape.radius);
            c->setIsTrigger(p.trigger);
        } else {
            go->transform()->setRotation(glm::quat_cast(p.shape.axes));
            auto* c = go->AddComponent<BoxCollider>();
            c->setSize(p.shape.halfExtents * 2.0f);
            c->setIsTrigger(p.trigger);
        }
    }
    Rng rng;
    rng.x = 99991u;
    std::vector<Rigidbody*> movers;
    for (int i = 0; i < kMovers; ++i) {
        GameObject* go = GameObject::Create("Shot");
        go->transform()->setPosition(
            {rng.range(-kField, kField), 0.5f, rng.range(-kField, kField)});
        auto* c = go->AddComponent<SphereCollider>();
        c->setRadius(0.1f);
        c->setIsTrigger(true);
        const float angle = rng.range(0.0f, 6.2831853f);
        auto* body = go->AddComponent<Rigidbody>();
        body->setVelocity(glm::vec3(std::cos(angle), 0, std::sin(angle)) * 30.0f);
        movers.push_back(body);
    }
    engine.step();
    for (auto _ : state) {
        engine.step();
        state.PauseTiming();
        for (Rigidbody* body : movers) {  // bounce off the field's edges
            const glm::vec3 p = body->position();
            glm::vec3 v = body->velocity();
            if ((p.x > kField && v.x > 0) || (p.x < -kField && v.x < 0))
                v.x = -v.x;
            if ((p.z > kField && v.z > 0) || (p.z < -kField && v.z < 0))
                v.z = -v.z;
            body->setVelocity(v);
        }
        state.ResumeTiming();
    }
}

// OverlapSphere on the grid and on the compact brute force in turns, one batch of the 256
// queries each (which goes first swapped from pair to pair), so the two sides of a pair meet the
// same spell of load; the ratio of each pair (brute force over grid, CPU time), sorted.
std::vector<double> pairedRatios(int count, int tenths, int pairs) {
    const World& grid = worldFor(count, 0);
    const CompactBrute& brute = compactFor(count);
    const float radius = static_cast<float>(tenths) / 10.0f;
    const auto centres = queryCentres();
    std::vector<ProxyId> out;
    // CPU time of one batch on either side.
    auto timed = [&](auto&& batch) {
        const double start = bench_support::threadCpuSeconds();
        batch();
        return bench_support::threadCpuSeconds() - start;
    };
    auto gridBatch = [&] { return timed([&] { gridQueries(grid, centres, radius, out); }); };
    auto bruteBatch = [&] { return timed([&] { bruteQueries(brute, centres, radius, out); }); };
    gridBatch();  // warm both
    bruteBatch();
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        double g = 0.0, b = 0.0;
        if (pair % 2 == 0) {
            g = gridBatch();
            b = bruteBatch();
        } else {
            b = bruteBatch();
            g = gridBatch();
        }
        if (g > 0.0) {
            ratios.push_back(b / g);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios;
}

// Every query and 30 contact passes both ways; false (with a line) at the first difference.
bool sameResults() {
    for (int count : kCounts) {
        World& grid = worldFor(count, 0);
        World& brute = worldFor(count, 1);
        const CompactBrute& compact = compactFor(count);
        std::vector<ProxyId> a, b, c2;
        for (int tenths : kRadiiTenths)
            for (const glm::vec3& c : queryCentres()) {
                grid.world.overlapSphere(c, tenths / 10.0f, {}, a);
                brute.world.overlapSphere(c, tenths / 10.0f, {}, b);
                compact.overlapSphere(c, tenths / 10.0f, c2);
                if (a != b || a != c2) {
                    std::printf("OverlapSphere differs: %d colliders, radius %.1f\n", count,
                                tenths / 10.0f);
                    return false;
                }
            }
        std::vector<ProxyHit> ra, rb;
        for (const CrossRay& r : crossRays()) {
            grid.world.raycastAll(r.origin, r.direction, 2 * kField + 4, {}, ra);
            brute.world.raycastAll(r.origin, r.direction, 2 * kField + 4, {}, rb);
            bool same = ra.size() == rb.size();
            for (std::size_t i = 0; same && i < ra.size(); ++i)
                same = ra[i].proxy == rb[i].proxy && ra[i].distance == rb[i].distance;
            if (!same) {
                std::printf("RaycastAll differs: %d colliders\n", count);
                return false;
            }
        }
        World sg(count, BroadPhase::Grid), sb(count, BroadPhase::BruteForce);
        std::vector<ContactEvent> ea, eb;
        std::size_t events = 0;
        for (int pass = 0; pass < 30; ++pass) {
            sg.stepMovers(ea);
            sb.stepMovers(eb);
            bool same = ea.size() == eb.size();
            for (std::size_t i = 0; same && i < ea.size(); ++i)
                same = ea[i].type == eb[i].type && ea[i].a == eb[i].a && ea[i].b == eb[i].b;
            if (!same) {
                std::printf("Contact pass %d differs: %d colliders\n", pass, count);
                return false;
            }
            events += ea.size();
        }
        std::printf("%d colliders: queries and %zu contact events agree\n", count, events);
    }
    return true;
}

}  // namespace

BENCHMARK(OverlapSphere)
    ->ArgsProduct({{0, 1}, {200, 1000, 5000}, {4, 50, 90}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RaycastAll)->ArgsProduct({{0, 1}, {200, 1000, 5000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(Step)->ArgsProduct({{0, 1}, {200, 1000, 5000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(StepBodies)->ArgsProduct({{0, 1}, {100, 300, 1000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineFrame)->ArgsProduct({{0, 1}, {200, 1000, 5000}})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    Log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!sameResults()) {
        std::printf("grid and brute force disagree: no timings taken\n");
        return 1;
    }
    bench_support::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto timeOf = [&](const std::string& name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? -1.0 : it->second;
    };
    std::printf("\n%-28s %12s %12s %8s %-12s %s\n", "case", "grid", "brute", "ratio", "",
                "runs and spread (grid; brute)");
    bool met = true;
    auto row = [&](const std::string& label, const std::string& suffix, double target) {
        const double g = timeOf(std::string(label) + "/0/" + suffix);
        const double b = timeOf(std::string(label) + "/1/" + suffix);
        if (g <= 0 || b <= 0)
            return;
        const double ratio = b / g;
        const char* verdict = target > 0 ? (ratio >= target ? "ok" : "UNDER TARGET") : "";
        if (target > 0 && ratio < target)
            met = false;
        std::printf("%-28s %12.2f %12.2f %7.1fx %-12s %s; %s\n", (label + "/" + suffix).c_str(), g,
                    b, ratio, verdict,
                    reporter.spreadOf(std::string(label) + "/0/" + suffix).c_str(),
                    reporter.spreadOf(std::string(label) + "/1/" + suffix).c_str());
    };
    // The targets are judged on the paired figures below.
    for (int count : kCounts)
        for (int tenths : kRadiiTenths)
            row("OverlapSphere", std::to_string(count) + "/" + std::to_string(tenths), 0.0);
    for (int count : kCounts)
        row("RaycastAll", std::to_string(count), 0.0);
    for (int count : kCounts)
        row("Step", std::to_string(count), 0.0);
    for (int bodies : {100, 300, 1000})
        row("StepBodies", std::to_string(bodies), 0.0);
    for (int count : kCounts)
        row("EngineFrame", std::to_string(count), 0.0);
    // Growth of the grid's step with the collider count (linear: time per collider steady).
    std::printf("\n%-14s %10s %14s %18s\n", "step (grid)", "colliders", "time", "time / collider");
    for (const char* label : {"Step", "EngineFrame"})
        for (int count : kCounts) {
            const double t = timeOf(std::string(label) + "/0/" + std::to_string(count));
            if (t > 0)
                std::printf("%-14s %10d %14.2f %18.4f\n", label, count, t, t / count);
        }
    // Growth with the number of moving bodies at 1,000 colliders (linear: time per body steady).
    std::printf("\n%-14s %10s %14s %18s\n", "step (grid)", "bodies", "time", "time / body");
    for (int bodies : {100, 300, 1000}) {
        const double t = timeOf("StepBodies/0/" + std::to_string(bodies));
        if (t > 0)
            std::printf("%-14s %10d %14.2f %18.4f\n", "StepBodies", bodies, t, t / bodies);
    }
    // The targets: the grid at least 5x the compact brute force for radii 0.4 and 5 at 1,000
    // colliders, taken from batches timed in turns (a busy machine then slows both sides of a
    // pair alike); radius 9 for reference.
    constexpr int kPairs = 200;
    std::printf(
        "\nOverlapSphere at 1,000 colliders, grid and compact brute force in turns "
        "(%d pairs of 256-query batches, CPU time):\n",
        kPairs);
    for (int tenths : kRadiiTenths) {
        const std::vector<double> ratios = pairedRatios(1000, tenths, kPairs);
        if (ratios.empty()) {
            continue;
        }
        const bool target = tenths != 90;
        const double median = ratios[ratios.size() / 2];
        const auto under =
            std::count_if(ratios.begin(), ratios.end(), [](double r) { return r < 5.0; });
        if (target && median < 5.0) {
            met = false;
        }
        std::printf(
            "  radius %.1f: %.1fx (median of the pairs; quartiles %.1f to %.1fx, from "
            "%.1f to %.1fx; %zu of %zu pairs under 5x) %s\n",
            tenths / 10.0, median, ratios[ratios.size() / 4], ratios[ratios.size() * 3 / 4],
            ratios.front(), ratios.back(), static_cast<std::size_t>(under), ratios.size(),
            target ? (median >= 5.0 ? "target >= 5x: ok" : "target >= 5x: UNDER TARGET")
                   : "(for reference)");
    }
    std::printf(
        "(CPU time per batch in microseconds: 256 overlap queries, 64 rays, one step or "
        "frame; %s)\n",
        met ? "targets met" : "some targets missed");
    benchmark::Shutdown();
    return 0;
}
