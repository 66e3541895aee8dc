// The Super Famicom workers end to end: synthetic cartridges on the emulated boards, the
// real Info and Dump workers through the real device link, their lines and selections, the
// commands and reads that reached the reader, and the saved file byte for byte.
#include "KeyedRow.h"
#include "ReaderRig.h"
#include "RomForge.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/DeviceLink.h"
#include "emulator/cartridges/SfcAdapter.h"
#include "emulator/cartridges/SfcExHiRomBoard.h"
#include "emulator/cartridges/SfcHiRomBoard.h"
#include "emulator/cartridges/SfcLoRomBoard.h"
#include "emulator/cartridges/SfcSdd1Board.h"
#include "emulator/cartridges/SfcSuperFxBoard.h"
#include "emulator/demo/SfcDemoRom.h"
#include "sfc/sfcThreadDump.h"
#include "sfc/sfcThreadInfo.h"

#include <QRegularExpression>
#include <QTest>

#include <climits>
#include <functional>
#include <mutex>

using emu::SfcDemoRom;
using Board = SfcDemoRom::Board;

namespace {

constexpr int k1Mbit = 0x20000;
constexpr std::size_t kKeyBytes = 0x2000;
constexpr std::size_t kTitleBytes = 21;

using WorkerRig = rig::ReaderRig;
using rig::DumpRun;

struct SfcInfoRun {
    QStringList lines;       // after the device-information block
    QStringList selections;  // "rom N", "mmc N", "ram N", in order
};

SfcInfoRun runInfo(WorkerRig& rig, sfcThreadInfo& worker) {
    const rig::InfoRun run = rig.runInfo(worker);
    return {run.lines, rig::describe(run.requests, {"rom", "mmc", "ram", "ramtype"})};
}

// Which emulated board a test cartridge sits on.
enum class Kind { LoRom, LoRomRam, HiRom, ExHiRom, Sdd1, SuperFx, Empty };

Board layoutOf(Kind kind) {
    switch (kind) {
        case Kind::HiRom:
            return Board::HiRom;
        case Kind::ExHiRom:
            return Board::ExHiRom;
        case Kind::Sdd1:
            return Board::Sdd1;
        case Kind::SuperFx:
            return Board::SuperFx;
        default:
            return Board::LoRom;
    }
}

std::unique_ptr<emu::Adapter> cartridge(Kind kind, std::vector<std::uint8_t> rom,
                                        std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x2000, 0x5A)) {
    std::unique_ptr<emu::SfcBoard> board;
    switch (kind) {
        case Kind::LoRom:
            board = std::make_unique<emu::SfcLoRomBoard>(std::move(rom));
            break;
        case Kind::LoRomRam:
            board = std::make_unique<emu::SfcLoRomBoard>(std::move(rom), std::move(ram));
            break;
        case Kind::HiRom:
            board = std::make_unique<emu::SfcHiRomBoard>(std::move(rom));
            break;
        case Kind::ExHiRom:
            board = std::make_unique<emu::SfcExHiRomBoard>(std::move(rom));
            break;
        case Kind::Sdd1:
            board = std::make_unique<emu::SfcSdd1Board>(std::move(rom), std::move(ram));
            break;
        case Kind::SuperFx:
            board = std::make_unique<emu::SfcSuperFxBoard>(std::move(rom), std::move(ram));
            break;
        case Kind::Empty:
            break;
    }
    return std::make_unique<emu::SfcAdapter>(std::move(board));
}

// Image offset of bus 00:E000, the start of the 8 KB the table key covers.
std::size_t keyOffset(Board board) {
    return SfcDemoRom::titleOffset(board) - 0x1FC0;
}

// Patches four unused vector bytes (00:FFF0) so that the key range hits `key`, and keeps
// the header checksum right by taking the change out of the 16 bytes just before the range
// (which the board mirrors as often as the range itself).
void forceKey(std::vector<std::uint8_t>& image, Board board, std::uint32_t key) {
    const std::size_t at = keyOffset(board);
    constexpr std::size_t kPatch = 0x1FF0;
    auto patchSum = [&] {
        return image[at + kPatch] + image[at + kPatch + 1] + image[at + kPatch + 2] + image[at + kPatch + 3];
    };
    const int before = patchSum();
    std::vector<std::uint8_t> range(image.begin() + static_cast<long>(at),
                                    image.begin() + static_cast<long>(at + kKeyBytes));
    if (!rig::forceCrc32(range, kKeyBytes, kPatch, key)) {
        qFatal("no patch for key %08x", key);
    }
    std::copy(range.begin(), range.end(), image.begin() + static_cast<long>(at));
    int need = before - patchSum();
    for (std::size_t i = at - 0x10; i < at && need != 0; ++i) {
        const int now = qBound(0, image[i] + need, 0xFF);
        need -= now - image[i];
        image[i] = static_cast<std::uint8_t>(now);
    }
}

const tables::SfcGame* findRow(const std::function<bool(const tables::SfcGame&)>& wanted) {
    return rig::keyedRow(tables::sfcGames(), tables::findSfcGame, wanted);
}

QStringList tableLines(const tables::SfcGame& game) {
    return {QStringLiteral("--SFC/SNES Cartridge information--"),
            QStringLiteral("Title: ") + game.title,
            QStringLiteral("Company: ") + game.company,
            QStringLiteral("Year: ") + game.year,
            QStringLiteral("Alt name: ") + game.altName,
            QStringLiteral("ROM SIZE: %1Mbit").arg(game.romSize >> 17),
            QStringLiteral("RAM SIZE: %1Kbytes").arg(game.ramSize >> 10),
            QStringLiteral("<hr><br>")};
}

// One line per command or read the reader received, in a form the tests spell out:
// "half 1", "write 004804 02", "read 400000 8000", "start", or the code of anything else.
QStringList readerLog(const emu::Reader& reader) {
    QStringList log;
    for (const emu::ReaderEvent& event : reader.events()) {
        if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
            log.append(QStringLiteral("read %1 %2").arg(event.offset, 6, 16, QLatin1Char('0')).arg(event.count, 0, 16));
        } else if (event.code() == 0x040F) {
            log.append(QStringLiteral("half %1").arg(event.u8(3)));
        } else if (event.code() == 0x030F) {
            const std::uint32_t address = event.u8(3) | (event.u8(4) << 8) | (event.u8(5) << 16);
            log.append(QStringLiteral("write %1 %2")
                           .arg(address, 6, 16, QLatin1Char('0'))
                           .arg(event.u8(7), 2, 16, QLatin1Char('0')));
        } else if (event.code() == 0x010F) {
            log.append(QStringLiteral("start"));
        } else {
            log.append(QStringLiteral("code %1").arg(event.code(), 4, 16, QLatin1Char('0')));
        }
    }
    return log;
}

QString readLine(std::uint32_t windowOffset) {
    return QStringLiteral("read %1 8000").arg(windowOffset, 6, 16, QLatin1Char('0'));
}

QString writeLine(std::uint32_t address, int value) {
    return QStringLiteral("write %1 %2").arg(address, 6, 16, QLatin1Char('0')).arg(value, 2, 16, QLatin1Char('0'));
}

// The progress of a dump that stops first at `romSize` and, when `reach` is larger, reads
// on to it.
QVector<QPair<int, int>> chunkProgress(int romSize, int reach = 0) {
    QVector<QPair<int, int>> progress{{1, romSize}};
    for (int done = 0x8000; done <= romSize; done += 0x8000) {
        progress.append({done, romSize});
    }
    if (reach > romSize) {
        progress.append({1, reach});
        for (int done = romSize + 0x8000; done <= reach; done += 0x8000) {
            progress.append({done, reach});
        }
    }
    progress.append({1, 1});
    return progress;
}

