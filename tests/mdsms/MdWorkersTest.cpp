// The Mega Drive workers end to end: a synthetic cartridge in the emulated reader, the real
// workers through the real device link, the log lines, selections, progress, saved file and
// the commands that reached the reader.
#include "KeyedRow.h"
#include "ReaderRig.h"
#include "RomForge.h"
#include "data/DatLibrary.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"
#include "emulator/cartridges/MegaDriveCartridge.h"
#include "emulator/demo/MegaDriveDemoRom.h"
#include "md/mdThreadDump.h"
#include "md/mdThreadInfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <mutex>

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

constexpr std::size_t kKeyBytes = 0x2000;

std::vector<std::uint8_t> demoRom(std::size_t size, const std::string& mapper = "") {
    std::string error;
    std::vector<std::uint8_t> rom = emu::MegaDriveDemoRom::build(size, mapper, error);
    if (rom.empty()) {
        qFatal("demo ROM of %zu bytes: %s", size, error.c_str());
    }
    return rom;
}

// Patches the last four bytes of the first 8 KB so that they hit `key`, and keeps the
// header checksum right by taking the change out of the word at 0x2000.
std::vector<std::uint8_t> romWithKey(std::size_t size, std::uint32_t key) {
    std::vector<std::uint8_t> rom = demoRom(size);
    auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(rom[at] << 8 | rom[at + 1]); };
    const std::uint16_t before = static_cast<std::uint16_t>(word(0x1FFC) + word(0x1FFE));
    if (!rig::forceCrc32(rom, kKeyBytes, 0x1FFC, key)) {
        qFatal("no patch for key %08x", key);
    }
    const std::uint16_t after = static_cast<std::uint16_t>(word(0x1FFC) + word(0x1FFE));
    const std::uint16_t fixed = static_cast<std::uint16_t>(word(0x2000) + before - after);
    rom[0x2000] = static_cast<std::uint8_t>(fixed >> 8);
    rom[0x2001] = static_cast<std::uint8_t>(fixed);
    return rom;
}

const tables::MdGame* findRow(const std::function<bool(const tables::MdGame&)>& wanted) {
    return rig::keyedRow(tables::mdGames(), tables::findMdGame, wanted);
}

QStringList hitLines(const tables::MdGame& game) {
    return {QStringLiteral("--MD/GENS Cartridge information--"),
            QStringLiteral("Title: ") + game.title,
            QStringLiteral("Year: ") + game.year,
            QStringLiteral("Publisher: ") + game.publisher,
            QStringLiteral("Alt Title: ") + game.altTitle,
            QStringLiteral("Size: %1KB").arg(game.romSize / 1024)};
}

const QStringList kMissLines = {QStringLiteral("Can not auto detect cartridge information"),
                                QStringLiteral("Please set ROM SIZE by yourself to dump the ROM"),
                                QStringLiteral("\r\n")};

constexpr int kArea = 0x400000;

// The progress of a read that stops first at `romSize` and goes on to `end`.
QVector<QPair<int, int>> expectedProgress(int romSize, int end) {
    QVector<QPair<int, int>> progress{{1, romSize}};
    for (int offset = 0; offset < romSize; offset += 0x20000) {
        progress.append({offset, romSize});
    }
    if (end > romSize) {
        progress.append({1, end});
        for (int offset = romSize; offset < end; offset += 0x20000) {
            progress.append({offset, end});
        }
    }
    progress.append({1, 1});
    return progress;
}

std::unique_ptr<emu::Adapter> cartridge(const std::vector<std::uint8_t>& rom, const QString& layout) {
    std::string error;
    std::unique_ptr<emu::Adapter> adapter = emu::MegaDriveCartridge::create(rom, layout.toStdString(), error);
    if (!adapter) {
        qFatal("%s", error.c_str());
    }
    return adapter;
}

void putEndAddress(std::vector<std::uint8_t>& rom, std::uint32_t end) {
    for (int i = 0; i < 4; ++i) {
        rom[0x1A4 + i] = static_cast<std::uint8_t>(end >> (24 - 8 * i));
    }
}

