// The two MSX workers end to end: synthetic cartridges in the emulated reader, the real
// Info and Dump workers over the real device link, the saved file compared byte for byte
// and the commands and reads the reader received compared with each mapper's routine.
#include "SettingsSelector.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/Reader.h"
#include "emulator/cartridges/MsxAdapter.h"
#include "emulator/demo/MsxDemoRom.h"
#include "msx/msxThreadDump.h"
#include "msx/msxThreadInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const std::string kRoot = "/media/msx-reader";
constexpr std::size_t K = 1024;
constexpr std::uint32_t kEagleFighterCrc = 0xE2738B0A;

using Rom = std::vector<std::uint8_t>;

// Sets the last four bytes of rom[from, from + length) so that the range's CRC-32 is `target`.
void forgeCrc(Rom& rom, std::size_t from, std::size_t length, std::uint32_t target) {
    std::array<std::uint32_t, 256> table{};
    std::array<std::uint8_t, 256> byTopByte{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int b = 0; b < 8; ++b) {
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        table[i] = c;
        byTopByte[c >> 24] = static_cast<std::uint8_t>(i);
    }
    std::uint32_t state = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + length - 4; ++i) {
        state = (state >> 8) ^ table[(state ^ rom[i]) & 0xFF];
    }
    std::array<std::uint8_t, 4> index{};
    std::uint32_t x = target ^ 0xFFFFFFFFu;
    for (int i = 3; i >= 0; --i) {
        index[i] = byTopByte[x >> 24];
        x = (x ^ table[index[i]]) << 8;
    }
    for (int i = 0; i < 4; ++i) {
        rom[from + length - 4 + i] = static_cast<std::uint8_t>((state ^ index[i]) & 0xFF);
        state = (state >> 8) ^ table[index[i]];
    }
}

std::uint32_t crcOf(const Rom& rom, std::size_t from, std::size_t length) {
    return device::crc32(rom.data() + from, length);
}

// A 32 KB cartridge shaped like Eagle Fighter: blank 8 KB at 0x4000 and at 0x8000, its code
// at 0x6000 with the CRC-32 the Info rule knows.
Rom eagleFighterRom() {
    Rom rom = emu::MsxDemoRom::build("plain", 32 * K);
    std::fill(rom.begin(), rom.begin() + 0x2000, 0xFF);
    std::fill(rom.begin() + 0x4000, rom.begin() + 0x6000, 0xFF);
    forgeCrc(rom, 0x2000, 0x2000, kEagleFighterCrc);
    return rom;
}

// Demo ROM of a board with its first 8 KB forged to a table key.
Rom keyedRom(const char* board, std::size_t size, std::uint32_t key) {
    Rom rom = emu::MsxDemoRom::build(board, size);
    forgeCrc(rom, 0, 0x2000, key);
    return rom;
}

// The settings panel as far as an MSX Info reaches it: the MSX lists, select by value,
// first match wins, unknown values change nothing.
class FakeSettings : public SettingsSelector {
public:
    int romSize = 8192;
    int mmcType = 0;
    QStringList requests;
    // Requests come from the worker thread; the test reads after the worker ended.
    std::mutex mutex;

    ~FakeSettings() override { std::lock_guard<std::mutex> guard(mutex); }

    void selectRomSize(int value) override {
        std::lock_guard<std::mutex> guard(mutex);
        requests << QStringLiteral("rom %1").arg(value);
        static const int kSizes[] = {8192, 16384, 32768, 65536, 131072, 262144, 524288, 1048576, 2097152};
        if (std::find(std::begin(kSizes), std::end(kSizes), value) != std::end(kSizes)) {
            romSize = value;
        }
    }
    void selectMMCType(int value) override {
        std::lock_guard<std::mutex> guard(mutex);
        requests << QStringLiteral("mmc %1").arg(value);
        if (value >= 0 && value <= 17) {
            mmcType = value;
        }
    }
    void selectRamSize(int value) override {
        std::lock_guard<std::mutex> guard(mutex);
        requests << QStringLiteral("ram size %1").arg(value);
    }
    void selectRamType(int value) override {
        std::lock_guard<std::mutex> guard(mutex);
        requests << QStringLiteral("ram type %1").arg(value);
    }
};

