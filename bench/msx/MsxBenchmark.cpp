// Time of a Konami SCC dump through the emulated reader against the protocol's floor: the
// same bank writes and window reads replayed with no worker. Three sizes show how the time
// grows. Then the time and the reads of an Info that finds a cartridge's size and mapper by
// probing its slot (no game table record), for the boards that take it the most probes. The dumped files go to memory
// (/dev/shm) where there is one, so that the disk's flush does not stand in for the dump's own cost. The processor-time
// columns count what a run did; on a shared, busy machine the wall clock also holds the waits for a processor. Usage:
// romhold-bench-msx [repetitions] [output folder]
#include "SettingsSelector.h"
#include "bench/harness/BenchTimer.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/ReplayScript.h"
#include "emulator/cartridges/MsxAdapter.h"
#include "emulator/demo/MsxDemoRom.h"
#include "msx/msxThreadDump.h"
#include "msx/msxThreadInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Case {
    const char* board;
    std::size_t size;
    int mapper;  // the settings panel's value
};

constexpr Case kCases[] = {
    {"konami-scc", 0x20000, 2},
    {"konami-scc", 0x40000, 2},
    {"konami-scc", 0x80000, 2},
};

// A worker's runs against the replay of its own commands and reads.
struct Result {
    bench::Timing worker;
    bench::Timing floor;
    std::size_t commands = 0;
    std::size_t reads = 0;
    bool good = false;  // the dump's file is the ROM; the Info selected something
};

Result measure(const Case& c, int repetitions, const QString& fileName) {
    Result result;
    const std::vector<std::uint8_t> rom = emu::MsxDemoRom::build(c.board, c.size);
    std::string error;
    bench::EmulatedReaderRig rig(emu::MsxAdapter::create(rom, c.board, error));
    msxThreadDump worker;
    worker.fileName = fileName;
    worker.romSize = static_cast<int>(c.size);
    worker.mapper = c.mapper;
    int lastError = -1;
    QObject::connect(
        &worker, &WorkerBase::error, &worker, [&](int err) { lastError = err; }, Qt::DirectConnection);

    auto dump = [&]() {
        lastError = -1;
        worker.start();
        worker.wait();
        return lastError == 1;
    };

    // One dump as the script's source; its file is checked against the cartridge.
    rig.reader().clearEvents();
    if (!dump()) {
        return result;
    }
    bench::ReplayScript script = bench::ReplayScript::fromEvents(rig.reader().events());
    result.commands = script.commands();
    result.reads = script.reads();
    QFile file(fileName);
    result.good = file.open(QIODevice::ReadOnly) &&
                  file.readAll() == QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(c.size));
    file.close();

    if (!rig.findDevice()) {
        return result;
    }
    bench::BenchTimer::compare(
        dump, [&]() { return script.run(); }, repetitions, result.worker, result.floor);
    return result;
}

struct InfoCase {
    const char* board;
    std::size_t size;
};

constexpr InfoCase kInfoCases[] = {
    {"plain", 0x8000},         {"konami-scc", 0x80000},     {"r-type", 0x60000},
    {"korean-80in1", 0x80000}, {"korean-126in1", 0x200000}, {"ascii8-sram", 0x20000},
};

// The Info's budget on the emulated reader: window reads and median wall-clock time.
constexpr std::size_t kInfoReadBudget = 40;
constexpr double kInfoTimeBudget = 0.150;

// Records the selections so that the run can be checked; the panel is not needed.
class NoPanel : public SettingsSelector {
public:
    int selections = 0;
    void selectRomSize(int) override { ++selections; }
    void selectMMCType(int) override { ++selections; }
    void selectRamSize(int) override {}
    void selectRamType(int) override {}
};

