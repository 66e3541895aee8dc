// The Game Boy Advance workers end to end: synthetic cartridges in the emulated reader, the
// real workers through the real device link; the blocks printed for the game table's
// records, the selections, the saved file and what reached the reader.
#include "ReaderRig.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "emulator/cartridges/GbaAdapter.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbaDemoRom.h"
#include "gba/GbaSaveType.h"
#include "gba/gbaThreadDump.h"
#include "gba/gbaThreadInfo.h"

#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <functional>

using rig::DumpRun;
using rig::InfoRun;
using rig::ReaderRig;

namespace {

const QStringList kLogoWarning = {QStringLiteral("Can not detect gameboy advance logo."),
                                  QStringLiteral("Maybe it's not a standard cartridge."), QStringLiteral("\r\n")};
const QStringList kHint = {QStringLiteral("Can not auto detect cartridge information"),
                           QStringLiteral("Please set ROM SIZE by yourself to dump the ROM"), QStringLiteral("\r\n")};

// What Info tells of a game the table does not list: the header's title and game code, then
// the hint.
QStringList unknownGame(const QString& code, const QString& title = QStringLiteral("ROMHOLD DEMO")) {
    return QStringList{QStringLiteral("Header title: ") + title, QStringLiteral("Game code: ") + code} + kHint;
}

// The save-type rule as the console's documentation gives it: name, RAM SIZE line, size, type.
struct SaveRow {
    const char* name;
    const char* line;
    int ramSize;
    int ramType;
};
const SaveRow kSaveRows[] = {
    {"gba_sram", "RAM SIZE: 32Kbytes", 32768, 1},      {"gba_eeprom_4k", "RAM SIZE: 512Bytes", 512, 3},
    {"gba_eeprom_64k", "RAM SIZE: 8Kbytes", 8192, 3},  {"gba_eeprom", "RAM SIZE: 512Bytes", 512, 3},
    {"gba_flash_512", "RAM SIZE: 64Kbytes", 65536, 2}, {"gba_flash_1m", "RAM SIZE: 128Kbytes", 131072, 2},
    {"gba_flash", "RAM SIZE: 64Kbytes", 65536, 2},
};
const SaveRow kNoSave = {"", "RAM SIZE: 0Bytes", 0, 0};

const SaveRow& saveRowFor(const QString& saveType) {
    for (const SaveRow& row : kSaveRows) {
        if (saveType.contains(QLatin1String(row.name))) {
            return row;
        }
    }
    return kNoSave;
}

// The records a four-character key names: those whose codes text holds it as a code of its
// own (between non-alphanumerics), in table order.
std::vector<const tables::GbaGame*> recordsFor(const QString& key) {
    std::vector<const tables::GbaGame*> found;
    const QRegularExpression standalone(
        QStringLiteral("(^|[^A-Za-z0-9])%1($|[^A-Za-z0-9])").arg(QRegularExpression::escape(key)));
    for (const tables::GbaGame& game : tables::gbaGames()) {
        if (key.size() == 4 && standalone.match(game.codes).hasMatch()) {
            found.push_back(&game);
        }
    }
    return found;
}

// What the Info worker prints and selects for these records, hint lines included.
void expectedFor(const std::vector<const tables::GbaGame*>& records, QStringList& lines, QStringList& selections) {
    std::uint32_t lastSize = 0;
    for (const tables::GbaGame* game : records) {
        const SaveRow& save = saveRowFor(game->saveType);
        lines << QStringLiteral("--GBA Cartridge information--") << QStringLiteral("Title: ") + game->title
              << QStringLiteral("Company: ") + game->company << QStringLiteral("Year: ") + game->year
              << QStringLiteral("ROM SIZE: %1Mbit").arg(game->romSize / 131072) << QLatin1String(save.line)
              << QStringLiteral("<hr><br>");
        selections << QStringLiteral("selectRomSize %1").arg(game->romSize)
                   << QStringLiteral("selectRamSize %1").arg(save.ramSize)
                   << QStringLiteral("selectRamType %1").arg(save.ramType);
        lastSize = game->romSize;
    }
    if (lastSize == 0) {
        lines << kHint;
    }
}

// The first four-character code of the table that names exactly `count` records (or at
// least two when `count` is 0) and whose records satisfy `wanted`.
QString findKey(int count, const std::function<bool(const tables::GbaGame&)>& wanted) {
    const QRegularExpression code(QStringLiteral("(?<![A-Za-z0-9])[A-Za-z0-9]{4}(?![A-Za-z0-9])"));
    for (const tables::GbaGame& game : tables::gbaGames()) {
        if (!wanted(game)) {
            continue;
        }
        auto it = code.globalMatch(game.codes);
        while (it.hasNext()) {
            const QString key = it.next().captured();
            const int found = static_cast<int>(recordsFor(key).size());
            if (count == 0 ? found >= 2 : found == count) {
                return key;
            }
        }
    }
    return {};
}

std::vector<std::uint8_t> demoRom(std::size_t size) {
    std::string error;
    std::vector<std::uint8_t> rom = emu::DemoRoms::build("gba", size, "", error);
    if (rom.empty()) {
        qFatal("demo GBA ROM: %s", error.c_str());
    }
    return rom;
}

std::unique_ptr<emu::Adapter> cartridge(std::vector<std::uint8_t> rom) {
    return std::make_unique<emu::GbaAdapter>(emu::GbaCartridge(std::move(rom)));
}

}  // namespace

