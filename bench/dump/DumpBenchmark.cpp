// romhold-bench-dump [rounds] [case filter] [output folder] [other romhold-cli]
// Every console's dump as the user runs it, `romhold-cli dump` with size and mapper given
// and one read (`--verify never`), on the emulated reader mounted through FUSE
// (romhold-reader-sim), against the floor: the
// same command blocks and window reads replayed by romhold-bench-floor through the same
// mount, with one CRC-32 and one write of the file. Both are whole programs, timed from
// spawn to exit and interleaved; the simulator's trace of each cold run is compared, so the
// two are known to ask the reader for the same things, and the dumped file is compared
// with the ROM. The cartridge is a known dump (a DAT names it), so that the dump reads the
// ROM once and stops there, as for most cartridges; an unknown one is read on to the board's
// reach. Each console runs at two sizes; from its two rows come the dump's fixed cost
// over the floor's and its cost per MB against the floor's plus the digests' own (CRC-32,
// SHA-1 and MD5, timed here on one core). At the larger size the dump read twice
// (`--verify always`) runs in the same rounds, against twice the single read. Files go to
// memory (/dev/shm) where there is one, so that a disk's flush does not stand in for the
// dump's own cost. Cases whose name holds the filter run; all of them without one ("" too).
// Another romhold-cli (an older build, say) is timed in the same rounds when one is given.
//
// On a shared machine, give it the processor first: with the kernel's session groups
// (/proc/sys/kernel/sched_autogroup_enabled) nice alone ranks it only within its own
// session, so start it in a session of its own and raise that group too, e.g. as root
//     setsid sh -c 'echo -15 > /proc/self/autogroup; exec nice -n -15 romhold-bench-dump'
// Where an idle processor is slow to wake (a virtual machine), each run lands in one of two
// modes, the emulated reader's daemon and the dump on one processor or on two, the second
// up to twice as slow for the floor and the dump alike; `taskset -c 0` before the
// benchmark keeps everything on one processor, the steady mode, with no processor to spare
// for the dump's digest thread.
#include "CliConsoles.h"
#include "ImageDigest.h"
#include "SimulatorMount.h"
#include "bench/harness/ChildProcess.h"
#include "bench/harness/ConsoleCases.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/ReplayScript.h"
#include "bench/harness/Sampling.h"
#include "data/DatLibrary.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/DemoRoms.h"
#include "workers/DumpWorker.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMB = 0x100000;

struct Case {
    bench::ConsoleCase cartridge;
    bool headline;  // one of the sizes the dump is held to
};

