// The Info budget on the emulated reader, shared by the console benchmarks whose Info finds
// sizes from the cartridge: at most 40 window reads and 150 ms (median wall clock). One Info
// is run for its reads and commands, then timed against the replay of those, interleaved.
// Header only: it needs the workers, which the plain harness library does not link.
#pragma once

#include "InfoWorker.h"
#include "SettingsSelector.h"
#include "bench/harness/BenchTimer.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/ReplayScript.h"

#include <cstddef>
#include <cstdio>

namespace bench {

constexpr std::size_t kInfoReadBudget = 40;
constexpr double kInfoTimeBudget = 0.150;

struct InfoMeasurement {
    bool selected = false;  // the Info selected a ROM size
    std::size_t commands = 0;
    std::size_t reads = 0;
    Timing info;
    Timing floor;

    bool withinBudget() const {
        return selected && info.ok && reads <= kInfoReadBudget && info.median() <= kInfoTimeBudget;
    }
};

// Counts the ROM size selections, so that a run can be checked; no panel is needed.
class CountingPanel : public SettingsSelector {
public:
    int romSizes = 0;
    void selectRomSize(int) override { ++romSizes; }
    void selectMMCType(int) override {}
    void selectRamSize(int) override {}
    void selectRamType(int) override {}
};

inline InfoMeasurement measureInfo(EmulatedReaderRig& rig, InfoWorker& worker, int repetitions) {
    InfoMeasurement result;
    CountingPanel panel;
    worker.owner = &panel;
    auto info = [&]() {
        panel.romSizes = 0;
        worker.start();
        worker.wait();
        return panel.romSizes > 0;
    };
    rig.reader().clearEvents();
    result.selected = info();
    ReplayScript script = ReplayScript::fromEvents(rig.reader().events());
    result.commands = script.commands();
    result.reads = script.reads();
    if (result.selected && rig.findDevice()) {
        BenchTimer::compare(
            info, [&]() { return script.run(); }, repetitions, result.info, result.floor);
    }
    worker.owner = nullptr;
    return result;
}

inline void printInfoHeader(const char* what) {
    std::printf("\nInfo %s (budget: %zu window reads, %s median)\n", what, kInfoReadBudget,
                BenchTimer::milliseconds(kInfoTimeBudget).c_str());
    std::printf("%-18s %8s %9s %7s %12s %12s %12s  %s\n", "", "size", "commands", "reads", "info", "floor", "info cpu",
                "within budget");
}

inline void printInfoRow(const char* name, std::size_t size, const InfoMeasurement& m) {
    std::printf("%-18s %5zu KB %9zu %7zu %12s %12s %12s  %s\n", name, size / 1024, m.commands, m.reads,
                BenchTimer::milliseconds(m.info.median()).c_str(), BenchTimer::milliseconds(m.floor.median()).c_str(),
                BenchTimer::milliseconds(m.info.cpuMedian()).c_str(), m.withinBudget() ? "yes" : "NO");
}

}  // namespace bench
