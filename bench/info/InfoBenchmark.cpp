// romhold-bench-info [rounds] [console] [other romhold-cli]
// Every console's Info: in this process on the emulated reader (the worker alone, its
// first run apart, since it loads the console's table, and the commands and window reads
// it asks for), then `romhold-cli info` as the user runs it, on the reader mounted through
// FUSE, from spawn to exit, for each console's cartridge (another romhold-cli, an older
// build say, in the same rounds when one is given). Then cartridges no table knows, whose
// size (and for the Super Famicom, map) Info finds from the cartridge itself, in process
// only. Info is held to 20 ms of processor time in its first run, 150 ms of wall clock and
// fewer than 40 window reads.
#include "CliConsoles.h"
#include "CliSettings.h"
#include "SimulatorMount.h"
#include "bench/harness/ChildProcess.h"
#include "bench/harness/ConsoleCases.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/Sampling.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbaDemoRom.h"
#include "emulator/demo/SfcDemoRom.h"
#include "workers/InfoWorker.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kOwnTimeLimit = 0.020;
constexpr double kReaderTimeLimit = 0.150;
constexpr std::size_t kReadLimit = 40;

using RomBuilder = std::function<std::vector<std::uint8_t>()>;

struct InfoCase {
    bench::ConsoleCase cartridge;
    bool mustFindSize;  // a cartridge Info measures: it must select a ROM size
    bool throughCli;    // also timed as romhold-cli through FUSE
    // An image the demo builder does not make as it is (a game code no table knows, a
    // library string, a wrong size code), with the row's name; else the demo image.
    const char* label = nullptr;
    RomBuilder build = {};
    // Info leaves the ROM size to the user on purpose for this cartridge, for this reason:
    // a size selected is the fault.
    const char* sizeLeftToUser = nullptr;

    std::string name() const {
        return label != nullptr ? std::string(cartridge.console) + " " + label : cartridge.name();
    }
};

// A Game Boy Advance game no table knows, with its library string at 0x1000.
RomBuilder unknownGba(std::size_t size, const char* library) {
    return [size, library] {
        std::vector<std::uint8_t> rom = emu::GbaDemoRom::make(size, "ZZZZ");
        std::copy(library, library + std::strlen(library), rom.begin() + 0x1000);
        return rom;
    };
}

// A Super Famicom board of `size` bytes; `sizeCode` >= 0 replaces the header's size code.
RomBuilder sfcBoard(emu::SfcDemoRom::Board board, std::size_t size, int sizeCode = -1) {
    return [board, size, sizeCode] {
        std::vector<std::uint8_t> rom = emu::SfcDemoRom::build(board, size);
        if (sizeCode >= 0) {
            rom[emu::SfcDemoRom::titleOffset(board) + 0x17] = static_cast<std::uint8_t>(sizeCode);
            emu::SfcDemoRom::updateChecksum(rom, board);
        }
        return rom;
    };
}

