// Timing of repeated runs for the benchmarks. Two things compared in one process are timed
// interleaved (a, b, a, b ...), so that a slow phase of a shared machine hits both alike,
// and summarised by their medians. Besides wall-clock time each run's processor time (all
// threads of the process) is taken: on a machine shared with other work it counts what the
// run did, not how long it waited for a processor.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Timing {
    std::vector<double> seconds;     // wall clock, one per run, in order
    std::vector<double> cpuSeconds;  // processor time of the process, one per run
    bool ok = true;                  // every run reported success

    double median() const;
    double fastest() const;
    double cpuMedian() const;
};

class BenchTimer {
public:
    // Runs `run` once, returns its wall-clock seconds; `ok` is set to what it returned and
    // `cpu` to the processor seconds the process spent meanwhile.
    static double time(const std::function<bool()>& run, bool& ok, double& cpu);
    static double time(const std::function<bool()>& run, bool& ok);

    // `repetitions` runs of each, interleaved, after one untimed warm-up run of each.
    static void compare(const std::function<bool()>& a, const std::function<bool()>& b, int repetitions,
                        Timing& timingA, Timing& timingB);

    // "12.345 ms"
    static std::string milliseconds(double seconds);
};

}  // namespace bench
