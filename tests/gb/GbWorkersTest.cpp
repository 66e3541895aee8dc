// The Game Boy workers end to end: synthetic cartridges in the emulated reader, the real
// workers through the real device link; the log lines, the selections, the saved file and
// what reached the reader.
#include "RomSizeDecision.h"
#include "device/Checksums.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/cartridges/GbAdapter.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbDemoRom.h"
#include "gb/gbcThreadDump.h"
#include "gb/gbcThreadInfo.h"
#include "tests/rig/ReaderRig.h"
#include "tests/rig/RomForge.h"

#include <QCryptographicHash>
#include <QTest>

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

// The cartridge the header names (or the board named), as the reader's factory builds it.
std::unique_ptr<emu::Adapter> cartridgeFor(const std::vector<std::uint8_t>& rom, const QString& board = QString()) {
    std::string error;
    std::unique_ptr<emu::Adapter> adapter = emu::CartridgeFactory::create("gb", rom, board.toStdString(), error);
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

// The progress of a dump that stops first at `romSize` and then, where that is below what
// the controller reaches, reads on to `reach`.
QVector<QPair<int, int>> bankProgress(int romSize, int reach = 0) {
    QVector<QPair<int, int>> progress{{1, romSize}};
    for (int done = 16384; done <= romSize; done += 16384) {
        progress.append({done, romSize});
    }
    if (reach > romSize) {
        progress.append({1, reach});
        for (int done = romSize + 16384; done <= reach; done += 16384) {
            progress.append({done, reach});
        }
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
    void infoThenDump_data();
    void infoThenDump();
    void mmm01IsRefused();
    void blankSlotSelectsNothing();
    void headerMutations_data();
    void headerMutations();
    void sizeFromTheImage_data();
    void sizeFromTheImage();
};

// A board for a header's cartridge type: the controller it names where the emulator models
// it, else one that banks the way the routine for it writes (HuC3 like MBC3, the Pocket
// Camera like MBC5), else a plain board.
std::string boardFor(int type) {
    emu::GbMapper mapper = emu::GbMapper::None;
    if (emu::GbCartridge::mapperForType(static_cast<std::uint8_t>(type), mapper)) {
        return "";
    }
    return type == 0xFE ? "mbc3" : type == 0xFC ? "mbc5" : "none";
}

// "0x0B": a header byte as the lines name it.
QString byteCode(int value) {
    return QStringLiteral("0x") + QString::number(value, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

QString mapperLine(const char* name, int type, const char* readAs = nullptr) {
    const QString code = byteCode(type);
    return readAs
               ? QStringLiteral("Mapper: %1 (read as %2), from the header's cartridge type %3.").arg(name, readAs, code)
               : QStringLiteral("Mapper: %1, from the header's cartridge type %2.").arg(name, code);
}

QString sizeLine(int romSize, int code, bool banked = true) {
    return QStringLiteral("ROM size %1 KB from the header's size code 0x%2%3")
        .arg(romSize / 1024)
        .arg(code, 2, 16, QLatin1Char('0'))
        .arg(banked ? ", checked where the banks repeat." : ".");
}

void GbWorkersTest::header_data() {
    QTest::addColumn<int>("cartridgeType");
    QTest::addColumn<int>("romCode");
    QTest::addColumn<int>("ramCode");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<bool>("logoIntact");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("selections");

    const QByteArray demo("ROMHOLD DEMO");
    // The four header lines, then the findings.
    const auto row = [&](const char* name, int type, int romCode, int ramCode, const QString& romLine,
                         const char* ramLine, const QStringList& findings, const QStringList& selections) {
        QStringList lines{kRule, "Title: ROMHOLD DEMO"};
        if (!romLine.isEmpty()) {
            lines << romLine;
        }
        lines << ramLine << findings;
        QTest::newRow(name) << type << romCode << ramCode << demo << true << lines << selections;
    };
    const auto select = [](int mbc, int romSize, int ramSize) {
        QStringList list;
        if (mbc >= 0) {
            list << QStringLiteral("selectMMCType %1").arg(mbc);
        }
        if (romSize > 0) {
            list << QStringLiteral("selectRomSize %1").arg(romSize);
        }
        return list << QStringLiteral("selectRamSize %1").arg(ramSize);
    };
    // Cartridge type -> MBC value, each checked on a board of that kind.
    row("ROM only 0x00", 0x00, 0x00, 0x00, "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes",
        {mapperLine("ROM only", 0x00, "NONE"), sizeLine(32768, 0, false)}, select(0, 32768, 0));
    row("ROM+RAM+battery 0x09", 0x09, 0x00, 0x02, "ROM SIZE: 32 KB", "RAM SIZE: 8 KBytes",
        {mapperLine("ROM + RAM", 0x09, "NONE"), sizeLine(32768, 0, false)}, select(0, 32768, 8192));
    row("MBC1+RAM+battery 0x03", 0x03, 0x05, 0x03, "ROM SIZE: 1024 KB", "RAM SIZE: 32 KBytes",
        {mapperLine("MBC1", 0x03), sizeLine(1048576, 5)}, select(1, 1048576, 32768));
    row("HuC1 0xFF", 0xFF, 0x03, 0x02, "ROM SIZE: 256 KB", "RAM SIZE: 8 KBytes",
        {mapperLine("HuC1", 0xFF), sizeLine(262144, 3)}, select(6, 262144, 8192));
    row("MBC2+battery 0x06", 0x06, 0x03, 0x00, "ROM SIZE: 256 KB", "RAM SIZE: 0 Bytes",
        {mapperLine("MBC2", 0x06), sizeLine(262144, 3)}, select(2, 262144, 0));
    row("MBC3+RAM+battery 0x13", 0x13, 0x06, 0x03, "ROM SIZE: 2048 KB", "RAM SIZE: 32 KBytes",
        {mapperLine("MBC3", 0x13), sizeLine(2097152, 6)}, select(3, 2097152, 32768));
    row("HuC3 0xFE as MBC3", 0xFE, 0x02, 0x00, "ROM SIZE: 128 KB", "RAM SIZE: 0 Bytes",
        {mapperLine("HuC3", 0xFE, "MBC3"), sizeLine(131072, 2)}, select(3, 131072, 0));
    row("MBC5+RAM+battery 0x1B", 0x1B, 0x07, 0x03, "ROM SIZE: 4096 KB", "RAM SIZE: 32 KBytes",
        {mapperLine("MBC5", 0x1B), sizeLine(4194304, 7)}, select(4, 4194304, 32768));
    row("camera 0xFC as MBC5", 0xFC, 0x05, 0x04, "ROM SIZE: 1024 KB", "RAM SIZE: 128 KBytes",
        {mapperLine("Pocket Camera", 0xFC, "MBC5"), sizeLine(1048576, 5)}, select(4, 1048576, 131072));
    // Types no routine reads, and types outside the documented set: no mapper selected.
    const QString unchecked =
        QStringLiteral("ROM size 32 KB from the header's size code 0x00 (not checked: the mapper is not known).");
    for (const auto& unread :
         {std::make_pair("MMM01", 0x0B), std::make_pair("TAMA5", 0xFD), std::make_pair("MBC6", 0x20)}) {
        const QString code = byteCode(unread.second);
        row(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(unread.first), code)), unread.second, 0x00, 0x00,
            "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes",
            {QStringLiteral("Not known: the mapper (%1, cartridge type %2: no routine of this program reads it right).")
                 .arg(QLatin1String(unread.first), code),
             unchecked},
            select(-1, 32768, 0));
    }
    row("type 0x5B is no documented type", 0x5B, 0x00, 0x00, "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes",
        {"Not known: the mapper (cartridge type 0x5B is not a documented type).", unchecked}, select(-1, 32768, 0));
    // ROM size codes outside 0x00-0x08 (0x52-0x54 included: no cartridge uses them).
    for (int code : {0x09, 0x53, 0x8A, 0xFF}) {
        const QString name = QStringLiteral("ROM code 0x%1 is not known").arg(code, 2, 16, QLatin1Char('0'));
        row(qPrintable(name), 0x19, code, 0x00, QString(), "RAM SIZE: 0 Bytes",
            {QStringLiteral("Not known: the ROM size (size code %1 is not a documented code).").arg(byteCode(code)),
             "Not known: the mapper (the header's cartridge type 0x19 names MBC5, but without a ROM size it can not "
             "be checked)."},
            select(-1, 0, 0));
    }
    // A size the controller cannot reach.
    row("MBC2 cannot reach 512 KB", 0x05, 0x04, 0x00, "ROM SIZE: 512 KB", "RAM SIZE: 0 Bytes",
        {"Not known: the ROM size and the mapper (the header names MBC2 and 512 KB, but MBC2 reaches 256 KB)."},
        select(-1, 0, 0));
    // RAM size codes; 0x04 is the 128 KB part and 0x05 the 64 KB one.
    const QStringList mbc5Findings{mapperLine("MBC5", 0x1B), sizeLine(65536, 1)};
    row("RAM code 0x01", 0x1B, 0x01, 0x01, "ROM SIZE: 64 KB", "RAM SIZE: 2 KBytes", mbc5Findings,
        select(4, 65536, 2048));
    row("RAM code 0x04 is 128 KB", 0x1B, 0x01, 0x04, "ROM SIZE: 64 KB", "RAM SIZE: 128 KBytes", mbc5Findings,
        select(4, 65536, 131072));
    row("RAM code 0x05 is 64 KB", 0x1B, 0x01, 0x05, "ROM SIZE: 64 KB", "RAM SIZE: 64 KBytes", mbc5Findings,
        select(4, 65536, 65536));
    // Codes above 0x05 are not defined: no size is told or selected for them.
    for (int code : {0x06, 0x07, 0x08, 0x09, 0x0A, 0xFF}) {
        const QString name = QStringLiteral("RAM code %1 is not known").arg(byteCode(code));
        row(qPrintable(name), 0x1B, 0x01, code, "ROM SIZE: 64 KB",
            qPrintable(
                QStringLiteral("RAM SIZE: not known (size code %1 is not a documented code)").arg(byteCode(code))),
            mbc5Findings, QStringList{"selectMMCType 4", "selectRomSize 65536"});
    }

    const QStringList plainFindings{mapperLine("ROM only", 0x00, "NONE"), sizeLine(32768, 0, false)};
    const QStringList plainSelections{"selectMMCType 0", "selectRomSize 32768", "selectRamSize 0"};
    QTest::newRow("title of 16 bytes without zero")
        << 0x00 << 0x00 << 0x00 << QByteArray("ABCDEFGHIJKLMNOP") << true
        << QStringList{kRule, "Title: ABCDEFGHIJKLMNOP", "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes"} + plainFindings
        << plainSelections;
    QTest::newRow("title of six letters")
        << 0x00 << 0x00 << 0x00 << QByteArray("TETRIS\0\0\0\0\0\0\0\0\0\0", 16) << true
        << QStringList{kRule, "Title: TETRIS", "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes"} + plainFindings
        << plainSelections;
    QTest::newRow("wrong logo warns, then the header")
        << 0x00 << 0x00 << 0x00 << demo << false
        << kLogoWarning + QStringList{kRule, "Title: ROMHOLD DEMO", "ROM SIZE: 32 KB", "RAM SIZE: 0 Bytes"} +
               plainFindings +
               QStringList{
                   "A cartridge answers: there is data on the bus, but no valid header. Its ROM size is not "
                   "taken from what Info read; a dump with the ROM size set by hand reads it as it is."}
        << plainSelections + QStringList{"selectRomSize 0"};
}

void GbWorkersTest::header() {
    QFETCH(int, cartridgeType);
    QFETCH(int, romCode);
    QFETCH(int, ramCode);
    QFETCH(QByteArray, title);
    QFETCH(bool, logoIntact);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, selections);

    // The image is as large as a documented size code says, on a board of the type's kind.
    const std::size_t size = romCode <= 0x08 ? std::size_t{32768} << romCode : 32768;
    std::vector<std::uint8_t> rom =
        emu::GbDemoRom::make(size, static_cast<std::uint8_t>(cartridgeType), static_cast<std::uint8_t>(ramCode), "");
    rom[emu::GbDemoRom::kRomSizeOffset] = static_cast<std::uint8_t>(romCode);
    std::copy(title.begin(), title.end(), rom.begin() + emu::GbDemoRom::kTitleOffset);
    if (!logoIntact) {
        rom[emu::GbDemoRom::kLogoOffset + 47] ^= 0x01;
    }
    emu::GbDemoRom::sealChecksums(rom);
    std::string error;
    rig::ReaderRig rig(emu::GbAdapter::fromRom(rom, boardFor(cartridgeType), error));

    gbcThreadInfo worker;
    const rig::InfoRun run = rig.runInfo(worker);
    QCOMPARE(run.lines, lines);
    QCOMPARE(run.selections, selections);
    QCOMPARE(rig.trace().mid(0, 3), (QStringList{"command 02F0", "command 0102", "read 0000 8192"}));
    QVERIFY(rig.trace().filter("read ").size() <= 40);
}

void GbWorkersTest::dumpImage_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<int>("reach");  // what the controller's bank register reaches

    QTest::newRow("no MBC 32 KB") << 32768 << "none" << 0 << 32768;
    QTest::newRow("MBC1 128 KB") << 131072 << "mbc1" << 1 << 2097152;
    // Banks 0x20 and 0x60 would be copies of 0x21 and 0x61 if read at 0x4000.
    QTest::newRow("MBC1 1 MB") << 1048576 << "mbc1" << 1 << 2097152;
    QTest::newRow("MBC1 2 MB") << 2097152 << "mbc1" << 1 << 2097152;
    // Every bank would be bank 1 if written at 0x2000.
    QTest::newRow("MBC2 256 KB") << 262144 << "mbc2" << 2 << 262144;
    QTest::newRow("MBC3 2 MB") << 2097152 << "mbc3" << 3 << 2097152;
    QTest::newRow("MBC5 8 MB") << 8388608 << "mbc5" << 4 << 8388608;
    QTest::newRow("MBC5 4 MB, mapper value past the list") << 4194304 << "mbc5" << 7 << 8388608;
    // Banks 0x10-0x1F and 0x30-0x3F would be copies of 0x00-0x0F and 0x20-0x2F with MBC1 arithmetic.
    QTest::newRow("MBC1M multicart 1 MB") << 1048576 << "mbc1m" << 5 << 1048576;
    // Banks 0x20 and up would lose bit 5 through the MBC1 route.
    QTest::newRow("HuC1 1 MB") << 1048576 << "huc1" << 6 << 1048576;
}

