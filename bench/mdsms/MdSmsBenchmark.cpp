// Time of a Mega Drive and a Master System dump through the emulated reader, each against
// the protocol's floor: the same command blocks and window reads replayed with no worker.
// Two sizes per console show how the time grows. The dumped files go to memory (/dev/shm)
// where there is one, so that the disk's flush does not stand in for the dump's own cost.
// Usage: romhold-bench-mdsms [repetitions] [output folder] [md|sms]
#include "bench/harness/BenchTimer.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/ReplayScript.h"
#include "emulator/cartridges/MegaDriveCartridge.h"
#include "emulator/cartridges/SmsAdapter.h"
#include "emulator/demo/MegaDriveDemoRom.h"
#include "emulator/demo/SmsDemoRom.h"
#include "md/mdThreadDump.h"
#include "sms/smsThreadDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Case {
    const char* console;
    std::size_t size;
};

// The sizes of one console stand together and rise, because main compares each row with the one
// before it. Both pairs grow fourfold: 1024 KB to 4096 KB, and 256 KB to 1024 KB.
constexpr Case kCases[] = {
    {"md", 0x100000},
    {"md", 0x400000},
    {"sms", 0x40000},
    {"sms", 0x100000},
};

struct Result {
    bench::Timing dump;
    bench::Timing floor;
    std::size_t commands = 0;
    std::size_t reads = 0;
    bool identical = false;
};

// Hands the image back through `rom` as well as building the adapter from it, since measure
// compares the dumped file with the same bytes. A console other than "md" gets the Master System
// cartridge, as in dumpWorker.
std::unique_ptr<emu::Adapter> cartridge(const Case& c, std::vector<std::uint8_t>& rom) {
    std::string error;
    if (std::string(c.console) == "md") {
        rom = emu::MegaDriveDemoRom::build(c.size, "", error);
        return std::make_unique<emu::MegaDriveCartridge>(rom);
    }
    rom = emu::SmsDemoRom::build(c.size, "", error);
    return std::make_unique<emu::SmsAdapter>(rom);
}

std::unique_ptr<DumpWorker> dumpWorker(const Case& c) {
    if (std::string(c.console) == "md") {
        return std::make_unique<mdThreadDump>();
    }
    return std::make_unique<smsThreadDump>();
}

