// Timing of repeated runs for the benchmarks. Two things compared in one process are timed
// interleaved (a, b, a, b ...), so that a slow phase of a shared machine hits both alike,
// and summarised by their medians.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Timing {
    std::vector<double> seconds;  // one per run, in order
    bool ok = true;               // every run reported success

    double median() const;
    double fastest() const;
};

class BenchTimer {
public:
    // Runs `run` once, returns its wall-clock seconds; `ok` is set to what it returned.
    static double time(const std::function<bool()>& run, bool& ok);

    // `repetitions` runs of each, interleaved, after one untimed warm-up run of each.
    static void compare(const std::function<bool()>& a, const std::function<bool()>& b, int repetitions,
                        Timing& timingA, Timing& timingB);

    // "12.345 ms"
    static std::string milliseconds(double seconds);
};

}  // namespace bench