// The Info worker with its table look-up recorded, and optionally answered from `records`.
class RecordingInfo : public msxThreadInfo {
public:
    bool useRecords = false;
    std::vector<tables::MsxGame> records;
    mutable QList<std::uint32_t> lookedUp;
    mutable std::mutex mutex;

protected:
    const tables::MsxGame* findGame(std::uint32_t key) const override {
        std::lock_guard<std::mutex> guard(mutex);
        lookedUp << key;
        if (!useRecords) {
            return msxThreadInfo::findGame(key);
        }
        for (const tables::MsxGame& game : records) {
            if (game.key && *game.key == key) {
                return &game;
            }
        }
        return nullptr;
    }
};

tables::MsxGame record(const char* name, std::uint32_t key, std::uint32_t romSize, std::optional<int> mapper) {
    tables::MsxGame game;
    game.name = QString::fromLatin1(name);
    game.company = QStringLiteral("Romhold");
    game.year = QStringLiteral("1987");
    game.romSize = romSize;
    game.mapper = mapper;
    game.key = key;
    return game;
}

// One emulated reader with one MSX cartridge, installed as the system's drives.
class Rig {
public:
    Rig(const std::string& board, Rom rom) {
        std::string error;
        auto adapter = emu::MsxAdapter::create(std::move(rom), board, error);
        if (!adapter) {
            qFatal("cartridge not made: %s", error.c_str());
        }
        reader_ = std::make_unique<emu::Reader>(std::move(adapter));
        platform_.addReader(kRoot, *reader_, "ROMHOLD");
        device::installPlatform(&platform_);
        device::forget_device();
    }
    ~Rig() {
        device::installPlatform(nullptr);
        device::forget_device();
    }

    emu::Reader& reader() { return *reader_; }

    // What the reader received, one short text each: "C0114", "W5000=02", "R4000+4000".
    QStringList trace() const {
        QStringList lines;
        for (const emu::ReaderEvent& event : reader_->events()) {
            if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
                lines << QStringLiteral("R%1+%2").arg(event.offset, 4, 16, QLatin1Char('0')).arg(event.count, 0, 16);
            } else if (event.code() == 0x0314) {
                lines << QStringLiteral("W%1=%2")
                             .arg(event.u32(4), 4, 16, QLatin1Char('0'))
                             .arg(event.u8(12), 2, 16, QLatin1Char('0'));
            } else {
                lines << QStringLiteral("C%1").arg(event.code(), 4, 16, QLatin1Char('0'));
            }
        }
        return lines;
    }

private:
    std::unique_ptr<emu::Reader> reader_;
    emu::EmulatedPlatform platform_;
};

struct Run {
    QStringList lines;
    QList<QPair<int, int>> progress;
    QList<int> errors;
};

// Collects the signals as the worker thread emits them. The lock, not QThread::wait, is
// what orders the worker's writes before the test's reads for ThreadSanitizer, which
// cannot see inside Qt's own synchronisation.
Run runWorker(WorkerBase& worker) {
    std::mutex mutex;
    Run run;
    QObject context;
    QObject::connect(
        &worker, &WorkerBase::log, &context,
        [&](const QString& line) {
            std::lock_guard<std::mutex> guard(mutex);
            run.lines << line;
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &WorkerBase::set_progress, &context,
        [&](int ile, int max) {
            std::lock_guard<std::mutex> guard(mutex);
            run.progress << qMakePair(ile, max);
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &WorkerBase::error, &context,
        [&](int err) {
            std::lock_guard<std::mutex> guard(mutex);
            run.errors << err;
        },
        Qt::DirectConnection);
    worker.start();
    worker.wait();
    std::lock_guard<std::mutex> guard(mutex);
    return run;
}

// The lines an Info logs after the device-information block.
QStringList identification(const Run& run) {
    return run.lines.mid(4);
}

const QStringList kUnknownLines = {QStringLiteral("Can not auto detect cartridge information"),
                                   QStringLiteral("Please set ROM SIZE by yourself to dump the ROM"),
                                   QStringLiteral("\r\n")};

struct DumpResult {
    Run run;
    QByteArray file;
    bool saved = false;
};

DumpResult dump(int romSize, int mapper, const QString& path) {
    msxThreadDump worker;
    worker.fileName = path;
    worker.romSize = romSize;
    worker.mapper = mapper;
    DumpResult result;
    result.run = runWorker(worker);
    QFile file(path);
    result.saved = file.open(QIODevice::ReadOnly);
    if (result.saved) {
        result.file = file.readAll();
    }
    return result;
}

QByteArray bytes(const Rom& rom, std::size_t from = 0, std::size_t length = std::size_t(-1)) {
    length = std::min(length, rom.size() - from);
    return QByteArray(reinterpret_cast<const char*>(rom.data() + from), static_cast<int>(length));
}

QList<int> differences(const QByteArray& a, const QByteArray& b) {
    QList<int> offsets;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            offsets << i;
        }
    }
    return offsets;
}

}  // namespace

