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
#include <optional>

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

using Undriven = emu::GbaCartridge::Undriven;
using Save = emu::GbaCartridge::Save;

// A cartridge holding `rom`, its save memory the one its library string names unless given,
// the lines no chip drives showing on a burst's sequential reads what `undriven` says.
std::unique_ptr<emu::Adapter> cartridge(std::vector<std::uint8_t> rom, Undriven undriven = Undriven::CountedAddress,
                                        std::optional<Save> save = std::nullopt) {
    const Save board = save ? *save : emu::GbaCartridge::saveNamedIn(rom);
    emu::GbaCartridge cart(std::move(rom), board);
    cart.setUndriven(undriven);
    return std::make_unique<emu::GbaAdapter>(std::move(cart));
}

QByteArray bytesOf(const std::vector<std::uint8_t>& rom, std::size_t count) {
    return QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(count));
}

// What the command line's "auto" does: Info with nothing given, then, where it completed
// and selected a size, the dump with that size.
struct AutoDump {
    InfoWorker::Outcome outcome = InfoWorker::Outcome::Failed;
    int romSize = 0;  // the last size Info selected, 0 for none
    std::size_t infoReads = 0;
    bool dumped = false;
    DumpRun run;
};

AutoDump autoDump(ReaderRig& rig, int givenSize = 0) {
    AutoDump result;
    gbaThreadInfo info;
    const InfoRun identified = rig.runInfo(info);
    result.outcome = info.outcome();
    result.romSize = identified.romSizes.isEmpty() ? 0 : identified.romSizes.last();
    result.infoReads = rig.reads().size();
    const int size = givenSize != 0 ? givenSize : result.romSize;
    if ((givenSize == 0 && result.outcome != InfoWorker::Outcome::Completed) || size <= 0) {
        return result;
    }
    gbaThreadDump dump;
    result.run = rig.runDump(dump, size);
    result.dumped = true;
    return result;
}

// The 32 KB pieces a dump read, by their address.
QVector<qint64> pieceAddresses(const QStringList& trace) {
    QVector<qint64> pieces;
    for (int i = 0; i + 1 < trace.size(); ++i) {
        if (trace[i].startsWith(QLatin1String("address ")) && trace[i + 1] == QLatin1String("read 0000 32768")) {
            pieces << trace[i].mid(8).toLongLong(nullptr, 16);
        }
    }
    return pieces;
}

}  // namespace

Q_DECLARE_METATYPE(Undriven)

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
    void sizeDecision_data();
    void sizeDecision();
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
    // A logo that differs does not stop it: the cartridge still shows where its ROM ends. But
    // the console would start no such cartridge: no dump goes on Info's word.
    QCOMPARE(run.lines.at(lines.size()).left(28), QStringLiteral("ROM size 8 Mbit from the car"));
    QCOMPARE(run.selections.last(),
             logoIntact ? QStringLiteral("selectRomSize 1048576") : QStringLiteral("selectRomSize 0"));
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

// The commands of a dump: the bus started, single reads past the first stop (the notes'
// size detection, which finds the open bus at 4 MB), the ROM in 32 KB pieces, then the bus
// started again and 1 MB past the open bus's start read to prove it.
void GbaWorkersTest::dumpCommands() {
    constexpr int kRomSize = 4194304;
    constexpr int kProof = 5242880;
    ReaderRig rig(cartridge(demoRom(kRomSize)));
    gbaThreadDump worker;
    // The first read as such; the second read has tests of its own.
    worker.verify = DumpWorker::Verify::Never;
    const DumpRun run = rig.runDump(worker, kRomSize);

    const auto address = [](int at) {
        return QStringLiteral("address ") + QStringLiteral("%1").arg(at, 8, 16, QLatin1Char('0')).toUpper();
    };
    // The link reads the window in 2 KB at least; the first halfword is the access with its own address.
    QStringList trace{
        "command 03F0",  "command 0103", address(kRomSize + 0x0A58), "read 0000 2048", address(kRomSize + 0x5C38),
        "read 0000 2048"};
    QVector<QPair<int, int>> progress{{1, kRomSize}};
    for (int at = 0; at < kRomSize; at += 32768) {
        trace << address(at) << QStringLiteral("read 0000 32768");
        progress.append({at + 32768, kRomSize});
    }
    trace << "command 03F0"
          << "command 0103";
    progress.append({1, kProof});
    for (int at = kRomSize; at < kProof; at += 32768) {
        trace << address(at) << QStringLiteral("read 0000 32768");
        progress.append({at + 32768, kProof});
    }
    progress.append({1, 1});
    QCOMPARE(rig.trace(), trace);
    QCOMPARE(run.progress, progress);
    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.lines.contains(QStringLiteral("Reading up to 5 MB to find where the ROM ends.")));
}

