/*
 * Measures callables by wall clock and processor time and reduces the collected samples to a
 * median or a minimum. Each measurement ends up in the three-argument time(); compare() calls it
 * alternately for two callables and appends the results to their Timing objects. Samples stay in
 * run order and are only summarised on request.
 */
#include "bench/harness/BenchTimer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace bench {

namespace {

// Takes its argument by value, so sorting leaves the caller's run order intact. An even count
// averages the middle pair: {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double medianOf(std::vector<double> sorted) {
    if (sorted.empty()) {
        return 0.0;
    }
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

}  // namespace

double Timing::median() const {
    return medianOf(seconds);
}

double Timing::cpuMedian() const {
    return medianOf(cpuSeconds);
}

double Timing::fastest() const {
    return seconds.empty() ? 0.0 : *std::min_element(seconds.begin(), seconds.end());
}

double BenchTimer::time(const std::function<bool()>& run, bool& ok, double& cpu) {
    // The processor clock is read outside the wall-clock pair, keeping its own cost out of the
    // returned seconds.
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    ok = run();
    const auto end = std::chrono::steady_clock::now();
    cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return std::chrono::duration<double>(end - start).count();
}

double BenchTimer::time(const std::function<bool()>& run, bool& ok) {
    double cpu = 0;
    return time(run, ok, cpu);
}

void BenchTimer::compare(const std::function<bool()>& a, const std::function<bool()>& b, int repetitions,
                         Timing& timingA, Timing& timingB) {
    bool ok = true;
    double cpu = 0;
    time(a, ok, cpu);
    timingA.ok = ok;
    time(b, ok, cpu);
    timingB.ok = ok;
    for (int i = 0; i < repetitions; ++i) {
        timingA.seconds.push_back(time(a, ok, cpu));
        timingA.cpuSeconds.push_back(cpu);
        timingA.ok = timingA.ok && ok;
        timingB.seconds.push_back(time(b, ok, cpu));
        timingB.cpuSeconds.push_back(cpu);
        timingB.ok = timingB.ok && ok;
    }
}

std::string BenchTimer::milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1000.0);
    return text;
}

}  // namespace bench