Result measureInfo(const InfoCase& c, int repetitions) {
    Result result;
    std::string error;
    bench::EmulatedReaderRig rig(emu::MsxAdapter::create(emu::MsxDemoRom::build(c.board, c.size), c.board, error));
    NoPanel panel;
    msxThreadInfo worker;
    worker.owner = &panel;
    auto info = [&]() {
        panel.selections = 0;
        worker.start();
        worker.wait();
        return panel.selections > 0;
    };
    rig.reader().clearEvents();
    result.good = info();
    bench::ReplayScript script = bench::ReplayScript::fromEvents(rig.reader().events());
    result.commands = script.commands();
    result.reads = script.reads();
    if (!result.good || !rig.findDevice()) {
        return result;
    }
    bench::BenchTimer::compare(
        info, [&]() { return script.run(); }, repetitions, result.worker, result.floor);
    return result;
}

bool reportInfo(int repetitions) {
    std::printf("\nInfo by probing the slot (budget: %zu window reads, %s median)\n", kInfoReadBudget,
                bench::BenchTimer::milliseconds(kInfoTimeBudget).c_str());
    std::printf("%-14s %8s %9s %7s %12s %12s %12s  %s\n", "", "size", "commands", "reads", "info", "floor", "info cpu",
                "within budget");
    bool allGood = true;
    for (const InfoCase& c : kInfoCases) {
        const Result r = measureInfo(c, repetitions);
        const bool good = r.good && r.worker.ok && r.reads <= kInfoReadBudget && r.worker.median() <= kInfoTimeBudget;
        allGood = allGood && good;
        std::printf("%-14s %6zu KB %9zu %7zu %12s %12s %12s  %s\n", c.board, c.size / 1024, r.commands, r.reads,
                    bench::BenchTimer::milliseconds(r.worker.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.worker.cpuMedian()).c_str(), good ? "yes" : "NO");
    }
    return allGood;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString base =
        argc > 2 ? QString::fromLocal8Bit(argv[2])
                 : (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath());
    QTemporaryDir dir(base + QStringLiteral("/romhold-bench-XXXXXX"));

    std::printf("%-11s %8s %9s %7s %12s %12s %7s %12s %12s %7s %12s %12s %7s  %s\n", "", "size", "commands", "reads",
                "dump", "floor", "ratio", "dump min", "floor min", "ratio", "dump cpu", "floor cpu", "ratio", "file");
    double previousDump = 0;
    double previousFloor = 0;
    std::size_t previousSize = 0;
    bool allGood = true;
    for (const Case& c : kCases) {
        const Result r = measure(c, repetitions, dir.filePath("bench.rom"));
        const bool good = r.worker.ok && r.floor.ok && r.good;
        allGood = allGood && good;
        const double ratio = r.floor.median() > 0 ? r.worker.median() / r.floor.median() : 0;
        const double fastestRatio = r.floor.fastest() > 0 ? r.worker.fastest() / r.floor.fastest() : 0;
        const double dumpCpu = r.worker.cpuMedian();
        const double floorCpu = r.floor.cpuMedian();
        std::printf("%-11s %6zu KB %9zu %7zu %12s %12s %7.3f %12s %12s %7.3f %12s %12s %7.3f  %s\n", c.board,
                    c.size / 1024, r.commands, r.reads, bench::BenchTimer::milliseconds(r.worker.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.median()).c_str(), ratio,
                    bench::BenchTimer::milliseconds(r.worker.fastest()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.fastest()).c_str(), fastestRatio,
                    bench::BenchTimer::milliseconds(dumpCpu).c_str(), bench::BenchTimer::milliseconds(floorCpu).c_str(),
                    floorCpu > 0 ? dumpCpu / floorCpu : 0, good ? "identical" : "WRONG OR FAILED");
        if (previousDump > 0) {
            std::printf("            growth %zu KB -> %zu KB (x%.2f in size): dump x%.2f, floor x%.2f\n",
                        previousSize / 1024, c.size / 1024, static_cast<double>(c.size) / previousSize,
                        r.worker.median() / previousDump, r.floor.median() / previousFloor);
        }
        previousSize = c.size;
        previousDump = r.worker.median();
        previousFloor = r.floor.median();
    }
    std::printf("medians of %d interleaved runs each; files in %s\n", repetitions, qPrintable(base));
    allGood = reportInfo(repetitions) && allGood;
    return allGood ? 0 : 1;
}