// The cartridges of the end-to-end list: a board, a size and what Info must select for it.
struct Cartridge {
    Kind kind;
    std::size_t bytes;
    std::uint8_t ramCode;
};

std::vector<std::uint8_t> demoImage(Kind kind, std::size_t bytes, std::uint8_t ramCode) {
    return SfcDemoRom::build(layoutOf(kind), bytes, ramCode);
}

// How a test cartridge's ROM differs from the demo image: bytes [from, to) overwritten.
struct Shape {
    enum Kind { None, Fill, Word, CopyOfStart } kind = None;
    int from = 0;
    int to = 0;
    std::uint8_t value = 0xFF;
};

}  // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Shape)
Q_DECLARE_METATYPE(SfcDemoRom::Options)

namespace {

// The last value of each kind a run selected ("rom", "mmc"), 0 when none.
int lastSelected(const QStringList& selections, const QString& kind) {
    int value = 0;
    for (const QString& call : selections) {
        if (call.startsWith(kind + ' ')) {
            value = call.mid(kind.size() + 1).toInt();
        }
    }
    return value;
}

SfcDemoRom::Options demoOptions(Board board, int bytes, std::uint8_t ramCode = 0,
                                const std::function<void(SfcDemoRom::Options&)>& change = {}) {
    SfcDemoRom::Options options = SfcDemoRom::options(board, static_cast<std::size_t>(bytes), ramCode);
    if (change) {
        change(options);
    }
    return options;
}

// A demo image with its header's size code replaced (checksum kept right), -1 for none.
std::vector<std::uint8_t> imageWithSizeCode(const SfcDemoRom::Options& options, int sizeCode) {
    std::vector<std::uint8_t> image = SfcDemoRom::build(options);
    if (sizeCode >= 0) {
        image[SfcDemoRom::titleOffset(options.board) + 0x17] = static_cast<std::uint8_t>(sizeCode);
        SfcDemoRom::updateChecksum(image, options.board);
    }
    return image;
}

}  // namespace

class SfcWorkersTest : public QObject {
    Q_OBJECT

private slots:
    void headerDecode_data();
    void headerDecode();
    void tableHit_data();
    void tableHit();
    void dumpCommands_data();
    void dumpCommands();
    void infoThenDump_data();
    void infoThenDump();
    void boardTable_data();
    void boardTable();
    void sizeDecision_data();
    void sizeDecision();
    void sdd1IgnoringRomSelWrites_data();
    void sdd1IgnoringRomSelWrites();
    void refusedMapper96();
    void headerMutations_data();
    void headerMutations();
    void unknownMapper_data();
    void unknownMapper();
    void oneMbitProgress();
    void sizeNotWholeChunks();
    void cancel();
};

void SfcWorkersTest::headerDecode_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("mapMode");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("sizeCode");
    QTest::addColumn<int>("ramCode");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<int>("developer");    // 0x00FFDA
    QTest::addColumn<int>("expansion");    // 0x00FFBD
    QTest::addColumn<bool>("gsuRamLies");  // GSU RAM holds 0x33 at 0x1FDA and 0x02 at 0x1FBD
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<int>("mbit");
    QTest::addColumn<qint64>("ramBytes");
    QTest::addColumn<int>("mmc");
    QTest::addColumn<int>("extraReads");  // one-byte reads after the 8 KB, each after a half select

    const QByteArray demo("ROMHOLD DEMO         ");
    const QString shown("ROMHOLD DEMO         ");
    // clang-format off
    QTest::newRow("HiROM 0x21, chip 0x02, 8 Mbit, 8 KB") << Kind::HiRom << 0x100000 << 0x21 << 0x02 << 0x0A << 0x03 << demo << 0x01 << 0 << false << shown << 8 << qint64(0x2000) << 2 << 1;
    QTest::newRow("LoROM 0x20, 32 Mbit, no RAM") << Kind::LoRom << 0x20000 << 0x20 << 0x00 << 0x0C << 0x00 << demo << 0x01 << 0 << false << shown << 32 << qint64(0) << 1 << 1;
    QTest::newRow("LoROM fast 0x30, 4 Mbit, 128 KB") << Kind::LoRom << 0x20000 << 0x30 << 0x02 << 0x09 << 0x07 << demo << 0x01 << 0 << false << shown << 4 << qint64(0x20000) << 1 << 1;
    QTest::newRow("ExHiROM 0x35 selects HIROM, never EX-HIROM") << Kind::ExHiRom << 0x410000 << 0x35 << 0x00 << 0x0D << 0x00 << demo << 0x01 << 0 << false << shown << 64 << qint64(0) << 2 << 1;
    QTest::newRow("map mode outside 0x20-0x3F: not known") << Kind::LoRom << 0x20000 << 0x41 << 0x00 << 0x08 << 0x00 << demo << 0x01 << 0 << false << shown << 2 << qint64(0) << 0 << 1;
    QTest::newRow("S-DD1 0x45 with 0x32: 48 Mbit LOROM") << Kind::Sdd1 << 0x20000 << 0x32 << 0x45 << 0x0D << 0x03 << demo << 0x01 << 0 << false << shown << 48 << qint64(0x2000) << 1 << 1;
    QTest::newRow("S-DD1 0x45 with 0x30: 48 Mbit LOROM") << Kind::Sdd1 << 0x20000 << 0x30 << 0x45 << 0x0C << 0x03 << demo << 0x01 << 0 << false << shown << 48 << qint64(0x2000) << 1 << 1;
    QTest::newRow("S-DD1 0x45 with HiROM map mode 0x31: still LOROM") << Kind::HiRom << 0x10000 << 0x31 << 0x45 << 0x0C << 0x00 << demo << 0x01 << 0 << false << shown << 48 << qint64(0) << 1 << 1;
    QTest::newRow("SPC7110 0xF5 with 0x3A: 24 Mbit") << Kind::HiRom << 0x10000 << 0x3A << 0xF5 << 0x0C << 0x05 << demo << 0x01 << 0 << false << shown << 24 << qint64(0x8000) << 2 << 1;
    QTest::newRow("SPC7110 0xF5 with 0x35: from the size code") << Kind::ExHiRom << 0x410000 << 0x35 << 0xF5 << 0x0C << 0x05 << demo << 0x01 << 0 << false << shown << 32 << qint64(0x8000) << 2 << 1;
    QTest::newRow("SPC7110 0xF9 with 0x3A: 40 Mbit") << Kind::HiRom << 0x10000 << 0x3A << 0xF9 << 0x0D << 0x05 << demo << 0x01 << 0 << false << shown << 40 << qint64(0x8000) << 2 << 1;
    QTest::newRow("Cx4, 10th title byte '2': 12 Mbit") << Kind::LoRom << 0x20000 << 0x20 << 0xF3 << 0x0B << 0x00 << QByteArray("MEGAMAN X2           ") << 0x01 << 0 << false << QString("MEGAMAN X2           ") << 12 << qint64(0) << 1 << 1;
    QTest::newRow("Cx4, 10th title byte '3': 16 Mbit") << Kind::LoRom << 0x20000 << 0x20 << 0xF3 << 0x0B << 0x00 << QByteArray("MEGAMAN X3           ") << 0x01 << 0 << false << QString("MEGAMAN X3           ") << 16 << qint64(0) << 1 << 1;
    QTest::newRow("Cx4, other 10th title byte: from the size code") << Kind::LoRom << 0x20000 << 0x20 << 0xF3 << 0x0A << 0x00 << QByteArray("ROCKMAN X            ") << 0x01 << 0 << false << QString("ROCKMAN X            ") << 8 << qint64(0) << 1 << 1;
    QTest::newRow("Super FX with extended header, 64 KB") << Kind::SuperFx << 0x20000 << 0x20 << 0x1A << 0x0A << 0x00 << QByteArray("STUNT RACE FX        ") << 0x33 << 0x06 << false << QString("STUNT RACE FX        ") << 8 << qint64(0x10000) << 1 << 2;
    QTest::newRow("Super FX 0x13 without marker: 32 KB") << Kind::SuperFx << 0x20000 << 0x20 << 0x13 << 0x08 << 0x00 << QByteArray("STAR FOX             ") << 0x01 << 0x06 << false << QString("STAR FOX             ") << 2 << qint64(0x8000) << 1 << 1;
    QTest::newRow("Super FX \"STARFOX2\" without marker: 64 KB") << Kind::SuperFx << 0x20000 << 0x20 << 0x14 << 0x08 << 0x00 << QByteArray("STARFOX2             ") << 0x01 << 0x00 << false << QString("STARFOX2             ") << 2 << qint64(0x10000) << 1 << 1;
    QTest::newRow("Super FX reads the header, not the GSU RAM at 00:7FDA") << Kind::SuperFx << 0x20000 << 0x20 << 0x15 << 0x08 << 0x00 << demo << 0x01 << 0x00 << true << shown << 2 << qint64(0x8000) << 1 << 1;
    QTest::newRow("Super FX marker with expansion code 0: no RAM") << Kind::SuperFx << 0x20000 << 0x20 << 0x15 << 0x08 << 0x00 << demo << 0x33 << 0x00 << true << shown << 2 << qint64(0) << 1 << 2;
    QTest::newRow("RAM code 0xFF: no RAM") << Kind::LoRom << 0x20000 << 0x20 << 0x02 << 0x08 << 0xFF << demo << 0x01 << 0 << false << shown << 2 << qint64(0) << 1 << 1;
    QTest::newRow("size code 7: 1 Mbit") << Kind::LoRom << 0x20000 << 0x20 << 0x00 << 0x07 << 0x00 << demo << 0x01 << 0 << false << shown << 1 << qint64(0) << 1 << 1;
    QTest::newRow("size code 6: nothing found") << Kind::LoRom << 0x20000 << 0x20 << 0x00 << 0x06 << 0x00 << demo << 0x01 << 0 << false << shown << 0 << qint64(0) << 1 << 1;
    QTest::newRow("size code 21: 16384 Mbit, too large to offer") << Kind::LoRom << 0x20000 << 0x20 << 0x00 << 0x15 << 0x00 << demo << 0x01 << 0 << false << shown << 16384 << qint64(0) << 1 << 1;
    QTest::newRow("RAM code 21: 2 GB, too large to offer") << Kind::LoRom << 0x20000 << 0x20 << 0x02 << 0x08 << 0x15 << demo << 0x01 << 0 << false << shown << 2 << qint64(0x80000000LL) << 1 << 1;
    QTest::newRow("RAM code 22: no RAM") << Kind::LoRom << 0x20000 << 0x20 << 0x02 << 0x08 << 0x16 << demo << 0x01 << 0 << false << shown << 2 << qint64(0) << 1 << 1;
    QTest::newRow("size code 22: nothing found") << Kind::LoRom << 0x20000 << 0x20 << 0x00 << 0x16 << 0x00 << demo << 0x01 << 0 << false << shown << 0 << qint64(0) << 1 << 1;
    QTest::newRow("title of 21 bytes without a zero") << Kind::LoRom << 0x20000 << 0x20 << 0x00 << 0x08 << 0x00 << QByteArray("ABCDEFGHIJKLMNOPQRSTU") << 0x01 << 0 << false << QString("ABCDEFGHIJKLMNOPQRSTU") << 2 << qint64(0) << 1 << 1;
    QTest::newRow("title cut at its first zero byte") << Kind::LoRom << 0x20000 << 0x20 << 0x00 << 0x08 << 0x00 << QByteArray("ROMHOLD\0TAIL        ", 21) << 0x01 << 0 << false << QString("ROMHOLD") << 2 << qint64(0) << 1 << 1;
    QTest::newRow("empty slot") << Kind::Empty << 0 << 0 << 0 << 0 << 0 << QByteArray() << 0 << 0 << false << QString::fromLocal8Bit(QByteArray(21, '\xFF')) << 0 << qint64(0) << 0 << 1;
    // clang-format on
}