// Runs one dump to record its events and check its file, then times further dumps against the
// replay of those events. If that first dump fails, `identical` is still false, so main reports
// the case as failed.
Result measure(const Case& c, int repetitions, const QString& fileName) {
    Result result;
    std::vector<std::uint8_t> rom;
    bench::EmulatedReaderRig rig(cartridge(c, rom));
    std::unique_ptr<DumpWorker> worker = dumpWorker(c);
    worker->fileName = fileName;
    worker->romSize = static_cast<int>(c.size);
    int lastError = -1;
    // The direct connection runs the lambda in the thread that emits the signal. This program
    // never enters an event loop, so a queued call would not be delivered before `dump` reads
    // lastError.
    QObject::connect(
        worker.get(), &WorkerBase::error, worker.get(), [&](int err) { lastError = err; }, Qt::DirectConnection);

    auto dump = [&]() {
        // Cleared for each run, so that an earlier success cannot count for this one. A worker
        // that reports nothing leaves -1, which is a failure; the last code reported has to be 1.
        lastError = -1;
        worker->start();
        worker->wait();
        return lastError == 1;
    };

    // One dump as the script's source; its file is checked against the cartridge.
    rig.reader().clearEvents();
    if (!dump()) {
        return result;
    }
    // The script holds this one dump only: the log was cleared just before it, and findDevice and
    // the timed runs come later.
    bench::ReplayScript script = bench::ReplayScript::fromEvents(rig.reader().events());
    result.commands = script.commands();
    result.reads = script.reads();
    QFile file(fileName);
    // The comparison covers length as well as content, so a truncated file fails too. Only this
    // first dump is compared; the repetitions are judged by what `dump` returns.
    result.identical =
        file.open(QIODevice::ReadOnly) &&
        file.readAll() == QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(c.size));
    file.close();

    if (!rig.findDevice()) {
        return result;
    }
    bench::BenchTimer::compare(
        dump, [&]() { return script.run(); }, repetitions, result.dump, result.floor);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The default of 15 applies only without an argument; zero, a negative number or text without
    // a number gives one repetition.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString base =
        argc > 2 ? QString::fromLocal8Bit(argv[2])
                 : (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath());
    // Qt replaces the XXXXXX with a unique suffix, and the folder is removed with its contents
    // when `dir` goes out of scope. All cases write to the same bench.bin in it, one after
    // another.
    QTemporaryDir dir(base + QStringLiteral("/romhold-bench-XXXXXX"));

    std::printf("%-4s %8s %9s %6s | %12s %12s %6s | %12s %12s %6s | %s\n", "", "size", "commands", "reads", "dump wall",
                "floor wall", "ratio", "dump cpu", "floor cpu", "ratio", "file");
    double previousDump = 0;
    double previousFloor = 0;
    double previousDumpCpu = 0;
    double previousFloorCpu = 0;
    std::size_t previousSize = 0;
    const char* previousConsole = "";
    bool allGood = true;
    const std::string only = argc > 3 ? argv[3] : "";
    for (const Case& c : kCases) {
        if (!only.empty() && only != c.console) {
            continue;
        }
        const Result r = measure(c, repetitions, dir.filePath("bench.bin"));
        const bool good = r.dump.ok && r.floor.ok && r.identical;
        // A bad case does not stop the loop: the others still run, and the exit code is 1 at the
        // end.
        allGood = allGood && good;
        // A floor of zero prints as ratio 0 instead of dividing by it. A dump median of 0.30 s
        // over a floor of 0.20 s would print 1.500.
        const double ratio = r.floor.median() > 0 ? r.dump.median() / r.floor.median() : 0;
        const double cpuRatio = r.floor.cpuMedian() > 0 ? r.dump.cpuMedian() / r.floor.cpuMedian() : 0;
        std::printf("%-4s %6zu KB %9zu %6zu | %12s %12s %6.3f | %12s %12s %6.3f | %s\n", c.console, c.size / 1024,
                    r.commands, r.reads, bench::BenchTimer::milliseconds(r.dump.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.median()).c_str(), ratio,
                    bench::BenchTimer::milliseconds(r.dump.cpuMedian()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.cpuMedian()).c_str(), cpuRatio,
                    good ? "identical" : "WRONG OR FAILED");
        // The first row of a console has no smaller size to compare with, so it gets no growth
        // line. For the second "md" row the size factor is x4.00; a dump factor well above the
        // floor's means that the worker's own cost grows faster than the protocol's. The
        // std::string makes this compare text, not pointers.
        if (std::string(previousConsole) == c.console && previousDump > 0) {
            std::printf(
                "     growth %zu KB -> %zu KB (x%.2f in size): dump x%.2f wall, x%.2f cpu; floor x%.2f wall, x%.2f "
                "cpu\n",
                previousSize / 1024, c.size / 1024, static_cast<double>(c.size) / previousSize,
                r.dump.median() / previousDump, r.dump.cpuMedian() / previousDumpCpu, r.floor.median() / previousFloor,
                r.floor.cpuMedian() / previousFloorCpu);
        }
        previousConsole = c.console;
        previousSize = c.size;
        previousDump = r.dump.median();
        previousFloor = r.floor.median();
        previousDumpCpu = r.dump.cpuMedian();
        previousFloorCpu = r.floor.cpuMedian();
    }
    std::printf("medians of %d interleaved runs each (wall clock, and processor time of all threads); files in %s\n",
                repetitions, qPrintable(base));
    return allGood ? 0 : 1;
}