Q_DECLARE_METATYPE(Rom)
Q_DECLARE_METATYPE(std::vector<tables::MsxGame>)

class MsxWorkersTest : public QObject {
    Q_OBJECT

private slots:
    void info_data();
    void info();
    void dumpCommands_data();
    void dumpCommands();
    void dumpRefusesUnknownMapper();
    void dumpMatchesCartridge_data();
    void dumpMatchesCartridge();
    void registersInTheRomArea_data();
    void registersInTheRomArea();
    void infoThenDump_data();
    void infoThenDump();

private:
    QTemporaryDir dir_;
};

void MsxWorkersTest::info_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<Rom>("rom");
    QTest::addColumn<std::vector<tables::MsxGame>>("records");
    QTest::addColumn<bool>("useRecords");
    QTest::addColumn<QList<std::uint32_t>>("lookups");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("romSizeAfter");
    QTest::addColumn<int>("mmcAfter");

    const QStringList none;
    {
        Rom rom = emu::MsxDemoRom::build("plain@8000", 8 * K);
        const std::uint32_t key = crcOf(rom, 0, 0x2000);
        QTest::newRow("8K answering only at 0x8000: key from 0x8000")
            << "plain@8000" << rom << std::vector<tables::MsxGame>{record("Page Two", key, 8192, 0)} << true
            << QList<std::uint32_t>{key} << QStringList{"Name: Page Two", "Company: Romhold", "Year: 1987", "Mapper: 0"}
            << QStringList{"rom 8192", "mmc 0"} << 8192 << 0;
    }
    {
        // 0x8000 holds a known key, but 0x4000 answered: no second look-up.
        Rom rom = emu::MsxDemoRom::build("plain", 32 * K);
        const std::uint32_t first = crcOf(rom, 0, 0x2000);
        const std::uint32_t second = crcOf(rom, 0x4000, 0x2000);
        QTest::newRow("0x4000 answers without a record")
            << "plain" << rom << std::vector<tables::MsxGame>{record("Second Half", second, 32768, 0)} << true
            << QList<std::uint32_t>{first} << kUnknownLines << none << 8192 << 0;
    }
    QTest::newRow("Eagle Fighter rule") << "plain" << eagleFighterRom() << std::vector<tables::MsxGame>{} << true
                                        << QList<std::uint32_t>{}
                                        << QStringList{"Name: Eagle Fighter", "Company: Casio", "Year: 1985",
                                                       "Mapper: 0"}
                                        << QStringList{"rom 32768", "mmc 0"} << 32768 << 0;
    {
        Rom rom = eagleFighterRom();
        rom[0x2100] ^= 0x01;
        QTest::newRow("blank at 0x4000 and 0x8000, other code at 0x6000")
            << "plain" << rom << std::vector<tables::MsxGame>{} << true << QList<std::uint32_t>{} << kUnknownLines
            << none << 8192 << 0;
    }
    {
        // The settings list has no 48 KB: the ROM size stays, the mapper is still selected.
        Rom rom = emu::MsxDemoRom::build("plain", 48 * K);
        const std::uint32_t key = crcOf(rom, 0x4000, 0x2000);
        QTest::newRow("48K record") << "plain" << rom
                                    << std::vector<tables::MsxGame>{record("Forty Eight", key, 49152, 5)} << true
                                    << QList<std::uint32_t>{key}
                                    << QStringList{"Name: Forty Eight", "Company: Romhold", "Year: 1987", "Mapper: 5"}
                                    << QStringList{"rom 49152", "mmc 5"} << 8192 << 5;
    }
    {
        Rom rom = emu::MsxDemoRom::build("plain", 16 * K);
        const std::uint32_t key = crcOf(rom, 0, 0x2000);
        QTest::newRow("record of size 0")
            << "plain" << rom << std::vector<tables::MsxGame>{record("No Size", key, 0, 0)} << true
            << QList<std::uint32_t>{key} << kUnknownLines << none << 8192 << 0;
        QTest::newRow("record without a mapper")
            << "plain" << rom << std::vector<tables::MsxGame>{record("No Board", key, 16384, std::nullopt)} << true
            << QList<std::uint32_t>{key} << kUnknownLines << none << 8192 << 0;
    }
    QTest::newRow("empty slot") << "empty" << Rom{} << std::vector<tables::MsxGame>{} << true << QList<std::uint32_t>{}
                                << kUnknownLines << none << 8192 << 0;

    // The built-in table's own rows.
    QTest::newRow("table: Hai No Majutsushi")
        << "majutsushi" << keyedRom("majutsushi", 128 * K, 0x42EDA781) << std::vector<tables::MsxGame>{} << false
        << QList<std::uint32_t>{0x42EDA781}
        << QStringList{"Name: Hai No Majutsushi", "Company: Konami", "Year: 1989", "Mapper: 3"}
        << QStringList{"rom 131072", "mmc 3"} << 131072 << 3;
    QTest::newRow("table: 1942") << "ascii8" << keyedRom("ascii8", 128 * K, 0x428F0CCC)
                                 << std::vector<tables::MsxGame>{} << false << QList<std::uint32_t>{0x428F0CCC}
                                 << QStringList{"Name: 1942", "Company: Ascii", "Year: 1986", "Mapper: 4"}
                                 << QStringList{"rom 131072", "mmc 4"} << 131072 << 4;
    QTest::newRow("table: Hole in One") << "plain" << keyedRom("plain", 32 * K, 0x615F4E5D)
                                        << std::vector<tables::MsxGame>{} << false << QList<std::uint32_t>{0x615F4E5D}
                                        << QStringList{"Name: Hole in One Professional (Japan)", "Company: HAL",
                                                       "Year: 1985", "Mapper: 0"}
                                        << QStringList{"rom 32768", "mmc 0"} << 32768 << 0;
}