void SfcWorkersTest::headerDecode() {
    QFETCH(Kind, kind);
    QFETCH(int, bytes);
    QFETCH(int, mapMode);
    QFETCH(int, chip);
    QFETCH(int, sizeCode);
    QFETCH(int, ramCode);
    QFETCH(QByteArray, title);
    QFETCH(int, developer);
    QFETCH(int, expansion);
    QFETCH(bool, gsuRamLies);
    QFETCH(QString, shownTitle);
    QFETCH(int, mbit);
    QFETCH(qint64, ramBytes);
    QFETCH(int, mmc);
    QFETCH(int, extraReads);

    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> gsuRam(0x8000, 0x00);
    if (kind != Kind::Empty) {
        const Board layout = layoutOf(kind);
        image = SfcDemoRom::build(layout, static_cast<std::size_t>(bytes));
        const std::size_t at = SfcDemoRom::titleOffset(layout);
        std::copy_n(title.constData(), kTitleBytes, image.begin() + static_cast<long>(at));
        image[at + 0x15] = static_cast<std::uint8_t>(mapMode);
        image[at + 0x16] = static_cast<std::uint8_t>(chip);
        image[at + 0x17] = static_cast<std::uint8_t>(sizeCode);
        image[at + 0x18] = static_cast<std::uint8_t>(ramCode);
        image[at + 0x1A] = static_cast<std::uint8_t>(developer);
        image[at - 3] = static_cast<std::uint8_t>(expansion);
        QVERIFY(tables::findSfcGame(device::crc32(image.data() + keyOffset(layout), kKeyBytes)) == nullptr);
    }
    if (gsuRamLies) {
        gsuRam[0x1FDA] = 0x33;
        gsuRam[0x1FBD] = 0x02;
    }
    WorkerRig rig(cartridge(kind, image, gsuRam));
    sfcThreadInfo worker;
    const SfcInfoRun run = runInfo(rig, worker);

    QStringList lines{QStringLiteral("--SFC/SNES Cartridge information--"), QStringLiteral("Title: ") + shownTitle,
                      QStringLiteral("ROM SIZE: %1Mbit").arg(mbit),
                      QStringLiteral("RAM SIZE: %1Kbytes").arg(ramBytes >> 10), QStringLiteral("<hr><br>")};
    if (mbit == 0) {
        lines << QStringLiteral("Can not auto detect cartridge information")
              << QStringLiteral("Please set ROM SIZE by yourself to dump the ROM") << QStringLiteral("\r\n");
    }
    // The lines of the header decode stay as they are and where they are; findings follow.
    QCOMPARE(run.lines.mid(0, lines.size()), lines);
    // Sizes no list can hold as an int are not offered at all; a map mode outside the
    // documented set selects no MMC type.
    QStringList selections;
    if (qint64(mbit) * k1Mbit <= INT_MAX) {
        selections << QStringLiteral("rom %1").arg(mbit * k1Mbit);
    }
    if (ramBytes <= qint64(INT_MAX)) {
        selections << QStringLiteral("ram %1").arg(ramBytes);
    }
    if (mmc != 0) {
        selections << QStringLiteral("mmc %1").arg(mmc);
    }
    QCOMPARE(run.selections.mid(0, selections.size()), selections);
    QStringList commands{QStringLiteral("start"), QStringLiteral("half 0"), QStringLiteral("read 00e000 2000")};
    for (int i = 0; i < extraReads; ++i) {
        commands << QStringLiteral("half 0") << QStringLiteral("read 00fc00 800");
    }
    QCOMPARE(readerLog(rig.reader()).mid(0, commands.size()), commands);
}

