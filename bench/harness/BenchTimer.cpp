#include "bench/harness/BenchTimer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bench {

double Timing::median() const {
    if (seconds.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

double Timing::fastest() const {
    return seconds.empty() ? 0.0 : *std::min_element(seconds.begin(), seconds.end());
}

double BenchTimer::time(const std::function<bool()>& run, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = run();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

void BenchTimer::compare(const std::function<bool()>& a, const std::function<bool()>& b, int repetitions,
                         Timing& timingA, Timing& timingB) {
    bool ok = true;
    time(a, ok);
    timingA.ok = ok;
    time(b, ok);
    timingB.ok = ok;
    for (int i = 0; i < repetitions; ++i) {
        timingA.seconds.push_back(time(a, ok));
        timingA.ok = timingA.ok && ok;
        timingB.seconds.push_back(time(b, ok));
        timingB.ok = timingB.ok && ok;
    }
}

std::string BenchTimer::milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1000.0);
    return text;
}

}  // namespace bench