class GbaWorkersTest : public QObject {
    Q_OBJECT

private slots:
    void saveType_data();
    void saveType();
    void lookup_data();
    void lookup();
    void dumpImage_data();
    void dumpImage();
    void dumpCommands();
    void dumpPastTheCartridge();
    void dumpStopsOnAFailedRead();
    void dumpStopsOnCancel();
    void sizeFromTheCartridge_data();
    void sizeFromTheCartridge();
    void tableSizeContradicted();
    void headerMutations_data();
    void headerMutations();
};

void GbaWorkersTest::saveType_data() {
    QTest::addColumn<QString>("saveType");
    QTest::addColumn<int>("ramSize");
    QTest::addColumn<int>("ramType");
    QTest::addColumn<QString>("shown");

    QTest::newRow("SRAM") << "gba_sram" << 32768 << 1 << "32Kbytes";
    QTest::newRow("EEPROM 4 Kbit") << "gba_eeprom_4k" << 512 << 3 << "512Bytes";
    QTest::newRow("EEPROM 64 Kbit, not the 512 bytes of gba_eeprom") << "gba_eeprom_64k" << 8192 << 3 << "8Kbytes";
    QTest::newRow("EEPROM") << "gba_eeprom" << 512 << 3 << "512Bytes";
    QTest::newRow("flash 512 Kbit") << "gba_flash_512" << 65536 << 2 << "64Kbytes";
    QTest::newRow("flash 1 Mbit") << "gba_flash_1m" << 131072 << 2 << "128Kbytes";
    QTest::newRow("flash") << "gba_flash" << 65536 << 2 << "64Kbytes";
    QTest::newRow("none") << "" << 0 << 0 << "0Bytes";
    QTest::newRow("a name inside a longer text") << "x gba_flash_1m y" << 131072 << 2 << "128Kbytes";
    QTest::newRow("unknown text") << "gba_rtc" << 0 << 0 << "0Bytes";
}

void GbaWorkersTest::saveType() {
    QFETCH(QString, saveType);
    QFETCH(int, ramSize);
    QFETCH(int, ramType);
    QFETCH(QString, shown);

    const GbaSaveType::Memory memory = GbaSaveType::decode(saveType);
    QCOMPARE(memory.ramSize, ramSize);
    QCOMPARE(memory.ramType, ramType);
    QCOMPARE(QString::number(memory.shown) + QLatin1String(memory.unit), shown);
}