void SfcWorkersTest::tableHit_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("bytes");

    QTest::newRow("shared key 0xC13FD83D: the first row") << "c13fd83d" << Kind::LoRom << 0x100000;
    QTest::newRow("HiROM row") << "hirom" << Kind::HiRom << 0x180000;
    QTest::newRow("row with an empty alternative name") << "no alt name" << Kind::LoRom << 0x20000;
}

void SfcWorkersTest::tableHit() {
    QFETCH(QString, row);
    QFETCH(Kind, kind);
    QFETCH(int, bytes);
    const tables::SfcGame* game = nullptr;
    if (row == "c13fd83d") {
        game = tables::findSfcGame(0xC13FD83D);
        QVERIFY(game);
        QCOMPARE(game->title, QStringLiteral("Super 4WD - The Baja (Jpn)"));
    } else if (row == "hirom") {
        game = findRow([](const tables::SfcGame& g) { return g.mapType == tables::SfcMapHiRom && g.romSize != 0; });
    } else {
        game = findRow([](const tables::SfcGame& g) { return g.altName.isEmpty() && g.romSize != 0; });
    }
    if (!game) {
        QSKIP("the SFC table has no such row");
    }
    std::vector<std::uint8_t> image = demoImage(kind, static_cast<std::size_t>(bytes), 0);
    forceKey(image, layoutOf(kind), *game->key);

    WorkerRig rig(cartridge(kind, image));
    sfcThreadInfo worker;
    const SfcInfoRun run = runInfo(rig, worker);

    QCOMPARE(run.lines, tableLines(*game));
    QStringList selections{QStringLiteral("rom %1").arg(game->romSize), QStringLiteral("ram %1").arg(game->ramSize)};
    if (game->mapType >= 1 && game->mapType <= 4) {
        selections << QStringLiteral("mmc %1").arg(game->mapType);
    }
    QCOMPARE(run.selections, selections);
    // The table answered: no header byte is read.
    QCOMPARE(readerLog(rig.reader()),
             QStringList({QStringLiteral("start"), QStringLiteral("half 0"), QStringLiteral("read 00e000 2000")}));
}

void SfcWorkersTest::dumpCommands_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("reach");  // where the read goes on to, past the first stop
    QTest::addColumn<QStringList>("expected");

    // Before its chunks, a dump reads the header and bank 0's lower half (to see whether the
    // board's wiring and header call for another routine); the 48 Mbit routine does not. The
    // HiROM routine also reads bank 0xC0's header place, which tells an ExHiROM board.
    const QStringList headerReads{QStringLiteral("start"), QStringLiteral("half 0"), QStringLiteral("read 00e000 2000"),
                                  QStringLiteral("half 0"), QStringLiteral("read 007c00 800")};
    const QStringList highHeaderRead{QStringLiteral("half 1"), QStringLiteral("read 40fc00 800")};

    // LoROM 32 Mbit: bank k's upper half for chunk k, the two 0x007F52 writes once, just
    // before chunk 64 (bank 0x40). 32 Mbit is all a LoROM board's address lines reach.
    QStringList lorom = headerReads;
    for (std::uint32_t k = 0; k < 128; ++k) {
        if (k == 64) {
            lorom << writeLine(0x007F52, 0x00) << writeLine(0x007F52, 0x01);
        }
        lorom << QStringLiteral("half 0") << readLine(k * 0x10000 + 0x8000);
    }
    QTest::newRow("LoROM 32 Mbit") << Kind::LoRom << 1 << 0x400000 << 0 << lorom;

    // 48 Mbit: block m written to 0x004804 before its first chunk and read back through bank
    // 0x80, all reads in half 1. A coprocessor decodes the bus past the ROM: no read past it.
    QStringList sdd1{QStringLiteral("start")};
    for (std::uint32_t offset = 0; offset < 0x600000; offset += 0x8000) {
        if (offset % 0x100000 == 0) {
            sdd1 << writeLine(0x004804, static_cast<int>(offset >> 20)) << QStringLiteral("half 1")
                 << QStringLiteral("read 004800 800");
        }
        sdd1 << QStringLiteral("half 1") << readLine(0x400000 + (offset & 0xFFFFF));
    }
    QTest::newRow("48 Mbit S-DD1") << Kind::Sdd1 << 1 << 0x600000 << 0 << sdd1;

    // ExHiROM 48 Mbit: banks 0xC0-0xFF (half 1 from 0x400000), then banks 0x40-0x5F (half 0),
    // and on through banks 0x60-0x7F, the most the board's address lines reach.
    QStringList exhirom = headerReads + highHeaderRead;
    for (std::uint32_t offset = 0; offset < 0x800000; offset += 0x8000) {
        if (offset < 0x400000) {
            exhirom << QStringLiteral("half 1") << readLine(0x400000 + offset);
        } else {
            exhirom << QStringLiteral("half 0") << readLine(offset);
        }
    }
    QTest::newRow("ExHiROM 48 Mbit") << Kind::ExHiRom << 3 << 0x600000 << 0x800000 << exhirom;

    // HiROM 8 Mbit: banks 0xC0-0xCF, then on through 0xFF.
    QStringList hirom = headerReads + highHeaderRead;
    for (std::uint32_t offset = 0; offset < 0x400000; offset += 0x8000) {
        hirom << QStringLiteral("half 1") << readLine(0x400000 + offset);
    }
    QTest::newRow("HiROM 8 Mbit") << Kind::HiRom << 2 << 0x100000 << 0x400000 << hirom;
}

void SfcWorkersTest::dumpCommands() {
    QFETCH(Kind, kind);
    QFETCH(int, mapper);
    QFETCH(int, romSize);
    QFETCH(int, reach);
    QFETCH(QStringList, expected);

    const std::vector<std::uint8_t> image = demoImage(kind, static_cast<std::size_t>(romSize), 0);
    WorkerRig rig(cartridge(kind, image));
    sfcThreadDump worker;
    // The first read as such; the second read has tests of its own.
    worker.verify = DumpWorker::Verify::Never;
    worker.mapper = mapper;
    const DumpRun run = rig.runDump(worker, romSize);

    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(readerLog(rig.reader()), expected);
    QCOMPARE(run.progress, chunkProgress(romSize, reach));
    QCOMPARE(run.file.size(), romSize);
}

void SfcWorkersTest::infoThenDump_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("ramCode");
    QTest::addColumn<QString>("tableRow");  // "" = header decode

    QTest::newRow("LoROM 1 Mbit") << Kind::LoRom << 0x20000 << 0 << QString();
    QTest::newRow("LoROM 4 Mbit") << Kind::LoRom << 0x80000 << 0 << QString();
    QTest::newRow("LoROM 32 Mbit") << Kind::LoRom << 0x400000 << 0 << QString();
    QTest::newRow("LoROM 32 Mbit with battery RAM") << Kind::LoRomRam << 0x400000 << 3 << QString();
    QTest::newRow("HiROM 8 Mbit") << Kind::HiRom << 0x100000 << 0 << QString();
    QTest::newRow("HiROM 32 Mbit") << Kind::HiRom << 0x400000 << 0 << QString();
    QTest::newRow("ExHiROM 48 Mbit from the table") << Kind::ExHiRom << 0x600000 << 0 << QString("exhirom");
    QTest::newRow("S-DD1 48 Mbit from the header") << Kind::Sdd1 << 0x600000 << 3 << QString();
    QTest::newRow("S-DD1 48 Mbit from the table") << Kind::Sdd1 << 0x600000 << 3 << QString("sdd1");
    QTest::newRow("Super FX 8 Mbit") << Kind::SuperFx << 0x100000 << 0 << QString();
}

