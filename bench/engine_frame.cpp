// Whole frames through Engine::step() against plain loops doing the same calls.
//
//   objects:  10,000 active objects, each with one per-frame component, one frame per run,
//             beside a plain loop of 10,000 virtual Update calls on heap objects.
//   routines: 1,000 routines each awaiting wait::frame() in a loop (all resume every frame),
//             beside a plain loop resuming 1,000 std::function callbacks.
// Prints the cost per object (or routine) per frame, the baseline and the ratio (target: at
// most 3). Each figure is the median of several timed runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Ticker : engine::Component {
    long ticks = 0;
    void Update() override { ++ticks; }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
    long ticks = 0;
    void Update() override { ++ticks; }
};

template <class F>
double medianNanosPerItem(int items, int frames, F&& frame) {
    std::vector<double> runs;
    for (int r = 0; r < 9; ++r) {
        auto start = Clock::now();
        for (int f = 0; f < frames; ++f)
            frame();
        auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        runs.push_back(ns / (static_cast<double>(frames) * items));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double engineObjects(int count, int frames) {
    engine::Engine e;
    for (int i = 0; i < count; ++i)
        engine::GameObject::Create("O")->AddComponent<Ticker>();
    e.step();
    return medianNanosPerItem(count, frames, [&] { e.step(); });
}

double plainObjects(int count, int frames) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < count; ++i)
        objects.push_back(std::make_unique<PlainTicker>());
    return medianNanosPerItem(count, frames, [&] {
        for (auto& o : objects)
            o->Update();
        benchmark::ClobberMemory();
    });
}

engine::Routine Looper(long& ticks) {
    while (true) {
        ++ticks;
        co_await engine::wait::frame();
    }
}

double engineRoutines(int count, int frames) {
    engine::Engine e;
    auto* host = engine::GameObject::Create("Host")->AddComponent<Ticker>();
    long ticks = 0;
    for (int i = 0; i < count; ++i)
        host->StartCoroutine(Looper(ticks));
    e.step();
    double result = medianNanosPerItem(count, frames, [&] { e.step(); });
    benchmark::DoNotOptimize(ticks);
    return result;
}

double plainCallbacks(int count, int frames) {
    long ticks = 0;
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < count; ++i)
        callbacks.emplace_back([&ticks] { ++ticks; });
    double result = medianNanosPerItem(count, frames, [&] {
        for (auto& cb : callbacks)
            cb();
        benchmark::ClobberMemory();
    });
    benchmark::DoNotOptimize(ticks);
    return result;
}

}  // namespace

int main() {
    engine::Log::setConsoleEnabled(false);
    const double objects = engineObjects(10000, 200);
    const double objectsBase = plainObjects(10000, 200);
    const double routines = engineRoutines(1000, 2000);
    const double routinesBase = plainCallbacks(1000, 2000);
    std::printf("%-34s %12s %12s %7s %s\n", "case", "engine ns", "baseline ns", "ratio",
                "target <= 3");
    auto row = [](const char* name, double value, double base) {
        const double ratio = value / base;
        std::printf("%-34s %12.2f %12.2f %7.2f %s\n", name, value, base, ratio,
                    ratio <= 3.0 ? "ok" : "OVER");
        return ratio <= 3.0;
    };
    bool ok = row("10k objects, per object per frame", objects, objectsBase);
    ok = row("1k routines, per routine per frame", routines, routinesBase) && ok;
    return ok ? 0 : 1;
}