void MsxWorkersTest::info() {
    QFETCH(QString, board);
    QFETCH(Rom, rom);
    QFETCH(std::vector<tables::MsxGame>, records);
    QFETCH(bool, useRecords);
    QFETCH(QList<std::uint32_t>, lookups);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, requests);
    QFETCH(int, romSizeAfter);
    QFETCH(int, mmcAfter);

    Rig rig(board.toStdString(), rom);
    FakeSettings settings;
    RecordingInfo worker;
    worker.owner = &settings;
    worker.records = records;
    worker.useRecords = useRecords;
    const Run run = runWorker(worker);
    std::lock_guard<std::mutex> lookUps(worker.mutex);
    std::lock_guard<std::mutex> selections(settings.mutex);

    QCOMPARE(identification(run), lines);
    QCOMPARE(worker.lookedUp, lookups);
    QCOMPARE(settings.requests, requests);
    QCOMPARE(settings.romSize, romSizeAfter);
    QCOMPARE(settings.mmcType, mmcAfter);
    QVERIFY(run.progress.isEmpty());
    QVERIFY(run.errors.isEmpty());
    QCOMPARE(rig.trace().value(0), QStringLiteral("C0114"));
}

void MsxWorkersTest::dumpCommands_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("32K with mapper 5 takes the small path")
        << "ascii16" << int(32 * K) << 5 << QStringList{"C0114", "R4000+8000"} << QStringList{};
    QTest::newRow("mapper 18 at 32K takes the small path")
        << "plain" << int(32 * K) << 18 << QStringList{"C0114", "R4000+8000"} << QStringList{};
    QTest::newRow("16K page-2 cartridge: read again at 0x8000")
        << "plain@8000" << int(16 * K) << 0 << QStringList{"C0114", "R4000+4000", "R8000+4000"} << QStringList{};
    {
        QStringList trace{"C0114"};
        for (int k = 0; k < 8; ++k) {
            trace << QStringLiteral("W5000=%1").arg(2 * k, 2, 16, QLatin1Char('0'))
                  << QStringLiteral("W7000=%1").arg(2 * k + 1, 2, 16, QLatin1Char('0')) << "R4000+4000";
        }
        QTest::newRow("128K with mapper 2") << "konami-scc" << int(128 * K) << 2 << trace << QStringList{};
    }
    {
        QStringList trace{"C0114"};
        for (int k = 0; k < 8; ++k) {
            trace << QStringLiteral("W6000=%1").arg(2 * k, 2, 16, QLatin1Char('0'))
                  << QStringLiteral("W8000=%1").arg(2 * k + 1, 2, 16, QLatin1Char('0')) << "R6000+4000";
        }
        QTest::newRow("128K with mapper 10 uses the Konami routine")
            << "majutsushi" << int(128 * K) << 10 << trace << QStringList{};
    }
    QTest::newRow("64K with mapper 15") << "disk-rom" << int(64 * K) << 15
                                        << QStringList{"C0114", "R4000+4000", "R4000+4000", "RC000+4000", "RC000+4000"}
                                        << QStringList{};
    QTest::newRow("64K with mapper 14 reads chunk 0 at 0x4000")
        << "cross-blaim" << int(64 * K) << 14
        << QStringList{"C0114",    "W4045=00",   "R4000+4000", "W4045=01",  "R8000+4000",
                       "W4045=02", "R8000+4000", "W4045=03",   "R8000+4000"}
        << QStringList{};
    QTest::newRow("64K with mapper 1 writes all three MSX-DOS2 registers")
        << "msx-dos2" << int(64 * K) << 1
        << QStringList{"C0114",      "W6000=00", "W7ff0=00",   "W7ffe=00", "R4000+4000", "W6000=01",
                       "W7ff0=01",   "W7ffe=01", "R4000+4000", "W6000=02", "W7ff0=02",   "W7ffe=02",
                       "R4000+4000", "W6000=03", "W7ff0=03",   "W7ffe=03", "R4000+4000"}
        << QStringList{};
    QTest::newRow("128K with mapper 0: one read of the whole slot from 0")
        << "plain" << int(128 * K) << 0 << QStringList{"C0114", "R0000+20000"} << QStringList{"Debug dump 64K."};
    QTest::newRow("64K with mapper 13 reads on from 0x4000")
        << "synthesizer" << int(64 * K) << 13
        << QStringList{"C0114", "R4000+4000", "R8000+4000", "Rc000+4000", "R10000+4000"} << QStringList{};
}

