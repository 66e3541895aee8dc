// Time and window reads of an Info that finds a cartridge's size (and mapper) from the
// cartridge itself, for Game Boy, Mega Drive and Master System boards the game tables do not
// know, each against the replay of its own commands and reads with no worker (the floor).
// Budget on the emulated reader: 40 window reads and 150 ms median per Info.
// Usage: romhold-bench-info [repetitions]
#include "SettingsSelector.h"
#include "bench/harness/BenchTimer.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/ReplayScript.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/DemoRoms.h"
#include "gb/gbcThreadInfo.h"
#include "md/mdThreadInfo.h"
#include "sms/smsThreadInfo.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Case {
    const char* console;
    const char* board;
    std::size_t size;
};

constexpr Case kCases[] = {
    {"gb", "mbc1", 0x200000}, {"gb", "mbc1m", 0x100000}, {"gb", "mbc5", 0x800000}, {"gb", "huc1", 0x100000},
    {"md", "", 0x80000},      {"md", "", 0x340000},      {"md", "sram", 0x200000}, {"md", "", 0x500000},
    {"sms", "", 0x8000},      {"sms", "", 0x6C000},      {"sms", "", 0x100000},    {"sms", "codemasters", 0x40000},
};

constexpr std::size_t kReadBudget = 40;
constexpr double kTimeBudget = 0.150;

// Counts the ROM size selections, so that a run that found nothing shows.
class NoPanel : public SettingsSelector {
public:
    int romSizes = 0;
    void selectRomSize(int) override { ++romSizes; }
    void selectMMCType(int) override {}
    void selectRamSize(int) override {}
    void selectRamType(int) override {}
};

std::unique_ptr<InfoWorker> infoWorker(const std::string& console) {
    if (console == "gb") {
        return std::make_unique<gbcThreadInfo>();
    }
    if (console == "md") {
        return std::make_unique<mdThreadInfo>();
    }
    return std::make_unique<smsThreadInfo>();
}

struct Result {
    bool found = false;
    bench::Timing info;
    bench::Timing floor;
    std::size_t commands = 0;
    std::size_t reads = 0;
};

Result measure(const Case& c, int repetitions) {
    Result result;
    std::string error;
    std::vector<std::uint8_t> rom = emu::DemoRoms::build(c.console, c.size, c.board, error);
    // The Mega Drive demo variants are images only; the board follows from the image.
    const std::string board = std::string(c.console) == "md" ? "" : c.board;
    bench::EmulatedReaderRig rig(emu::CartridgeFactory::create(c.console, rom, board, error));
    NoPanel panel;
    std::unique_ptr<InfoWorker> worker = infoWorker(c.console);
    worker->owner = &panel;
    auto info = [&]() {
        panel.romSizes = 0;
        worker->start();
        worker->wait();
        return panel.romSizes == 1;
    };
    rig.reader().clearEvents();
    result.found = info();
    bench::ReplayScript script = bench::ReplayScript::fromEvents(rig.reader().events());
    result.commands = script.commands();
    result.reads = script.reads();
    if (!result.found || !rig.findDevice()) {
        return result;
    }
    bench::BenchTimer::compare(
        info, [&]() { return script.run(); }, repetitions, result.info, result.floor);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::printf("Info from the cartridge (budget: %zu window reads, %s median)\n", kReadBudget,
                bench::BenchTimer::milliseconds(kTimeBudget).c_str());
    std::printf("%-4s %-12s %8s %9s %7s %12s %12s %12s  %s\n", "", "board", "size", "commands", "reads", "info",
                "floor", "info cpu", "within budget");
    bool allGood = true;
    for (const Case& c : kCases) {
        const Result r = measure(c, repetitions);
        const bool good = r.found && r.info.ok && r.reads <= kReadBudget && r.info.median() <= kTimeBudget;
        allGood = allGood && good;
        std::printf("%-4s %-12s %6zu KB %9zu %7zu %12s %12s %12s  %s\n", c.console, *c.board ? c.board : "-",
                    c.size / 1024, r.commands, r.reads, bench::BenchTimer::milliseconds(r.info.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.info.cpuMedian()).c_str(),
                    good ? "yes" : (r.found ? "NO" : "NOT FOUND"));
    }
    std::printf("medians of %d interleaved runs each\n", repetitions);
    return allGood ? 0 : 1;
}
