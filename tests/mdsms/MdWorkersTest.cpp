// The Mega Drive workers end to end: a synthetic cartridge in the emulated reader, the real
// workers through the real device link, the log lines, selections, progress, saved file and
// the commands that reached the reader.
#include "KeyedRow.h"
#include "ReaderRig.h"
#include "RomForge.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"
#include "emulator/cartridges/MegaDriveCartridge.h"
#include "emulator/demo/MegaDriveDemoRom.h"
#include "md/mdThreadDump.h"
#include "md/mdThreadInfo.h"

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

QVector<QPair<int, int>> expectedProgress(int romSize) {
    QVector<QPair<int, int>> progress{{1, romSize}};
    for (int offset = 0; offset < romSize; offset += 0x20000) {
        progress.append({offset, romSize});
    }
    progress.append({1, 1});
    return progress;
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
    QTest::newRow("size not a multiple of 128 KB") << 0x30000 << 0x30000 << int(Before::MdInfo);
    // Battery SRAM at 0x200001 shares the range with ROM: shown while 0xA130F1 bit 0 is set.
    QTest::newRow("4 MB with SRAM left shown over the ROM") << 0x400000 << 0x400000 << int(Before::SramShown);
    QTest::newRow("3 MB with SRAM left shown over the ROM") << 0x300000 << 0x300000 << int(Before::SramShown);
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
    const rig::DumpRun run = rig.runDump(worker, romSize);

    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.fileExists);
    QCOMPARE(run.file.size(), romSize);
    QVERIFY(run.file == QByteArray(reinterpret_cast<const char*>(rom.data()), romSize));
    QCOMPARE(run.progress, expectedProgress(romSize));
    const std::uint32_t crc = device::crc32(rom.data(), static_cast<std::size_t>(romSize));
    QVERIFY(run.lines.contains("Save file success." + run.fileName));
    QVERIFY(run.lines.contains("File CRC: 0x" + QString::number(crc, 16)));

    // The dump starts the bus itself, shows ROM from 2 MB up, then reads 128 KB pieces in order.
    const bool above2M = romSize > 0x200000;
    const std::vector<std::uint16_t> codes =
        above2M ? std::vector<std::uint16_t>{0x0113, 0x0613} : std::vector<std::uint16_t>{0x0113};
    const std::vector<rig::BusWrite> writes =
        above2M ? std::vector<rig::BusWrite>{{0xA130F1, 0}} : std::vector<rig::BusWrite>{};
    QCOMPARE(rig.codes(), codes);
    QCOMPARE(rig.busWrites(), writes);
    const auto reads = rig.reads();
    QCOMPARE(static_cast<int>(reads.size()), (romSize + 0x1FFFF) / 0x20000);
    for (std::size_t k = 0; k < reads.size(); ++k) {
        QCOMPARE(reads[k].first, static_cast<std::uint64_t>(k * 0x20000));
    }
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
    const rig::DumpRun run = rig.runDump(worker, kSize);

    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.file == QByteArray(reinterpret_cast<const char*>(rom.data()), kSize));
    QCOMPARE(run.progress, expectedProgress(kSize));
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