void GbaWorkersTest::dumpPastTheCartridge() {
    // A size larger than the cartridge: the reads past its end start with their own address,
    // the open bus, which is not ROM and is not saved.
    const std::vector<std::uint8_t> rom = demoRom(4194304);
    ReaderRig rig(cartridge(rom));
    gbaThreadDump worker;
    // The first read as such; the second read has tests of its own.
    worker.verify = DumpWorker::Verify::Never;
    const DumpRun run = rig.runDump(worker, 8388608);
    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file, bytesOf(rom, rom.size()));
    QVERIFY2(run.lines.contains(
                 QStringLiteral("ROM size 4 MB: every read started from here on shows its own address, the open bus.")),
             qPrintable(run.lines.join('\n')));
    // The open bus is already in the image: nothing more is read.
    QCOMPARE(pieceAddresses(rig.trace()).size(), 256);
}

void GbaWorkersTest::dumpStopsOnAFailedRead() {
    ReaderRig rig(cartridge(demoRom(4194304)));
    // Two single reads past the first stop, then three pieces.
    rig.reader().vanishAfterReads(5);
    gbaThreadDump worker;
    const DumpRun run = rig.runDump(worker, 4194304);
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    // The start, three pieces, where the read stopped (after the third piece), the end.
    QCOMPARE(run.progress.size(), 1 + 3 + 1 + 1);
    QCOMPARE(run.progress.at(4), run.progress.at(3));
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
    QCOMPARE(pieceAddresses(rig.trace()).size(), 3);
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
    QTest::addColumn<Undriven>("undriven");

    const QString none = QStringLiteral("Save memory: no library string names one in the ROM.");
    struct Row {
        const char* name;
        int romSize;
        QByteArray library;
        QString how;
        QString saveLine;
    };
    // clang-format off
    const Row rows[] = {
        {"1 MB repeats", 0x100000, QByteArray("SRAM_V113"), "the ROM repeats from 8 Mbit on", "Save memory: SRAM 32 KB, from the library string SRAM_V113 in the ROM."},
        {"2 MB", 0x200000, QByteArray("FLASH_V126"), "the open bus from 16 Mbit on", "Save memory: Flash 64 KB, from the library string FLASH_V126 in the ROM."},
        {"4 MB with EEPROM", 0x400000, QByteArray("EEPROM_V124"), "the open bus from 32 Mbit on", "Save memory: EEPROM, 512 bytes or 8 KB, from the library string EEPROM_V124 in the ROM."},
        {"8 MB", 0x800000, QByteArray("FLASH1M_V103"), "the open bus from 64 Mbit on", "Save memory: Flash 128 KB, from the library string FLASH1M_V103 in the ROM."},
        {"16 MB with EEPROM", 0x1000000, QByteArray("EEPROM_V122"), "the EEPROM answers from 128 Mbit on", "Save memory: EEPROM, 512 bytes or 8 KB, from the library string EEPROM_V122 in the ROM."},
        {"16 MB without save memory", 0x1000000, QByteArray(), "the open bus from 128 Mbit on", none},
        {"32 MB", 0x2000000, QByteArray("FLASH512_V131"), "no end shows below 256 Mbit", "Save memory: Flash 64 KB, from the library string FLASH512_V131 in the ROM."},
    };
    // clang-format on
    for (const Row& row : rows) {
        for (Undriven undriven : emu::GbaCartridge::kUndrivenOptions) {
            QTest::addRow("%s; %s", row.name, emu::GbaCartridge::name(undriven))
                << row.romSize << row.library << row.how << row.saveLine << undriven;
        }
    }
}