// Each console's cartridge, then boards that no table knows, whose size Info finds from the
// cartridge itself: those that take it the most reads and probes.
std::vector<InfoCase> infoCases() {
    std::vector<InfoCase> cases;
    for (const bench::ConsoleCase& c : bench::headlineCases()) {
        cases.push_back({c, false, true});
    }
    const bench::ConsoleCase measured[] = {
        {"gb", "mbc1", "mbc1", 0, 0x200000},
        {"gb", "mbc1m", "mbc1m", 0, 0x100000},
        {"gb", "mbc5", "mbc5", 0, 0x800000},
        {"gb", "huc1", "huc1", 0, 0x100000},
        // The Mega Drive demo variants are images only; the board follows from the image.
        {"md", "", "", 0, 0x80000},
        {"md", "", "", 0, 0x340000},
        {"md", "sram", "", 0, 0x200000},
        {"md", "", "", 0, 0x500000},
        {"sms", "", "", 0, 0x8000},
        {"sms", "", "", 0, 0x6C000},
        {"sms", "", "", 0, 0x100000},
        {"sms", "codemasters", "codemasters", 0, 0x40000},
        {"msx", "plain", "plain", 0, 0x8000},
        {"msx", "r-type", "r-type", 0, 0x60000},
        {"msx", "korean-80in1", "korean-80in1", 0, 0x80000},
        {"msx", "korean-126in1", "korean-126in1", 0, 0x200000},
    };
    for (const bench::ConsoleCase& c : measured) {
        cases.push_back({c, true, false});
    }
    // Telling 128 KB from more would take bank values that map the SRAM on some sizes.
    cases.push_back({{"msx", "ascii8-sram", "ascii8-sram", 0, 0x20000},
                     false,
                     false,
                     nullptr,
                     {},
                     "ASCII 8 with SRAM above 64 KB, the user gives it"});
    // GBA sizes ending in each way a cartridge shows its end; SFC maps and sizes that are
    // not powers of two, and a size code the header gets wrong.
    using Board = emu::SfcDemoRom::Board;
    const InfoCase built[] = {
        {{"gba", "", "", 0, 0x100000}, true, false, "1 MB, repeats", unknownGba(0x100000, "")},
        {{"gba", "", "", 0, 0x400000}, true, false, "4 MB, open bus", unknownGba(0x400000, "")},
        {{"gba", "", "", 0, 0x1000000}, true, false, "16 MB, EEPROM", unknownGba(0x1000000, "EEPROM_V124")},
        {{"gba", "", "", 0, 0x2000000}, true, false, "32 MB, no end", unknownGba(0x2000000, "")},
        {{"sfc", "", "", 0, 0x140000}, true, false, "LoROM 10 Mbit", sfcBoard(Board::LoRom, 0x140000)},
        {{"sfc", "", "", 0, 0x100000}, true, false, "LoROM code 0x03", sfcBoard(Board::LoRom, 0x100000, 0x03)},
        {{"sfc", "", "", 0, 0x280000}, true, false, "HiROM 20 Mbit", sfcBoard(Board::HiRom, 0x280000)},
        {{"sfc", "", "", 0, 0x400000}, true, false, "HiROM 32 Mbit", sfcBoard(Board::HiRom, 0x400000)},
        {{"sfc", "", "", 0, 0x500000}, true, false, "ExHiROM 40 Mbit", sfcBoard(Board::ExHiRom, 0x500000)},
        {{"sfc", "", "", 0, 0x400000}, true, false, "SA-1 32 Mbit", sfcBoard(Board::Sa1, 0x400000)},
    };
    cases.insert(cases.end(), std::begin(built), std::end(built));
    return cases;
}

struct InProcess {
    bench::Series runs;
    bool sizeFound = false;
    std::size_t commands = 0;
    std::size_t reads = 0;
};

InProcess measureInProcess(const bench::ConsoleCase& c, const std::vector<std::uint8_t>& rom, int rounds) {
    InProcess result;
    std::string error;
    bench::EmulatedReaderRig rig(emu::CartridgeFactory::create(c.console, rom, c.board, error));
    const QString console = QString::fromLatin1(c.console);
    std::unique_ptr<InfoWorker> worker = CliConsoles::makeInfoWorker(console);
    CliSettings settings(*CliConsoles::options(console));
    worker->owner = &settings;
    bool first = true;
    bool& sizeFound = result.sizeFound;
    const std::vector<bench::Series> series = bench::interleave(
        {[&]() {
            rig.reader().clearEvents();
            const bench::Sample sample = bench::sampleInProcess([&]() {
                worker->start();
                return worker->wait();
            });
            sizeFound = settings.romSize().selected;
            if (first) {
                for (const emu::ReaderEvent& event : rig.reader().events()) {
                    (event.kind == emu::ReaderEvent::Kind::Command ? result.commands : result.reads) += 1;
                }
                first = false;
            }
            return sample;
        }},
        rounds);
    result.runs = series[0];
    return result;
}