// The header checksum over the words from 0x200 to `end`.
void putChecksum(std::vector<std::uint8_t>& rom, std::size_t end) {
    const std::uint16_t sum =
        emu::MegaDriveDemoRom::checksum(std::vector<std::uint8_t>(rom.begin(), rom.begin() + end));
    rom[0x18E] = static_cast<std::uint8_t>(sum >> 8);
    rom[0x18F] = static_cast<std::uint8_t>(sum);
}

// How the reader stands when the dump starts.
enum class Before { Nothing, MdInfo, GameBoyInfo, SramShown };

}  // namespace

class MdWorkersTest : public QObject {
    Q_OBJECT

private slots:
    void info_data();
    void info();
    void infoWithoutReader();
    void dump_data();
    void dump();
    void dumpBeyondCartridgeArea_data();
    void dumpBeyondCartridgeArea();
    void dumpFailures_data();
    void dumpFailures();
    void infoThenDump_data();
    void infoThenDump();
    void romInParts_data();
    void romInParts();
};

void MdWorkersTest::info_data() {
    QTest::addColumn<QString>("row");

    // Rows are chosen from the table by what they show; the cartridge is made to hit them.
    QTest::newRow("hit, size in the panel's list") << "1 MB";
    QTest::newRow("hit, size the list lacks (32 KB)") << "32 KB";
    QTest::newRow("hit, empty alternative title") << "no alt title";
    QTest::newRow("miss") << "";
}

void MdWorkersTest::info() {
    QFETCH(QString, row);
    const tables::MdGame* game = nullptr;
    if (row == "1 MB") {
        game = findRow([](const tables::MdGame& g) { return g.romSize == 0x100000; });
    } else if (row == "32 KB") {
        game = findRow([](const tables::MdGame& g) { return g.romSize == 0x8000; });
    } else if (row == "no alt title") {
        game = findRow([](const tables::MdGame& g) { return g.altTitle.isEmpty() && g.romSize != 0; });
    }
    if (!row.isEmpty() && game == nullptr) {
        QSKIP("the MD table has no such row");
    }
    const std::vector<std::uint8_t> rom = game ? romWithKey(0x80000, *game->key) : demoRom(0x80000);
    if (!game) {
        QVERIFY(tables::findMdGame(device::crc32(rom.data(), kKeyBytes)) == nullptr);
    }

    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    mdThreadInfo worker;
    const rig::InfoRun run = rig.runInfo(worker);

    QCOMPARE(run.allLines.mid(0, 4),
             QStringList({"--Device information--", "Driver label: ROMREADER", "Device firmware: KD-EMU 2.1", "\r\n"}));
    if (game) {
        QCOMPARE(run.lines, hitLines(*game));
        QCOMPARE(run.romSizes, QVector<int>{static_cast<int>(game->romSize)});
        QCOMPARE(run.otherSelections, 0);
        QCOMPARE(rig.codes(), std::vector<std::uint16_t>{0x0113});
        QCOMPARE(rig.reads(), (std::vector<QPair<std::uint64_t, std::size_t>>{{0, 0x2000}}));
    } else {
        // The lines of a cartridge the table lacks first; what it shows of itself follows them.
        QCOMPARE(run.lines.mid(0, 3), kMissLines);
        QCOMPARE(run.romSizes, QVector<int>{0x80000});
        QCOMPARE(rig.codes().front(), std::uint16_t{0x0113});
        QCOMPARE(rig.reads().front(), (QPair<std::uint64_t, std::size_t>{0, 0x2000}));
    }
}

void MdWorkersTest::infoWithoutReader() {
    rig::InstalledPlatform machine;
    machine.platform().addDrive("/media/stick", true, "STICK");
    mdThreadInfo worker;
    QCOMPARE(rig::runInfo(worker).allLines, QStringList{"Can not open dump device."});
}