void GbaWorkersTest::sizeFromTheCartridge() {
    QFETCH(int, romSize);
    QFETCH(QByteArray, library);
    QFETCH(QString, how);
    QFETCH(QString, saveLine);
    QFETCH(Undriven, undriven);

    std::vector<std::uint8_t> rom = emu::GbaDemoRom::make(static_cast<std::size_t>(romSize), "ZZZZ");
    std::memcpy(rom.data() + 0x1000, library.constData(), static_cast<std::size_t>(library.size()));
    ReaderRig rig(cartridge(rom, undriven));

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

// Cartridges whose end is easy to mistake, each served under every behaviour of the lines no
// chip drives, Info then the dump as the command line's "auto" runs them: the file is the
// cartridge's ROM byte for byte with no warning, or there is none.
namespace {

constexpr std::size_t kMB = 0x100000;

std::vector<std::uint8_t> filledFrom(std::vector<std::uint8_t> rom, std::size_t from, const QByteArray& pattern) {
    for (std::size_t at = from; at < rom.size(); ++at) {
        rom[at] = static_cast<std::uint8_t>(pattern.at(static_cast<int>((at - from) % pattern.size())));
    }
    return rom;
}

std::vector<std::uint8_t> withString(std::vector<std::uint8_t> rom, const char* text) {
    std::memcpy(rom.data() + 0x1000, text, std::strlen(text));
    return rom;
}

struct SizeCase {
    QString name;
    std::function<std::vector<std::uint8_t>()> build;
    std::optional<Save> save;  // the board's, where not the one its library string names
    int given;                 // the size given to the dump; 0: the one Info selects
    int saved;                 // bytes of the ROM the file holds; 0: refused, no file
    bool readsAbove16Mb;       // the dump may read pieces in the upper 16 MB (where no EEPROM answers)
};

const std::vector<SizeCase>& sizeCases() {
    static const std::vector<SizeCase> cases = [] {
        const QString code16 = findKey(1, [](const tables::GbaGame& g) { return g.romSize == 16 * kMB; });
        const QString code4 = findKey(1, [](const tables::GbaGame& g) { return g.romSize == 4 * kMB; });
        const auto demo = [](std::size_t size, const QString& code = QStringLiteral("ZZZZ")) {
            return emu::GbaDemoRom::make(size, code.toStdString());
        };
        const QByteArray ff(1, '\xFF');
        const QByteArray zero(1, '\0');
        QByteArray page(256, '\0');
        for (int i = 0; i < page.size(); ++i) {
            page[i] = static_cast<char>(i * 7 + 3);
        }
        const int all = 32 * static_cast<int>(kMB);
        std::vector<SizeCase> rows = {
            {"4 MB, its last 1.5 MB 0xFF",
             [=] { return filledFrom(demo(4 * kMB), 0x280000, ff); },
             {},
             0,
             4 * int(kMB),
             false},
            {"4 MB, its last 1.5 MB 0x00",
             [=] { return filledFrom(demo(4 * kMB), 0x280000, zero); },
             {},
             0,
             4 * int(kMB),
             false},
            {"8 MB with a blank 64 KB page inside",
             [=] {
                 std::vector<std::uint8_t> rom = demo(8 * kMB);
                 std::fill(rom.begin() + 0x230000, rom.begin() + 0x240000, 0xFF);
                 return rom;
             },
             {},
             0,
             8 * int(kMB),
             false},
            {"16 MB holding a second image at 8 MB, with the same entry branch and logo",
             [=] {
                 std::vector<std::uint8_t> rom = demo(16 * kMB);
                 const std::vector<std::uint8_t> second = demo(8 * kMB, QStringLiteral("ZZZY"));
                 std::copy(second.begin(), second.end(), rom.begin() + 8 * kMB);
                 return rom;
             },
             {},
             0,
             16 * int(kMB),
             true},
            {"8 MB ending in the word 0xC000 repeated, the open bus's value every 128 KB",
             [=] { return filledFrom(demo(8 * kMB), 6 * kMB, QByteArray("\x00\xC0", 2)); },
             {},
             0,
             8 * int(kMB),
             false},
            {"8 MB ending in a 256-byte pattern repeated",
             [=] { return filledFrom(demo(8 * kMB), 5 * kMB, page); },
             {},
             0,
             8 * int(kMB),
             false},
            {"1 MB, repeated to 4 MB by its board", [=] { return demo(kMB); }, {}, 0, int(kMB), false},
            {"2 MB whose halves are the same: not a 1 MB board, the open bus shows from 2 MB",
             [=] {
                 std::vector<std::uint8_t> rom = demo(2 * kMB);
                 std::copy(rom.begin(), rom.begin() + kMB, rom.begin() + kMB);
                 return rom;
             },
             {},
             0,
             2 * int(kMB),
             false},
            {"1 MB of program in a 4 MB chip, the rest 0xFF",
             [=] { return filledFrom(demo(4 * kMB), kMB, ff); },
             {},
             0,
             4 * int(kMB),
             false},
            {"256 KB", [=] { return demo(0x40000); }, {}, 0, 0x40000, false},
            {"3 MB: no board holds it, the open bus shows inside 4 MB", [=] { return demo(3 * kMB); }, {}, 0, 0, false},
            {"the game table says 16 MB, the cartridge holds 4 MB",
             [=] { return demo(4 * kMB, code16); },
             {},
             0,
             4 * int(kMB),
             false},
            {"the game table says 4 MB, the cartridge holds 16 MB",
             [=] { return demo(16 * kMB, code4); },
             {},
             0,
             16 * int(kMB),
             true},
            {"the game table says 4 MB, the cartridge holds 16 MB, the dump is given 4 MB",
             [=] { return demo(16 * kMB, code4); },
             {},
             4 * int(kMB),
             16 * int(kMB),
             true},
            {"16 MB with EEPROM: the upper 16 MB is not read",
             [=] { return withString(demo(16 * kMB), "EEPROM_V124"); },
             {},
             0,
             16 * int(kMB),
             false},
            {"16 MB with EEPROM and no library string", [=] { return demo(16 * kMB); }, Save::Eeprom, 0, 16 * int(kMB),
             true},
            {"16 MB with EEPROM, the dump given 32 MB",
             [=] { return withString(demo(16 * kMB), "EEPROM_V124"); },
             {},
             all,
             16 * int(kMB),
             true},
            {"8 MB with EEPROM", [=] { return withString(demo(8 * kMB), "EEPROM_V122"); }, {}, 0, 8 * int(kMB), false},
            {"32 MB with EEPROM: the last 256 bytes are not ROM",
             [=] { return withString(demo(32 * kMB), "EEPROM_V124"); },
             {},
             0,
             all - 256,
             true},
            {"32 MB", [=] { return demo(32 * kMB); }, {}, 0, all, true},
            {"4 MB, the dump given 64 MB: no address line reaches past 32 MB",
             [=] { return demo(4 * kMB); },
             {},
             2 * all,
             4 * int(kMB),
             true},
        };
        if (code16.isEmpty() || code4.isEmpty()) {
            qFatal("the game table has no 4 MB or 16 MB record with a code of its own");
        }
        return rows;
    }();
    return cases;
}

}  // namespace

void GbaWorkersTest::sizeDecision_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<Undriven>("undriven");
    for (std::size_t row = 0; row < sizeCases().size(); ++row) {
        for (Undriven undriven : emu::GbaCartridge::kUndrivenOptions) {
            QTest::addRow("%s; %s", qPrintable(sizeCases()[row].name), emu::GbaCartridge::name(undriven))
                << int(row) << undriven;
        }
    }
}