// Each console at the size it is held to and at a quarter of it, for the fixed cost and the
// cost per MB. The Super Famicom also through its other routines: LoROM, and the 48 Mbit
// boards (S-DD1 through its bank register, ExHiROM).
std::vector<Case> cases() {
    std::vector<Case> result;
    for (const bench::ConsoleCase& c : bench::headlineCases()) {
        const std::string console = c.console;
        result.push_back({c.resized(c.size / 4), false});
        result.push_back({c, true});
        if (console == "sfc") {
            result.push_back({{"sfc", "lorom", "", 1, 4 * kMB}, false});
            result.push_back({{"sfc", "sdd1", "", 1, 6 * kMB}, false});
            result.push_back({{"sfc", "exhirom", "", 3, 6 * kMB}, false});
        }
    }
    return result;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

long long fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// The DAT header's name of each console, as the preservation groups write it.
const char* datSystem(const std::string& console) {
    static const std::map<std::string, const char*> names = {
        {"gb", "Nintendo - Game Boy"},
        {"gba", "Nintendo - Game Boy Advance"},
        {"sms", "Sega - Master System - Mark III"},
        {"sfc", "Nintendo - Super Nintendo Entertainment System"},
        {"md", "Sega - Mega Drive - Genesis"},
        {"msx", "Microsoft - MSX"},
    };
    return names.at(console);
}

// A DAT that knows `rom` as a dump of its console.
std::string writeDat(const bench::ConsoleCase& c, const std::vector<std::uint8_t>& rom, const std::string& folder) {
    const ImageDigest digest =
        ImageDigest::of(reinterpret_cast<const char*>(rom.data()), static_cast<qint64>(rom.size()));
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", digest.crc32);
    const std::string path = folder + "/bench.dat";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<datafile><header><name>" << datSystem(c.console)
                        << "</name><version>1</version></header>\n<game name=\"Bench\"><rom name=\"bench.bin\" size=\""
                        << rom.size() << "\" crc=\"" << crc << "\" sha1=\"" << digest.sha1.toHex().constData()
                        << "\"/></game></datafile>\n";
    return path;
}

// The commands and reads of one in-process dump on the emulated reader.
bool recordScript(const bench::ConsoleCase& c, const std::vector<std::uint8_t>& rom, const std::string& folder,
                  const std::string& datPath, bench::ReplayScript& script) {
    std::string error;
    bench::EmulatedReaderRig rig(emu::CartridgeFactory::create(c.console, rom, c.board, error));
    std::unique_ptr<DumpWorker> worker = CliConsoles::makeDumpWorker(QString::fromLatin1(c.console), c.mapper);
    worker->fileName = QString::fromStdString(folder + "/recorded.bin");
    worker->romSize = static_cast<int>(c.size);
    worker->verify = DumpWorker::Verify::Never;
    worker->useDats(std::make_shared<dat::DatLibrary>(QStringList{QString::fromStdString(datPath)}, QStringList{}));
    int result = -1;
    QObject::connect(
        worker.get(), &WorkerBase::error, worker.get(), [&](int err) { result = err; }, Qt::DirectConnection);
    rig.reader().clearEvents();
    worker->start();
    worker->wait();
    script = bench::ReplayScript::fromEvents(rig.reader().events());
    return result == 1;
}

struct Row {
    std::string name;
    bench::ConsoleCase c{};
    std::size_t commands = 0;
    std::size_t reads = 0;
    std::size_t bytesRead = 0;  // by the window reads: the size decision may read past the ROM
    bool sameTrace = false;
    bool sameFile = false;
    bench::Series dump;
    bench::Series floor;
    bench::Series other;
    bench::Series verified;  // read twice; the larger size only
    bool verifiedFile = false;
};

bool measure(const Case& entry, int rounds, const std::string& folder, const std::string& otherCli, Row& row) {
    const bench::ConsoleCase& c = entry.cartridge;
    row.name = c.name();
    row.c = c;
    std::string error;
    const std::vector<std::uint8_t> rom = emu::DemoRoms::build(c.console, c.size, c.demoMapper, error);
    if (rom.empty()) {
        std::fprintf(stderr, "%s: %s\n", row.name.c_str(), error.c_str());
        return false;
    }
    bench::ReplayScript script;
    const std::string scriptPath = folder + "/floor.script";
    const std::string datPath = writeDat(c, rom, folder);
    if (!recordScript(c, rom, folder, datPath, script) || !script.write(scriptPath, c.size)) {
        std::fprintf(stderr, "%s: the in-process dump failed\n", row.name.c_str());
        return false;
    }
    row.commands = script.commands();
    row.reads = script.reads();
    row.bytesRead = script.bytesRead();

    const std::string tracePath = folder + "/trace.log";
    std::vector<std::string> simArguments = {"--trace"};
    if (*c.board) {
        simArguments.insert(simArguments.end(), {"--mapper", c.board});
    }
    rig::SimulatorMount mount(c.console, rom, simArguments, tracePath);
    if (!mount.mounted()) {
        std::fprintf(stderr, "%s: the emulated reader did not mount\n", row.name.c_str());
        return false;
    }
    const std::string dumpFile = folder + "/dump.bin";
    const std::string floorFile = folder + "/floor.bin";
    const std::string verifiedFile = folder + "/verified.bin";
    std::vector<std::string> cli = {ROMHOLD_CLI, "dump",     "--console", c.console,    "-o",
                                    dumpFile,    "--verify", "never",     "--rom-size", std::to_string(c.size),
                                    "--dat",     datPath};
    if (CliConsoles::dumpTakesMapper(QString::fromLatin1(c.console))) {
        cli.insert(cli.end(), {"--mapper", std::to_string(c.mapper)});
    }
    const std::vector<std::string> floor = {ROMHOLD_BENCH_FLOOR, scriptPath, mount.mountPoint(), floorFile};
    std::vector<std::string> other = cli;
    other[0] = otherCli;
    other[5] = folder + "/other.bin";
    std::vector<std::string> twice = cli;
    twice[5] = verifiedFile;
    twice[7] = "always";

    // Each run's stretch of the trace; the cold runs' are compared.
    std::vector<std::string> coldTraces;
    auto traced = [&](const std::vector<std::string>& arguments) {
        return [&, arguments]() {
            const long long before = fileSize(tracePath);
            const bench::Sample sample = bench::runChild(arguments);
            if (coldTraces.size() < 2) {
                coldTraces.push_back(readFile(tracePath).substr(static_cast<std::size_t>(before)));
            }
            return sample;
        };
    };
    std::vector<bench::Contender> contenders = {traced(cli), traced(floor)};
    if (!otherCli.empty()) {
        contenders.push_back([&]() { return bench::runChild(other); });
    }
    if (entry.headline) {
        contenders.push_back([&]() { return bench::runChild(twice); });
    }
    const std::vector<bench::Series> series = bench::interleave(contenders, rounds);
    row.dump = series[0];
    row.floor = series[1];
    if (!otherCli.empty()) {
        row.other = series[2];
    }
    if (entry.headline) {
        row.verified = series.back();
        row.verifiedFile = readFile(verifiedFile) == std::string(rom.begin(), rom.end());
    }
    row.sameTrace = coldTraces.size() == 2 && !coldTraces[0].empty() && coldTraces[0] == coldTraces[1];
    row.sameFile = readFile(dumpFile) == std::string(rom.begin(), rom.end());
    ::unlink(dumpFile.c_str());
    ::unlink(floorFile.c_str());
    ::unlink(other[5].c_str());
    ::unlink(verifiedFile.c_str());
    ::unlink(datPath.c_str());
    ::unlink(scriptPath.c_str());
    ::unlink(tracePath.c_str());
    ::unlink((folder + "/recorded.bin").c_str());
    return true;
}

double ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

struct Line {
    double fixedMs = 0;
    double msPerMb = 0;
};

// The straight line through two (bytes, seconds) points, in milliseconds and MB.
Line lineThrough(std::size_t bytesA, double secondsA, std::size_t bytesB, double secondsB) {
    const double mbA = static_cast<double>(bytesA) / kMB;
    const double mbB = static_cast<double>(bytesB) / kMB;
    Line line;
    line.msPerMb = (secondsB - secondsA) * 1000.0 / (mbB - mbA);
    line.fixedMs = secondsA * 1000.0 - line.msPerMb * mbA;
    return line;
}

// The digests every dump takes (CRC-32, SHA-1 and MD5 in one pass), per MB on one core: the
// least of a few passes over 32 MB.
double digestMillisecondsPerMb() {
    const std::vector<char> image(32 * kMB, '\x5a');
    double best = 0;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        const ImageDigest digest = ImageDigest::of(image.data(), static_cast<qint64>(image.size()));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (digest.sha1.size() == 20 && (pass == 0 || seconds < best)) {
            best = seconds;
        }
    }
    return best * 1000.0 / 32.0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsFromArguments(argc, argv, 11);
    const std::string filter = argc > 2 ? argv[2] : "";
    std::string base = argc > 3 && *argv[3] ? argv[3] : (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    const std::string otherCli = argc > 4 ? argv[4] : "";
    std::string folder = base + "/romhold-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder in %s\n", base.c_str());
        return 1;
    }
    std::string reason;
    if (!rig::SimulatorMount::fuseAvailable(reason)) {
        std::fprintf(stderr, "no FUSE here: %s\n", reason.c_str());
        return 77;
    }

    std::printf("%-20s %5s %5s | %-22s %-22s %6s | %8s %8s %6s | %8s %8s | %7s %7s | %s\n", "", "cmds", "reads",
                "dump ms [q1-q3]", "floor ms [q1-q3]", "ratio", "dump cpu", "flr cpu", "ratio", "dump 1st", "flr 1st",
                "rss MB", "limit", "checks");
    const double digestMsPerMb = digestMillisecondsPerMb();
    std::vector<Row> rows;
    bool allGood = true;
    for (const Case& entry : cases()) {
        const bench::ConsoleCase& c = entry.cartridge;
        if (!filter.empty() && c.name().find(filter) == std::string::npos) {
            continue;
        }
        Row row;
        const bool measured = measure(entry, rounds, folder, otherCli, row);
        const bool good = measured && row.dump.ok() && row.floor.ok() && row.sameTrace && row.sameFile &&
                          (!entry.headline || (row.verified.ok() && row.verifiedFile));
        allGood = allGood && good;
        if (!measured) {
            continue;
        }
        auto spread = [](const bench::Series& s) {
            return bench::ms(s.wallMedian()) + " [" + bench::ms(s.wallLow()) + "-" + bench::ms(s.wallHigh()) + "]";
        };
        const double rssMb = static_cast<double>(row.dump.peakRssKb()) / 1024.0;
        const double limitMb = static_cast<double>(std::max(c.size, row.bytesRead)) / kMB + 16.0;
        std::printf("%-20s %5zu %5zu | %-22s %-22s %6.3f | %8s %8s %6.3f | %8s %8s | %7.1f %7.1f | %s%s%s%s\n",
                    row.name.c_str(), row.commands, row.reads, spread(row.dump).c_str(), spread(row.floor).c_str(),
                    ratio(row.dump.wallMedian(), row.floor.wallMedian()), bench::ms(row.dump.cpuMedian()).c_str(),
                    bench::ms(row.floor.cpuMedian()).c_str(), ratio(row.dump.cpuMedian(), row.floor.cpuMedian()),
                    bench::ms(row.dump.cold.wall).c_str(), bench::ms(row.floor.cold.wall).c_str(), rssMb, limitMb,
                    row.sameTrace ? "same trace" : "TRACES DIFFER", row.sameFile ? ", file = ROM" : ", FILE WRONG",
                    row.dump.ok() && row.floor.ok() ? "" : ", A RUN FAILED", "");
        if (!otherCli.empty()) {
            std::printf("%-20s other CLI: %-22s ratio %6.3f | cpu %8s ratio %6.3f | 1st %8s | rss %7.1f MB%s\n", "",
                        spread(row.other).c_str(), ratio(row.other.wallMedian(), row.floor.wallMedian()),
                        bench::ms(row.other.cpuMedian()).c_str(), ratio(row.other.cpuMedian(), row.floor.cpuMedian()),
                        bench::ms(row.other.cold.wall).c_str(), static_cast<double>(row.other.peakRssKb()) / 1024.0,
                        row.other.ok() ? "" : ", A RUN FAILED");
        }
        if (entry.headline) {
            const double verifiedRssMb = static_cast<double>(row.verified.peakRssKb()) / 1024.0;
            std::printf(
                "%-20s read twice: %-22s against twice one read: %6.3f (held to 1.1) | rss %7.1f MB, limit "
                "%7.1f%s%s\n",
                "", spread(row.verified).c_str(), ratio(row.verified.wallMedian(), 2 * row.dump.wallMedian()),
                verifiedRssMb, limitMb, row.verifiedFile ? ", file = ROM" : ", FILE WRONG",
                row.verified.ok() ? "" : ", A RUN FAILED");
        }
        std::fflush(stdout);
        rows.push_back(row);
    }
    // Each cartridge's smallest and largest rows give a line: time = fixed + size * per MB.
    std::printf("\n%-16s | %-30s | %-44s\n", "", "fixed ms: dump  floor  over",
                "ms per MB: dump  floor  floor+digests  ratio");
    auto sameCartridge = [](const Row& a, const Row& b) {
        return std::string(a.c.console) == b.c.console && std::string(a.c.demoMapper) == b.c.demoMapper;
    };
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Row& small = rows[i - 1];
        const Row& large = rows[i];
        if (!sameCartridge(small, large)) {
            continue;
        }
        if (small.bytesRead == large.bytesRead) {
            continue;  // the same reads: nothing to tell the fixed cost from the rest
        }
        const Line dump =
            lineThrough(small.bytesRead, small.dump.wallMedian(), large.bytesRead, large.dump.wallMedian());
        const Line floor =
            lineThrough(small.bytesRead, small.floor.wallMedian(), large.bytesRead, large.floor.wallMedian());
        const double allowed = floor.msPerMb + digestMsPerMb;
        std::printf("%-16s | %10.1f %6.1f %6.1f %s | %15.2f %6.2f %14.2f %6.3f %s\n",
                    (std::string(large.c.console) + " " + large.c.demoMapper).c_str(), dump.fixedMs, floor.fixedMs,
                    dump.fixedMs - floor.fixedMs, dump.fixedMs - floor.fixedMs <= 15.0 ? "ok  " : "OVER", dump.msPerMb,
                    floor.msPerMb, allowed, ratio(dump.msPerMb, allowed),
                    dump.msPerMb <= 1.05 * floor.msPerMb + digestMsPerMb ? "ok" : "OVER");
    }
    std::printf(
        "held to: fixed at most 15 ms over the floor's; per MB at most 1.05 x the floor's + the digests' "
        "%.2f ms per MB\n",
        digestMsPerMb);
    std::printf("medians of %d interleaved runs after one cold run each (1st); rss: peak of the dump process\n",
                rounds);
    ::rmdir(folder.c_str());
    return allGood ? 0 : 1;
}