void GbWorkersTest::dumpImage() {
    QFETCH(int, romSize);
    QFETCH(QString, board);
    QFETCH(int, mapper);
    QFETCH(int, reach);

    const std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(romSize), board.toStdString());
    rig::ReaderRig rig(cartridgeFor(rom, board));
    gbcThreadDump worker;
    // The first read as such; the second read has tests of its own.
    worker.verify = DumpWorker::Verify::Never;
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
    QCOMPARE(run.progress, bankProgress(romSize, reach));
    QCOMPARE(run.lines.contains(
                 QStringLiteral("Reading up to %1 to find where the ROM ends.").arg(romsize::sizeText(reach))),
             reach > romSize);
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
    QTest::addColumn<int>("openBus");

    // What 0x8000-0xFFFF shows, where no chip answers, is open bus: 0xFF or a stale value.
    for (const auto& [option, name] : {std::make_pair(emu::GbOpenBus::High, "open bus 0xFF"),
                                       std::make_pair(emu::GbOpenBus::Stale, "stale open bus")}) {
        const auto row = [&, name = name](const char* size) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(size), QLatin1String(name))));
        };
        *row("32 KB") << 32768 << QStringList{"read 0000 16384", "read 4000 16384"} << int(option);
        *row("64 KB") << 65536
                      << QStringList{"read 0000 16384", "read 4000 16384", "read 8000 16384", "read C000 16384"}
                      << int(option);
        *row("128 KB: the second 64 KB read again from 0")
            << 131072 << QStringList{"read 0000 16384", "read 4000 16384", "read 8000 16384", "read C000 16384",
                                     "read 0000 16384", "read 4000 16384", "read 8000 16384", "read C000 16384"}
            << int(option);
    }
}

