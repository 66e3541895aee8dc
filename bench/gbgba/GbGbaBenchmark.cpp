// Time of a Game Boy (MBC5) and a Game Boy Advance dump through the emulated reader, each
// against the protocol's floor: the same command blocks and window reads replayed with no
// worker. The emulated reader serves a window read with one copy, so the floor of these
// consoles is small beside what every dump does once after its reads: allocate the image,
// save it and take its CRC-32. That part is timed on its own as "save", and the dump is also
// compared with floor + save, which leaves what the worker adds to the protocol. Two sizes
// per console show how the time grows. The dumped files go to memory (/dev/shm) where there
// is one, so that the disk's flush does not stand in for the dump's own cost.
// Then the time and the window reads of a GBA Info that finds the ROM size of a game the table
// does not know from the cartridge, against the budget (40 window reads, 150 ms).
// Usage: romhold-bench-gbgba [repetitions] [output folder] [gb|gba]
#include "bench/harness/BenchTimer.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/InfoBudget.h"
#include "bench/harness/ReplayScript.h"
#include "device/Checksums.h"
#include "emulator/cartridges/GbAdapter.h"
#include "emulator/cartridges/GbaAdapter.h"
#include "emulator/demo/GbDemoRom.h"
#include "emulator/demo/GbaDemoRom.h"
#include "gb/gbcThreadDump.h"
#include "gba/gbaThreadDump.h"
#include "gba/gbaThreadInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kMbc5 = 4;

struct Case {
    const char* console;
    std::size_t size;
};

constexpr Case kCases[] = {
    {"gb", 0x200000},
    {"gb", 0x800000},
    {"gba", 0x800000},
    {"gba", 0x2000000},
};

struct Result {
    bench::Timing dump;
    bench::Timing floor;
    bench::Timing save;
    std::size_t commands = 0;
    std::size_t reads = 0;
    bool identical = false;
};

std::unique_ptr<emu::Adapter> cartridge(const Case& c, std::vector<std::uint8_t>& rom) {
    std::string error;
    if (std::string(c.console) == "gb") {
        rom = emu::GbDemoRom::build(c.size, "mbc5", error);
        return emu::GbAdapter::fromRom(rom, "", error);
    }
    rom = emu::GbaDemoRom::build(c.size, "", error);
    return emu::GbaAdapter::fromRom(rom, "", error);
}

std::unique_ptr<MapperDumpWorker> dumpWorker(const Case& c) {
    if (std::string(c.console) == "gb") {
        auto worker = std::make_unique<gbcThreadDump>();
        worker->mapper = kMbc5;
        return worker;
    }
    return std::make_unique<gbaThreadDump>();
}