void GbaWorkersTest::sizeDecision() {
    QFETCH(int, row);
    QFETCH(Undriven, undriven);
    const SizeCase& c = sizeCases()[static_cast<std::size_t>(row)];
    const std::vector<std::uint8_t> rom = c.build();
    ReaderRig rig(cartridge(rom, undriven, c.save));
    const AutoDump result = autoDump(rig, c.given);
    const QString log = result.run.lines.join('\n');
    QVERIFY2(result.dumped, "Info selected no size");
    // Info proposes the chip the cartridge shows (4 MB where a 3 MB image is), from the 1 MB
    // that the settings' list starts with, in its budget.
    int chip = int(kMB);
    while (chip < c.saved || (c.saved == 0 && chip < 4 * int(kMB))) {
        chip *= 2;
    }
    QCOMPARE(result.romSize, chip);
    QVERIFY(result.infoReads <= 40);
    if (c.saved == 0) {
        QCOMPARE(result.run.errors, QVector<int>{0});
        QVERIFY2(!result.run.fileExists, qPrintable(log));
        QVERIFY2(result.run.lines.contains(QStringLiteral("What the cartridge shows fits no ROM size a board of this "
                                                          "console can hold. Nothing was saved.")),
                 qPrintable(log));
        return;
    }
    QVERIFY2(result.run.errors == QVector<int>{1}, qPrintable(log));
    QVERIFY2(result.run.warnings.isEmpty(), qPrintable(log));
    QVERIFY2(result.run.file == bytesOf(rom, static_cast<std::size_t>(c.saved)),
             qPrintable(QStringLiteral("%1 bytes saved\n").arg(result.run.file.size()) + log));
    if (!c.readsAbove16Mb) {
        for (qint64 piece : pieceAddresses(rig.trace())) {
            QVERIFY2(piece < 0x1000000, qPrintable(QStringLiteral("read at 0x%1").arg(piece, 0, 16)));
        }
    }
}