// A cartridge without a controller is 32 KB at 0x0000-0x7FFF and nothing else (1.6): however
// much the dump is asked to read, the saved image is those 32 KB.
void GbWorkersTest::dumpWithoutController() {
    QFETCH(int, romSize);
    QFETCH(QStringList, reads);
    QFETCH(int, openBus);

    const std::vector<std::uint8_t> rom = demoRom(32768, "none");
    auto adapter = std::make_unique<emu::GbAdapter>(emu::GbCartridge(rom, emu::GbMapper::None, 0));
    adapter->cartridge().setOpenBus(static_cast<emu::GbOpenBus>(openBus));
    rig::ReaderRig rig(std::move(adapter));
    gbcThreadDump worker;
    // The first read as such; the second read has tests of its own.
    worker.verify = DumpWorker::Verify::Never;
    const rig::DumpRun run = dumpWith(rig, worker, romSize, 0);
    QCOMPARE(rig.trace(), (QStringList{"command 02F0", "command 0102"} + reads));
    QCOMPARE(run.progress, bankProgress(romSize));
    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.warnings.isEmpty());
    QCOMPARE(run.file, rig::toBytes(rom));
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
    // The start, three banks, where the read stopped (after the third bank), the end.
    QCOMPARE(run.progress.size(), 1 + 3 + 1 + 1);
    QCOMPARE(run.progress.at(4), run.progress.at(3));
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

