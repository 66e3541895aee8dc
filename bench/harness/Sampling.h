// Repeated, interleaved runs of the things a benchmark compares, and what they are told as.
// Each round runs every contender once (a, b, a, b ...), starting with a different one each
// round, so that a slow phase of a shared machine hits all alike. The first run of each is
// the cold one (caches, page faults of a first start) and is reported apart from the
// medians of the rest. A sample holds the wall clock, the processor time (user and system,
// of every thread) and the peak resident memory, where the runner can tell them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Sample {
    bool ok = false;
    double wall = 0;     // seconds
    double cpu = 0;      // seconds
    long peakRssKb = 0;  // 0 when not known
};

struct Series {
    Sample cold;
    std::vector<Sample> warm;

    bool ok() const;
    // The `q` quantile (0.5: the median) of the warm runs' wall clock or processor time.
    double wallAt(double q) const;
    double cpuAt(double q) const;
    double wallMedian() const { return wallAt(0.5); }
    double cpuMedian() const { return cpuAt(0.5); }
    // The middle half of the warm runs (first and third quartile).
    double wallLow() const { return wallAt(0.25); }
    double wallHigh() const { return wallAt(0.75); }
    double cpuLow() const { return cpuAt(0.25); }
    double cpuHigh() const { return cpuAt(0.75); }
    long peakRssKb() const;  // the largest of all runs
};

using Contender = std::function<Sample()>;

// `rounds` warm runs of each contender after one cold run of each, interleaved.
std::vector<Series> interleave(const std::vector<Contender>& contenders, int rounds);

// Runs `work` in this process and samples it (processor time of the whole process).
Sample sampleInProcess(const std::function<bool()>& work);

// "12.3" (milliseconds, one decimal unless asked for more)
std::string ms(double seconds, int decimals = 1);

// Rounds from the first command-line argument, or `fallback`.
int roundsFromArguments(int argc, char** argv, int fallback);

}  // namespace bench
