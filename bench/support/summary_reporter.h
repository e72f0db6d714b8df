#pragma once
// Console reporter that also keeps each benchmark's time per iteration, so a program can print
// its summary (our code beside its baseline, with the ratio) after the runs. With repetitions
// the median stands for the run, which a busy machine disturbs least; otherwise the one
// iteration run does.
#include <benchmark/benchmark.h>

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
                fromMedian_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                       !fromMedian_.count(name)) {
                times[name] = time;
            }
        }
    }

    std::map<std::string, double> times;

  private:
    Clock clock_;
    std::set<std::string> fromMedian_;
};

}  // namespace bench_support