void GbaWorkersTest::lookup_data() {
    QTest::addColumn<QByteArray>("gameCode");  // the four header bytes at 0xAC
    QTest::addColumn<bool>("logoIntact");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("selections");

    const auto row = [](const char* name, const QString& key, bool logoIntact = true) {
        QStringList lines = logoIntact ? QStringList() : kLogoWarning;
        QStringList selections;
        expectedFor(recordsFor(key), lines, selections);
        QTest::newRow(name) << key.toUtf8().leftJustified(4, '\0', true) << logoIntact << lines << selections;
    };
    const auto any = [](const tables::GbaGame&) { return true; };

    const QString shared = findKey(0, any);
    QVERIFY2(!shared.isEmpty(), "the table has a code listed by two records");
    row("code in several records: one block each, the last one selects", shared);
    QVERIFY(recordsFor(QStringLiteral("BQJE")).size() >= 1 && recordsFor(QStringLiteral("BQJP")).size() >= 1);
    row("first of two codes in one record", QStringLiteral("BQJE"));
    row("code without a region", QStringLiteral("BQJP"));
    const QString big = findKey(1, [](const tables::GbaGame& g) { return g.romSize == 33554432; });
    if (!big.isEmpty()) {
        row("32 MB shows 256Mbit", big);
    }
    for (const SaveRow& save : kSaveRows) {
        const QString key = findKey(1, [&](const tables::GbaGame& g) { return g.saveType == save.name; });
        if (!key.isEmpty()) {
            row(qPrintable(QStringLiteral("save type %1").arg(save.name)), key);
        }
    }
    row("wrong logo warns before the blocks", shared, false);

    QTest::newRow("lower case matches nothing")
        << QByteArray("bqje") << true << unknownGame(QStringLiteral("bqje")) << QStringList();
    QTest::newRow("unknown code") << QByteArray("ZZZZ") << true << unknownGame(QStringLiteral("ZZZZ")) << QStringList();
    QTest::newRow("blank header: empty key matches nothing")
        << QByteArray(4, '\0') << true << unknownGame(QString()) << QStringList();
    QTest::newRow("key of three characters matches nothing")
        << QByteArray("BQJ\0", 4) << true << unknownGame(QStringLiteral("BQJ")) << QStringList();
    QTest::newRow("key of one character matches nothing")
        << QByteArray("A\0\0\0", 4) << true << unknownGame(QStringLiteral("A")) << QStringList();
    QTest::newRow("part of a product prefix matches nothing")
        << QByteArray("AGB-") << true << unknownGame(QStringLiteral("AGB-")) << QStringList();
}

void GbaWorkersTest::lookup() {
    QFETCH(QByteArray, gameCode);
    QFETCH(bool, logoIntact);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, selections);

    std::vector<std::uint8_t> rom = emu::GbaDemoRom::make(0x100000);
    std::memcpy(rom.data() + emu::GbaDemoRom::kGameCodeOffset, gameCode.constData(), 4);
    if (!logoIntact) {
        rom[emu::GbaDemoRom::kLogoOffset + 155] ^= 0x01;
    }
    emu::GbaDemoRom::sealComplement(rom);
    ReaderRig rig(cartridge(rom));

    gbaThreadInfo worker;
    const InfoRun run = rig.runInfo(worker);
    // The table's blocks stay as they are and where they are; the size the cartridge shows
    // follows them, and is selected where the table says otherwise or nothing.
    QCOMPARE(run.lines.mid(0, lines.size()), lines);
    QCOMPARE(run.selections.mid(0, selections.size()), selections);
    // A logo that differs does not stop it: the cartridge still shows where its ROM ends.
    QCOMPARE(run.lines.at(lines.size()).left(28), QStringLiteral("ROM size 8 Mbit from the car"));
    QCOMPARE(run.selections.last(), QStringLiteral("selectRomSize 1048576"));
    QCOMPARE(rig.trace().mid(0, 4),
             (QStringList{"command 03F0", "command 0103", "address 00000000", "read 0000 1024"}));
}

void GbaWorkersTest::dumpImage_data() {
    QTest::addColumn<int>("romSize");
    QTest::newRow("4 MB") << 4194304;
    QTest::newRow("16 MB") << 16777216;
    QTest::newRow("32 MB") << 33554432;
}

void GbaWorkersTest::dumpImage() {
    QFETCH(int, romSize);
    const std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(romSize));
    ReaderRig rig(cartridge(rom));
    gbaThreadDump worker;
    const DumpRun run = rig.runDump(worker, romSize);

    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.fileExists);
    QCOMPARE(run.file.size(), romSize);
    QVERIFY(std::memcmp(run.file.constData(), rom.data(), rom.size()) == 0);
    const QString crc = QString::number(device::crc32(rom.data(), rom.size()), 16);
    QVERIFY(run.lines.contains(QStringLiteral("File CRC: 0x") + crc));
    QCOMPARE(rig.reader().rejectedBlocks(), std::size_t{0});
    QCOMPARE(rig.reader().unknownCommands(), std::size_t{0});
}

void GbaWorkersTest::dumpCommands() {
    constexpr int kRomSize = 4194304;
    ReaderRig rig(cartridge(demoRom(kRomSize)));
    gbaThreadDump worker;
    const DumpRun run = rig.runDump(worker, kRomSize);

    QStringList trace{"command 03F0", "command 0103"};
    QVector<QPair<int, int>> progress{{1, kRomSize}};
    for (int address = 0; address < kRomSize; address += 32768) {
        trace << QStringLiteral("address ") + QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0')).toUpper()
              << QStringLiteral("read 0000 32768");
        progress.append({address + 32768, kRomSize});
    }
    progress.append({1, 1});
    QCOMPARE(trace.size(), 2 + 2 * 128);
    QCOMPARE(rig.trace(), trace);
    QCOMPARE(run.progress, progress);
    QCOMPARE(run.errors, QVector<int>{1});
}