// What the settings panel holds after an Info of a freshly set-up GB/GBC panel, as the
// select-by-value requests leave it; -1 where nothing was selected.
struct Selected {
    int mapper = -1;
    int romSize = -1;
};

Selected selectedBy(const rig::InfoRun& run) {
    Selected selected;
    for (const rig::Selection& selection : run.requests) {
        if (selection.kind == rig::Selection::MMCType) {
            selected.mapper = selection.value;
        } else if (selection.kind == rig::Selection::RomSize) {
            selected.romSize = selection.value;
        }
    }
    return selected;
}

void GbWorkersTest::infoThenDump_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("mapper");

    QTest::newRow("no MBC 32 KB") << "none" << 32768 << 0;
    QTest::newRow("MBC1 64 KB") << "mbc1" << 65536 << 1;
    QTest::newRow("MBC1 512 KB") << "mbc1" << 524288 << 1;
    QTest::newRow("MBC1 1 MB") << "mbc1" << 1048576 << 1;
    QTest::newRow("MBC1 2 MB") << "mbc1" << 2097152 << 1;
    QTest::newRow("MBC1M multicart 1 MB") << "mbc1m" << 1048576 << 5;
    QTest::newRow("MBC2 128 KB") << "mbc2" << 131072 << 2;
    QTest::newRow("MBC3 2 MB") << "mbc3" << 2097152 << 3;
    QTest::newRow("MBC5 8 MB") << "mbc5" << 8388608 << 4;
    QTest::newRow("HuC1 1 MB") << "huc1" << 1048576 << 6;
    QTest::newRow("HuC1 512 KB") << "huc1" << 524288 << 6;
}

