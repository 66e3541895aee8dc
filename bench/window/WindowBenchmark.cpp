// romhold-bench-window [rounds] [other first-paint probe]
// The window's start: from the program's spawn to its first paint (the window built as the
// program builds it), and the processor time and peak memory of the whole start. The first
// start is the cold one and is shown apart. Without a display the window is drawn by Qt's
// offscreen platform; run it under Xvfb (xvfb-run) for an X server's figures. Held to 300 ms.
// Another build's probe (an older one, say) is started in the same rounds when one is given.
#include "bench/harness/ChildProcess.h"
#include "bench/harness/Sampling.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kFirstPaintLimitMs = 300;

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = bench::roundsFromArguments(argc, argv, 11);
    bench::ChildOptions options;
    char output[] = "/tmp/romhold-bench-paint-XXXXXX";
    const int fd = ::mkstemp(output);
    if (fd < 0) {
        return 1;
    }
    ::close(fd);
    options.stdoutPath = output;
    const char* display = std::getenv("DISPLAY");
    const bool offscreen = display == nullptr || *display == '\0';
    if (offscreen) {
        options.environment.push_back("QT_QPA_PLATFORM=offscreen");
    }

    const std::string other = argc > 2 ? argv[2] : "";
    std::vector<std::string> probes = {ROMHOLD_FIRST_PAINT};
    if (!other.empty()) {
        probes.push_back(other);
    }
    std::vector<std::vector<double>> paints(probes.size());
    std::vector<bench::Contender> contenders;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        contenders.push_back([&, i]() {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const long long spawnNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
            bench::Sample sample = bench::runChild({probes[i], std::to_string(spawnNs)}, options);
            std::ifstream result(output);
            double ms = 0;
            sample.ok = sample.ok && static_cast<bool>(result >> ms);
            paints[i].push_back(ms);
            return sample;
        });
    }
    const std::vector<bench::Series> series = bench::interleave(contenders, rounds);
    ::unlink(output);
    std::vector<double> warm(probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const std::vector<double>& runs = paints[i];
        const double cold = runs.empty() ? 0 : runs.front();
        warm[i] = median(std::vector<double>(runs.begin() + (runs.empty() ? 0 : 1), runs.end()));
        std::printf("%sfirst paint: %.1f ms median of %d starts (cold start %.1f ms)%s\n",
                    i == 0 ? "" : "other: ", warm[i], rounds, cold, offscreen ? ", offscreen platform" : "");
        std::printf("%swhole start to exit: %s ms wall, %s ms processor time; peak memory %.1f MB\n",
                    i == 0 ? "" : "other: ", bench::ms(series[i].wallMedian()).c_str(),
                    bench::ms(series[i].cpuMedian()).c_str(), static_cast<double>(series[i].peakRssKb()) / 1024.0);
    }
    if (probes.size() > 1 && warm[1] > 0) {
        std::printf("first paint, this build / other: %.3f\n", warm[0] / warm[1]);
    }
    const bench::Series& own = series[0];
    const bool good = own.ok() && warm[0] <= kFirstPaintLimitMs;
    std::printf("%s\n", good ? "within 300 ms" : (own.ok() ? "OVER 300 MS" : "A START FAILED"));
    return good ? 0 : 1;
}