Result measure(const Case& c, int repetitions, const QString& fileName) {
    Result result;
    std::vector<std::uint8_t> rom;
    std::unique_ptr<emu::Adapter> adapter = cartridge(c, rom);
    if (!adapter) {
        return result;
    }
    bench::EmulatedReaderRig rig(std::move(adapter));
    std::unique_ptr<MapperDumpWorker> worker = dumpWorker(c);
    worker->fileName = fileName;
    worker->romSize = static_cast<int>(c.size);
    int lastError = -1;
    QObject::connect(
        worker.get(), &WorkerBase::error, worker.get(), [&](int err) { lastError = err; }, Qt::DirectConnection);

    auto dump = [&]() {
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
    // What the dump skeleton does around the reads: a zeroed buffer of the ROM's size, the
    // file written beside its target and renamed over it, the CRC-32 of the image.
    const QString saveName = fileName + QStringLiteral(".save");
    auto save = [&]() {
        QByteArray image(static_cast<int>(c.size), '\0');
        QSaveFile out(saveName);
        const bool saved = out.open(QIODevice::WriteOnly) && out.write(image) == image.size() && out.commit();
        volatile std::uint32_t crc = device::crc32(image.constData(), c.size);
        (void)crc;
        return saved;
    };

    // Interleaved (dump, floor, save, dump, ...) after one untimed warm-up of each.
    bench::Timing* timings[] = {&result.dump, &result.floor, &result.save};
    const std::function<bool()> runs[] = {dump, [&]() { return script.run(); }, save};
    for (int round = -1; round < repetitions; ++round) {
        for (int i = 0; i < 3; ++i) {
            bool ok = true;
            const double seconds = bench::BenchTimer::time(runs[i], ok);
            timings[i]->ok = timings[i]->ok && ok;
            if (round >= 0) {
                timings[i]->seconds.push_back(seconds);
            }
        }
    }
    QFile::remove(saveName);
    return result;
}

// Cartridges the game table does not know, ending in each way the cartridge can show.
bool reportGbaInfo(int repetitions) {
    struct InfoCase {
        const char* name;
        std::size_t size;
        const char* library;
    };
    const InfoCase cases[] = {
        {"1 MB, repeats", 0x100000, ""},
        {"4 MB, open bus", 0x400000, ""},
        {"16 MB, EEPROM", 0x1000000, "EEPROM_V124"},
        {"32 MB, no end", 0x2000000, ""},
    };
    bench::printInfoHeader("finding the GBA ROM size from the cartridge");
    bool allGood = true;
    for (const InfoCase& c : cases) {
        std::vector<std::uint8_t> rom = emu::GbaDemoRom::make(c.size, "ZZZZ");
        std::copy(c.library, c.library + std::strlen(c.library), rom.begin() + 0x1000);
        bench::EmulatedReaderRig rig(std::make_unique<emu::GbaAdapter>(emu::GbaCartridge(std::move(rom))));
        gbaThreadInfo worker;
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
        argc > 2 ? QString::fromLocal8Bit(argv[2])
                 : (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath());
    QTemporaryDir dir(base + QStringLiteral("/romhold-bench-XXXXXX"));

    std::printf("%-4s %8s %9s %7s %12s %12s %12s %8s %13s  %s\n", "", "size", "commands", "reads", "dump", "floor",
                "save", "d/floor", "d/(floor+sv)", "file");
    double previousDump = 0;
    double previousFloor = 0;
    double previousSave = 0;
    std::size_t previousSize = 0;
    const char* previousConsole = "";
    bool allGood = true;
    const std::string only = argc > 3 ? argv[3] : "";
    for (const Case& c : kCases) {
        if (!only.empty() && only != c.console) {
            continue;
        }
        const Result r = measure(c, repetitions, dir.filePath("bench.bin"));
        const bool good = r.dump.ok && r.floor.ok && r.save.ok && r.identical;
        allGood = allGood && good;
        const double ratio = r.floor.median() > 0 ? r.dump.median() / r.floor.median() : 0;
        const double withSave =
            r.floor.median() + r.save.median() > 0 ? r.dump.median() / (r.floor.median() + r.save.median()) : 0;
        std::printf("%-4s %6zu KB %9zu %7zu %12s %12s %12s %8.3f %13.3f  %s\n", c.console, c.size / 1024, r.commands,
                    r.reads, bench::BenchTimer::milliseconds(r.dump.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.floor.median()).c_str(),
                    bench::BenchTimer::milliseconds(r.save.median()).c_str(), ratio, withSave,
                    good ? "identical" : "WRONG OR FAILED");
        if (std::string(previousConsole) == c.console && previousDump > 0) {
            std::printf("     growth %zu KB -> %zu KB (x%.2f in size): dump x%.2f, floor x%.2f, save x%.2f\n",
                        previousSize / 1024, c.size / 1024, static_cast<double>(c.size) / previousSize,
                        r.dump.median() / previousDump, r.floor.median() / previousFloor,
                        r.save.median() / previousSave);
        }
        previousConsole = c.console;
        previousSize = c.size;
        previousDump = r.dump.median();
        previousFloor = r.floor.median();
        previousSave = r.save.median();
    }
    if (only.empty() || only == "gba") {
        allGood = reportGbaInfo(repetitions) && allGood;
    }
    std::printf("medians of %d interleaved runs each; files in %s\n", repetitions, qPrintable(base));
    return allGood ? 0 : 1;
}
