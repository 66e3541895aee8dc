// Time of Super Famicom dumps through the emulated reader, each against the protocol's
// floor: the same command blocks and window reads replayed with no worker. The 48 Mbit
// cartridges (S-DD1 through its bank register, ExHiROM) are the ones that matter; a smaller
// and a larger dump of the LoROM and HiROM routines show how the time grows. The dumped
// files go to memory (/dev/shm) where there is one, so that the disk's flush does not stand
// in for the dump's own cost.
// Besides wall-clock time, the processor time of the whole process is measured per run: on
// a busy machine the wall clock of a dump also holds the waits for its thread to be scheduled.
// Then the time and the window reads of an Info that establishes map and ROM size from the
// cartridge (sizes that are not powers of two, size codes the header gets wrong), against
// the budget: at most 40 window reads and 150 ms.
// Usage: romhold-bench-sfc [repetitions] [output folder] [part of a case name]
#include "bench/harness/BenchTimer.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/InfoBudget.h"
#include "bench/harness/ReplayScript.h"
#include "emulator/cartridges/SfcAdapter.h"
#include "emulator/demo/SfcDemoRom.h"
#include "sfc/sfcThreadDump.h"
#include "sfc/sfcThreadInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

struct Case {
    const char* name;
    const char* routine;  // cases of one routine follow each other, smaller first
    const char* demoMapper;
    int mapper;
    std::size_t size;
};

constexpr Case kCases[] = {
    {"S-DD1 48 Mbit", "48 Mbit", "sdd1", 1, 0x600000}, {"LoROM 8 Mbit", "LoROM", "lorom", 1, 0x100000},
    {"LoROM 32 Mbit", "LoROM", "lorom", 1, 0x400000},  {"HiROM 8 Mbit", "HiROM", "hirom", 2, 0x100000},
    {"HiROM 32 Mbit", "HiROM", "hirom", 2, 0x400000},  {"ExHiROM 48 Mbit", "HiROM", "exhirom", 3, 0x600000},
};

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `run` with the processor time of each call appended to `seconds`.
template <typename Run>
auto withProcessorTime(Run run, std::vector<double>& seconds) {
    return [run, &seconds]() {
        const double start = processorSeconds();
        const bool ok = run();
        seconds.push_back(processorSeconds() - start);
        return ok;
    };
}

struct Result {
    bench::Timing dump;
    bench::Timing floor;
    std::vector<double> dumpProcessor;
    std::vector<double> floorProcessor;
    std::size_t commands = 0;
    std::size_t reads = 0;
    bool identical = false;
};

Result measure(const Case& c, int repetitions, const QString& fileName) {
    Result result;
    std::string error;
    const std::vector<std::uint8_t> rom = emu::SfcDemoRom::build(c.size, c.demoMapper, error);
    if (rom.empty()) {
        std::fprintf(stderr, "%s: %s\n", c.name, error.c_str());
        return result;
    }
    bench::EmulatedReaderRig rig(emu::SfcAdapter::forImage(rom));
    sfcThreadDump worker;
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
    result.identical =
        file.open(QIODevice::ReadOnly) &&
        file.readAll() == QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(c.size));
    file.close();

    if (!rig.findDevice()) {
        return result;
    }
    bench::BenchTimer::compare(withProcessorTime(dump, result.dumpProcessor),
                               withProcessorTime([&]() { return script.run(); }, result.floorProcessor), repetitions,
                               result.dump, result.floor);
    return result;
}

struct InfoCase {
    const char* name;
    emu::SfcDemoRom::Board board;
    std::size_t size;
    int sizeCode;  // -1: the header's own
};

constexpr InfoCase kInfoCases[] = {
    {"LoROM 10 Mbit", emu::SfcDemoRom::Board::LoRom, 0x140000, -1},
    {"LoROM code 0x03", emu::SfcDemoRom::Board::LoRom, 0x100000, 0x03},
    {"HiROM 20 Mbit", emu::SfcDemoRom::Board::HiRom, 0x280000, -1},
    {"HiROM 32 Mbit", emu::SfcDemoRom::Board::HiRom, 0x400000, -1},
    {"ExHiROM 40 Mbit", emu::SfcDemoRom::Board::ExHiRom, 0x500000, -1},
    {"SA-1 32 Mbit", emu::SfcDemoRom::Board::Sa1, 0x400000, -1},
};