// Info with nothing given selects the mapper and the size; the dump with them is the ROM.
void GbWorkersTest::infoThenDump() {
    QFETCH(QString, board);
    QFETCH(int, romSize);
    QFETCH(int, mapper);

    const std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(romSize), board.toStdString());
    std::string error;
    rig::ReaderRig rig(emu::GbAdapter::fromRom(rom, board.toStdString(), error));
    gbcThreadInfo info;
    const rig::InfoRun infoRun = rig.runInfo(info);
    const Selected selected = selectedBy(infoRun);
    QCOMPARE(selected.mapper, mapper);
    QCOMPARE(selected.romSize, romSize);
    QVERIFY(rig.trace().filter(QStringLiteral("read ")).size() <= 40);
    if (board == "mbc1m") {
        QVERIFY(
            infoRun.lines.contains("Mapper: MBC1M, a 1 MB multicart, by the second logo at ROM 0x40104 (the "
                                   "header's cartridge type 0x01 names MBC1)."));
    }

    gbcThreadDump dump;
    const rig::DumpRun run = dumpWith(rig, dump, selected.romSize, selected.mapper);
    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.file == rig::toBytes(rom));
}

void GbWorkersTest::mmm01IsRefused() {
    const std::vector<std::uint8_t> rom = demoRom(524288, "mmm01");
    std::string error;
    rig::ReaderRig rig(emu::GbAdapter::fromRom(rom, "", error));
    gbcThreadInfo info;
    const rig::InfoRun infoRun = rig.runInfo(info);
    QCOMPARE(selectedBy(infoRun).mapper, -1);
    QVERIFY(infoRun.lines.contains(
        "Not known: the mapper (MMM01, cartridge type 0x0B: no routine of this program reads it right)."));
    // Whatever mapper is chosen by hand, no image of the menu alone is saved.
    for (int mapper : {0, 1, 3, 4}) {
        gbcThreadDump dump;
        const rig::DumpRun run = dumpWith(rig, dump, 524288, mapper);
        QCOMPARE(run.errors, QVector<int>{0});
        QVERIFY(!run.fileExists);
        QVERIFY(
            run.lines.contains("The cartridge is an MMM01 multicart (cartridge type 0x0B): it shows its menu in "
                               "every bank, and this program can not read it."));
    }
}