void SfcWorkersTest::infoThenDump() {
    QFETCH(Kind, kind);
    QFETCH(int, bytes);
    QFETCH(int, ramCode);
    QFETCH(QString, tableRow);

    std::vector<std::uint8_t> image =
        demoImage(kind, static_cast<std::size_t>(bytes), static_cast<std::uint8_t>(ramCode));
    if (!tableRow.isEmpty()) {
        const int mapType = tableRow == "exhirom" ? tables::SfcMapExHiRom : tables::SfcMapLoRom;
        const tables::SfcGame* game = findRow([&](const tables::SfcGame& g) {
            return g.mapType == mapType && g.romSize == static_cast<std::uint32_t>(bytes);
        });
        if (!game) {
            QSKIP("the SFC table has no such row");
        }
        forceKey(image, layoutOf(kind), *game->key);
    }
    // The board comes from the cartridge's own header, as the reader would find it.
    WorkerRig rig(emu::SfcAdapter::forImage(image));

    sfcThreadInfo info;
    const SfcInfoRun identified = runInfo(rig, info);
    int romSize = 0;
    int mapper = 0;
    for (const QString& call : identified.selections) {
        if (call.startsWith("rom ")) {
            romSize = call.mid(4).toInt();
        } else if (call.startsWith("mmc ")) {
            mapper = call.mid(4).toInt();
        }
    }
    QCOMPARE(romSize, bytes);

    sfcThreadDump dump;
    dump.mapper = mapper;
    const DumpRun run = rig.runDump(dump, romSize);
    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.fileExists);
    QCOMPARE(run.file.size(), bytes);
    QVERIFY2(std::equal(image.begin(), image.end(), reinterpret_cast<const std::uint8_t*>(run.file.constData())),
             "the saved file differs from the cartridge's ROM");
    QVERIFY(run.lines.contains(QStringLiteral("File CRC: 0x%1").arg(device::crc32(image.data(), image.size()), 0, 16)));
}

// Each board with nothing given: Info selects the ROM size and MMC type the dump needs, and
// the dump saves exactly the ROM (sizes that are not powers of two included, read past the
// end and cut where the console's address decoding repeats the ROM). What a coprocessor board
// shows past its ROM the notes do not say: each such row runs again with the model's other
// answer, open bus, where a ROM smaller than the board's view cannot be told from one padded
// with 0xFF, so the whole view is saved with the warning naming the smaller size.
void SfcWorkersTest::boardTable_data() {
    QTest::addColumn<SfcDemoRom::Options>("options");
    QTest::addColumn<int>("sizeCode");  // -1: the header's own
    QTest::addColumn<int>("romSelected");
    QTest::addColumn<int>("mmcSelected");
    QTest::addColumn<QString>("model");  // the board option, "" for the model's default
    QTest::addColumn<int>("saved");      // 0: the ROM, byte for byte, with no warning

    constexpr int M = 0x100000;
    const auto title = [](const char* text) { return [text](SfcDemoRom::Options& o) { o.title = text; }; };
    const auto chip = [](std::uint8_t value) { return [value](SfcDemoRom::Options& o) { o.chipType = value; }; };
    const auto plain = [](const char* name, const SfcDemoRom::Options& options, int sizeCode, int rom, int mmc) {
        QTest::newRow(name) << options << sizeCode << rom << mmc << QString() << 0;
    };
    // `openRom` and `openSaved`: what Info selects and the dump saves under open bus (0: the ROM).
    const auto coprocessor = [](const char* name, const SfcDemoRom::Options& options, int sizeCode, int rom, int mmc,
                                int openRom, int openSaved) {
        QTest::newRow(name) << options << sizeCode << rom << mmc << QString() << 0;
        QTest::addRow("%s, open bus past the ROM", name)
            << options << sizeCode << openRom << mmc << QString(emu::SfcAdapter::kPastRomOpenBus) << openSaved;
    };
    plain("LoROM 4 Mbit", demoOptions(Board::LoRom, M / 2), -1, M / 2, 1);
    plain("LoROM 10 Mbit: 16 Mbit read, cut", demoOptions(Board::LoRom, 0x140000), -1, 2 * M, 1);
    plain("LoROM 12 Mbit", demoOptions(Board::LoRom, 0x180000), -1, 2 * M, 1);
    plain("LoROM 20 Mbit", demoOptions(Board::LoRom, 0x280000), -1, 4 * M, 1);
    plain("LoROM 24 Mbit with battery RAM", demoOptions(Board::LoRom, 3 * M, 3), -1, 4 * M, 1);
    plain("HiROM 10 Mbit", demoOptions(Board::HiRom, 0x140000), -1, 2 * M, 2);
    plain("HiROM 20 Mbit", demoOptions(Board::HiRom, 0x280000), -1, 4 * M, 2);
    plain("HiROM 24 Mbit", demoOptions(Board::HiRom, 3 * M), -1, 4 * M, 2);
    plain("ExHiROM 40 Mbit, size code 0x0D", demoOptions(Board::ExHiRom, 5 * M), -1, 5 * M, 2);
    plain("ExHiROM 48 Mbit, size code 0x0D", demoOptions(Board::ExHiRom, 6 * M), -1, 6 * M, 2);
    plain("size code 0x03 (8 KB) on 8 Mbit LoROM", demoOptions(Board::LoRom, M), 0x03, M, 1);
    plain("size code 0x01 on 4 Mbit HiROM", demoOptions(Board::HiRom, M / 2), 0x01, M / 2, 2);
    plain("size code 0x06 (below the list) on 1 Mbit LoROM", demoOptions(Board::LoRom, M / 8), 0x06, M / 8, 1);
    plain("size code 0x0E (128 Mbit) on 16 Mbit HiROM", demoOptions(Board::HiRom, 2 * M), 0x0E, 2 * M, 2);
    plain("size code below the ROM: 0x09 on 16 Mbit LoROM", demoOptions(Board::LoRom, 2 * M), 0x09, 2 * M, 1);
    plain("size code above the ROM: 0x0C on 8 Mbit HiROM", demoOptions(Board::HiRom, M), 0x0C, 4 * M, 2);
    coprocessor("S-DD1 32 Mbit (0x43)", demoOptions(Board::Sdd1, 4 * M), -1, 4 * M, 1, 4 * M, 0);
    coprocessor("S-DD1 48 Mbit (0x45)", demoOptions(Board::Sdd1, 6 * M, 3), -1, 6 * M, 1, 6 * M, 0);
    coprocessor("SA-1 32 Mbit with BW-RAM", demoOptions(Board::Sa1, 4 * M, 3), -1, 4 * M, 2, 4 * M, 0);
    coprocessor("SA-1 12 Mbit", demoOptions(Board::Sa1, 0x180000), -1, 2 * M, 2, 4 * M, 4 * M);
    coprocessor("SPC7110 24 Mbit (0xF5)", demoOptions(Board::Spc7110, 3 * M, 3), -1, 3 * M, 2, 3 * M, 0);
    coprocessor("SPC7110 40 Mbit (0xF9)", demoOptions(Board::Spc7110, 5 * M, 3, chip(0xF9)), -1, 5 * M, 2, 5 * M, 0);
    coprocessor("Cx4 12 Mbit on two chips", demoOptions(Board::Cx4, 0x180000, 0, title("MEGAMAN X2")), -1, 0x180000, 1,
                0x180000, 0);
    coprocessor("Cx4 16 Mbit", demoOptions(Board::Cx4, 2 * M, 0, title("MEGAMAN X3")), -1, 2 * M, 1, 2 * M, 0);
    coprocessor("DSP LoROM 4 Mbit with battery RAM", demoOptions(Board::DspLoRom, M / 2, 1), -1, M / 2, 1, M, M);
    coprocessor("DSP HiROM 8 Mbit", demoOptions(Board::DspHiRom, M), -1, M, 2, 4 * M, 4 * M);
    coprocessor("OBC1 8 Mbit", demoOptions(Board::Obc1, M), -1, M, 1, 2 * M, 2 * M);
    coprocessor("Super FX 16 Mbit", demoOptions(Board::SuperFx, 2 * M), -1, 2 * M, 1, 2 * M, 0);
    // Coprocessor boards whose size code is implausible or too small: where the board's own
    // view of its ROM repeats decides.
    coprocessor("SA-1 with size code 0x02: where its ROM repeats", demoOptions(Board::Sa1, M), 0x02, M, 2, 4 * M,
                4 * M);
    coprocessor("SA-1 16 Mbit, size code 0x0A says 8", demoOptions(Board::Sa1, 2 * M), 0x0A, 2 * M, 2, 4 * M, 4 * M);
    coprocessor("Super FX 8 Mbit, size code 0x03", demoOptions(Board::SuperFx, M), 0x03, M, 1, 2 * M, 2 * M);
    coprocessor("Cx4 8 Mbit, size code 0x02", demoOptions(Board::Cx4, M, 0, title("ROCKMAN X")), 0x02, M, 1, 2 * M,
                2 * M);
    coprocessor("OBC1 4 Mbit, size code 0x09 says 2", demoOptions(Board::Obc1, M / 2), 0x09, M / 2, 1, 2 * M, 2 * M);
    coprocessor("DSP LoROM 4 Mbit, size code 0x03", demoOptions(Board::DspLoRom, M / 2), 0x03, M / 2, 1, M, M);
    coprocessor("DSP HiROM 16 Mbit, size code 0x06", demoOptions(Board::DspHiRom, 2 * M), 0x06, 2 * M, 2, 4 * M, 4 * M);
    coprocessor("DSP HiROM 8 Mbit, size code 0x0C above it", demoOptions(Board::DspHiRom, M), 0x0C, 4 * M, 2, 4 * M,
                4 * M);
    // No repeat within the view the board shows with its power-on blocks, and a size code that
    // names no more: the dump reads the whole view and decides.
    coprocessor("S-DD1 with size code 0x0F: the whole view", demoOptions(Board::Sdd1, 4 * M), 0x0F, 4 * M, 1, 4 * M, 0);
    coprocessor("SA-1 32 Mbit, size code 0x0A: the whole view", demoOptions(Board::Sa1, 4 * M), 0x0A, 4 * M, 2, 4 * M,
                0);
}