void MsxWorkersTest::dumpCommands() {
    QFETCH(QString, board);
    QFETCH(int, romSize);
    QFETCH(int, mapper);
    QFETCH(QStringList, trace);
    QFETCH(QStringList, lines);

    const std::size_t cartSize = board == "plain"                                ? 32 * K
                                 : board == "synthesizer"                        ? 32 * K
                                 : board == "plain@8000"                         ? 16 * K
                                 : board == "disk-rom"                           ? 16 * K
                                 : board == "cross-blaim" || board == "msx-dos2" ? 64 * K
                                                                                 : 128 * K;
    Rig rig(board.toStdString(), emu::MsxDemoRom::build(board.toStdString(), cartSize));
    const DumpResult result = dump(romSize, mapper, dir_.filePath("commands.rom"));

    QCOMPARE(rig.trace().join(' ').toLower(), trace.join(' ').toLower());
    QCOMPARE(result.run.errors, QList<int>{1});
    QVERIFY(result.saved);
    QCOMPARE(result.file.size(), romSize);
    for (const QString& line : lines) {
        QVERIFY2(result.run.lines.contains(line), qPrintable(line));
    }
    QCOMPARE(result.run.progress.first(), qMakePair(1, romSize));
    QCOMPARE(result.run.progress.at(result.run.progress.size() - 2), qMakePair(romSize, romSize));
    QCOMPARE(result.run.progress.last(), qMakePair(1, 1));
}

void MsxWorkersTest::dumpRefusesUnknownMapper() {
    const struct {
        int mapper;
        int romSize;
    } cases[] = {{18, int(64 * K)}, {255, int(128 * K)}, {-1, int(64 * K)}};
    for (const auto& c : cases) {
        Rig rig("plain", emu::MsxDemoRom::build("plain", 64 * K));
        const QString path = dir_.filePath(QStringLiteral("unknown-%1.rom").arg(c.mapper));
        const DumpResult result = dump(c.romSize, c.mapper, path);
        QVERIFY(result.run.lines.contains("Unknow mapper."));
        QCOMPARE(result.run.errors, QList<int>{0});
        QCOMPARE(result.run.progress.last(), qMakePair(1, 1));
        QVERIFY(!result.saved);
        QVERIFY(rig.trace().isEmpty());
    }
}

