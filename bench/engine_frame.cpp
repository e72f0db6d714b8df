// Whole frames through Engine::step() against plain loops doing the same calls.
//
//   objects:  10,000 active objects, each with one per-frame component, one frame per run,
//             beside a plain loop of 10,000 virtual Update calls on the behaviours of a plain
//             object model: per object a transform, the object record and its behaviour, each
//             allocated on its own in that order, as the engine allocates them.
//   routines: 1,000 routines each awaiting wait::frame() in a loop (all resume every frame),
//             beside a plain loop resuming 1,000 callback objects, each allocated on its own.
//             For reference a third row times 1,000 bare coroutines awaiting the same wait
//             type without any engine: the least a routine can cost.
// Prints the cost per object (or routine) per frame, the baseline and the ratio (target: at
// most 3). The engine and its baseline are timed in alternating runs (the machine may be
// busy); each figure is the median of its runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;

struct Ticker : engine::Component {
    long ticks = 0;
    void Update() override { ++ticks; }
};

}  // namespace

// The plain types have external linkage and out-of-line calls so that, like the engine's
// callbacks, every call stays a real virtual call (no devirtualised, inlined loop).
namespace plain {

// ---- the plain object model a game without the engine would have

struct PlainObject;
struct PlainBehaviour {
    virtual ~PlainBehaviour() = default;
    virtual void Update() = 0;
    PlainObject* owner = nullptr;
    bool enabled = true;
};
struct PlainTicker : PlainBehaviour {
    long ticks = 0;
    [[gnu::noinline]] void Update() override { ++ticks; }
};
struct PlainTransform {
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
    float world[16] = {};
    PlainTransform* parent = nullptr;
    std::vector<PlainTransform*> children;
};
struct PlainObject {
    explicit PlainObject(std::string n) : name(std::move(n)) {}
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    std::unique_ptr<PlainTransform> transform;
    std::vector<std::unique_ptr<PlainBehaviour>> behaviours;
};

struct PlainScene {
    std::vector<std::unique_ptr<PlainObject>> objects;
    std::vector<PlainBehaviour*> updateList;
};

void buildPlainScene(PlainScene& scene, int count) {
    for (int i = 0; i < count; ++i) {
        auto transform = std::make_unique<PlainTransform>();
        auto object = std::make_unique<PlainObject>("O");
        object->transform = std::move(transform);
        auto behaviour = std::make_unique<PlainTicker>();
        behaviour->owner = object.get();
        scene.updateList.push_back(behaviour.get());
        object->behaviours.push_back(std::move(behaviour));
        scene.objects.push_back(std::move(object));
    }
}

// ---- plain callbacks

struct PlainCallback {
    virtual ~PlainCallback() = default;
    virtual void Resume() = 0;
};
struct CountingCallback : PlainCallback {
    explicit CountingCallback(long& t) : ticks(&t) {}
    long* ticks;
    [[gnu::noinline]] void Resume() override { ++*ticks; }
};

}  // namespace plain

