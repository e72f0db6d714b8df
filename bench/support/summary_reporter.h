#pragma once
// Console reporter that also keeps each benchmark's time per iteration, so a program can print
// its summary (our code beside its baseline, with the ratio) after the runs. With repetitions
// the median stands for the run, which a busy machine disturbs least, and the spread of the
// runs (their coefficient of variation) is kept beside it; otherwise the one run does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench_support {

class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    enum class Clock { Cpu, Real };
    explicit SummaryReporter(Clock clock = Clock::Cpu) : clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const std::string name = run.run_name.str();
            const double time =
                clock_ == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = time;
                runCounts[name] = static_cast<int>(run.repetitions);
                fromMedian_.insert(name);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv") {
                // A fraction, kept unscaled in the accumulated time.
                spreads[name] =
                    clock_ == Clock::Cpu ? run.cpu_accumulated_time : run.real_accumulated_time;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                       !fromMedian_.count(name)) {
                times[name] = time;
                runCounts[name] = 1;
            }
        }
    }

    // "runs, spread" of a benchmark as the summaries print it: "5 runs, cv 1.2%".
    std::string spreadOf(const std::string& name) const {
        const auto runs = runCounts.find(name);
        const auto cv = spreads.find(name);
        char text[64];
        if (runs == runCounts.end()) {
            return "not run";
        }
        if (cv == spreads.end()) {
            std::snprintf(text, sizeof text, "%d run", runs->second);
        } else {
            std::snprintf(text, sizeof text, "%d runs, cv %.1f%%", runs->second,
                          100.0 * cv->second);
        }
        return text;
    }

    std::map<std::string, double> times;
    std::map<std::string, double> spreads;
    std::map<std::string, int> runCounts;

  private:
    Clock clock_;
    std::set<std::string> fromMedian_;
};

}  // namespace bench_support
