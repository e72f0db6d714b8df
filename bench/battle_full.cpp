// One whole battle, in process, on the injected manual clock: the full attack scenario of the
// test game server (57 buildings with 22 defences and 24 walls, 100 units from four ships with
// healers), from the first drop to the frame that takes the server's end report, the end pushed
// once the battle is decided (every building but the walls down, or every unit dead) or after
// the battle's 180 s. The battle steps in lockstep with the in-process server
// (tests/game/battle_full_run.h); only the engine's frames are timed, not the waits for the
// server's answers.
//
// Printed: simulated seconds per wall second of the frames (target: at least 100x real time)
// and the time per frame (median, p99) in all and split by units (behaviour, fire control, unit
// weapons and unit health), defences (defence logic, guns, turrets and building health),
// projectiles (shots, impacts, damage over time), physics (the engine's fixed-step systems, less
// the trigger callbacks they deliver, which count to their components), routines (every pass
// over the waiting routines) and the rest (scene, interface, grid, workers, camera).
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/town/scene_town.h"
#include "battle/defense/crossbow.h"
#include "battle/defense/k_defense_base.h"
#include "battle/defense/k_weapon.h"
#include "battle/fire/k_unit_base.h"
#include "battle/fire/k_unit_weapon.h"
#include "battle/health/be_health.h"
#include "battle/health/k_impact.h"
#include "battle/health/overtime_dmg.h"
#include "battle/projectile/impact_lifetime.h"
#include "battle/projectile/kb_projectile.h"
#include "battle/projectile/projectile_logic.h"
#include "battle/turret/be_bullet.h"
#include "battle/turret/be_laser.h"
#include "battle/turret/be_muzzle_flash.h"
#include "battle/turret/be_turret.h"
#include "battle/turret/be_weapon.h"
#include "battle/unit/be_unit.h"
#include "bench/support/thread_clock.h"
#include "engine/core/engine.h"
#include "engine/log.h"
#include "tests/client/client_core_reset.h"
#include "tests/game/battle_full_run.h"
#include "ui/counters/k_resource_icons.h"
#include "ui/counters/k_resources.h"

namespace {

enum Group { kUnits, kDefences, kProjectiles, kPhysics, kRoutines, kOther, kGroups };
const char* const kGroupNames[kGroups] = {"units",   "defences", "projectiles",
                                          "physics", "routines", "other"};

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sorts each callback into its group by the component's type (health by what it sits on).
class GroupProbe : public engine::FrameProbe {
  public:
    void callback(const engine::Component& component, const char* what, double seconds) override {
        const Group group = groupOf(component);
        frame_[group] += seconds;
        // Delivered by the physics step: counted here, not there.
        if (std::strncmp(what, "OnTrigger", 9) == 0 || std::strncmp(what, "OnCollision", 11) == 0)
            delivered_ += seconds;
    }
    void system(engine::FramePoint point, double seconds) override {
        frame_[point == engine::FramePoint::FixedStep ? kPhysics : kOther] += seconds;
    }
    void routines(double seconds) override { frame_[kRoutines] += seconds; }

    // Closes a frame: its share per group.
    std::array<double, kGroups> take() {
        std::array<double, kGroups> out = frame_;
        out[kPhysics] = std::max(0.0, out[kPhysics] - delivered_);
        frame_.fill(0.0);
        delivered_ = 0.0;
        return out;
    }

  private:
    Group groupOf(const engine::Component& component) {
        const std::type_index type(typeid(component));
        if (type == typeid(BEHealth))
            return component.GetComponent<BEUnit>() ? kUnits : kDefences;
        const auto known = groups_.find(type);
        if (known != groups_.end())
            return known->second;
        Group group = kOther;
        if (dynamic_cast<const BEUnit*>(&component) || dynamic_cast<const KUnitBase*>(&component) ||
            dynamic_cast<const KUnitWeapon*>(&component))
            group = kUnits;
        else if (dynamic_cast<const KDefenseBase*>(&component) ||
                 dynamic_cast<const KWeapon*>(&component) ||
                 dynamic_cast<const Crossbow*>(&component) ||
                 dynamic_cast<const BETurret*>(&component) ||
                 dynamic_cast<const BELaser*>(&component) ||
                 dynamic_cast<const BEWeapon*>(&component) ||
                 dynamic_cast<const BEMuzzleFlash*>(&component))
            group = kDefences;
        else if (dynamic_cast<const KBProjectile*>(&component) ||
                 dynamic_cast<const ProjectileLogic*>(&component) ||
                 dynamic_cast<const KImpact*>(&component) ||
                 dynamic_cast<const ImpactLifetime*>(&component) ||
                 dynamic_cast<const OvertimeDmg*>(&component) ||
                 dynamic_cast<const BEBullet*>(&component))
            group = kProjectiles;
        groups_.emplace(type, group);
        return group;
    }

