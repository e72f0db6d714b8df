// Unit frames: 50, 200 and 800 units chasing and avoiding among 100 buildings (a fixed mix of
// archers, heavy bandits, warriors and one healer in eight), one engine frame per iteration,
// beside a plain struct-of-arrays loop that answers the same per-unit questions by brute force
// (the avoidance neighbours within 0.4, the healers' patients within 5 and the nearest
// building) in the same run. Before timing, the unit code's answers (its physics queries and
// the registry's building search) and the brute force's must agree exactly.
// The summary gives the cost per unit per frame at each count, its growth from 50 to 800
// (target: at most 2x) and the ratio to the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/unit_seams.h"
#include "battle/unit/unit_templates.h"
#include "bench/support/summary_reporter.h"
#include "client/definitions/building_type.h"
#include "client/scene/scene_base.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

const int kCounts[] = {50, 200, 800};
constexpr int kBuildings = 100;
constexpr float kHalf = 18.0f;
constexpr float kFrame = 1.0f / 60.0f;

struct Rng {
    std::uint32_t x = 2463534242u;
    std::uint32_t next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    float range(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(next() % 1000000) / 1000000.0f;
    }
};

class BenchScene : public SceneBase {
  public:
    void Awake() override { Init(SceneType::Battle); }
    void Save() override {}
};

// The fire control's readings for the behaviour, kept on the unit.
class BenchFire : public engine::Component {
  public:
    UnitFireReading reading;
};

void installSeams() {
    UnitFireSeams::read.install([](engine::GameObject& go, UnitFireReading& out) {
        if (auto* f = go.GetComponent<BenchFire>())
            out = f->reading;
    });
    UnitFireSeams::fire.install([](engine::GameObject& go, engine::Ref<engine::GameObject>, bool) {
        if (auto* f = go.GetComponent<BenchFire>())
            f->reading.isFiring = true;
    });
    UnitFireSeams::stop.install([](engine::GameObject& go) {
        if (auto* f = go.GetComponent<BenchFire>())
            f->reading.isFiring = false;
    });
    UnitTemplateSeams::equip.install([](engine::GameObject& root, const UnitKind& kind) {
        auto* f = root.AddComponent<BenchFire>();
        f->reading.eu_type = kind.eu_type;
        f->reading.f_rangeToShoot = kind.f_rangeToShoot;
        f->reading.f_rangeStartToShoot = kind.f_rangeStartToShoot;
    });
}