void SfcWorkersTest::boardTable() {
    QFETCH(SfcDemoRom::Options, options);
    QFETCH(int, sizeCode);
    QFETCH(int, romSelected);
    QFETCH(int, mmcSelected);
    QFETCH(QString, model);
    QFETCH(int, saved);

    const std::vector<std::uint8_t> image = imageWithSizeCode(options, sizeCode);
    QVERIFY(tables::findSfcGame(device::crc32(image.data() + keyOffset(options.board), kKeyBytes)) == nullptr);
    std::string error;
    std::unique_ptr<emu::Adapter> adapter = emu::SfcAdapter::forImage(image, model.toStdString(), &error);
    QVERIFY2(adapter, error.c_str());
    WorkerRig rig(std::move(adapter));

    sfcThreadInfo info;
    const SfcInfoRun identified = runInfo(rig, info);
    // What Info established is what the settings panel ends with.
    QCOMPARE(lastSelected(identified.selections, "rom"), romSelected);
    QCOMPARE(lastSelected(identified.selections, "mmc"), mmcSelected);
    const std::vector<emu::ReaderEvent> events = rig.reader().events();
    const int reads = static_cast<int>(std::count_if(events.begin(), events.end(), [](const emu::ReaderEvent& e) {
        return e.kind == emu::ReaderEvent::Kind::WindowRead;
    }));
    QVERIFY2(reads <= 40, qPrintable(QStringLiteral("%1 window reads").arg(reads)));

    sfcThreadDump dump;
    dump.mapper = mmcSelected;
    const DumpRun run = rig.runDump(dump, romSelected);
    QVERIFY2(run.errors == QVector<int>{1}, qPrintable(run.lines.join('\n')));
    QVERIFY2(std::equal(image.begin(), image.end(), reinterpret_cast<const std::uint8_t*>(run.file.constData())),
             "the saved file does not begin with the cartridge's ROM");
    if (saved == 0) {
        QCOMPARE(run.file.size(), static_cast<int>(image.size()));
        QVERIFY2(run.warnings.isEmpty(), qPrintable(run.lines.join('\n')));
    } else {
        // The ROM, then what the board showed past it; the smaller size named beside it.
        QCOMPARE(run.file.size(), saved);
        QCOMPARE(run.warnings.size(), 1);
        QVERIFY2(!run.lines.filter(QStringLiteral("is not ruled out by anything read")).isEmpty(),
                 qPrintable(run.lines.join('\n')));
    }
    if (romSelected > static_cast<int>(image.size()) && saved == 0) {
        QVERIFY2(!run.lines.filter(QStringLiteral(": what was read past it repeats the ROM")).isEmpty(),
                 qPrintable(run.lines.join('\n')));
    }
}