std::vector<bench::Series> measureCli(const bench::ConsoleCase& c, const std::vector<std::uint8_t>& rom, int rounds,
                                      const std::string& otherCli) {
    std::vector<std::string> arguments;
    if (*c.board) {
        arguments = {"--mapper", c.board};
    }
    rig::SimulatorMount mount(c.console, rom, arguments);
    if (!mount.mounted()) {
        return std::vector<bench::Series>(2);
    }
    const std::vector<std::string> cli = {ROMHOLD_CLI, "info", "--console", c.console};
    std::vector<std::string> other = cli;
    other[0] = otherCli;
    std::vector<bench::Contender> contenders = {[&]() { return bench::runChild(cli); }};
    if (!otherCli.empty()) {
        contenders.push_back([&]() { return bench::runChild(other); });
    }
    std::vector<bench::Series> series = bench::interleave(contenders, rounds);
    series.resize(2);
    return series;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsFromArguments(argc, argv, 11);
    const std::string only = argc > 2 ? argv[2] : "";
    const std::string otherCli = argc > 3 ? argv[3] : "";
    std::string reason;
    const bool fuse = rig::SimulatorMount::fuseAvailable(reason);
    if (!fuse) {
        std::printf("no FUSE here (%s): the CLI columns stay empty\n", reason.c_str());
    }

    std::printf("%-24s %4s %5s | %9s %9s %9s %9s | %9s %9s %9s | %s\n", "", "cmds", "reads", "1st ms", "1st cpu",
                "wall ms", "cpu ms", "cli ms", "cli cpu", "cli 1st", "checks");
    bool allGood = true;
    for (const InfoCase& entry : infoCases()) {
        const bench::ConsoleCase& c = entry.cartridge;
        if (!only.empty() && only != c.console) {
            continue;
        }
        std::string error;
        const std::vector<std::uint8_t> rom =
            entry.build ? entry.build() : emu::DemoRoms::build(c.console, c.size, c.demoMapper, error);
        if (rom.empty()) {
            std::printf("%-22s no image: %s\n", entry.name().c_str(), error.c_str());
            allGood = false;
            continue;
        }
        const InProcess own = measureInProcess(c, rom, rounds);
        const std::vector<bench::Series> clis =
            fuse && entry.throughCli ? measureCli(c, rom, rounds, otherCli) : std::vector<bench::Series>(2);
        const bench::Series& cli = clis[0];
        const bool timedCli = fuse && entry.throughCli;
        // Rows not timed through the CLI show dashes there, never a failure.
        auto cliColumn = [timedCli](double seconds) { return timedCli ? bench::ms(seconds) : std::string("-"); };
        const bool leftToUser = entry.sizeLeftToUser != nullptr;
        const bool good = own.runs.ok() && own.reads < kReadLimit && own.runs.cold.cpu <= kOwnTimeLimit &&
                          own.runs.cold.wall <= kReaderTimeLimit && (!timedCli || cli.ok()) &&
                          (own.sizeFound || !entry.mustFindSize) && !(own.sizeFound && leftToUser);
        const std::string sizeCheck = leftToUser
                                          ? (own.sizeFound ? std::string("SIZE SELECTED, but ") + entry.sizeLeftToUser
                                                           : std::string("no size, as meant: ") + entry.sizeLeftToUser)
                                      : own.sizeFound      ? std::string("size found")
                                      : entry.mustFindSize ? std::string("NO SIZE FOUND")
                                                           : std::string("no size (not in the table)");
        allGood = allGood && good;
        std::printf(
            "%-24s %4zu %5zu | %9s %9s %9s %9s | %9s %9s %9s | %s%s%s%s\n", entry.name().c_str(), own.commands,
            own.reads, bench::ms(own.runs.cold.wall).c_str(), bench::ms(own.runs.cold.cpu).c_str(),
            bench::ms(own.runs.wallMedian()).c_str(), bench::ms(own.runs.cpuMedian()).c_str(),
            cliColumn(cli.wallMedian()).c_str(), cliColumn(cli.cpuMedian()).c_str(), cliColumn(cli.cold.wall).c_str(),
            sizeCheck.c_str(), own.reads < kReadLimit ? "" : ", TOO MANY READS",
            own.runs.cold.cpu <= kOwnTimeLimit && own.runs.cold.wall <= kReaderTimeLimit ? "" : ", FIRST RUN SLOW",
            !timedCli || cli.ok() ? "" : ", CLI FAILED");
        if (timedCli && !otherCli.empty()) {
            std::printf("%-24s other CLI: %9s ms, cpu %9s ms, 1st %9s ms%s\n", "",
                        bench::ms(clis[1].wallMedian()).c_str(), bench::ms(clis[1].cpuMedian()).c_str(),
                        bench::ms(clis[1].cold.wall).c_str(), clis[1].ok() ? "" : ", A RUN FAILED");
        }
        std::fflush(stdout);
    }
    std::printf(
        "1st: the first Info of the console in this process (its table loaded); wall/cpu: medians of %d more; cli: "
        "romhold-cli info through FUSE, medians of %d after one cold run (cli 1st)\n",
        rounds, rounds);
    return allGood ? 0 : 1;
}