// One battle field with its units chasing, and the same field as plain arrays.
struct Field {
    explicit Field(int units) {
        engine::LayerMask::RegisterLayers({"Unit", "Building", "Ground", "IgnoreByProjectile"});
        RegisterUnitTemplates();
        engine::GameObject::Create("Scene")->AddComponent<BenchScene>();
        ground = engine::GameObject::Create("Ground")->AddComponent<BEGround>();
        manager = engine::GameObject::Create("Units")->AddComponent<BEUnitManager>();
        manager->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
        manager->LoadUnitPrefabs();
        Rng rng;
        for (int i = 0; i < kBuildings; ++i) {
            engine::GameObject* go = engine::GameObject::Create("B");
            go->transform()->setPosition({rng.range(-kHalf, kHalf), 0, rng.range(-kHalf, kHalf)});
            auto* b = go->AddComponent<Building>();
            b->ID = Building::GOLD_MINE;
            b->bt = std::make_unique<BuildingType>(b->ID, "B", 1, 1, TargetType::Building, nullptr,
                                                   "", "");
            b->goCenter = engine::GameObject::Create("Center", go->transform());
            BEGround::sBuilding entry;
            entry.ID = b->ID;
            entry.building = b;
            ground->Buildings.push_back(entry);
            bx.push_back(go->transform()->position().x);
            bz.push_back(go->transform()->position().z);
        }
        const int mix[] = {1, 2, 4, 1, 2, 4, 1, 6};
        TArmy army;
        army.Health = 100;
        army.Damage = 10.0f;
        for (int i = 0; i < units; ++i) {
            BEUnit* u = manager->Add(i % 16, mix[i % 8], 1,
                                     {rng.range(-kHalf, kHalf), 0, rng.range(-kHalf, kHalf)},
                                     glm::quat(1, 0, 0, 0), army);
            u->SetState(UnitState::Chase, nullptr, glm::vec3(0.0f), false);
            all.push_back(u);
        }
        engine.run(30);
        snapshot();
    }
    // Copies the unit positions into the plain arrays.
    void snapshot() {
        ux.clear();
        uz.clear();
        for (BEUnit* u : all) {
            ux.push_back(u->transform()->position().x);
            uz.push_back(u->transform()->position().z);
        }
    }
    // The plain loop: neighbours within reach of every unit (sphere colliders of radius 0.3
    // lifted by 0.3 against a query sphere at the unit's feet), patients for the healers, the
    // nearest building; returns a checksum.
    std::size_t plainPass(std::vector<std::vector<int>>* near = nullptr,
                          std::vector<int>* nearest = nullptr) const {
        const std::size_t n = ux.size();
        std::size_t sum = 0;
        auto within = [&](std::size_t i, std::size_t j, float reach) {
            const float dx = ux[j] - ux[i], dz = uz[j] - uz[i];
            const float r = reach + unit_templates::kColliderRadius;
            return dx * dx + dz * dz + 0.09f <= r * r;
        };
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<int> found;
            for (std::size_t j = 0; j < n; ++j)
                if (within(i, j, BEUnit::kAvoidRadius))
                    found.push_back(static_cast<int>(j));
            if (i % 8 == 7)
                for (std::size_t j = 0; j < n; ++j)
                    sum += within(i, j, BEUnit::kHealRadius) ? 1 : 0;
            int best = -1;
            float bestD = 0.0f;
            for (std::size_t b = 0; b < bx.size(); ++b) {
                const float dx = bx[b] - ux[i], dz = bz[b] - uz[i];
                const float d = dx * dx + dz * dz;
                if (best < 0 || d < bestD) {
                    best = static_cast<int>(b);
                    bestD = d;
                }
            }
            sum += found.size() + static_cast<std::size_t>(best);
            if (near)
                near->push_back(std::move(found));
            if (nearest)
                nearest->push_back(best);
        }
        return sum;
    }
    // The unit code's answers to the same questions, compared with the plain loop's.
    bool agrees() {
        engine::Physics::SyncTransforms();
        snapshot();
        std::vector<std::vector<int>> near;
        std::vector<int> nearest;
        plainPass(&near, &nearest);
        const std::uint32_t mask = engine::LayerMask::GetMask({"Unit"});
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::vector<int> got;
            for (engine::Collider* c : engine::Physics::OverlapSphere(
                     all[i]->transform()->position(), BEUnit::kAvoidRadius, mask)) {
                const auto it =
                    std::find(all.begin(), all.end(), c->gameObject()->GetComponent<BEUnit>());
                got.push_back(static_cast<int>(it - all.begin()));
            }
            std::sort(got.begin(), got.end());
            if (got != near[i])
                return false;
            if (manager->TargetFind(*all[i]) !=
                ground->Buildings[static_cast<std::size_t>(nearest[i])].building->goCenter.get())
                return false;
        }
        return true;
    }

    engine::Engine engine;
    BEGround* ground = nullptr;
    BEUnitManager* manager = nullptr;
    std::vector<BEUnit*> all;
    std::vector<float> ux, uz, bx, bz;
};

void UnitFrame(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        field.engine.step(kFrame);
}

void PlainFrame(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(field.plainPass());
}

BENCHMARK(UnitFrame)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(PlainFrame)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    installSeams();
    for (int count : kCounts) {
        Field field(count);
        if (!field.agrees()) {
            std::printf("the unit code and the plain loop disagree at %d units: no timings\n",
                        count);
            return 1;
        }
    }
    bench_support::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto timeOf = [&](const std::string& name) {
        for (const auto& [key, value] : reporter.times)
            if (key.rfind(name, 0) == 0)
                return value;
        return -1.0;
    };
    std::printf("\n%-8s %16s %16s %8s\n", "units", "unit us/unit", "plain us/unit", "ratio");
    double first = -1.0, last = -1.0;
    for (int count : kCounts) {
        const double unit = timeOf("UnitFrame/" + std::to_string(count)) / count;
        const double plain = timeOf("PlainFrame/" + std::to_string(count)) / count;
        std::printf("%-8d %16.3f %16.3f %7.2fx\n", count, unit, plain,
                    plain > 0 ? unit / plain : 0);
        if (count == kCounts[0])
            first = unit;
        last = unit;
    }
    if (first > 0)
        std::printf("per-unit cost at 800 / at 50: %.2fx (%s)\n", last / first,
                    last / first <= 2.0 ? "ok, target <= 2x" : "OVER TARGET of 2x");
    benchmark::Shutdown();
    return 0;
}