void MdWorkersTest::dump_data() {
    QTest::addColumn<int>("cartridgeSize");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("before");

    QTest::newRow("128 KB, one read") << 0x20000 << 0x20000 << int(Before::MdInfo);
    QTest::newRow("512 KB") << 0x80000 << 0x80000 << int(Before::MdInfo);
    QTest::newRow("512 KB, no Info since plugged in") << 0x80000 << 0x80000 << int(Before::Nothing);
    QTest::newRow("512 KB right after a GB Info") << 0x80000 << 0x80000 << int(Before::GameBoyInfo);
    QTest::newRow("4 MB") << 0x400000 << 0x400000 << int(Before::MdInfo);
    QTest::newRow("32 KB, less than one read") << 0x8000 << 0x8000 << int(Before::MdInfo);
    // Battery SRAM at 0x200001 shares the range with ROM: shown while 0xA130F1 bit 0 is set.
    QTest::newRow("4 MB with SRAM left shown over the ROM") << 0x400000 << 0x400000 << int(Before::SramShown);
    QTest::newRow("2 MB with SRAM left shown over the ROM") << 0x200000 << 0x200000 << int(Before::SramShown);
}

void MdWorkersTest::dump() {
    QFETCH(int, cartridgeSize);
    QFETCH(int, romSize);
    QFETCH(int, before);
    const bool sram = before == int(Before::SramShown);
    const std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(cartridgeSize), sram ? "sram" : "");
    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    if (sram) {
        QVERIFY(rig.send(0x0113));
        QVERIFY(rig.send(0x0613, 0xA130F1, 0x01));
    } else if (before == int(Before::MdInfo)) {
        mdThreadInfo info;
        rig.runInfo(info);
    } else if (before == int(Before::GameBoyInfo)) {
        // What a Game Boy Info leaves behind: the shared slot switched, the GB bus started.
        QVERIFY(rig.send(0x02F0));
        QVERIFY(rig.send(0x0102));
    }
    rig.reader().clearEvents();

    mdThreadDump worker;
    // The first read as such; the second read has tests of its own.
    worker.verify = DumpWorker::Verify::Never;
    const rig::DumpRun run = rig.runDump(worker, romSize);

    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.fileExists);
    QCOMPARE(run.file.size(), romSize);
    QVERIFY(run.file == QByteArray(reinterpret_cast<const char*>(rom.data()), romSize));
    // The whole cartridge area is read, unless the SRAM that the header puts past the ROM ends it.
    const int end = sram && romSize < 0x200000 ? 0x200000 : (sram && romSize == 0x200000 ? romSize : kArea);
    QCOMPARE(run.progress, expectedProgress(romSize, qMax(end, romSize)));
    QCOMPARE(run.lines.contains("Reading up to 4 MB to find where the ROM ends."), end == kArea && romSize < kArea);
    const std::uint32_t crc = device::crc32(rom.data(), static_cast<std::size_t>(romSize));
    QVERIFY(run.lines.contains("Save file success." + run.fileName));
    QVERIFY(run.lines.contains("File CRC: 0x" + QString::number(crc, 16)));
    QVERIFY(run.warnings.isEmpty());

    // The dump starts the bus itself for each read, shows ROM before reading from 2 MB up,
    // and reads pieces of at most 128 KB in order.
    const std::vector<rig::BusWrite> writes =
        qMax(end, romSize) > 0x200000 ? std::vector<rig::BusWrite>{{0xA130F1, 0}} : std::vector<rig::BusWrite>{};
    QCOMPARE(rig.busWrites(), writes);
    const auto reads = rig.reads();
    std::uint64_t next = 0;
    for (const auto& read : reads) {
        QCOMPARE(read.first, next);
        QVERIFY(read.second <= 0x20000);
        next += read.second;
    }
    QCOMPARE(next, static_cast<std::uint64_t>(qMax(end, romSize)));
}

void MdWorkersTest::dumpBeyondCartridgeArea_data() {
    QTest::addColumn<int>("leftPage");

    QTest::newRow("bank registers as powered on") << -1;
    QTest::newRow("last window left on page 9 by an earlier run") << 9;
}

