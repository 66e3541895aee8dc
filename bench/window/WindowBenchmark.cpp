// romhold-bench-window [rounds]
// The window's start: from the program's spawn to its first paint (the window built as the
// program builds it), and the processor time and peak memory of the whole start. The first
// start is the cold one and is shown apart. Without a display the window is drawn by Qt's
// offscreen platform; run it under Xvfb (xvfb-run) for an X server's figures. Held to 300 ms.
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

    std::vector<double> paints;
    auto start = [&]() {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long spawnNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        bench::Sample sample = bench::runChild({ROMHOLD_FIRST_PAINT, std::to_string(spawnNs)}, options);
        std::ifstream result(output);
        double ms = 0;
        sample.ok = sample.ok && static_cast<bool>(result >> ms);
        paints.push_back(ms);
        return sample;
    };
    const bench::Series series = bench::interleave({start}, rounds)[0];
    ::unlink(output);
    const double cold = paints.empty() ? 0 : paints.front();
    const double warm = median(std::vector<double>(paints.begin() + (paints.empty() ? 0 : 1), paints.end()));
    std::printf("first paint: %.1f ms median of %d starts (cold start %.1f ms)%s\n", warm, rounds, cold,
                offscreen ? ", offscreen platform" : "");
    std::printf("whole start to exit: %s ms wall, %s ms processor time; peak memory %.1f MB\n",
                bench::ms(series.wallMedian()).c_str(), bench::ms(series.cpuMedian()).c_str(),
                static_cast<double>(series.peakRssKb()) / 1024.0);
    const bool good = series.ok() && warm <= kFirstPaintLimitMs;
    std::printf("%s\n", good ? "within 300 ms" : (series.ok() ? "OVER 300 MS" : "A START FAILED"));
    return good ? 0 : 1;
}