// The ROM's end where the evidence can be weighed wrongly: padding, a blank page, a second
// image, a fill word, a small ROM, two chips, a header lying either way. Nothing is given but
// the console: Info proposes, the dump reads on where the board allows and decides. Each row
// says the size saved and whether the dump warns that a smaller size stands beside it.
void SfcWorkersTest::sizeDecision_data() {
    QTest::addColumn<SfcDemoRom::Options>("options");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("sizeCode");  // -1: the header's own
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("readOn");  // the dump reads past where Info stopped

    constexpr int K = 0x400;
    constexpr int M = 0x100000;
    const auto fill = [](int from, int to, std::uint8_t value) { return Shape{Shape::Fill, from, to, value}; };
    const Shape none;
    // clang-format off
    QTest::newRow("LoROM 1 MB, last 64 KB 0xFF") << demoOptions(Board::LoRom, M) << fill(M - 64 * K, M, 0xFF) << -1 << M << false << true;
    QTest::newRow("LoROM 1 MB, last 64 KB 0x00") << demoOptions(Board::LoRom, M) << fill(M - 64 * K, M, 0x00) << -1 << M << false << true;
    QTest::newRow("HiROM 4 MB, last 1 MB 0xFF") << demoOptions(Board::HiRom, 4 * M) << fill(3 * M, 4 * M, 0xFF) << -1 << 4 * M << false << false;
    QTest::newRow("HiROM 4 MB, last 1 MB 0x00") << demoOptions(Board::HiRom, 4 * M) << fill(3 * M, 4 * M, 0x00) << -1 << 4 * M << false << false;
    QTest::newRow("LoROM 1 MB chip holding 512 KB, size code 512 KB") << demoOptions(Board::LoRom, M) << fill(M / 2, M, 0xFF) << 0x09 << M << false << true;
    QTest::newRow("HiROM 2 MB, a blank 64 KB page inside") << demoOptions(Board::HiRom, 2 * M) << fill(M, M + 64 * K, 0xFF) << -1 << 2 * M << false << true;
    QTest::newRow("LoROM 2 MB, a second image at 1 MB") << demoOptions(Board::LoRom, 2 * M) << Shape{Shape::CopyOfStart, M, 2 * M - 32 * K, 0} << -1 << 2 * M << false << true;
    QTest::newRow("LoROM 1 MB, last 256 KB a fill word") << demoOptions(Board::LoRom, M) << Shape{Shape::Word, M - 256 * K, M, 0} << -1 << M << false << true;
    QTest::newRow("LoROM 32 KB, size code 0x05") << demoOptions(Board::LoRom, 32 * K) << none << 0x05 << 32 * K << false << true;
    QTest::newRow("LoROM 64 KB, size code 0x06") << demoOptions(Board::LoRom, 64 * K) << none << 0x06 << 64 * K << false << true;
    QTest::newRow("LoROM 1 MB in a 4 MB slot by the header") << demoOptions(Board::LoRom, M) << none << 0x0C << M << false << false;
    QTest::newRow("HiROM 12 Mbit (8 + 4)") << demoOptions(Board::HiRom, 0x180000) << none << -1 << 0x180000 << false << true;
    QTest::newRow("HiROM 10 Mbit (8 + 2), last 64 KB 0xFF") << demoOptions(Board::HiRom, 0x140000) << fill(0x130000, 0x140000, 0xFF) << -1 << 0x140000 << false << true;
    QTest::newRow("ExHiROM 40 Mbit (32 + 8)") << demoOptions(Board::ExHiRom, 5 * M) << none << -1 << 5 * M << false << true;
    QTest::newRow("ExHiROM 48 Mbit, last 512 KB 0xFF") << demoOptions(Board::ExHiRom, 6 * M) << fill(6 * M - M / 2, 6 * M, 0xFF) << -1 << 6 * M << false << true;
    QTest::newRow("LoROM 2 MB, header says 1 MB") << demoOptions(Board::LoRom, 2 * M) << none << 0x0A << 2 * M << false << true;
    QTest::newRow("HiROM 1 MB, header says 4 MB") << demoOptions(Board::HiRom, M) << none << 0x0C << M << false << false;
    // The last 2 MB erased: the checksum holds at 2 MB and at every size the fill reaches, and
    // the size code names 2 MB; the fill past it is what a 2 MB chip could not show, nor
    // rule out. Both stand: 4 MB is saved, and the warning names 2 MB.
    QTest::newRow("HiROM 4 MB, last 2 MB 0xFF, size code 2 MB") << demoOptions(Board::HiRom, 4 * M) << fill(2 * M, 4 * M, 0xFF) << 0x0B << 4 * M << true << false;
    // clang-format on
}

void SfcWorkersTest::sizeDecision() {
    QFETCH(SfcDemoRom::Options, options);
    QFETCH(Shape, shape);
    QFETCH(int, sizeCode);
    QFETCH(int, saved);
    QFETCH(bool, warned);
    QFETCH(bool, readOn);

    std::vector<std::uint8_t> image = SfcDemoRom::build(options);
    const auto from = image.begin() + shape.from;
    const auto to = image.begin() + shape.to;
    switch (shape.kind) {
        case Shape::Fill:
            std::fill(from, to, shape.value);
            break;
        case Shape::Word:
            for (auto at = from; at < to; ++at) {
                *at = (at - from) % 2 == 0 ? 0xA5 : 0x5A;
            }
            break;
        case Shape::CopyOfStart:
            std::copy(image.begin(), image.begin() + (shape.to - shape.from), from);
            break;
        case Shape::None:
            break;
    }
    if (sizeCode >= 0) {
        image[SfcDemoRom::titleOffset(options.board) + 0x17] = static_cast<std::uint8_t>(sizeCode);
    }
    SfcDemoRom::updateChecksum(image, options.board);
    WorkerRig rig(emu::SfcAdapter::forImage(image));

    sfcThreadInfo info;
    const SfcInfoRun identified = runInfo(rig, info);
    const int rom = lastSelected(identified.selections, "rom");
    const int mmc = lastSelected(identified.selections, "mmc");
    QVERIFY2(rom > 0 && mmc > 0, qPrintable(identified.lines.join('\n')));

    sfcThreadDump dump;
    dump.mapper = mmc;
    const DumpRun run = rig.runDump(dump, rom);
    QVERIFY2(run.errors == QVector<int>{1}, qPrintable(run.lines.join('\n')));
    QCOMPARE(run.file.size(), saved);
    QVERIFY2(std::equal(run.file.begin(), run.file.end(), reinterpret_cast<const char*>(image.data())),
             "the saved file is not the cartridge's ROM");
    QCOMPARE(run.warnings.size(), warned ? 1 : 0);
    QCOMPARE(!run.lines.filter(QStringLiteral("to find where the ROM ends.")).isEmpty(), readOn);
    QCOMPARE(run.lines.filter(QRegularExpression(QStringLiteral("^ROM size [0-9]+ [KM]B: "))).size(), 1);
}

// The S-DD1 with the other answer to the undocumented question: its bank registers ignore
// writes made with /ROMSEL low, as the reader makes them. The block reads would then show
// the wrong blocks: the dump sees the register did not take the value and saves nothing.
void SfcWorkersTest::sdd1IgnoringRomSelWrites_data() {
    QTest::addColumn<int>("bytes");
    QTest::newRow("32 Mbit (0x43)") << 0x400000;
    QTest::newRow("48 Mbit (0x45)") << 0x600000;
}

void SfcWorkersTest::sdd1IgnoringRomSelWrites() {
    QFETCH(int, bytes);
    const std::vector<std::uint8_t> image = SfcDemoRom::build(Board::Sdd1, static_cast<std::size_t>(bytes));
    WorkerRig rig(emu::SfcAdapter::forImage(image, emu::SfcAdapter::kSdd1RomSelIgnored));
    sfcThreadDump dump;
    dump.mapper = 1;
    const DumpRun run = rig.runDump(dump, bytes);
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    QVERIFY2(!run.lines.filter(QStringLiteral("did not select that ROM block")).isEmpty(),
             qPrintable(run.lines.join('\n')));
}

// No document says how a 96 Mbit board decodes the bus: the dump refuses rather than guess.
void SfcWorkersTest::refusedMapper96() {
    WorkerRig rig(emu::SfcAdapter::forImage(SfcDemoRom::build(Board::ExHiRom, 0x600000)));
    sfcThreadDump dump;
    dump.mapper = 4;
    const DumpRun run = rig.runDump(dump, 0xC00000);
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    QCOMPARE(run.lines.size(), 1);
    QVERIFY(run.lines.at(0).startsWith(QStringLiteral("96 Mbit cartridges are not read")));
    QCOMPARE(readerLog(rig.reader()), QStringList{QStringLiteral("start")});
}

