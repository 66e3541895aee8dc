// The Game Boy workers end to end: synthetic cartridges in the emulated reader, the real
// workers through the real device link; the log lines, the selections, the saved file and
// what reached the reader.
#include "device/Checksums.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/cartridges/GbAdapter.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbDemoRom.h"
#include "gb/gbcThreadDump.h"
#include "gb/gbcThreadInfo.h"
#include "tests/rig/ReaderRig.h"

#include <QtTest>

#include <cstring>

namespace {

const QString kRule = QStringLiteral("--GB/GBC Cartridge information--");
const QStringList kLogoWarning = {QStringLiteral("Can not detect gameboy logo."),
                                  QStringLiteral("Maybe it's not a standard cartridge."), QStringLiteral("\r\n")};

std::vector<std::uint8_t> demoRom(std::size_t size, const std::string& mapper) {
    std::string error;
    std::vector<std::uint8_t> rom = emu::DemoRoms::build("gb", size, mapper, error);
    if (rom.empty()) {
        qFatal("demo GB ROM: %s", error.c_str());
    }
    return rom;
}

// The cartridge the header names, as the reader's factory builds it.
std::unique_ptr<emu::Adapter> cartridgeFor(const std::vector<std::uint8_t>& rom) {
    std::string error;
    std::unique_ptr<emu::Adapter> adapter = emu::CartridgeFactory::create("gb", rom, "", error);
    if (!adapter) {
        qFatal("GB cartridge: %s", error.c_str());
    }
    return adapter;
}

// The reader's log from the entry after the window read of `bank` - 1 through the read of
// `bank`: the commands that selected the bank and its read.
QStringList bankSegment(const QStringList& trace, int bank) {
    int reads = 0;
    int first = 0;
    for (int i = 0; i < trace.size(); ++i) {
        if (!trace[i].startsWith(QLatin1String("read "))) {
            continue;
        }
        if (reads == bank) {
            return trace.mid(first, i - first + 1);
        }
        ++reads;
        first = i + 1;
    }
    return {};
}

QVector<QPair<int, int>> bankProgress(int romSize) {
    QVector<QPair<int, int>> progress{{1, romSize}};
    for (int done = 16384; done <= romSize; done += 16384) {
        progress.append({done, romSize});
    }
    progress.append({1, 1});
    return progress;
}

// A dump with the mapper value given, as the operation page starts it.
rig::DumpRun dumpWith(rig::ReaderRig& rig, gbcThreadDump& worker, int romSize, int mapper, int cancelAfterChunks = 0) {
    worker.mapper = mapper;
    return rig.runDump(worker, romSize, rig::cancelAfter(cancelAfterChunks));
}

}  // namespace

class GbWorkersTest : public QObject {
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void dumpImage_data();
    void dumpImage();
    void bankCommands_data();
    void bankCommands();
    void dumpWithoutController_data();
    void dumpWithoutController();
    void dumpStopsOnAFailedRead();
    void dumpStopsOnCancel();
};