void MdWorkersTest::infoThenDump_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("variant");  // demo ROM variant: "" or "sram" (RA at 0x200001)
    QTest::addColumn<int>("endAddress");   // written at 0x1A4; -1 keeps size - 1
    QTest::addColumn<int>("blankFrom");    // 0xFF from here to the end; 0 for none
    QTest::addColumn<bool>("sramShown");   // 0xA130F1 bit 0 left set before the Info
    QTest::addColumn<QString>("serial");   // written at 0x180 when not empty
    QTest::addColumn<int>("found");        // the size Info selects; 0: none
    QTest::addColumn<int>("mapper");       // the MMC type it selects; -1: none

    QTest::newRow("128 KB") << 0x20000 << "" << -1 << 0 << false << QString() << 0x20000 << 0;
    QTest::newRow("384 KB, 256 + 128") << 0x60000 << "" << -1 << 0 << false << QString() << 0x60000 << 0;
    QTest::newRow("512 KB, end address says 1 MB")
        << 0x80000 << "" << 0x0FFFFF << 0 << false << QString() << 0x80000 << 0;
    QTest::newRow("640 KB") << 0xA0000 << "" << -1 << 0 << false << QString() << 0xA0000 << 0;
    QTest::newRow("1 MB with backup RAM") << 0x100000 << "sram" << -1 << 0 << false << QString() << 0x100000 << 0;
    QTest::newRow("1.25 MB, end address says 1 MB")
        << 0x140000 << "" << 0x0FFFFF << 0 << false << QString() << 0x140000 << 0;
    QTest::newRow("1.5 MB") << 0x180000 << "" << -1 << 0 << false << QString() << 0x180000 << 0;
    QTest::newRow("2 MB with backup RAM past it")
        << 0x200000 << "sram" << -1 << 0 << false << QString() << 0x200000 << 0;
    QTest::newRow("2.5 MB") << 0x280000 << "" << -1 << 0 << false << QString() << 0x280000 << 0;
    QTest::newRow("3 MB") << 0x300000 << "" << -1 << 0 << false << QString() << 0x300000 << 0;
    QTest::newRow("3.25 MB, end address says 1 MB")
        << 0x340000 << "" << 0x0FFFFF << 0 << false << QString() << 0x340000 << 0;
    QTest::newRow("4 MB, backup RAM left shown over it")
        << 0x400000 << "sram" << -1 << 0 << true << QString() << 0x400000 << 0;
    QTest::newRow("5 MB, Super Street Fighter II board")
        << 0x500000 << "" << -1 << 0 << false << QString() << 0x500000 << 1;
    QTest::newRow("2 MB, blank upper half, end address settles it")
        << 0x200000 << "" << -1 << 0x100000 << false << QString() << 0x200000 << 0;
    // The No-Intro data: every record with this serial has 512 KB; the end address is ignored.
    QTest::newRow("512 KB known by its serial, end address says 1 MB")
        << 0x80000 << "" << 0x0FFFFF << 0 << false << QString("GM T-48073 -00") << 0x80000 << 0;
    // Blank ROM and an end address that does not fit what the cartridge shows: nothing.
    QTest::newRow("2 MB, blank upper half, end address says 1 MB")
        << 0x200000 << "" << 0x0FFFFF << 0x100000 << false << QString() << 0 << -1;
}

// Info of a cartridge the table does not know, with nothing given: the size and mapper it
// selects, and the dump with that size is the ROM.
void MdWorkersTest::infoThenDump() {
    QFETCH(int, romSize);
    QFETCH(QString, variant);
    QFETCH(int, endAddress);
    QFETCH(int, blankFrom);
    QFETCH(bool, sramShown);
    QFETCH(QString, serial);
    QFETCH(int, found);
    QFETCH(int, mapper);

    std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(romSize), variant.toStdString());
    if (endAddress >= 0) {
        for (int i = 0; i < 4; ++i) {
            rom[0x1A4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(endAddress) >> (24 - 8 * i));
        }
    }
    if (blankFrom > 0) {
        std::fill(rom.begin() + blankFrom, rom.end(), 0xFF);
    }
    if (!serial.isEmpty()) {
        const QByteArray field = serial.toLatin1();
        std::copy(field.begin(), field.end(), rom.begin() + 0x180);
    }
    QVERIFY(tables::findMdGame(device::crc32(rom.data(), kKeyBytes)) == nullptr);
    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    if (sramShown) {
        QVERIFY(rig.send(0x0113));
        QVERIFY(rig.send(0x0613, 0xA130F1, 0x01));
    }
    mdThreadInfo info;
    const rig::InfoRun infoRun = rig.runInfo(info);
    QVERIFY(rig.reads().size() <= 40);
    const QString said = infoRun.lines.join(" | ");
    QVERIFY2(infoRun.lines.contains("Serial: " + (serial.isEmpty() ? QString("GM 00000000-00") : serial) +
                                    ", from the header at 0x180."),
             qPrintable(said));
    if (!serial.isEmpty()) {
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
    if (found == 0) {
        QVERIFY2(infoRun.romSizes.isEmpty(), qPrintable(said));
        QVERIFY2(!infoRun.lines.filter("Not known: the ROM size (").isEmpty(), qPrintable(said));
        return;
    }
    QVERIFY2(infoRun.romSizes == QVector<int>{found}, qPrintable(said));
    QCOMPARE(infoRun.lines.filter(QRegularExpression("^ROM size \\d+ KB")).size(), 1);
    if (variant == "sram") {
        QVERIFY2(infoRun.lines.contains("Backup RAM: 0x200001 to 0x203FFF on odd bytes, battery-backed, from the "
                                        "header's RA field."),
                 qPrintable(said));
    }

    mdThreadDump dump;
    const rig::DumpRun run = rig.runDump(dump, found);
    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.file == rig::toBytes(rom));
}

QTEST_GUILESS_MAIN(MdWorkersTest)
#include "MdWorkersTest.moc"
