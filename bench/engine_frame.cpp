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
// The baselines are in bench/support/plain_calls.*: their types in a translation unit of their
// own (every call a real virtual call, none devirtualised), their loops out of line and
// aligned as the engine's routine loop is, so that neither side moves with this file's code.
// Prints the cost per object (or routine) per frame, the baseline and the ratio (target: at
// most 3). The engine and its baseline are timed in alternating runs, each pair starting with
// the other side than the last (the machine may be busy); each figure is the median of its
// runs, and the pairs give the median, range and quartiles of engine / baseline.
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

#include "bench/support/plain_calls.h"
#include "engine/core/engine.h"
#include "engine/log.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 21;

struct Ticker : engine::Component {
    long ticks = 0;
    void Update() override { ++ticks; }
};

}  // namespace

namespace {
using bench_support::PlainScene;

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
    // median, lowest, highest and the quartiles.
    double pairMedian = 0.0, pairLow = 0.0, pairHigh = 0.0, pairQ1 = 0.0, pairQ3 = 0.0;
};

// Times `frames` frames of each, alternating (each pair starts with the side the last pair
// ended with), kRuns times; medians in ns per item per frame.
template <class E, class B>
Pair medianNanosPerItem(int items, int frames, E&& engineFrame, B&& baselineFrame) {
    auto timeOne = [&](auto& frame) {
        auto start = Clock::now();
        for (int f = 0; f < frames; ++f)
            frame();
        auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        return ns / (static_cast<double>(frames) * items);
    };
    // One untimed round of each first: caches, branch predictors and the clock warmed alike.
    timeOne(engineFrame);
    timeOne(baselineFrame);
    std::vector<double> engineRuns, baselineRuns;
    for (int r = 0; r < kRuns; ++r) {
        if (r % 2 == 0) {
            engineRuns.push_back(timeOne(engineFrame));
            baselineRuns.push_back(timeOne(baselineFrame));
        } else {
            baselineRuns.push_back(timeOne(baselineFrame));
            engineRuns.push_back(timeOne(engineFrame));
        }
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
    Pair result{};
    result.engineCv = cv(engineRuns);
    result.baselineCv = cv(baselineRuns);
    result.pairMedian = median(pairs);  // sorts pairs
    result.pairLow = pairs.front();
    result.pairHigh = pairs.back();
    result.pairQ1 = pairs[pairs.size() / 4];
    result.pairQ3 = pairs[pairs.size() * 3 / 4];
    result.engine = median(engineRuns);
    result.baseline = median(baselineRuns);
    return result;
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
    PlainScene plain(count);
    e.step();
    const auto total = [&] {
        long engineTicks = 0;
        for (const Ticker* t : tickers)
            engineTicks += t->ticks;
        return std::pair(engineTicks, plain.totalTicks());
    };
    const auto before = total();
    e.step();
    plain.frame();
    const auto after = total();
    checkSameWork("objects", after.first - before.first, after.second - before.second, count);
    return medianNanosPerItem(
        count, frames, [&] { e.step(); }, [&] { plain.frame(); });
}

Pair routines(int count, int frames) {
    engine::Engine e;
    auto* host = engine::GameObject::Create("Host")->AddComponent<Ticker>();
    long ticks = 0;
    for (int i = 0; i < count; ++i)
        host->StartCoroutine(Looper(ticks));
    long plainTicks = 0;
    const bench_support::Callbacks callbacks =
        bench_support::makeCountingCallbacks(count, plainTicks);
    e.step();
    const long ticksBefore = ticks, plainBefore = plainTicks;
    e.step();
    bench_support::resumeAll(callbacks);
    checkSameWork("routines", ticks - ticksBefore, plainTicks - plainBefore, count);
    Pair result = medianNanosPerItem(
        count, frames, [&] { e.step(); }, [&] { bench_support::resumeAll(callbacks); });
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
    const bench_support::Callbacks callbacks =
        bench_support::makeCountingCallbacks(count, plainTicks);
    bench_support::resumeAll(bare);
    const long ticksBefore = ticks;
    bench_support::resumeAll(bare);
    bench_support::resumeAll(callbacks);
    checkSameWork("bare coroutines", ticks - ticksBefore, plainTicks, count);
    Pair result = medianNanosPerItem(
        count, frames, [&] { bench_support::resumeAll(bare); },
        [&] { bench_support::resumeAll(callbacks); });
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
            "pairs %.2f (quartiles %.2f-%.2f, range %.2f-%.2f)\n",
            name, p.engine, p.baseline, ratio, verdict ? verdict : (ratio <= 3.0 ? "ok" : "OVER"),
            kRuns, 100.0 * p.engineCv, kRuns, 100.0 * p.baselineCv, p.pairMedian, p.pairQ1,
            p.pairQ3, p.pairLow, p.pairHigh);
        return ratio <= 3.0;
    };
    bool ok = row("10k objects, per object per frame", o, nullptr);
    ok = row("1k routines, per routine per frame", r, nullptr) && ok;
    row("  floor: 1k bare coroutines", floor, "-");
    std::printf(
        "(ratio: of the medians; pairs: median, quartiles and range of engine / baseline over "
        "the alternating pairs of runs; the floor: bare coroutines without any engine)\n");
    return ok ? 0 : 1;
}