void MsxWorkersTest::dumpMatchesCartridge_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<Rom>("rom");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<bool>("otherBusFirst");

    auto row = [](const char* name, const char* board, std::size_t size, int mapper, bool otherBusFirst = false) {
        QTest::newRow(name) << board << emu::MsxDemoRom::build(board, size) << mapper << otherBusFirst;
    };
    row("plain 8K", "plain", 8 * K, 0);
    row("plain 8K at 0x8000", "plain@8000", 8 * K, 0);
    row("plain 16K", "plain", 16 * K, 0);
    row("plain 16K at 0x8000", "plain@8000", 16 * K, 0);
    row("plain 32K", "plain", 32 * K, 0);
    row("plain 32K mirrored", "plain-mirrored", 32 * K, 0);
    row("plain 48K from 0x0000", "plain", 48 * K, 0);
    row("plain 64K", "plain", 64 * K, 0);
    QTest::newRow("Eagle Fighter shape 32K") << "plain" << eagleFighterRom() << 0 << false;
    QTest::newRow("msx-dos2 register at 0x6000")
        << "msx-dos2" << emu::MsxDemoRom::build("msx-dos2", 64 * K, 0x60) << 1 << false;
    QTest::newRow("msx-dos2 register at 0x7FF0")
        << "msx-dos2" << emu::MsxDemoRom::build("msx-dos2", 64 * K, 0x00) << 1 << false;
    QTest::newRow("msx-dos2 register at 0x7FFE")
        << "msx-dos2" << emu::MsxDemoRom::build("msx-dos2", 64 * K, 0x7F) << 1 << false;
    row("konami scc 128K", "konami-scc", 128 * K, 2);
    row("konami scc 512K", "konami-scc", 512 * K, 2);
    row("konami scc after another console's bus", "konami-scc", 128 * K, 2, true);
    row("konami 128K", "konami", 128 * K, 3);
    row("konami 256K", "konami", 256 * K, 3);
    row("ascii8 128K", "ascii8", 128 * K, 4);
    row("ascii8 1M", "ascii8", 1024 * K, 4);
    row("ascii16 128K", "ascii16", 128 * K, 5);
    row("ascii16 after another console's bus", "ascii16", 128 * K, 5, true);
    row("game master 2 128K", "game-master2", 128 * K, 6);
    row("ascii8 with SRAM 128K", "ascii8-sram", 128 * K, 7);
    row("ascii16 with SRAM 128K", "ascii16-sram", 128 * K, 8);
    row("r-type 384K", "r-type", 384 * K, 9);
    row("majutsushi 128K as mapper 10", "majutsushi", 128 * K, 10);
    row("majutsushi 128K as mapper 3", "majutsushi", 128 * K, 3);
    row("super lode runner 128K", "super-lode-runner", 128 * K, 12);
    row("synthesizer 32K", "synthesizer", 32 * K, 13);
    row("cross blaim 64K", "cross-blaim", 64 * K, 14);
    row("korean 80-in-1 512K", "korean-80in1", 512 * K, 16);
    row("korean 126-in-1 2M", "korean-126in1", 2048 * K, 17);
}

// Info, then Dump with the cartridge's real size and mapper: the file is the ROM.
void MsxWorkersTest::dumpMatchesCartridge() {
    QFETCH(QString, board);
    QFETCH(Rom, rom);
    QFETCH(int, mapper);
    QFETCH(bool, otherBusFirst);

    Rig rig(board.toStdString(), rom);
    FakeSettings settings;
    msxThreadInfo info;
    info.owner = &settings;
    runWorker(info);
    if (otherBusFirst) {
        // Another console's operation left the Mega Drive bus on the window.
        QVERIFY(device::find_device(kRoot));
        device::CommandBlock mdStart(0x0113);
        QCOMPARE(device::send_command(mdStart.data(), mdStart.size()), 512);
    }
    const QString path = dir_.filePath("match.rom");
    const DumpResult result = dump(static_cast<int>(rom.size()), mapper, path);
    QCOMPARE(result.run.errors, QList<int>{1});
    QVERIFY(result.saved);
    QCOMPARE(result.file.size(), int(rom.size()));
    QCOMPARE(differences(result.file, bytes(rom)), QList<int>{});
    const QString crcLine = "File CRC: 0x" + QString::number(device::crc32(rom.data(), rom.size()), 16);
    QVERIFY2(result.run.lines.contains(crcLine), qPrintable(result.run.lines.join('\n')));

    // A second dump right after the first starts from the same power-on map.
    const DumpResult again = dump(static_cast<int>(rom.size()), mapper, dir_.filePath("again.rom"));
    QCOMPARE(again.file, result.file);
}