// A 5 MB board (Super Street Fighter II): the bus ends at 4 MB, the rest comes through the
// last 512 KB window, paged at 0xA130FF, which is set back to 7 afterwards.
void MdWorkersTest::dumpBeyondCartridgeArea() {
    QFETCH(int, leftPage);
    constexpr int kSize = 0x500000;
    const std::vector<std::uint8_t> rom = demoRom(kSize);
    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    if (leftPage >= 0) {
        QVERIFY(rig.send(0x0113));
        QVERIFY(rig.send(0x0613, 0xA130FF, static_cast<std::uint16_t>(leftPage)));
    }
    rig.reader().clearEvents();
    mdThreadDump worker;
    // The first read as such; the second read has tests of its own.
    worker.verify = DumpWorker::Verify::Never;
    const rig::DumpRun run = rig.runDump(worker, kSize);

    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.file == QByteArray(reinterpret_cast<const char*>(rom.data()), kSize));
    QCOMPARE(run.progress, expectedProgress(kSize, kSize));
    QCOMPARE(rig.busWrites(),
             (std::vector<rig::BusWrite>{{0xA130F1, 0}, {0xA130FF, 7}, {0xA130FF, 8}, {0xA130FF, 9}, {0xA130FF, 7}}));
    const auto reads = rig.reads();
    QCOMPARE(reads.size(), std::size_t{40});
    QCOMPARE(reads[27].first, std::uint64_t{0x360000});
    QCOMPARE(reads[28].first, std::uint64_t{0x380000});
    QCOMPARE(reads[32].first, std::uint64_t{0x380000});
    QCOMPARE(reads[39].first, std::uint64_t{0x3E0000});
}

void MdWorkersTest::dumpFailures_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("line");

    QTest::newRow("device vanishes after two reads")
        << "vanish"
        << "Can not read 131072 bytes from the device at offset 0x40000, at ROM address 0x40000, 50% read.";
    QTest::newRow("device vanishes right after the start command")
        << "vanish-command"
        << "Can not read 131072 bytes from the device at offset 0x0, at ROM address 0x0, 0% read.";
    QTest::newRow("cancel after the second chunk") << "cancel"
                                                   << "Dump canceled.";
}

void MdWorkersTest::dumpFailures() {
    QFETCH(QString, failure);
    QFETCH(QString, line);
    const std::vector<std::uint8_t> rom = demoRom(0x80000);
    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    mdThreadDump worker;
    int cancelAfter = 0;
    if (failure == "vanish") {
        rig.reader().vanishAfterReads(2);
    } else if (failure == "vanish-command") {
        rig.reader().vanishAfterCommands(1);
    } else {
        cancelAfter = 2;
    }
    const rig::DumpRun run = rig.runDump(worker, 0x80000, rig::cancelAfter(cancelAfter));

    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.progress.isEmpty());
    QCOMPARE(run.progress.last(), qMakePair(1, 1));
    QVERIFY2(run.lines.contains(line), qPrintable(run.lines.join(" | ")));
    QVERIFY(!run.fileExists);
    for (const QString& l : run.lines) {
        QVERIFY(!l.startsWith("Save file") && !l.startsWith("File CRC"));
    }
}