void GbaWorkersTest::dumpPastTheCartridge() {
    // A size larger than the cartridge reads on: past its end the bus shows each halfword's
    // own address, which is not ROM and is not saved.
    const std::vector<std::uint8_t> rom = demoRom(4194304);
    ReaderRig rig(cartridge(rom));
    gbaThreadDump worker;
    const DumpRun run = rig.runDump(worker, 8388608);
    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file, QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size())));
    QVERIFY(
        run.lines.contains(QStringLiteral("ROM size 32 Mbit from the cartridge: the open bus shows from 32 Mbit "
                                          "on; the 32 Mbit read past it are not saved.")));
    QCOMPARE(rig.trace().filter(QStringLiteral("address ")).size(), 256);
}

void GbaWorkersTest::dumpStopsOnAFailedRead() {
    ReaderRig rig(cartridge(demoRom(4194304)));
    rig.reader().vanishAfterReads(5);
    gbaThreadDump worker;
    const DumpRun run = rig.runDump(worker, 4194304);
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    // The start, five pieces, where the read stopped (after the fifth piece), the end.
    QCOMPARE(run.progress.size(), 1 + 5 + 1 + 1);
    QCOMPARE(run.progress.at(6), run.progress.at(5));
    QCOMPARE(run.progress.last(), qMakePair(1, 1));
}

void GbaWorkersTest::dumpStopsOnCancel() {
    ReaderRig rig(cartridge(demoRom(4194304)));
    gbaThreadDump worker;
    const DumpRun run = rig.runDump(worker, 4194304, rig::cancelAfter(3));
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    QVERIFY(run.lines.contains(QStringLiteral("Dump canceled.")));
    QCOMPARE(run.progress.size(), 1 + 3 + 1);
    QCOMPARE(rig.trace().filter(QStringLiteral("address ")).size(), 3);
}

// Cartridges the game table does not know: Info finds the ROM size from the cartridge with a
// few small reads (open bus past the end, the repeats of a 1 MB ROM, the EEPROM's answer in
// the upper 16 MB), the dump with that size saves exactly the ROM, and names the save memory
// from the ROM's library string.
void GbaWorkersTest::sizeFromTheCartridge_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QByteArray>("library");  // written at 0x1000, empty for none
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("saveLine");

    const QString none = QStringLiteral("Save memory: no library string names one in the ROM.");
    // clang-format off
    QTest::newRow("1 MB repeats") << 0x100000 << QByteArray("SRAM_V113") << "the ROM repeats from 8 Mbit on" << "Save memory: SRAM 32 KB, from the library string SRAM_V113 in the ROM.";
    QTest::newRow("2 MB") << 0x200000 << QByteArray("FLASH_V126") << "the open bus from 16 Mbit on" << "Save memory: Flash 64 KB, from the library string FLASH_V126 in the ROM.";
    QTest::newRow("4 MB with EEPROM") << 0x400000 << QByteArray("EEPROM_V124") << "the open bus from 32 Mbit on" << "Save memory: EEPROM, 512 bytes or 8 KB, from the library string EEPROM_V124 in the ROM.";
    QTest::newRow("8 MB") << 0x800000 << QByteArray("FLASH1M_V103") << "the open bus from 64 Mbit on" << "Save memory: Flash 128 KB, from the library string FLASH1M_V103 in the ROM.";
    QTest::newRow("16 MB with EEPROM") << 0x1000000 << QByteArray("EEPROM_V122") << "the EEPROM answers from 128 Mbit on" << "Save memory: EEPROM, 512 bytes or 8 KB, from the library string EEPROM_V122 in the ROM.";
    QTest::newRow("16 MB without save memory") << 0x1000000 << QByteArray() << "the open bus from 128 Mbit on" << none;
    QTest::newRow("32 MB") << 0x2000000 << QByteArray("FLASH512_V131") << "no end shows below 256 Mbit" << "Save memory: Flash 64 KB, from the library string FLASH512_V131 in the ROM.";
    // clang-format on
}