void MsxWorkersTest::registersInTheRomArea_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QByteArray>("registerValues");

    // FM-PAC: 0x7FF6 reads the enable register (0 after reset), 0x7FF7 the bank number.
    QList<int> fmPac;
    QByteArray fmPacValues;
    for (int k = 0; k < 4; ++k) {
        fmPac << k * 0x4000 + 0x3FF6 << k * 0x4000 + 0x3FF7;
        fmPacValues.append(char(0)).append(char(k));
    }
    QTest::newRow("fm-pac 64K") << "fm-pac" << int(64 * K) << 11 << fmPac << fmPacValues;
    // Disk ROM: the WD2793's registers over its last eight bytes.
    QTest::newRow("disk ROM 16K") << "disk-rom" << int(16 * K) << 15
                                  << QList<int>{0x3FF8, 0x3FF9, 0x3FFA, 0x3FFB, 0x3FFC, 0x3FFD, 0x3FFE, 0x3FFF}
                                  << QByteArray("\x80\x00\x01\x00\xFE\x04\xFF\xC0", 8);
}

// Where the board shows registers instead of ROM, the dump differs from the ROM exactly
// there, and holds the registers' values.
void MsxWorkersTest::registersInTheRomArea() {
    QFETCH(QString, board);
    QFETCH(int, romSize);
    QFETCH(int, mapper);
    QFETCH(QList<int>, offsets);
    QFETCH(QByteArray, registerValues);

    const Rom rom = emu::MsxDemoRom::build(board.toStdString(), static_cast<std::size_t>(romSize));
    Rig rig(board.toStdString(), rom);
    const DumpResult result = dump(romSize, mapper, dir_.filePath("registers.rom"));
    QCOMPARE(result.run.errors, QList<int>{1});
    QCOMPARE(result.file.size(), romSize);
    QCOMPARE(differences(result.file, bytes(rom)), offsets);
    QByteArray seen;
    for (int offset : offsets) {
        seen.append(result.file.at(offset));
    }
    QCOMPARE(seen, registerValues);
}

void MsxWorkersTest::infoThenDump_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<Rom>("rom");

    QTest::newRow("Hai No Majutsushi") << "majutsushi" << keyedRom("majutsushi", 128 * K, 0x42EDA781);
    QTest::newRow("1942") << "ascii8" << keyedRom("ascii8", 128 * K, 0x428F0CCC);
    QTest::newRow("Zanac-EX") << "ascii16" << keyedRom("ascii16", 128 * K, 0xDDADA5FA);
    QTest::newRow("Hole in One") << "plain" << keyedRom("plain", 32 * K, 0x615F4E5D);
    QTest::newRow("Eagle Fighter") << "plain" << eagleFighterRom();
}

// The settings an Info selects make a dump that is the whole ROM.
void MsxWorkersTest::infoThenDump() {
    QFETCH(QString, board);
    QFETCH(Rom, rom);

    Rig rig(board.toStdString(), rom);
    FakeSettings settings;
    settings.romSize = 2097152;
    settings.mmcType = 17;
    msxThreadInfo info;
    info.owner = &settings;
    const QStringList identified = identification(runWorker(info));
    int romSize = 0;
    int mapper = 0;
    {
        std::lock_guard<std::mutex> guard(settings.mutex);
        romSize = settings.romSize;
        mapper = settings.mmcType;
    }
    QCOMPARE(romSize, int(rom.size()));

    const DumpResult result = dump(romSize, mapper, dir_.filePath("identified.rom"));
    QCOMPARE(result.run.errors, QList<int>{1});
    QCOMPARE(differences(result.file, bytes(rom)), QList<int>{});
    QCOMPARE(result.file.size(), int(rom.size()));

    // The dump left the banks switched; the next Info still sees the cartridge from reset.
    QCOMPARE(identification(runWorker(info)), identified);
}

QTEST_GUILESS_MAIN(MsxWorkersTest)
#include "MsxWorkersTest.moc"
