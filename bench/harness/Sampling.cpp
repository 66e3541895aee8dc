/*
 * Runs contenders in turn and reduces their samples to quantiles. interleave calls each contender
 * once for its cold sample and then once per round for the warm ones; a contender may use
 * sampleInProcess to make its sample. The quantiles are computed from the warm samples alone,
 * while ok and the memory peak also take in the cold one.
 */
#include "bench/harness/Sampling.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace bench {

namespace {

// Interpolates between the two nearest sorted values, and takes a copy because it sorts. With four
// values and q 0.25, `at` is 0.75, so the result lies three quarters of the way from the first to
// the second.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(at);
    // For q 1, `below` is already the last index, so the upper neighbour is held there.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

std::vector<double> field(const std::vector<Sample>& samples, double Sample::*member) {
    std::vector<double> values;
    for (const Sample& sample : samples) {
        values.push_back(sample.*member);
    }
    return values;
}

double processSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

bool Series::ok() const {
    return cold.ok && std::all_of(warm.begin(), warm.end(), [](const Sample& s) { return s.ok; });
}

double Series::wallAt(double q) const {
    return quantile(field(warm, &Sample::wall), q);
}

double Series::cpuAt(double q) const {
    return quantile(field(warm, &Sample::cpu), q);
}

long Series::peakRssKb() const {
    long peak = cold.peakRssKb;
    for (const Sample& sample : warm) {
        peak = std::max(peak, sample.peakRssKb);
    }
    return peak;
}

std::vector<Series> interleave(const std::vector<Contender>& contenders, int rounds) {
    std::vector<Series> series(contenders.size());
    for (std::size_t i = 0; i < contenders.size(); ++i) {
        series[i].cold = contenders[i]();
    }
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            // With three contenders, round 1 runs them as 1, 2, 0; the results still land at the
            // contender's own index.
            const std::size_t i = (k + static_cast<std::size_t>(round)) % contenders.size();
            series[i].warm.push_back(contenders[i]());
        }
    }
    return series;
}

Sample sampleInProcess(const std::function<bool()>& work) {
    Sample sample;
    const double cpuStart = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    sample.ok = work();
    sample.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sample.cpu = processSeconds() - cpuStart;
    return sample;
}

std::string ms(double seconds, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, seconds * 1000.0);
    return text;
}

int roundsFromArguments(int argc, char** argv, int fallback) {
    // Text that atoi reads as 0 becomes one round, not the fallback.
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

}  // namespace bench