bool reportInfo(int repetitions) {
    bench::printInfoHeader("establishing map and size");
    bool allGood = true;
    for (const InfoCase& c : kInfoCases) {
        std::vector<std::uint8_t> rom = emu::SfcDemoRom::build(c.board, c.size);
        if (c.sizeCode >= 0) {
            rom[emu::SfcDemoRom::titleOffset(c.board) + 0x17] = static_cast<std::uint8_t>(c.sizeCode);
            emu::SfcDemoRom::updateChecksum(rom, c.board);
        }
        bench::EmulatedReaderRig rig(emu::SfcAdapter::forImage(rom));
        sfcThreadInfo worker;
        const bench::InfoMeasurement m = bench::measureInfo(rig, worker, repetitions);
        allGood = allGood && m.withinBudget();
        bench::printInfoRow(c.name, c.size, m);
    }
    return allGood;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString base =
        argc > 2 && *argv[2]
            ? QString::fromLocal8Bit(argv[2])
            : (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath());
    QTemporaryDir dir(base + QStringLiteral("/romhold-bench-XXXXXX"));

    const std::string only = argc > 3 ? argv[3] : "";
    std::printf("%-16s %8s %9s %7s %12s %12s %7s %12s %12s %7s %12s %12s %7s  %s\n", "", "size", "commands", "reads",
                "dump", "floor", "ratio", "dump min", "floor min", "ratio", "dump cpu", "floor cpu", "ratio", "file");
    const Case* previous = nullptr;
    Result previousResult;
    bool allGood = true;
    for (const Case& c : kCases) {
        if (std::string(c.name).find(only) == std::string::npos) {
            continue;
        }
        const Result r = measure(c, repetitions, dir.filePath("bench.bin"));
        const bool good = r.dump.ok && r.floor.ok && r.identical;
        allGood = allGood && good;
        const double ratio = r.floor.median() > 0 ? r.dump.median() / r.floor.median() : 0;
        const double fastestRatio = r.floor.fastest() > 0 ? r.dump.fastest() / r.floor.fastest() : 0;
        const double dumpCpu = median(r.dumpProcessor);
        const double floorCpu = median(r.floorProcessor);
        std::printf("%-16s %5zu KB %9zu %7zu %12s %12s %7.3f %12s %12s %7.3f %12s %12s %7.3f  %s\n", c.name,
                    c.size / 1024, r.commands, r.reads, bench::BenchTimer::milliseconds(r.dump.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.median()).c_str(), ratio,
                    bench::BenchTimer::milliseconds(r.dump.fastest()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.fastest()).c_str(), fastestRatio,
                    bench::BenchTimer::milliseconds(dumpCpu).c_str(), bench::BenchTimer::milliseconds(floorCpu).c_str(),
                    floorCpu > 0 ? dumpCpu / floorCpu : 0, good ? "identical" : "WRONG OR FAILED");
        if (previous && std::string(previous->routine) == c.routine && previousResult.dump.median() > 0) {
            std::printf("     %s routine %zu KB -> %zu KB (x%.2f in size): dump x%.2f, floor x%.2f; cpu: dump x%.2f\n",
                        c.routine, previous->size / 1024, c.size / 1024, static_cast<double>(c.size) / previous->size,
                        r.dump.median() / previousResult.dump.median(),
                        r.floor.median() / previousResult.floor.median(),
                        median(r.dumpProcessor) / median(previousResult.dumpProcessor));
        }
        previous = &c;
        previousResult = r;
    }
    allGood = reportInfo(repetitions) && allGood;
    std::printf("medians of %d interleaved runs each; files in %s\n", repetitions, qPrintable(base));
    return allGood ? 0 : 1;
}
