#pragma once
// CPU time of the calling thread: what a benchmark step cost its own thread, whatever else the
// machine was running meanwhile.
#include <ctime>

namespace bench_support {

inline double threadCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace bench_support