namespace {

// What a cartridge is made of, for the size table.
struct Forge {
    int romSize = 0;
    QString variant;           // demo ROM variant: "" or "sram" (RA at 0x200001)
    int endAddress = -1;       // written at 0x1A4; -1 keeps size - 1
    int fillFrom = 0;          // `fill` from here to the end; 0 for none
    QString fill;              // "ff", "00", or "pattern" (a 256-byte pattern repeated)
    int summedTo = -1;         // the header checksum covers the words to here; -1: the whole ROM
    bool secondImage = false;  // a second demo image from the middle on
    QString serial;            // written at 0x180 when not empty
};

Forge F(int romSize, const QString& variant = QString(), int endAddress = -1, int fillFrom = 0,
        const QString& fill = QString(), int summedTo = -1, bool secondImage = false,
        const QString& serial = QString()) {
    Forge f;
    f.romSize = romSize;
    f.variant = variant;
    f.endAddress = endAddress;
    f.fillFrom = fillFrom;
    f.fill = fill;
    f.summedTo = summedTo;
    f.secondImage = secondImage;
    f.serial = serial;
    return f;
}

std::vector<std::uint8_t> forge(const Forge& f) {
    std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(f.romSize), f.variant.toStdString());
    if (f.secondImage) {
        const std::vector<std::uint8_t> other = demoRom(static_cast<std::size_t>(f.romSize / 2), "genesis");
        std::copy(other.begin(), other.end(), rom.begin() + f.romSize / 2);
    }
    if (f.fillFrom > 0) {
        for (int at = f.fillFrom; at < f.romSize; ++at) {
            const int pattern = (at % 0x100) * 7 + 1;
            rom[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(f.fill == "ff"   ? 0xFF
                                                                          : f.fill == "00" ? 0x00
                                                                                           : pattern);
        }
    }
    if (!f.serial.isEmpty()) {
        const QByteArray field = f.serial.toLatin1();
        std::copy(field.begin(), field.end(), rom.begin() + 0x180);
    }
    putChecksum(rom, static_cast<std::size_t>(f.summedTo < 0 ? f.romSize : f.summedTo));
    if (f.endAddress >= 0) {
        putEndAddress(rom, static_cast<std::uint32_t>(f.endAddress));
    }
    return rom;
}

// The outcome under one board layout: the size saved and whether it came with the warning
// that a smaller size stands too (exit 3).
struct Outcome {
    int saved;
    bool warned;
};

}  // namespace

Q_DECLARE_METATYPE(Forge)

void MdWorkersTest::infoThenDump_data() {
    QTest::addColumn<Forge>("cartridge");
    QTest::addColumn<QString>("layout");  // the model's layout of a ROM whose size is not a power of two
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("mapper");  // the MMC type Info selects; -1: none

    // Every row under every layout; a power-of-two ROM repeats the same way under each.
    const auto add = [](const char* name, const Forge& f, Outcome top, Outcome rows, Outcome open, int mapper = 0) {
        const QPair<const char*, Outcome> layouts[] = {{"top", top}, {"rows", rows}, {"open", open}};
        for (const auto& layout : layouts) {
            QTest::addRow("%s (%s)", name, layout.first)
                << f << QString(layout.first) << layout.second.saved << layout.second.warned << mapper;
        }
    };
    const auto same = [&add](const char* name, const Forge& f, Outcome outcome, int mapper = 0) {
        add(name, f, outcome, outcome, outcome, mapper);
    };
    constexpr int M = 0x100000;
    constexpr int K = 0x400;

    same("128 KB", F(128 * K), {128 * K, false});
    same("1 MB with backup RAM", F(M, "sram"), {M, false});
    same("2 MB with backup RAM past it", F(2 * M, "sram"), {2 * M, false});
    same("4 MB", F(4 * M), {4 * M, false});
    same("5 MB, Super Street Fighter II board", F(5 * M), {5 * M, false}, 1);
    // Padding is no mirror, a blank page is no end, a fill pattern proves nothing.
    same("1 MB, last 64 KB 0xFF", F(M, "", -1, M - 64 * K, "ff"), {M, false});
    same("1 MB, last 256 KB 0x00", F(M, "", -1, M - 256 * K, "00"), {M, false});
    same("2 MB, blank upper half, end address settles it", F(2 * M, "", -1, M, "ff"), {2 * M, false});
    same("2 MB, blank upper half, end address says 1 MB", F(2 * M, "", M - 1, M, "ff"), {2 * M, false});
    same("1 MB, upper half a 256-byte fill pattern, end address says 1 MB", F(M, "", -1, M / 2, "pattern"), {M, false});
    same("4 MB, a second image in the upper 2 MB", F(4 * M, "", -1, 0, "", -1, true), {4 * M, false});
    // Homebrew: the program to 96 KB, fill to the 128 KB chip; header and checksum name 96 KB.
    same("96 KB of ROM on a 128 KB chip, 0xFF", F(128 * K, "", 96 * K - 1, 96 * K, "ff", 96 * K), {128 * K, false});
    same("96 KB of ROM on a 128 KB chip, 0x00", F(128 * K, "", 96 * K - 1, 96 * K, "00", 96 * K), {128 * K, false});
    // A lying header both ways.
    same("512 KB, end address says 1 MB", F(512 * K, "", M - 1), {512 * K, false});
    same("1 MB, end address says 512 KB", F(M, "", 512 * K - 1), {M, false});
    same("512 KB known by its serial, end address says 1 MB", F(512 * K, "", M - 1, 0, "", -1, false, "GM T-48073 -00"),
         {512 * K, false});
    // Sizes that are not a power of two: proved by the repeat of a row of chips, standing
    // beside the whole area where nothing answers past them or the last part sits at the top.
    add("384 KB, 256 + 128", F(384 * K), {4 * M, true}, {384 * K, false}, {4 * M, true});
    add("640 KB", F(640 * K), {4 * M, true}, {640 * K, false}, {4 * M, true});
    add("1.25 MB, end address says 1 MB", F(1280 * K, "", M - 1), {4 * M, true}, {1280 * K, false}, {4 * M, true});
    add("1.5 MB", F(1536 * K), {4 * M, true}, {1536 * K, false}, {4 * M, true});
    add("2.5 MB", F(2560 * K), {4 * M, true}, {2560 * K, false}, {4 * M, true});
    add("3 MB", F(3 * M), {4 * M, true}, {3 * M, false}, {4 * M, true});
    add("3 MB, backup RAM left shown over it", F(3 * M, "sram"), {4 * M, true}, {3 * M, false}, {4 * M, true});
}