// One byte of the header changed, on the same board: Info with nothing given, then the dump
// with what Info selected (as the settings list can show it). Each row says how it ends: the
// cartridge's ROM saved byte for byte (the changed header may fail its checksum and warn),
// or no file. Header bytes alone never lose the size: the dump reads to where the board's
// address lines end and finds the ROM's end there. Only a chipset that names the S-DD1 on a
// board without its bank registers ends without a file: the dump writes a block register,
// reads it back, and refuses an image the registers did not select.
void SfcWorkersTest::headerMutations_data() {
    QTest::addColumn<SfcDemoRom::Options>("options");
    QTest::addColumn<int>("at");  // offset from the title (00:FFC0)
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("dumped");  // false: refused, no file

    const SfcDemoRom::Options boards[] = {demoOptions(Board::LoRom, 0x60000), demoOptions(Board::HiRom, 0xA0000)};
    for (const SfcDemoRom::Options& options : boards) {
        const std::vector<std::uint8_t> image = SfcDemoRom::build(options);
        const std::size_t title = SfcDemoRom::titleOffset(options.board);
        for (int at = -0x10; at < 0x20; ++at) {
            const std::uint8_t original = image[title + static_cast<std::size_t>(at)];
            const std::uint8_t values[] = {0x00, 0xFF, static_cast<std::uint8_t>(original ^ 0x01),
                                           static_cast<std::uint8_t>(original ^ 0x10),
                                           static_cast<std::uint8_t>(original ^ 0x40)};
            for (std::uint8_t value : values) {
                if (value == original) {
                    continue;
                }
                QTest::addRow("%s 00:FF%02X = 0x%02X", options.board == Board::LoRom ? "LoROM" : "HiROM", 0xC0 + at,
                              value)
                    << options << at << int(value) << true;
            }
        }
    }
    // Chipset bytes that name coprocessor boards, on plain boards. The LoROM board's wiring
    // shows it has no coprocessor, except to the 48 Mbit S-DD1 routine, which reads no wiring.
    for (const SfcDemoRom::Options& options : boards) {
        const bool loRom = options.board == Board::LoRom;
        for (int chip : {0x03, 0x13, 0x25, 0x34, 0x43, 0x45, 0xF3, 0xF5, 0xF9}) {
            const bool sdd1Registers = chip == 0x45 || (!loRom && chip == 0x43);
            QTest::addRow("%s chipset 0x%02X", loRom ? "LoROM" : "HiROM", chip)
                << options << 0x16 << chip << !sdd1Registers;
        }
    }
}

void SfcWorkersTest::headerMutations() {
    QFETCH(SfcDemoRom::Options, options);
    QFETCH(int, at);
    QFETCH(int, value);
    QFETCH(bool, dumped);

    std::vector<std::uint8_t> image = SfcDemoRom::build(options);
    image[SfcDemoRom::titleOffset(options.board) + static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
    // The board stays what it is; only the header changed.
    std::unique_ptr<emu::SfcBoard> board;
    if (options.board == Board::LoRom) {
        board = std::make_unique<emu::SfcLoRomBoard>(image);
    } else {
        board = std::make_unique<emu::SfcHiRomBoard>(image);
    }
    WorkerRig rig(std::make_unique<emu::SfcAdapter>(std::move(board)));
    sfcThreadInfo info;
    const SfcInfoRun identified = runInfo(rig, info);
    // The settings list takes only its own values; anything else leaves nothing selected.
    static const QVector<int> kListSizes{0x20000,  0x40000,  0x80000,  0x100000, 0x180000, 0x200000,
                                         0x280000, 0x300000, 0x400000, 0x500000, 0x600000, 0xC00000};
    int rom = 0;
    int mmc = 0;
    for (const QString& call : identified.selections) {
        const int selected = call.section(' ', 1).toInt();
        if (call.startsWith("rom ") && kListSizes.contains(selected)) {
            rom = selected;
        } else if (call.startsWith("mmc ") && selected >= 1 && selected <= 4) {
            mmc = selected;
        }
    }
    QVERIFY2(rom != 0 && mmc != 0, qPrintable(identified.lines.join('\n')));
    sfcThreadDump dump;
    dump.mapper = mmc;
    // What the header makes of Info and the size: one read tells; the second read has tests
    // of its own.
    dump.verify = DumpWorker::Verify::Never;
    const DumpRun run = rig.runDump(dump, rom);
    const QString said = QStringLiteral("rom %1, mmc %2\n").arg(rom).arg(mmc) + run.lines.join('\n');
    if (!dumped) {
        QVERIFY2(run.errors == QVector<int>{0} && !run.fileExists, qPrintable(said));
        return;
    }
    QVERIFY2(run.errors == QVector<int>{1}, qPrintable(said));
    QVERIFY2(run.file == QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size())),
             qPrintable(QStringLiteral("a wrong image of %1 bytes, ").arg(run.file.size()) + said));
}

void SfcWorkersTest::unknownMapper_data() {
    QTest::addColumn<int>("mapper");
    QTest::newRow("0 (homebrew entries)") << 0;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void SfcWorkersTest::unknownMapper() {
    QFETCH(int, mapper);
    WorkerRig rig(cartridge(Kind::LoRom, demoImage(Kind::LoRom, 0x20000, 0)));
    sfcThreadDump worker;
    worker.mapper = mapper;
    const DumpRun run = rig.runDump(worker, 0x20000);

    QCOMPARE(run.lines, QStringList{QStringLiteral("Unknow mapper:%1").arg(mapper)});
    QCOMPARE(run.progress, (QVector<QPair<int, int>>{{1, 1}}));
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    QCOMPARE(readerLog(rig.reader()), QStringList{QStringLiteral("start")});
}

void SfcWorkersTest::oneMbitProgress() {
    WorkerRig rig(cartridge(Kind::LoRom, demoImage(Kind::LoRom, 0x20000, 0)));
    sfcThreadDump worker;
    worker.mapper = 1;
    const DumpRun run = rig.runDump(worker, 0x20000);
    QCOMPARE(run.progress.mid(0, 5),
             (QVector<QPair<int, int>>{
                 {1, 0x20000}, {0x8000, 0x20000}, {0x10000, 0x20000}, {0x18000, 0x20000}, {0x20000, 0x20000}}));
    QCOMPARE(run.progress.mid(5, 2), (QVector<QPair<int, int>>{{1, 0x400000}, {0x28000, 0x400000}}));
    QCOMPARE(run.progress.last(), qMakePair(1, 1));
    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file.size(), 0x20000);
}

// A size that is not a whole number of chunks (the table's prototype row has one) is where
// the read stops first: the read goes on from there, and what is saved is the ROM the board
// shows, no part of a chunk lost or read twice.
void SfcWorkersTest::sizeNotWholeChunks() {
    constexpr int kOddSize = 0x1B852;
    const std::vector<std::uint8_t> image = demoImage(Kind::LoRom, 0x20000, 0);
    WorkerRig rig(cartridge(Kind::LoRom, image));
    sfcThreadDump worker;
    worker.mapper = 1;
    const DumpRun run = rig.runDump(worker, kOddSize);
    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file, QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size())));
    QVERIFY(run.progress.contains(qMakePair(kOddSize, kOddSize)));
    QVERIFY(run.progress.contains(qMakePair(0x20000, 0x400000)));
}

void SfcWorkersTest::cancel() {
    WorkerRig rig(cartridge(Kind::HiRom, demoImage(Kind::HiRom, 0x100000, 0)));
    sfcThreadDump worker;
    worker.mapper = 2;
    const DumpRun run = rig.runDump(worker, 0x100000, rig::cancelAfter(2));
    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    // Two chunks read, nothing after the cancel.
    QCOMPARE(readerLog(rig.reader()).filter(QRegularExpression(QStringLiteral("^read .* 8000$"))).size(), 2);
}

QTEST_GUILESS_MAIN(SfcWorkersTest)
#include "SfcWorkersTest.moc"