void GbWorkersTest::blankSlotSelectsNothing() {
    // What an empty bus shows: 0xFF everywhere (cartridge type 0xFF names HuC1).
    const std::vector<std::uint8_t> blank(32768, 0xFF);
    rig::ReaderRig rig(std::make_unique<emu::GbAdapter>(emu::GbCartridge(blank, emu::GbMapper::None, 0)));
    gbcThreadInfo info;
    const rig::InfoRun run = rig.runInfo(info);
    QCOMPARE(run.selections, QStringList{});
}

void GbWorkersTest::headerMutations_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QList<int>>("dumped");  // the values dumped identical; every other one is refused

    // Every value of the cartridge type and the ROM size code, on boards of each kind. A type
    // is dumped where it names a route that reads the board right: its own; on the MBC3, MBC5
    // and HuC1 boards, which take a plain bank number at 0x2000, every route that writes the
    // bank there (MBC1, HuC1, MBC3, MBC5, and MBC2's 0x2100 within 16 banks). A size code
    // other than the ROM's own is refused: the checksums no longer confirm another size.
    const auto row = [](const char* board, int size, int offset, const QList<int>& dumped) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2 KB, byte 0x%3").arg(board).arg(size / 1024).arg(offset, 0, 16)))
            << QString(board) << size << offset << dumped;
    };
    const QList<int> mbc1Types{0x01, 0x02, 0x03};
    const QList<int> mbc2Types{0x05, 0x06};
    const QList<int> mbc3AndMbc5Types{0x0F, 0x10, 0x11, 0x12, 0x13, 0x19, 0x1A,
                                      0x1B, 0x1C, 0x1D, 0x1E, 0x22, 0xFC, 0xFE};
    row("none", 32768, 0x147, {0x00, 0x08, 0x09});
    row("none", 32768, 0x148, {0x00});
    row("mbc1", 1048576, 0x147, {0x01, 0x02, 0x03});
    row("mbc1", 1048576, 0x148, {0x05});
    row("mbc1m", 1048576, 0x147, {0x01, 0x02, 0x03});
    row("mbc1m", 1048576, 0x148, {0x05});
    row("mbc2", 262144, 0x147, {0x05, 0x06});
    row("mbc2", 262144, 0x148, {0x03});
    row("mbc3", 524288, 0x147, mbc1Types + mbc3AndMbc5Types + QList<int>{0xFF});
    row("mbc3", 524288, 0x148, {0x04});
    row("mbc5", 262144, 0x147, mbc1Types + mbc2Types + mbc3AndMbc5Types + QList<int>{0xFF});
    row("mbc5", 262144, 0x148, {0x03});
    row("huc1", 1048576, 0x147, mbc3AndMbc5Types + QList<int>{0xFF});
    row("huc1", 1048576, 0x148, {0x05});
}