// Info of a cartridge the table does not know, with nothing given, then the dump with the
// size Info proposes, as the command line's auto does: the size saved, byte for byte, and
// the warning where two sizes stand.
void MdWorkersTest::infoThenDump() {
    QFETCH(Forge, cartridge);
    QFETCH(QString, layout);
    QFETCH(int, saved);
    QFETCH(bool, warned);
    QFETCH(int, mapper);

    const std::vector<std::uint8_t> rom = forge(cartridge);
    QVERIFY(tables::findMdGame(device::crc32(rom.data(), kKeyBytes)) == nullptr);
    rig::ReaderRig rig(::cartridge(rom, layout));
    if (cartridge.variant == "sram") {
        QVERIFY(rig.send(0x0113));
        QVERIFY(rig.send(0x0613, 0xA130F1, 0x01));
    }
    mdThreadInfo info;
    const rig::InfoRun infoRun = rig.runInfo(info);
    QVERIFY(rig.reads().size() <= 40);
    const QString said = infoRun.lines.join(" | ");
    if (!cartridge.serial.isEmpty()) {
        QVERIFY2(infoRun.lines.contains("Name: 007 Shitou - The Duel (Japan) (En), from the No-Intro data by the "
                                        "serial T-48073-00."),
                 qPrintable(said));
    }
    int mapperSelected = -1;
    for (const rig::Selection& selection : infoRun.requests) {
        if (selection.kind == rig::Selection::MMCType) {
            mapperSelected = selection.value;
        }
    }
    QVERIFY2(mapperSelected == mapper, qPrintable(said));
    QVERIFY2(infoRun.romSizes.size() == 1, qPrintable(said));

    mdThreadDump dump;
    const rig::DumpRun run = rig.runDump(dump, infoRun.romSizes.front());
    const QString dumped = run.lines.join(" | ");
    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY2(run.file.size() == saved, qPrintable(dumped));
    if (saved <= static_cast<int>(rom.size())) {
        QVERIFY(run.file == rig::toBytes(rom).left(saved));
    }
    QVERIFY2(run.warnings.isEmpty() != warned, qPrintable(dumped));
    QCOMPARE(run.lines.filter(QRegularExpression("^ROM size: .* saved, but .* is not ruled out")).size(),
             warned ? 1 : 0);
}