// One byte of the header changed (entry branch, logo, title, game code, the fixed value, the
// complement), then Info with nothing given and the dump with the size Info selected, as
// "auto" runs them. Each row says what must come of it: the cartridge's ROM saved byte for
// byte (with the complement's warning where the byte is one it covers), or, where the logo
// the console checks is broken, no dump and no file. The rows take the behaviours of the
// undriven lines in turn.
namespace {

enum class Outcome { Identical, IdenticalWithWarning, Refused };

const char* describe(Outcome outcome) {
    switch (outcome) {
        case Outcome::Identical:
            return "saved identical";
        case Outcome::IdenticalWithWarning:
            return "saved identical, the complement fails";
        case Outcome::Refused:
            return "refused, no file";
    }
    return "";
}

std::vector<std::uint8_t> mutationRom() {
    return emu::GbaDemoRom::make(0x100000, "AWRE");
}

Outcome outcomeOf(const std::vector<std::uint8_t>& rom, int at, int value) {
    const bool logo = at >= 0x04 && at < 0xA0 && at != 0x9C && at != 0x9E;
    if (logo && rom[static_cast<std::size_t>(at)] != value) {
        return Outcome::Refused;
    }
    const bool complemented = at >= 0xA0 && at <= 0xBD;
    return complemented && rom[static_cast<std::size_t>(at)] != value ? Outcome::IdenticalWithWarning
                                                                      : Outcome::Identical;
}

}  // namespace

Q_DECLARE_METATYPE(Outcome)

void GbaWorkersTest::headerMutations_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("value");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<Undriven>("undriven");
    const std::vector<std::uint8_t> rom = mutationRom();
    int row = 0;
    const auto add = [&](const QString& name, int at, int value) {
        const Outcome outcome = outcomeOf(rom, at, value);
        const Undriven undriven = emu::GbaCartridge::kUndrivenOptions[row++ % 3];
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, QLatin1String(describe(outcome)))))
            << at << value << outcome << undriven;
    };
    for (int at = 0; at < 0xC0; ++at) {
        add(QString::asprintf("0x%02X ^ 0xFF", at), at, rom[static_cast<std::size_t>(at)] ^ 0xFF);
    }
    // Game codes of records of other sizes, and codes that find nothing.
    for (int value : {int('W'), int('B'), int('X'), int('0'), 0x00}) {
        for (int at = 0xAC; at < 0xB0; ++at) {
            add(QString::asprintf("code byte 0x%02X = 0x%02X", at, value), at, value);
        }
    }
}

void GbaWorkersTest::headerMutations() {
    QFETCH(int, at);
    QFETCH(int, value);
    QFETCH(Outcome, outcome);
    QFETCH(Undriven, undriven);
    std::vector<std::uint8_t> rom = mutationRom();
    rom[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
    ReaderRig rig(cartridge(rom, undriven));
    const AutoDump result = autoDump(rig);
    const QString log = result.run.lines.join('\n');
    if (outcome == Outcome::Refused) {
        // The logo damaged: data on the bus, but no cartridge the console would start.
        QCOMPARE(result.outcome, InfoWorker::Outcome::NoValidHeader);
        QVERIFY(!result.dumped);
        QVERIFY(pieceAddresses(rig.trace()).isEmpty());
        return;
    }
    QCOMPARE(result.outcome, InfoWorker::Outcome::Completed);
    QVERIFY2(result.dumped, "Info selected no size");
    QVERIFY2(result.run.errors == QVector<int>{1}, qPrintable(log));
    QVERIFY2(result.run.file == bytesOf(rom, rom.size()),
             qPrintable(QStringLiteral("%1 bytes saved\n").arg(result.run.file.size()) + log));
    QCOMPARE(result.run.warnings.size(), outcome == Outcome::IdenticalWithWarning ? 1 : 0);
}

QTEST_GUILESS_MAIN(GbaWorkersTest)
#include "GbaWorkersTest.moc"