// One header byte changed on a real board, every value in turn: Info and the dump it sets
// up end in the cartridge's exact image, or in no file at all, as the row says.
void GbWorkersTest::headerMutations() {
    QFETCH(QString, board);
    QFETCH(int, romSize);
    QFETCH(int, offset);
    QFETCH(QList<int>, dumped);

    const std::vector<std::uint8_t> original = demoRom(static_cast<std::size_t>(romSize), board.toStdString());
    QList<int> seen;
    for (int value = 0; value < 256; ++value) {
        std::vector<std::uint8_t> rom = original;
        rom[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
        std::string error;
        rig::ReaderRig rig(emu::GbAdapter::fromRom(rom, board.toStdString(), error));
        gbcThreadInfo info;
        const Selected selected = selectedBy(rig.runInfo(info));
        if (selected.mapper < 0 || selected.romSize < 0) {
            continue;  // nothing for a dump to take: the front ends refuse "auto"
        }
        gbcThreadDump dump;
        // What the header makes of Info and the size: one read tells.
        dump.verify = DumpWorker::Verify::Never;
        const rig::DumpRun run = dumpWith(rig, dump, selected.romSize, selected.mapper);
        if (run.errors != QVector<int>{1}) {
            QVERIFY(!run.fileExists);
            continue;
        }
        if (run.file != rig::toBytes(rom)) {
            QFAIL(qPrintable(QStringLiteral("value 0x%1 saved a wrong image (%2 bytes, mapper %3)")
                                 .arg(value, 2, 16, QLatin1Char('0'))
                                 .arg(run.file.size())
                                 .arg(selected.mapper)));
        }
        seen << value;
    }
    QCOMPARE(seen, dumped);
}

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

using Rom = std::vector<std::uint8_t>;

// A ROM with a sealed header: `size` bytes on a board of `type`, its header naming
// `sizeCode`, changed by `shape` before the checksums are computed.
template <typename Shape>
Rom sealedRom(std::size_t size, std::uint8_t type, std::uint8_t sizeCode, Shape shape) {
    Rom rom = emu::GbDemoRom::make(size, type);
    shape(rom);
    rom[emu::GbDemoRom::kRomSizeOffset] = sizeCode;
    emu::GbDemoRom::sealChecksums(rom);
    return rom;
}

void fill(Rom& rom, std::size_t from, std::size_t to, std::uint8_t value) {
    std::fill(rom.begin() + static_cast<long>(from), rom.begin() + static_cast<long>(to), value);
}

constexpr std::size_t kKb = 1024;

}  // namespace

void GbWorkersTest::sizeFromTheImage_data() {
    QTest::addColumn<Rom>("rom");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("openBus");
    QTest::addColumn<int>("saved");     // bytes of the ROM the file holds
    QTest::addColumn<int>("standing");  // a smaller size named beside it (a warning), or 0
    QTest::addColumn<bool>("readsOn");

    struct Case {
        const char* name;
        Rom rom;
        const char* board;
        std::size_t saved;
        std::size_t standing;
        bool readsOn;
    };
    const auto code = [](std::size_t size) { return emu::GbDemoRom::romSizeCode(size); };
    const auto plain = [](Rom&) {};
    std::vector<Case> cases;
    // Banks that share their framework code: bank 3 begins with bank 1's first 580 bytes.
    cases.push_back({"MBC1 64 KB whose bank 3 begins as bank 1",
                     sealedRom(64 * kKb, 0x01, code(64 * kKb),
                               [](Rom& rom) { std::copy_n(rom.begin() + 0x4000, 0x244, rom.begin() + 0xC000); }),
                     "mbc1", 64 * kKb, 0, true});
    cases.push_back(
        {"MBC5 1 MB padded with 0xFF",
         sealedRom(1024 * kKb, 0x19, code(1024 * kKb), [](Rom& rom) { fill(rom, 768 * kKb, rom.size(), 0xFF); }),
         "mbc5", 1024 * kKb, 0, true});
    cases.push_back(
        {"MBC5 1 MB padded with 0x00",
         sealedRom(1024 * kKb, 0x19, code(1024 * kKb), [](Rom& rom) { fill(rom, 512 * kKb, rom.size(), 0x00); }),
         "mbc5", 1024 * kKb, 0, true});
    cases.push_back({"MBC3 256 KB with a blank bank inside",
                     sealedRom(256 * kKb, 0x11, code(256 * kKb), [](Rom& rom) { fill(rom, 0x14000, 0x18000, 0xFF); }),
                     "mbc3", 256 * kKb, 0, true});
    cases.push_back(
        {"MBC5 2 MB with a second game at 1 MB",
         sealedRom(2048 * kKb, 0x19, code(2048 * kKb),
                   [](Rom& rom) { emu::GbDemoRom::putGameHeader(rom, 1024 * kKb, "SECOND GAME", 0x19, 0x05); }),
         "mbc5", 2048 * kKb, 0, true});
    cases.push_back({"MBC3 512 KB whose upper half repeats a fill word",
                     sealedRom(512 * kKb, 0x11, code(512 * kKb),
                               [](Rom& rom) {
                                   for (std::size_t at = 256 * kKb; at < rom.size(); ++at) {
                                       rom[at] = at % 2 ? 0xAD : 0xDE;
                                   }
                               }),
                     "mbc3", 512 * kKb, 0, true});
    cases.push_back(
        {"a 32 KB game on an MBC1 board", sealedRom(32 * kKb, 0x01, code(32 * kKb), plain), "mbc1", 32 * kKb, 0, true});
    cases.push_back({"a header that names half the ROM", sealedRom(128 * kKb, 0x19, code(64 * kKb), plain), "mbc5",
                     128 * kKb, 0, true});
    cases.push_back({"a header that names twice the ROM", sealedRom(64 * kKb, 0x19, code(128 * kKb), plain), "mbc5",
                     64 * kKb, 0, true});
    // Past half the ROM only 0x00, which adds nothing to the sum: the header's size and its
    // checksum hold at both, and the controller reaches no further to show a mirror.
    cases.push_back(
        {"MBC2 256 KB whose header and checksum name its first half",
         sealedRom(256 * kKb, 0x05, code(128 * kKb), [](Rom& rom) { fill(rom, 128 * kKb, rom.size(), 0x00); }), "mbc2",
         256 * kKb, 128 * kKb, false});
    cases.push_back(
        {"no controller, 32 KB", sealedRom(32 * kKb, 0x00, code(32 * kKb), plain), "none", 32 * kKb, 0, false});
    for (const Case& c : cases) {
        for (const auto& [option, name] : {std::make_pair(emu::GbOpenBus::High, "open bus 0xFF"),
                                           std::make_pair(emu::GbOpenBus::Stale, "stale open bus")}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(name))))
                << c.rom << QString(c.board) << int(option) << int(c.saved) << int(c.standing) << c.readsOn;
        }
    }
}