    std::unordered_map<std::type_index, Group> groups_;
    std::array<double, kGroups> frame_{};
    double delivered_ = 0.0;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// One battle from the first drop to the end report, each frame timed; with a probe the frames'
// callbacks are also split by group (the probe's own timing then adds to the frames).
struct Timed {
    battlefull::FullBattleResult result;
    std::vector<double> frameCpu;
    std::vector<double> frameWall;
    std::array<std::vector<double>, kGroups> groups;
};

Timed PlayTimed(GroupProbe* probe) {
    Timed timed;
    bool recording = false;
    battlefull::FullBattleOptions options;
    options.seed = 21;
    options.fightSeconds = 180.0;
    options.untilDecided = true;
    options.onFirstDrop = [&](engine::Engine& engine) {
        if (probe) {
            engine.setFrameProbe(probe);
            probe->take();
        }
        recording = true;
    };
    options.onEnd = [&](engine::Engine& engine) {
        recording = false;
        engine.setFrameProbe(nullptr);
    };
    options.stepFrame = [&](engine::Engine& engine) {
        if (!recording) {
            engine.step();
            return;
        }
        const double wall = SteadySeconds();
        const double cpu = bench_support::threadCpuSeconds();
        engine.step();
        timed.frameCpu.push_back(bench_support::threadCpuSeconds() - cpu);
        timed.frameWall.push_back(SteadySeconds() - wall);
        if (!probe)
            return;
        const std::array<double, kGroups> split = probe->take();
        for (int g = 0; g < kGroups; ++g)
            timed.groups[static_cast<std::size_t>(g)].push_back(split[static_cast<std::size_t>(g)]);
    };
    timed.result = battlefull::FullBattle(options).play();
    // The process-wide game state back as a fresh process has it, for the next battle.
    ResetClientCore();
    SceneTown::instance.reset();
    KResources::resetForTests();
    KResourceIcons::resetForTests();
    return timed;
}

}  // namespace

int main() {
    engine::Log::setConsoleEnabled(false);
    // The speed comes from runs without the probe (the fastest of kRuns, each printed: the
    // machine's other work only ever slows a run down); the split from one more run of the same
    // seed (the same frames) with it.
    constexpr int kRuns = 3;
    std::vector<Timed> plainRuns;
    for (int i = 0; i < kRuns; ++i)
        plainRuns.push_back(PlayTimed(nullptr));
    GroupProbe probe;
    const Timed split = PlayTimed(&probe);
    auto wallOf = [](const Timed& run) {
        double wall = 0.0;
        for (double seconds : run.frameWall)
            wall += seconds;
        return wall;
    };
    const Timed* fastest = &plainRuns.front();
    for (const Timed& run : plainRuns) {
        if (!run.result.error.empty()) {
            std::printf("the battle did not run: %s\n", run.result.error.c_str());
            return 1;
        }
        if (run.result.fightFrames != fastest->result.fightFrames) {
            std::printf("the runs differ: %d frames against %d\n", run.result.fightFrames,
                        fastest->result.fightFrames);
            return 1;
        }
        if (wallOf(run) < wallOf(*fastest))
            fastest = &run;
    }
    if (!split.result.error.empty()) {
        std::printf("the battle did not run: %s\n", split.result.error.c_str());
        return 1;
    }
    const Timed& plain = *fastest;
    const battlefull::FullBattleResult& result = plain.result;
    if (split.result.fightFrames != result.fightFrames)
        std::printf("note: the probed run took %d frames, the plain one %d\n",
                    split.result.fightFrames, result.fightFrames);

    const double wall = wallOf(plain);
    const double simulated = static_cast<double>(result.fightFrames) / 60.0;
    const double speed = wall > 0.0 ? simulated / wall : 0.0;
    std::printf("runs without the probe, seconds of frames:");
    for (const Timed& run : plainRuns)
        std::printf(" %.3f", wallOf(run));
    std::printf(" (the fastest counts)\n");
    std::printf(
        "whole battle: %zu buildings, %d units from %zu ships; %zu buildings destroyed, "
        "%d units left\n",
        result.buildingsAtStart, result.unitsDropped, result.unitButtons, result.buildingReports,
        result.unitsAlive);
    std::printf("first drop to end report: %d frames, %.1f s simulated in %.3f s of frames\n",
                result.fightFrames, simulated, wall);
    std::printf("simulated seconds per wall second: %.1fx (target >= 100x: %s)\n", speed,
                speed >= 100.0 ? "ok" : "BELOW TARGET");
    std::printf("\n%-12s %14s %14s\n", "per frame", "median us", "p99 us");
    std::printf("%-12s %14.1f %14.1f\n", "all (cpu)", Percentile(plain.frameCpu, 0.5) * 1e6,
                Percentile(plain.frameCpu, 0.99) * 1e6);
    std::printf("split from the probed run (its timing included):\n");
    std::printf("%-12s %14.1f %14.1f\n", "all (cpu)", Percentile(split.frameCpu, 0.5) * 1e6,
                Percentile(split.frameCpu, 0.99) * 1e6);
    for (int g = 0; g < kGroups; ++g) {
        const auto& values = split.groups[static_cast<std::size_t>(g)];
        std::printf("%-12s %14.1f %14.1f\n", kGroupNames[g], Percentile(values, 0.5) * 1e6,
                    Percentile(values, 0.99) * 1e6);
    }
    return 0;
}