namespace {
using namespace plain;

// The floor under the routine case: bare C++20 coroutines awaiting the same wait type,
// resumed by a plain loop, with no engine at all.
struct BareRoutine {
    struct promise_type {
        BareRoutine get_return_object() noexcept {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
        std::suspend_always await_transform(engine::wait::FrameWait) noexcept { return {}; }
    };
    std::coroutine_handle<promise_type> handle;
};

BareRoutine BareLooper(long& ticks) {
    while (true) {
        ++ticks;
        co_await engine::wait::frame();
    }
}

engine::Routine Looper(long& ticks) {
    while (true) {
        ++ticks;
        co_await engine::wait::frame();
    }
}

// ---- timing

struct Pair {
    double engine;
    double baseline;
    // The spread of each side over its runs: standard deviation over mean.
    double engineCv = 0.0;
    double baselineCv = 0.0;
    // engine / baseline of each alternating pair of runs (they share the same spells of load):
    // median, lowest and highest.
    double pairMedian = 0.0, pairLow = 0.0, pairHigh = 0.0;
};

// Times `frames` frames of each, alternating, kRuns times; medians in ns per item per frame.
template <class E, class B>
Pair medianNanosPerItem(int items, int frames, E&& engineFrame, B&& baselineFrame) {
    auto timeOne = [&](auto& frame) {
        auto start = Clock::now();
        for (int f = 0; f < frames; ++f)
            frame();
        auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        return ns / (static_cast<double>(frames) * items);
    };
    std::vector<double> engineRuns, baselineRuns;
    for (int r = 0; r < kRuns; ++r) {
        engineRuns.push_back(timeOne(engineFrame));
        baselineRuns.push_back(timeOne(baselineFrame));
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto cv = [](const std::vector<double>& v) {
        double mean = 0.0;
        for (double x : v)
            mean += x;
        mean /= static_cast<double>(v.size());
        double var = 0.0;
        for (double x : v)
            var += (x - mean) * (x - mean);
        var /= static_cast<double>(v.size() > 1 ? v.size() - 1 : 1);
        return mean > 0.0 ? std::sqrt(var) / mean : 0.0;
    };
    std::vector<double> pairs;
    for (int r = 0; r < kRuns; ++r)
        pairs.push_back(engineRuns[r] / baselineRuns[r]);
    const double engineCv = cv(engineRuns), baselineCv = cv(baselineRuns);
    const double pairMedian = median(pairs);  // sorts pairs
    return {median(engineRuns), median(baselineRuns), engineCv,    baselineCv,
            pairMedian,         pairs.front(),        pairs.back()};
}

// Both sides must do the same work: every item counted once per frame.
void checkSameWork(const char* what, long engineDone, long plainDone, int count) {
    if (engineDone != count || plainDone != count) {
        std::printf("%s: engine did %ld, baseline %ld of %d per frame: no timings taken\n", what,
                    engineDone, plainDone, count);
        std::exit(1);
    }
}

Pair objects(int count, int frames) {
    engine::Engine e;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < count; ++i)
        tickers.push_back(engine::GameObject::Create("O")->AddComponent<Ticker>());
    PlainScene plain;
    buildPlainScene(plain, count);
    e.step();
    const auto total = [&] {
        long engineTicks = 0, plainTicks = 0;
        for (const Ticker* t : tickers)
            engineTicks += t->ticks;
        for (PlainBehaviour* b : plain.updateList)
            plainTicks += static_cast<PlainTicker*>(b)->ticks;
        return std::pair(engineTicks, plainTicks);
    };
    const auto before = total();
    e.step();
    for (PlainBehaviour* b : plain.updateList)
        if (b->enabled)
            b->Update();
    const auto after = total();
    checkSameWork("objects", after.first - before.first, after.second - before.second, count);
    return medianNanosPerItem(
        count, frames, [&] { e.step(); },
        [&] {
            for (PlainBehaviour* b : plain.updateList)
                if (b->enabled)
                    b->Update();
            benchmark::ClobberMemory();
        });
}

Pair routines(int count, int frames) {
    engine::Engine e;
    auto* host = engine::GameObject::Create("Host")->AddComponent<Ticker>();
    long ticks = 0;
    for (int i = 0; i < count; ++i)
        host->StartCoroutine(Looper(ticks));
    long plainTicks = 0;
    std::vector<std::unique_ptr<PlainCallback>> callbacks;
    for (int i = 0; i < count; ++i)
        callbacks.push_back(std::make_unique<CountingCallback>(plainTicks));
    e.step();
    const long ticksBefore = ticks, plainBefore = plainTicks;
    e.step();
    for (auto& cb : callbacks)
        cb->Resume();
    checkSameWork("routines", ticks - ticksBefore, plainTicks - plainBefore, count);
    Pair result = medianNanosPerItem(
        count, frames, [&] { e.step(); },
        [&] {
            for (auto& cb : callbacks)
                cb->Resume();
            benchmark::ClobberMemory();
        });
    benchmark::DoNotOptimize(ticks);
    benchmark::DoNotOptimize(plainTicks);
    return result;
}

Pair bareCoroutines(int count, int frames) {
    long ticks = 0;
    std::vector<std::coroutine_handle<>> bare;
    for (int i = 0; i < count; ++i)
        bare.push_back(BareLooper(ticks).handle);
    long plainTicks = 0;
    std::vector<std::unique_ptr<PlainCallback>> callbacks;
    for (int i = 0; i < count; ++i)
        callbacks.push_back(std::make_unique<CountingCallback>(plainTicks));
    Pair result = medianNanosPerItem(
        count, frames,
        [&] {
            for (auto h : bare)
                h.resume();
            benchmark::ClobberMemory();
        },
        [&] {
            for (auto& cb : callbacks)
                cb->Resume();
            benchmark::ClobberMemory();
        });
    for (auto h : bare)
        h.destroy();
    benchmark::DoNotOptimize(ticks);
    benchmark::DoNotOptimize(plainTicks);
    return result;
}

}  // namespace

int main() {
    engine::Log::setConsoleEnabled(false);
    const Pair o = objects(10000, 200);
    const Pair r = routines(1000, 2000);
    const Pair floor = bareCoroutines(1000, 2000);
    std::printf("%-34s %12s %12s %7s %-5s %s\n", "case", "engine ns", "baseline ns", "ratio",
                "<= 3", "runs and spread (engine; baseline)");
    auto row = [](const char* name, Pair p, const char* verdict) {
        const double ratio = p.engine / p.baseline;
        std::printf(
            "%-34s %12.2f %12.2f %7.2f %-5s %d runs, cv %.1f%%; %d runs, cv %.1f%%; "
            "pairs %.2f (%.2f-%.2f)\n",
            name, p.engine, p.baseline, ratio, verdict ? verdict : (ratio <= 3.0 ? "ok" : "OVER"),
            kRuns, 100.0 * p.engineCv, kRuns, 100.0 * p.baselineCv, p.pairMedian, p.pairLow,
            p.pairHigh);
        return ratio <= 3.0;
    };
    bool ok = row("10k objects, per object per frame", o, nullptr);
    ok = row("1k routines, per routine per frame", r, nullptr) && ok;
    row("  floor: 1k bare coroutines", floor, "-");
    std::printf(
        "(ratio: of the medians; pairs: median and range of engine / baseline over the "
        "alternating pairs of runs; the floor: bare coroutines without any engine)\n");
    return ok ? 0 : 1;
}