// A synthetic cartridge, with nothing but the console given: Info proposes, the dump reads on
// where the size is in doubt and saves the ROM exactly, or, where two sizes stand, the larger
// with the warning that names the other.
void GbWorkersTest::sizeFromTheImage() {
    QFETCH(Rom, rom);
    QFETCH(QString, board);
    QFETCH(int, openBus);
    QFETCH(int, saved);
    QFETCH(int, standing);
    QFETCH(bool, readsOn);

    std::string error;
    std::unique_ptr<emu::Adapter> adapter = emu::GbAdapter::fromRom(rom, board.toStdString(), error);
    QVERIFY2(adapter, error.c_str());
    static_cast<emu::GbAdapter&>(*adapter).cartridge().setOpenBus(static_cast<emu::GbOpenBus>(openBus));
    rig::ReaderRig rig(std::move(adapter));
    gbcThreadInfo info;
    const rig::InfoRun infoRun = rig.runInfo(info);
    const Selected selected = selectedBy(infoRun);
    QVERIFY2(selected.mapper >= 0 && selected.romSize > 0, qPrintable(infoRun.lines.join('\n')));
    QVERIFY(rig.trace().filter(QStringLiteral("read ")).size() <= 40);

    gbcThreadDump dump;
    const rig::DumpRun run = dumpWith(rig, dump, selected.romSize, selected.mapper);
    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file.size(), saved);
    QVERIFY(run.file == rig::toBytes(rom, 0, static_cast<std::size_t>(saved)));
    const bool readOn = !run.lines.filter(QStringLiteral("to find where the ROM ends.")).isEmpty();
    QCOMPARE(readOn, readsOn);
    if (standing > 0) {
        QCOMPARE(run.warnings.size(), 1);
        const QString sha1 = QString::fromLatin1(
            QCryptographicHash::hash(rig::toBytes(rom, 0, static_cast<std::size_t>(standing)), QCryptographicHash::Sha1)
                .toHex());
        QVERIFY2(!run.lines.filter(sha1).isEmpty(), qPrintable(run.lines.join('\n')));
    } else {
        QVERIFY2(run.warnings.isEmpty(), qPrintable(run.lines.join('\n')));
    }
}

QTEST_GUILESS_MAIN(GbWorkersTest)
#include "GbWorkersTest.moc"