void GbWorkersTest::header_data() {
    QTest::addColumn<int>("cartridgeType");
    QTest::addColumn<int>("romCode");
    QTest::addColumn<int>("ramCode");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<bool>("logoIntact");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("selections");

    const QByteArray demo("ROMHOLD DEMO");
    const auto row = [&](const char* name, int type, int romCode, int ramCode, int mbc, const char* romLine,
                         int romSize, const char* ramLine, int ramSize) {
        QTest::newRow(name) << type << romCode << ramCode << demo << true
                            << QStringList{kRule, "Title: ROMHOLD DEMO", romLine, ramLine}
                            << QStringList{QStringLiteral("selectMMCType %1").arg(mbc),
                                           QStringLiteral("selectRomSize %1").arg(romSize),
                                           QStringLiteral("selectRamSize %1").arg(ramSize)};
    };
    // Cartridge type -> MBC value.
    row("ROM only 0x00", 0x00, 0x00, 0x00, 0, "ROM SIZE: 32 KB", 32768, "RAM SIZE: 0 Bytes", 0);
    row("ROM+RAM+battery 0x09", 0x09, 0x00, 0x02, 0, "ROM SIZE: 32 KB", 32768, "RAM SIZE: 8 KBytes", 8192);
    row("MBC1+RAM+battery 0x03", 0x03, 0x05, 0x03, 1, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 32 KBytes", 32768);
    row("MMM01 0x0B as MBC1", 0x0B, 0x04, 0x00, 1, "ROM SIZE: 512 KB", 524288, "RAM SIZE: 0 Bytes", 0);
    row("HuC1 0xFF as MBC1", 0xFF, 0x03, 0x02, 1, "ROM SIZE: 256 KB", 262144, "RAM SIZE: 8 KBytes", 8192);
    row("MBC2+battery 0x06", 0x06, 0x03, 0x00, 2, "ROM SIZE: 256 KB", 262144, "RAM SIZE: 0 Bytes", 0);
    row("MBC3+RAM+battery 0x13", 0x13, 0x06, 0x03, 3, "ROM SIZE: 2048 KB", 2097152, "RAM SIZE: 32 KBytes", 32768);
    row("HuC3 0xFE as MBC3", 0xFE, 0x02, 0x00, 3, "ROM SIZE: 128 KB", 131072, "RAM SIZE: 0 Bytes", 0);
    row("MBC5+RAM+battery 0x1B", 0x1B, 0x07, 0x03, 4, "ROM SIZE: 4096 KB", 4194304, "RAM SIZE: 32 KBytes", 32768);
    row("camera 0xFC as MBC5", 0xFC, 0x05, 0x04, 4, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 128 KBytes", 131072);
    row("TAMA5 0xFD as MBC5", 0xFD, 0x01, 0x00, 4, "ROM SIZE: 64 KB", 65536, "RAM SIZE: 0 Bytes", 0);
    row("MBC6 0x20 as MBC5", 0x20, 0x08, 0x00, 4, "ROM SIZE: 8192 KB", 8388608, "RAM SIZE: 0 Bytes", 0);
    // ROM size codes.
    row("ROM code 0x53 is 2 MB", 0x19, 0x53, 0x00, 4, "ROM SIZE: 2048 KB", 2097152, "RAM SIZE: 0 Bytes", 0);
    row("ROM code 0x52 is 2 MB", 0x19, 0x52, 0x00, 4, "ROM SIZE: 2048 KB", 2097152, "RAM SIZE: 0 Bytes", 0);
    row("ROM code 0x09 is 32 KB", 0x19, 0x09, 0x00, 4, "ROM SIZE: 32 KB", 32768, "RAM SIZE: 0 Bytes", 0);
    row("ROM code 0xFF is 32 KB", 0x19, 0xFF, 0x00, 4, "ROM SIZE: 32 KB", 32768, "RAM SIZE: 0 Bytes", 0);
    // RAM size codes; 0x04 is the 128 KB part and 0x05 the 64 KB one.
    row("RAM code 0x01", 0x1B, 0x01, 0x01, 4, "ROM SIZE: 64 KB", 65536, "RAM SIZE: 2 KBytes", 2048);
    row("RAM code 0x04 is 128 KB", 0x1B, 0x05, 0x04, 4, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 128 KBytes", 131072);
    row("RAM code 0x05 is 64 KB", 0x1B, 0x05, 0x05, 4, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 64 KBytes", 65536);
    row("RAM code 0x06", 0x1B, 0x05, 0x06, 4, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 256 KBytes", 262144);
    row("RAM code 0x07", 0x1B, 0x05, 0x07, 4, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 512 Bytes", 512);
    row("RAM code 0x09", 0x1B, 0x05, 0x09, 4, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 2048 KBytes", 2097152);
    row("RAM code 0x0A", 0x1B, 0x05, 0x0A, 4, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 0 Bytes", 0);
    row("RAM code 0xFF", 0x1B, 0x05, 0xFF, 4, "ROM SIZE: 1024 KB", 1048576, "RAM SIZE: 0 Bytes", 0);

    const QStringList plainSelections{"selectMMCType 0", "selectRomSize 32768", "selectRamSize 0"};
    QTest::newRow("title of 16 bytes without zero")
        << 0x00 << 0x00 << 0x00 << QByteArray("ABCDEFGHIJKLMNOP") << true
        << QStringList{kRule, "Title: ABCDEFGHIJKLMNOP", "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes"} << plainSelections;
    QTest::newRow("title of six letters")
        << 0x00 << 0x00 << 0x00 << QByteArray("TETRIS\0\0\0\0\0\0\0\0\0\0", 16) << true
        << QStringList{kRule, "Title: TETRIS", "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes"} << plainSelections;
    QTest::newRow("wrong logo warns, then the header")
        << 0x00 << 0x00 << 0x00 << demo << false
        << kLogoWarning + QStringList{kRule, "Title: ROMHOLD DEMO", "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes"}
        << plainSelections;
}

void GbWorkersTest::header() {
    QFETCH(int, cartridgeType);
    QFETCH(int, romCode);
    QFETCH(int, ramCode);
    QFETCH(QByteArray, title);
    QFETCH(bool, logoIntact);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, selections);

    std::vector<std::uint8_t> rom =
        emu::GbDemoRom::make(32768, static_cast<std::uint8_t>(cartridgeType), static_cast<std::uint8_t>(ramCode), "");
    rom[emu::GbDemoRom::kRomSizeOffset] = static_cast<std::uint8_t>(romCode);
    std::copy(title.begin(), title.end(), rom.begin() + emu::GbDemoRom::kTitleOffset);
    if (!logoIntact) {
        rom[emu::GbDemoRom::kLogoOffset + 47] ^= 0x01;
    }
    emu::GbDemoRom::sealChecksums(rom);
    // Only the first bank is read: a plain 32 KB board serves every header.
    rig::ReaderRig rig(std::make_unique<emu::GbAdapter>(emu::GbCartridge(rom, emu::GbMapper::None, 0)));

    gbcThreadInfo worker;
    const rig::InfoRun run = rig.runInfo(worker);
    QCOMPARE(run.lines, lines);
    QCOMPARE(run.selections, selections);
    QCOMPARE(rig.trace(), (QStringList{"command 02F0", "command 0102", "read 0000 8192"}));
}

void GbWorkersTest::dumpImage_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("mapper");

    QTest::newRow("no MBC 32 KB") << 32768 << "none" << 0;
    QTest::newRow("MBC1 128 KB") << 131072 << "mbc1" << 1;
    // Banks 0x20 and 0x60 would be copies of 0x21 and 0x61 if read at 0x4000.
    QTest::newRow("MBC1 1 MB") << 1048576 << "mbc1" << 1;
    QTest::newRow("MBC1 2 MB") << 2097152 << "mbc1" << 1;
    // Every bank would be bank 1 if written at 0x2000.
    QTest::newRow("MBC2 256 KB") << 262144 << "mbc2" << 2;
    QTest::newRow("MBC3 2 MB") << 2097152 << "mbc3" << 3;
    QTest::newRow("MBC5 8 MB") << 8388608 << "mbc5" << 4;
    QTest::newRow("MBC5 4 MB, mapper value past the list") << 4194304 << "mbc5" << 7;
}

void GbWorkersTest::dumpImage() {
    QFETCH(int, romSize);
    QFETCH(QString, board);
    QFETCH(int, mapper);

    const std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(romSize), board.toStdString());
    rig::ReaderRig rig(cartridgeFor(rom));
    gbcThreadDump worker;
    const rig::DumpRun run = dumpWith(rig, worker, romSize, mapper);

    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.fileExists);
    QCOMPARE(run.file.size(), romSize);
    for (int bank = 0; bank < romSize / 16384; ++bank) {
        const char* expected = reinterpret_cast<const char*>(rom.data()) + bank * 16384;
        if (std::memcmp(run.file.constData() + bank * 16384, expected, 16384) != 0) {
            QFAIL(qPrintable(QStringLiteral("bank 0x%1 differs from the cartridge").arg(bank, 0, 16)));
        }
    }
    QCOMPARE(run.progress, bankProgress(romSize));
    const QString crc = QString::number(device::crc32(rom.data(), rom.size()), 16);
    QVERIFY(run.lines.contains(QStringLiteral("File CRC: 0x") + crc));
    QCOMPARE(rig.reader().rejectedBlocks(), std::size_t{0});
    QCOMPARE(rig.reader().unknownCommands(), std::size_t{0});
}

void GbWorkersTest::bankCommands_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<int>("bank");
    QTest::addColumn<QStringList>("segment");

    QTest::newRow("first bank, straight from the window")
        << "mbc5" << 131072 << 4 << 0 << QStringList{"command 02F0", "command 0102", "read 0000 16384"};
    QTest::newRow("MBC1 bank 1") << "mbc1" << 131072 << 1 << 1
                                 << QStringList{"write 6000=00", "write 2000=01", "write 4000=00", "read 4000 16384"};
    QTest::newRow("MBC1 bank 0x1F") << "mbc1" << 1048576 << 1 << 0x1F
                                    << QStringList{"write 6000=00", "write 2000=1F", "write 4000=00",
                                                   "read 4000 16384"};
    QTest::newRow("MBC1 bank 0x20 in mode 1 at 0x0000")
        << "mbc1" << 1048576 << 1 << 0x20 << QStringList{"write 6000=01", "write 4000=01", "read 0000 16384"};
    QTest::newRow("MBC1 bank 0x21 after mode 0 again")
        << "mbc1" << 1048576 << 1 << 0x21
        << QStringList{"write 6000=00", "write 6000=00", "write 2000=01", "write 4000=01", "read 4000 16384"};
    QTest::newRow("MBC1 bank 0x60 in mode 1 at 0x0000")
        << "mbc1" << 2097152 << 1 << 0x60 << QStringList{"write 6000=01", "write 4000=03", "read 0000 16384"};
    QTest::newRow("MBC2 bank 5 at 0x2100")
        << "mbc2" << 262144 << 2 << 5 << QStringList{"write 2100=05", "read 4000 16384"};
    QTest::newRow("MBC3 bank 0x20") << "mbc3" << 2097152 << 3 << 0x20
                                    << QStringList{"write 2000=20", "read 4000 16384"};
    QTest::newRow("MBC5 bank 256") << "mbc5" << 8388608 << 4 << 256
                                   << QStringList{"write 3000=01", "write 2000=00", "read 4000 16384"};
    QTest::newRow("MBC5 bank 0x1FF") << "mbc5" << 8388608 << 4 << 0x1FF
                                     << QStringList{"write 3000=01", "write 2000=FF", "read 4000 16384"};
}

void GbWorkersTest::bankCommands() {
    QFETCH(QString, board);
    QFETCH(int, romSize);
    QFETCH(int, mapper);
    QFETCH(int, bank);
    QFETCH(QStringList, segment);

    const std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(romSize), board.toStdString());
    rig::ReaderRig rig(cartridgeFor(rom));
    gbcThreadDump worker;
    const rig::DumpRun run = dumpWith(rig, worker, romSize, mapper);
    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(bankSegment(rig.trace(), bank), segment);
}

void GbWorkersTest::dumpWithoutController_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QStringList>("reads");

    QTest::newRow("32 KB") << 32768 << QStringList{"read 0000 16384", "read 4000 16384"};
    QTest::newRow("64 KB") << 65536
                           << QStringList{"read 0000 16384", "read 4000 16384", "read 8000 16384", "read C000 16384"};
    QTest::newRow("128 KB: the second 64 KB read again from 0")
        << 131072 << QStringList{"read 0000 16384", "read 4000 16384", "read 8000 16384", "read C000 16384",
                                 "read 0000 16384", "read 4000 16384", "read 8000 16384", "read C000 16384"};
}

void GbWorkersTest::dumpWithoutController() {
    QFETCH(int, romSize);
    QFETCH(QStringList, reads);

    const std::vector<std::uint8_t> rom = demoRom(32768, "none");
    rig::ReaderRig rig(cartridgeFor(rom));
    gbcThreadDump worker;
    const rig::DumpRun run = dumpWith(rig, worker, romSize, 0);
    QCOMPARE(rig.trace(), (QStringList{"command 02F0", "command 0102"} + reads));
    QCOMPARE(run.progress, bankProgress(romSize));
    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file.left(32768), QByteArray(reinterpret_cast<const char*>(rom.data()), 32768));
}