void GbaWorkersTest::sizeFromTheCartridge() {
    QFETCH(int, romSize);
    QFETCH(QByteArray, library);
    QFETCH(QString, how);
    QFETCH(QString, saveLine);

    std::vector<std::uint8_t> rom = emu::GbaDemoRom::make(static_cast<std::size_t>(romSize), "ZZZZ");
    std::memcpy(rom.data() + 0x1000, library.constData(), static_cast<std::size_t>(library.size()));
    ReaderRig rig(cartridge(rom));

    gbaThreadInfo info;
    const InfoRun identified = rig.runInfo(info);
    const QString sizeText = QStringLiteral("%1 Mbit").arg(romSize / 131072);
    const QStringList expected =
        unknownGame(QStringLiteral("ZZZZ")) +
        QStringList{QStringLiteral("ROM size %1 from the cartridge (%2).").arg(sizeText, how),
                    QStringLiteral("Not known: the save memory (the game table does not list this game; the "
                                   "dump names it from the ROM's library string).")};
    QCOMPARE(identified.lines, expected);
    QCOMPARE(identified.selections, QStringList{QStringLiteral("selectRomSize %1").arg(romSize)});
    QVERIFY(rig.reads().size() <= 40);

    gbaThreadDump dump;
    const DumpRun run = rig.runDump(dump, identified.romSizes.last());
    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file, QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size())));
    QVERIFY2(run.lines.contains(saveLine), qPrintable(run.lines.join('\n')));
}

// A game code the table lists with another size (another game with that code, or a wrong
// record): the cartridge's own end decides, so the dump is not padded with open bus.
void GbaWorkersTest::tableSizeContradicted() {
    const QString key = findKey(1, [](const tables::GbaGame& g) { return g.romSize == 16777216; });
    if (key.isEmpty()) {
        QSKIP("the table has no 16 MB record with a code of its own");
    }
    std::vector<std::uint8_t> rom = emu::GbaDemoRom::make(0x400000, key.toStdString());
    ReaderRig rig(cartridge(rom));
    gbaThreadInfo info;
    const InfoRun identified = rig.runInfo(info);
    QVERIFY(identified.lines.contains(QStringLiteral(
        "ROM size 32 Mbit from the cartridge (the open bus from 32 Mbit on); the game table says 128 Mbit.")));
    QCOMPARE(identified.romSizes, (QVector<int>{16777216, 4194304}));
    gbaThreadDump dump;
    const DumpRun run = rig.runDump(dump, identified.romSizes.last());
    QCOMPARE(run.file, QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size())));
}

// One byte of the header changed (logo, title, game code, the fixed value, the complement):
// Info with nothing given, then the dump with the size Info selected. The dump must never end
// in success with an image that is not the cartridge's ROM, whatever record the changed game
// code finds in the table.
void GbaWorkersTest::headerMutations_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("value");
    const std::vector<std::uint8_t> rom = emu::GbaDemoRom::make(0x100000, "AWRE");
    for (int at = 0; at < 0xC0; ++at) {
        QTest::addRow("0x%02X ^ 0xFF", at) << at << int(rom[static_cast<std::size_t>(at)] ^ 0xFF);
    }
    // Game codes of records of other sizes, and codes that find nothing.
    for (int value : {int('W'), int('B'), int('X'), int('0'), 0x00}) {
        for (int at = 0xAC; at < 0xB0; ++at) {
            QTest::addRow("code byte 0x%02X = 0x%02X", at, value) << at << value;
        }
    }
}

void GbaWorkersTest::headerMutations() {
    QFETCH(int, at);
    QFETCH(int, value);
    std::vector<std::uint8_t> rom = emu::GbaDemoRom::make(0x100000, "AWRE");
    rom[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
    ReaderRig rig(cartridge(rom));
    gbaThreadInfo info;
    const InfoRun identified = rig.runInfo(info);
    static const QVector<int> kListSizes{0x100000, 0x200000, 0x400000, 0x800000, 0x1000000, 0x2000000, 0x4000000};
    int size = 0;
    for (int selected : identified.romSizes) {
        if (kListSizes.contains(selected)) {
            size = selected;
        }
    }
    if (size == 0) {
        return;
    }
    gbaThreadDump dump;
    const DumpRun run = rig.runDump(dump, size);
    if (run.errors == QVector<int>{1}) {
        QVERIFY2(run.file == QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size())),
                 qPrintable(QStringLiteral("success with a wrong image of %1 bytes\n").arg(run.file.size()) +
                            run.lines.join('\n')));
    }
}

QTEST_GUILESS_MAIN(GbaWorkersTest)
#include "GbaWorkersTest.moc"