namespace {
// A DAT of the user's that knows `rom` as a Mega Drive cartridge.
bool writeDat(const QString& path, const std::vector<std::uint8_t>& rom) {
    const QByteArray image = rig::toBytes(rom);
    QFile dat(path);
    if (!dat.open(QIODevice::WriteOnly)) {
        return false;
    }
    dat.write(
        "<?xml version=\"1.0\"?>\n<datafile><header><name>Sega - Mega Drive - Genesis</name><version>1</version>"
        "</header><game name=\"Parts (World)\"><rom name=\"parts.md\" size=\"" +
        QByteArray::number(image.size()) + "\" crc=\"" +
        QByteArray::number(device::crc32(rom.data(), rom.size()), 16).rightJustified(8, '0') + "\" sha1=\"" +
        QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex() + "\"/></game></datafile>\n");
    return true;
}
}  // namespace

void MdWorkersTest::romInParts_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("known");  // a DAT of the user's knows the cartridge
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("warned");

    const auto add = [](const char* name, int size, bool known, Outcome top, Outcome rows, Outcome open) {
        const QPair<const char*, Outcome> layouts[] = {{"top", top}, {"rows", rows}, {"open", open}};
        for (const auto& layout : layouts) {
            QTest::addRow("%s (%s)", name, layout.first)
                << size << QString(layout.first) << known << layout.second.saved << layout.second.warned;
        }
    };
    constexpr int M = 0x100000;
    constexpr int K = 0x400;
    // The notes' board shows 0xFF between its parts, which sums to nothing over whole 128 KB:
    // the checksum matches the parts and the bus read alike, and only a known dump tells.
    add("3 MB", 3 * M, false, {4 * M, true}, {3 * M, false}, {4 * M, true});
    add("3 MB, known", 3 * M, true, {3 * M, false}, {3 * M, false}, {3 * M, false});
    add("2.5 MB", 2560 * K, false, {4 * M, true}, {2560 * K, false}, {4 * M, true});
    add("2.5 MB, known", 2560 * K, true, {2560 * K, false}, {2560 * K, false}, {2560 * K, false});
    // 1 MB + 64 KB: the 0xFF between the parts does not sum to nothing, so the checksum that
    // matches the parts put together and not the bus read in order tells the layout. Past
    // a ROM in one run, the checksum cannot cut: the larger is saved.
    add("1088 KB", 1088 * K, false, {1088 * K, false}, {1088 * K, false}, {4 * M, true});
}

// A board whose ROM is no power of two, under each layout the model has: the file is the
// ROM as the console sees it (its parts put together) where a known dump or the checksum
// proves the layout; else the whole area with the warning, naming the SHA-1 the ROM's own
// image would have.
void MdWorkersTest::romInParts() {
    QFETCH(int, romSize);
    QFETCH(QString, layout);
    QFETCH(bool, known);
    QFETCH(int, saved);
    QFETCH(bool, warned);

    const std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(romSize));
    const QByteArray image = rig::toBytes(rom);
    rig::ReaderRig rig(::cartridge(rom, layout));
    mdThreadInfo info;
    const rig::InfoRun infoRun = rig.runInfo(info);
    QVERIFY(infoRun.romSizes.size() == 1);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString datPath = folder.filePath("md.dat");
    QVERIFY(writeDat(datPath, rom));
    mdThreadDump dump;
    if (known) {
        dump.useDats(std::make_shared<const dat::DatLibrary>(QStringList{datPath}, QStringList()));
    }
    const rig::DumpRun run = rig.runDump(dump, infoRun.romSizes.front());
    const QString dumped = run.lines.join(" | ");
    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY2(run.file.size() == saved, qPrintable(dumped));
    if (saved == romSize) {
        QVERIFY2(run.file == image, qPrintable(dumped));
    }
    QVERIFY2(run.warnings.isEmpty() != warned, qPrintable(dumped));
    const QStringList standing = run.lines.filter(QRegularExpression("^ROM size: .* saved, but .* is not ruled out"));
    QCOMPARE(standing.size(), warned ? 1 : 0);
    if (warned) {
        const QString sha1 = QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex();
        QVERIFY2(standing.front().contains(sha1), qPrintable(standing.front()));
    }
    QCOMPARE(run.lines.contains(QStringLiteral("Known dump: Parts (World) (Sega - Mega Drive - Genesis 1)")), known);
}

QTEST_GUILESS_MAIN(MdWorkersTest)
#include "MdWorkersTest.moc"