void GbWorkersTest::dumpStopsOnAFailedRead() {
    const std::vector<std::uint8_t> rom = demoRom(131072, "mbc5");
    rig::ReaderRig rig(cartridgeFor(rom));
    rig.reader().vanishAfterReads(3);
    gbcThreadDump worker;
    const rig::DumpRun run = dumpWith(rig, worker, 131072, 4);
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    QCOMPARE(run.progress.last(), qMakePair(1, 1));
    QCOMPARE(run.progress.size(), 1 + 3 + 1);
}

void GbWorkersTest::dumpStopsOnCancel() {
    const std::vector<std::uint8_t> rom = demoRom(131072, "mbc5");
    rig::ReaderRig rig(cartridgeFor(rom));
    gbcThreadDump worker;
    const rig::DumpRun run = dumpWith(rig, worker, 131072, 4, 2);
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    QVERIFY(run.lines.contains(QStringLiteral("Dump canceled.")));
    QCOMPARE(run.progress, (QVector<QPair<int, int>>{{1, 131072}, {16384, 131072}, {32768, 131072}, {1, 1}}));
    // No bank is read after the one during which Cancel was pressed.
    QCOMPARE(rig.trace().filter(QStringLiteral("read ")).size(), 2);
}

QTEST_GUILESS_MAIN(GbWorkersTest)
#include "GbWorkersTest.moc"
