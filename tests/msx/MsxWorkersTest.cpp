// The two MSX workers end to end: synthetic cartridges in the emulated reader, the real
// Info and Dump workers over the real device link, the saved file compared byte for byte
// and the commands and reads the reader received compared with each mapper's routine.
#include "ReaderRig.h"
#include "RomForge.h"
#include "SettingsSelector.h"
#include "WorkerRun.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "emulator/cartridges/MsxAdapter.h"
#include "emulator/demo/MsxDemoRom.h"
#include "msx/msxThreadDump.h"
#include "msx/msxThreadInfo.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Being a std::size_t, products with K need the int(...) seen in the data tables: QTest requires
// the type of a streamed value to match its column exactly.
constexpr std::size_t K = 1024;
// eagleFighterRom forges this value into the block at slot address 0x6000. The Info worker has to
// hold the same number, or the cartridge falls through to the unknown lines.
constexpr std::uint32_t kEagleFighterCrc = 0xE2738B0A;

using Rom = rig::Rom;

// Works on image offsets, not slot addresses, and does not check the range. Offset 0x4000 is slot
// address 0x8000 in a 32 KB plain ROM but 0x4000 in a 48 KB one that starts at 0x0000.
std::uint32_t crcOf(const Rom& rom, std::size_t from, std::size_t length) {
    return device::crc32(rom.data() + from, length);
}

// A 32 KB cartridge shaped like Eagle Fighter: blank 8 KB at 0x4000 and at 0x8000, its code
// at 0x6000 with the CRC-32 the Info rule knows.
Rom eagleFighterRom() {
    Rom rom = emu::MsxDemoRom::build("plain", 32 * K);
    // A 32 KB plain ROM begins at 0x4000, so image offsets 0 to 0x1FFF are the slot's
    // 0x4000-0x5FFF.
    std::fill(rom.begin(), rom.begin() + 0x2000, 0xFF);
    // Image offset 0x4000 is slot address 0x8000, the other place where Info could take a key
    // from.
    std::fill(rom.begin() + 0x4000, rom.begin() + 0x6000, 0xFF);
    // The pointer is moved to the block at slot address 0x6000, so the position 0x2000 - 4 counts
    // from there. Only the end of that block is given up to reach the CRC; both blank blocks stay
    // blank.
    rig::forceCrc32(rom.data() + 0x2000, 0x2000, 0x2000 - 4, kEagleFighterCrc);
    return rom;
}

// Demo ROM of a board with its first 8 KB forged to a table key.
Rom keyedRom(const char* board, std::size_t size, std::uint32_t key) {
    Rom rom = emu::MsxDemoRom::build(board, size);
    // The table key is the CRC-32 of the first 8 KB. Four free bytes are enough to reach any
    // CRC-32 value, so the start of the ROM and every later block keep their demo content.
    rig::forceCrc32(rom, 0x2000, 0x2000 - 4, key);
    return rom;
}

// The settings panel as far as an MSX Info reaches it: the MSX lists, select by value,
// first match wins, unknown values change nothing. The rig's recording selector passes the
// requests on; its run orders them before the test reads the panel.
class FakeSettings : public SettingsSelector {
public:
    // The starting size is also what info() expects after a run that selected nothing or asked for
    // a size the list lacks.
    int romSize = 8192;
    int mmcType = 0;

    void selectRomSize(int value) override {
        static const int kSizes[] = {8192,   16384,  32768,  49152,   65536,  131072,
                                     262144, 393216, 524288, 1048576, 2097152};
        // A size outside the list, such as 196608, leaves romSize alone. That is how the "Odd
        // Size" row ends at 8192 although the worker asked for 196608.
        if (std::find(std::begin(kSizes), std::end(kSizes), value) != std::end(kSizes)) {
            romSize = value;
        }
    }
    void selectMMCType(int value) override {
        // Mappers 0 to 17 are accepted; any other value leaves the previous choice standing.
        if (value >= 0 && value <= 17) {
            mmcType = value;
        }
    }
    // The RAM requests change no panel value here; kRequestNames still has names for them, so one
    // that was recorded would be spelled out in the comparison.
    void selectRamSize(int) override {}
    void selectRamType(int) override {}
};

// The requests as the rows write them: "rom 32768", "mmc 2".
const rig::SelectionNames kRequestNames = {"rom", "mmc", "ram size", "ram type"};

// The Info worker with its table look-up recorded, and optionally answered from `records`.
class RecordingInfo : public msxThreadInfo {
public:
    // When true, only `records` can answer. With an empty `records` every look-up misses, which is
    // how evidence() and sizeFromTheImage() make sure their cartridges count as unknown.
    bool useRecords = false;
    // findGame hands out pointers into this vector, so it must be filled before the worker runs
    // and left alone until the worker has finished.
    std::vector<tables::MsxGame> records;
    // Mutable because findGame is const. Keys are kept in call order and misses count too, so the
    // list shows how many look-ups were made and not just the one that hit.
    mutable QList<std::uint32_t> lookedUp;
    // Held by findGame for each look-up and by info() while it compares lookedUp, so the worker's
    // calls and the test's reads cannot overlap.
    mutable std::mutex mutex;

protected:
    // Notes the key first and then answers, either from the built-in table through the base class
    // or from `records`. The first record with that key wins, and null means the game is unknown.
    const tables::MsxGame* findGame(std::uint32_t key) const override {
        std::lock_guard<std::mutex> guard(mutex);
        lookedUp << key;
        if (!useRecords) {
            return msxThreadInfo::findGame(key);
        }
        for (const tables::MsxGame& game : records) {
            // The key is optional in a record; without this test a record that has none would be
            // dereferenced.
            if (game.key && *game.key == key) {
                return &game;
            }
        }
        return nullptr;
    }
};

// Company and year are fixed to the defaults of gameLines, so a row has to state only the name and
// the mapper. Passing std::nullopt as the mapper gives a record that names no board.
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

std::unique_ptr<emu::MsxAdapter> msxAdapter(const std::string& board, Rom rom) {
    std::string error;
    // create returns the general adapter type, while the Rig needs the MSX one to get at its
    // cartridge.
    std::unique_ptr<emu::Adapter> adapter = emu::MsxAdapter::create(std::move(rom), board, error);
    if (!adapter) {
        // qFatal ends the whole test program, as a row without its cartridge would have nothing to
        // check.
        qFatal("cartridge not made: %s", error.c_str());
    }
    // release() gives up ownership and the new unique_ptr takes it at once. The static cast is
    // unchecked and relies on create having built an MsxAdapter.
    return std::unique_ptr<emu::MsxAdapter>(static_cast<emu::MsxAdapter*>(adapter.release()));
}

// What the reader received, one short text each: "C0114", "W5000=02", "R4000+4000".
QString describeMsx(const emu::ReaderEvent& event) {
    // The offset has at least four digits and the count none to spare: 0x4000 bytes from 0x10000
    // give "R10000+4000".
    if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
        return QStringLiteral("R%1+%2").arg(event.offset, 4, 16, QLatin1Char('0')).arg(event.count, 0, 16);
    }
    // 0x0314 is operation 3 on bus 0x14. The address is the little-endian word at byte 4 and the
    // value is byte 12, the layout the adapter takes a register write in.
    if (event.code() == 0x0314) {
        return QStringLiteral("W%1=%2")
            .arg(event.u32(4), 4, 16, QLatin1Char('0'))
            .arg(event.u8(12), 2, 16, QLatin1Char('0'));
    }
    // Any other command shows just its code; the bus start, for example, becomes "C0114".
    return QStringLiteral("C%1").arg(event.code(), 4, 16, QLatin1Char('0'));
}

// The shared reader rig with one MSX cartridge.
class Rig : public rig::ReaderRig {
public:
    // Builds the adapter first and then goes through the private constructors, so both public ways
    // of making a Rig end in the same place.
    Rig(const std::string& board, Rom rom) : Rig(msxAdapter(board, std::move(rom))) {}
    // A board the test makes itself.
    explicit Rig(std::unique_ptr<emu::MsxCartridge> cartridge)
        : Rig(std::make_unique<emu::MsxAdapter>(std::move(cartridge))) {}

    // The cartridge itself, for the test to reach past the reader while no worker runs.
    emu::MsxCartridge& cartridge() { return *adapter_->cartridge(); }
    // The order of events is kept, so comparing the list checks the sequence of writes and reads
    // and not just their presence.
    QStringList trace() const { return ReaderRig::trace(describeMsx); }
    int windowReads() const { return static_cast<int>(reads().size()); }

private:
    // get() and std::move sit in one argument list, whose evaluation order is not fixed. It works
    // because the next constructor takes an rvalue reference: the pointer is not moved out until
    // ReaderRig is initialised, after get() has run.
    explicit Rig(std::unique_ptr<emu::MsxAdapter> adapter) : Rig(adapter.get(), std::move(adapter)) {}
    Rig(emu::MsxAdapter* raw, std::unique_ptr<emu::MsxAdapter>&& adapter)
        : ReaderRig(std::move(adapter)), adapter_(raw) {}

    // Not owned: the unique_ptr went to ReaderRig, which keeps the adapter alive for as long as
    // this pointer is used.
    emu::MsxAdapter* adapter_;
};

using Run = rig::WorkerRun;

Run runWorker(WorkerBase& worker) {
    return rig::runToEnd(worker);
}

// The lines an Info logs after the device-information block.
QStringList identification(const Run& run) {
    // Drops the first four lines, the device block. Should that block gain or lose a line, every
    // row of info() would shift. evidence() does not need this, as it compares the lines of its
    // InfoRun directly.
    return run.lines.mid(4);
}

// The lines of a cartridge that no table entry or rule recognises. The findings of the slot probe
// follow after the blank one, so rows append theirs to this list.
const QStringList kUnknownLines = {QStringLiteral("Can not auto detect cartridge information"),
                                   QStringLiteral("Please set ROM SIZE by yourself to dump the ROM"),
                                   QStringLiteral("\r\n")};

// Image offsets of the bytes that show registers in every 16 KB chunk.
QList<int> registerBytes(int size, int first, int last) {
    // Lists the offsets in ascending order, the order differences() returns, so the two lists
    // compare directly. A size of 0x10000 with 0x3FF6 to 0x3FF7 gives 0x3FF6, 0x3FF7, 0x7FF6,
    // 0x7FF7 and so on to 0xFFF7.
    QList<int> offsets;
    for (int chunk = 0; chunk < size; chunk += 0x4000) {
        for (int offset = first; offset <= last; ++offset) {
            offsets << chunk + offset;
        }
    }
    return offsets;
}

// The slot probe's lines.
const QString kPlainLine = QStringLiteral("Mapper: none (a plain ROM), as no bank register answered.");
// Takes the name as the log spells it, which differs from the emulator's board name: "konami-scc"
// is reported as "Konami SCC".
QString probed(const char* name) {
    return QStringLiteral("Mapper: %1, by probing its registers.").arg(QLatin1String(name));
}
// Used where the size follows from the slot addresses that answer: the plain boards and the disk
// ROM.
QString slotSize(int kilobytes) {
    return QStringLiteral("ROM size %1 KB from where it answers and repeats in the slot.").arg(kilobytes);
}
// Used where the size follows from bank numbers: once a page past the end shows page 0 again, the
// ROM ends there.
QString bankSize(int kilobytes) {
    return QStringLiteral("ROM size %1 KB from where its banks repeat.").arg(kilobytes);
}
// Both numbers describe the same boundary in 8 KB pages, so they must agree: 64 KB goes with page
// 8 and 128 KB with page 16.
QString blankSize(int kilobytes, int page) {
    return QStringLiteral(
               "ROM size %1 KB or more: page %2 reads 0xFF, as this board reads past a smaller ROM and as a blank "
               "page does; the dump reads all 256 KB to tell.")
        .arg(kilobytes)
        .arg(page);
}
// For boards where the bank bits set the limit: 32 pages of 8 KB make 256 KB on the Konami board,
// and 4 pages of 16 KB make 64 KB on the FM-PAC.
QString reachSize(int kilobytes) {
    return QStringLiteral("ROM size %1 KB, all the pages its bank register reaches.").arg(kilobytes);
}
// The limit is eight pages in both kinds of row: 64 KB for ASCII 8 KB and 128 KB for ASCII 16 KB.
// With this line the mapper is still selected, but the ROM size is not.
QString ramLimit(int kilobytes) {
    return QStringLiteral(
               "Not known: the ROM size (more than %1 KB; a higher bank number could map the battery RAM of a board "
               "of this kind).")
        .arg(kilobytes);
}
const QString kNothingAnswers = QStringLiteral("Not known: the ROM size and the mapper (nothing answers in the slot).");

rig::DumpRun dump(int romSize, int mapper, const QString& path,
                  DumpWorker::Verify verify = DumpWorker::Verify::Unproven) {
    // A new worker for each dump, so mapper and verify cannot carry over. What does carry over
    // between two dumps is the state of the cartridge's registers, and several tests build on
    // that.
    msxThreadDump worker;
    worker.mapper = mapper;
    worker.verify = verify;
    return rig::runDump(worker, path, romSize);
}

QByteArray bytes(const Rom& rom) {
    return rig::toBytes(rom);
}

// The Konami board without SCC reads 0xFF past a ROM smaller than its 256 KB reach (5.3),
// as it would past 0xFF padding: nothing tells the two apart, so the dump saves all 256 KB
// and warns that the ROM's own size also stands.
bool readsBlankPast(const QString& board, std::size_t size) {
    // The comparison is strict: at the full 256 KB there is nothing past the ROM, so no padding
    // and no warning are expected.
    return (board == "konami" || board == "majutsushi") && size < 256 * K;
}

// The expected file, which can be longer than the ROM. A 128 KB Konami image gets another 128 KB
// of 0xFF and ends at 262144 bytes, while ROMs on other boards come back unchanged.
QByteArray shownImage(const QString& board, const Rom& rom) {
    QByteArray image = bytes(rom);
    if (readsBlankPast(board, rom.size())) {
        image.append(QByteArray(static_cast<int>(256 * K - rom.size()), '\xFF'));
    }
    return image;
}

// The commands of one banked read of 16 KB chunks [first, last): the bus start, each chunk's
// bank writes and its read, then chunk 0 banked in again.
QStringList bankedRead(const std::function<QStringList(int)>& writes, const QString& read, int first, int last) {
    // `last` is exclusive. Chunks 0 to 2 with a register at 0x6000 give C0114, W6000=00, the read,
    // W6000=01, the read, W6000=00. A dump that reads on is written as two such calls added
    // together, as the bus is started again for the second part.
    QStringList trace{"C0114"};
    for (int chunk = first; chunk < last; ++chunk) {
        trace << writes(chunk) << read;
    }
    return trace << writes(0);
}

// Formats a write just as describeMsx does, so expected and recorded traces can be compared as
// text.
QString w(int address, int value) {
    return QStringLiteral("W%1=%2").arg(address, 4, 16, QLatin1Char('0')).arg(value, 2, 16, QLatin1Char('0'));
}

// Compares the common length only. A file that is cut short or too long gives no entry here, which
// is why the tests compare the sizes as well.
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

// Lets QTest carry a Rom in a data column and QFETCH take it out again. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Rom)
Q_DECLARE_METATYPE(std::vector<tables::MsxGame>)

class MsxWorkersTest : public QObject {
    Q_OBJECT

private slots:
    // QTest pairs each slot with the one of the same name plus _data and runs it once per row; the
    // _data slots are not tests themselves. Renaming one means renaming both, or the test runs
    // without its rows.
    void info_data();
    void info();
    void dumpCommands_data();
    void dumpCommands();
    void dumpRefusesUnknownMapper();
    void dumpMatchesCartridge_data();
    void dumpMatchesCartridge();
    void dumpAfterOtherRoutines_data();
    void dumpAfterOtherRoutines();
    void registersInTheRomArea_data();
    void registersInTheRomArea();
    void infoThenDump_data();
    void infoThenDump();
    void evidence_data();
    void evidence();
    void batteryRamUntouched_data();
    void batteryRamUntouched();
    void sizeFromTheImage_data();
    void sizeFromTheImage();

private:
    // Lives as long as the test object and removes the files with it. Rows reuse file names in it,
    // so a file left by an earlier row can be there when the next one starts.
    QTemporaryDir dir_;
};

// The lines of a game the table knows.
QStringList gameLines(const char* name, int mapper, const char* company = "Romhold", const char* year = "1987") {
    // The order is the order in which Info logs them. Company and year default to what record()
    // stores.
    return {QStringLiteral("Name: ") + QLatin1String(name), QStringLiteral("Company: ") + QLatin1String(company),
            QStringLiteral("Year: ") + QLatin1String(year), QStringLiteral("Mapper: %1").arg(mapper)};
}

// Each row gives a cartridge, the table that may answer, and everything Info leaves behind: the
// keys it looked up, its lines, its requests and the panel afterwards. The values must be streamed
// in the order of these columns.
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

    // Info asks for ROM size `romSize` (none when 0) and mapper `mmc`; the panel then shows
    // `romSizeAfter` and `mmc`. `row` looks in `records`, `tableRow` in the built-in table.
    const auto rowOf = [](bool useRecords) {
        // Captured by value, because rowOf's own parameter is gone by the time the returned lambda
        // is called.
        return [useRecords](const char* name, const char* board, const Rom& rom,
                            const std::vector<tables::MsxGame>& records, const QList<std::uint32_t>& lookups,
                            const QStringList& lines, int romSize, int mmc, int romSizeAfter) {
            // The ROM size is requested before the mapper. A size of 0 stands for no requests at
            // all, not for a request of 0.
            const QStringList requests =
                romSize ? QStringList{QStringLiteral("rom %1").arg(romSize), QStringLiteral("mmc %1").arg(mmc)}
                        : QStringList{};
            // The requested mapper doubles as the expected panel value. This holds because every
            // row uses one from 0 to 17, and the row without requests uses 0, the panel's starting
            // value.
            QTest::newRow(name) << QString::fromLatin1(board) << rom << records << useRecords << lookups << lines
                                << requests << romSizeAfter << mmc;
        };
    };
    const auto row = rowOf(true);
    const auto tableRow = rowOf(false);
    {
        Rom rom = emu::MsxDemoRom::build("plain@8000", 8 * K);
        // Taken from the ROM just built, so the record matches whatever content the demo has.
        const std::uint32_t key = crcOf(rom, 0, 0x2000);
        row("8K answering only at 0x8000: key from 0x8000", "plain@8000", rom, {record("Page Two", key, 8192, 0)},
            {key}, gameLines("Page Two", 0), 8192, 0, 8192);
    }
    {
        // 0x8000 holds a known key, but 0x4000 answered: no second look-up.
        Rom rom = emu::MsxDemoRom::build("plain", 32 * K);
        const std::uint32_t first = crcOf(rom, 0, 0x2000);
        const std::uint32_t second = crcOf(rom, 0x4000, 0x2000);
        // The only record holds the key of the 8 KB at 0x8000. The look-up list must contain the
        // first key alone, which proves that the second half was not tried, and the size and
        // mapper then come from the slot probe.
        row("0x4000 answers without a record", "plain", rom, {record("Second Half", second, 32768, 0)}, {first},
            kUnknownLines + QStringList{kPlainLine, slotSize(32)}, 32768, 0, 32768);
    }
    // No look-up is expected here: both places a key could come from are blank, and the rule goes
    // by the code at 0x6000.
    row("Eagle Fighter rule", "plain", eagleFighterRom(), {}, {}, gameLines("Eagle Fighter", 0, "Casio", "1985"), 32768,
        0, 32768);
    {
        Rom rom = eagleFighterRom();
        // Flips one bit at slot address 0x6100. A CRC-32 changes with any single flipped bit, so
        // the rule no longer matches while the blank blocks stay as they were.
        rom[0x2100] ^= 0x01;
        // Blank 8 KB blocks inside the ROM still count: it spans 0x4000-0xBFFF.
        row("blank at 0x4000 and 0x8000, other code at 0x6000", "plain", rom, {}, {},
            kUnknownLines + QStringList{kPlainLine, slotSize(32)}, 32768, 0, 32768);
    }
    {
        Rom rom = emu::MsxDemoRom::build("plain", 48 * K);
        // This ROM starts at 0x0000, so image offset 0x4000 is also slot address 0x4000, where
        // Info takes its key.
        const std::uint32_t key = crcOf(rom, 0x4000, 0x2000);
        row("48K record", "plain", rom, {record("Forty Eight", key, 49152, 0)}, {key}, gameLines("Forty Eight", 0),
            49152, 0, 49152);
    }
    {
        // A size the settings list lacks leaves the ROM size as it was; the mapper is still selected.
        Rom rom = emu::MsxDemoRom::build("ascii16", 128 * K);
        const std::uint32_t key = crcOf(rom, 0, 0x2000);
        // The recorder still sees "rom 196608"; only the panel behind it ignores the request, so
        // the two expectations differ in this row.
        row("record of a size the list lacks", "ascii16", rom, {record("Odd Size", key, 196608, 5)}, {key},
            gameLines("Odd Size", 5), 196608, 5, 8192);
    }
    {
        Rom rom = emu::MsxDemoRom::build("plain", 16 * K);
        const std::uint32_t key = crcOf(rom, 0, 0x2000);
        // Both records below are found by their key but lack a size or a mapper. Info must then
        // treat the cartridge as unknown and establish both values by probing, which gives 16 KB
        // and no mapper.
        const QStringList probedLines = kUnknownLines + QStringList{kPlainLine, slotSize(16)};
        row("record of size 0", "plain", rom, {record("No Size", key, 0, 0)}, {key}, probedLines, 16384, 0, 16384);
        row("record without a mapper", "plain", rom, {record("No Board", key, 16384, std::nullopt)}, {key}, probedLines,
            16384, 0, 16384);
    }
    // Nothing answers, so there is no key to look up and no request, and the panel keeps its 8192.
    row("empty slot", "empty", Rom{}, {}, {}, kUnknownLines + QStringList{kNothingAnswers}, 0, 0, 8192);

    // The built-in table's own rows.
    tableRow("table: Hai No Majutsushi", "majutsushi", keyedRom("majutsushi", 128 * K, 0x42EDA781), {}, {0x42EDA781},
             gameLines("Hai No Majutsushi", 3, "Konami", "1989"), 131072, 3, 131072);
    // Looked up in the built-in table, so the empty record list plays no part. The forged key
    // alone makes this demo ROM the game, and the mapper and size expected are the table's own.
    tableRow("table: 1942", "ascii8", keyedRom("ascii8", 128 * K, 0x428F0CCC), {}, {0x428F0CCC},
             gameLines("1942", 4, "Ascii", "1986"), 131072, 4, 131072);
    tableRow("table: Hole in One", "plain", keyedRom("plain", 32 * K, 0x615F4E5D), {}, {0x615F4E5D},
             gameLines("Hole in One Professional (Japan)", 0, "HAL", "1985"), 32768, 0, 32768);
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
    // Sits between worker and panel: it notes each request and hands it on, so the test can check
    // what was asked as well as what the panel made of it.
    rig::RecordingSelector recorder(&settings);
    RecordingInfo worker;
    // The worker keeps a plain pointer, so the recorder and the panel are declared before it and
    // outlive it.
    worker.owner = &recorder;
    worker.records = records;
    worker.useRecords = useRecords;
    const Run run = runWorker(worker);
    // Taken after the run has ended and held to the end of the function, covering the comparison
    // of lookedUp below.
    std::lock_guard<std::mutex> lookUps(worker.mutex);

    QCOMPARE(identification(run), lines);
    QCOMPARE(worker.lookedUp, lookups);
    QCOMPARE(rig::describe(recorder.selections(), kRequestNames), requests);
    QCOMPARE(settings.romSize, romSizeAfter);
    QCOMPARE(settings.mmcType, mmcAfter);
    // An Info reports neither progress nor a result code, whatever the cartridge.
    QVERIFY(run.progress.isEmpty());
    QVERIFY(run.errors.isEmpty());
    // The bus start has to come before any read or register write. value(0) gives an empty text
    // for an empty trace, so that case fails here instead of running out of range.
    QCOMPARE(rig.trace().value(0), QStringLiteral("C0114"));
}

// Each row pairs a board with a size and mapper as a user could choose them, matching or not, and
// gives the exact sequence the reader must receive.
void MsxWorkersTest::dumpCommands_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("reach");  // where the dump reads on to; 0: it stops at the size given

    // The windows show what the last operation left there: a small ROM is banked in too. Where
    // the register reaches further, the dump reads on from the first stop, and saves what the
    // cartridge shows: this 128 KB cartridge repeats past its end.
    const auto page = [](int address) { return [address](int chunk) { return QStringList{w(address, chunk)}; }; };
    // Two 8 KB registers make up one 16 KB read, so chunk 3 writes bank 6 to the even register and
    // bank 7 to the odd one.
    const auto halves = [](int even, int odd) {
        return [even, odd](int chunk) { return QStringList{w(even, 2 * chunk), w(odd, 2 * chunk + 1)}; };
    };
    // Two chunks cover the 32 KB asked for, then chunks 2 to 15 go on to 256 KB. The board is a
    // 128 KB one that repeats after that, so 128 KB are saved.
    QTest::newRow("32K with mapper 5 banks both pages in, then reads on")
        << "ascii16" << int(32 * K) << 5
        << bankedRead(page(0x6000), "R4000+4000", 0, 2) + bankedRead(page(0x6000), "R4000+4000", 2, 16) << QStringList{}
        << int(128 * K) << int(256 * K);
    // At 32 KB the mapper number is not used at all: one read of 0x8000 bytes and no bank write.
    // The same number at 64 KB is refused, as dumpRefusesUnknownMapper checks.
    QTest::newRow("mapper 18 at 32K takes the small path")
        << "plain" << int(32 * K) << 18 << QStringList{"C0114", "R4000+8000"} << QStringList{} << int(32 * K) << 0;
    // The window at 0x4000 shows nothing on this board, so the dump reads the same length again at
    // 0x8000 and saves that.
    QTest::newRow("16K page-2 cartridge: read again at 0x8000")
        << "plain@8000" << int(16 * K) << 0 << QStringList{"C0114", "R4000+4000", "R8000+4000"} << QStringList{}
        << int(16 * K) << 0;
    // Stops first after 8 chunks, the 128 KB given, then reads on to 32 chunks or 512 KB. The ROM
    // repeats from 128 KB, so the file stays at that size.
    QTest::newRow("128K with mapper 2") << "konami-scc" << int(128 * K) << 2
                                        << bankedRead(halves(0x5000, 0x7000), "R4000+4000", 0, 8) +
                                               bankedRead(halves(0x5000, 0x7000), "R4000+4000", 8, 32)
                                        << QStringList{} << int(128 * K) << int(512 * K);
    // The window is 0x6000-0x9FFF because this board's 0x4000 page is fixed and cannot show the
    // other banks. Past its 128 KB the board reads 0xFF instead of repeating, so all 256 KB are
    // saved.
    QTest::newRow("128K with mapper 10 uses the Konami routine")
        << "majutsushi" << int(128 * K) << 10
        << bankedRead(halves(0x6000, 0x8000), "R6000+4000", 0, 8) +
               bankedRead(halves(0x6000, 0x8000), "R6000+4000", 8, 16)
        << QStringList{} << int(256 * K) << int(256 * K);
    QTest::newRow("64K with mapper 15") << "disk-rom" << int(64 * K) << 15
                                        << QStringList{"C0114", "R4000+4000", "R4000+4000", "RC000+4000", "RC000+4000"}
                                        << QStringList{} << int(64 * K) << 0;
    // No register value shows page 0 at 0x8000, where both 0 and 1 give page 1, so the first chunk
    // has to come from 0x4000 and the others from 0x8000.
    QTest::newRow("64K with mapper 14 reads chunk 0 at 0x4000")
        << "cross-blaim" << int(64 * K) << 14
        << QStringList{"C0114",    "W4045=00",   "R4000+4000", "W4045=01",   "R8000+4000",
                       "W4045=02", "R8000+4000", "W4045=03",   "R8000+4000", "W4045=00"}
        << QStringList{} << int(64 * K) << 0;
    {
        // A board obeys just one of these three addresses and ignores the other two, so writing
        // the chunk number to all of them serves each variant without knowing which one is in the
        // slot.
        const auto dos2 = [](int chunk) { return QStringList{w(0x6000, chunk), w(0x7FF0, chunk), w(0x7FFE, chunk)}; };
        QTest::newRow("64K with mapper 1 writes all three MSX-DOS2 registers")
            << "msx-dos2" << int(64 * K) << 1
            << bankedRead(dos2, "R4000+4000", 0, 4) + bankedRead(dos2, "R4000+4000", 4, 128) << QStringList{}
            << int(64 * K) << int(2048 * K);
    }
    // One read of 0x20000 bytes, twice the slot; the offsets past 0xFFFF show the slot again from
    // 0x0000.
    QTest::newRow("128K with mapper 0: one read of the whole slot from 0")
        << "plain" << int(128 * K) << 0 << QStringList{"C0114", "R0000+20000"} << QStringList{"Debug dump 64K."}
        << int(128 * K) << 0;
    // Nothing answers below 0x4000 on this board, so the first read does not give the ROM from its
    // start; the second takes the same 0xC000 bytes from 0x4000.
    QTest::newRow("48K with mapper 0 at 0x4000-0xFFFF: read again from 0x4000")
        << "plain@4000" << int(48 * K) << 0 << QStringList{"C0114", "R0000+C000", "R4000+C000"}
        << QStringList{"Debug dump 64K."} << int(48 * K) << 0;
    // The write to 0x5FFE clears the first half of the unlock pair before any read. With the SRAM
    // unlocked, part of the 0x4000 window would show battery RAM in place of ROM.
    QTest::newRow("64K with mapper 11 locks the SRAM first")
        << "fm-pac" << int(64 * K) << 11
        << QStringList{"C0114",    "W5ffe=00",   "W7ff7=00", "R4000+4000", "W7ff7=01", "R4000+4000",
                       "W7ff7=02", "R4000+4000", "W7ff7=03", "R4000+4000", "W7ff7=00"}
        << QStringList{} << int(64 * K) << 0;
    // No bank writes at all: the window simply moves up by 0x4000 per chunk, and the fourth one at
    // 0x10000 falls on slot address 0x0000.
    QTest::newRow("64K with mapper 13 reads on from 0x4000")
        << "synthesizer" << int(64 * K) << 13
        << QStringList{"C0114", "R4000+4000", "R8000+4000", "Rc000+4000", "R10000+4000"} << QStringList{} << int(64 * K)
        << 0;
}

void MsxWorkersTest::dumpCommands() {
    QFETCH(QString, board);
    QFETCH(int, romSize);
    QFETCH(int, mapper);
    QFETCH(QStringList, trace);
    QFETCH(QStringList, lines);
    QFETCH(int, saved);
    QFETCH(int, reach);

    // The size of the ROM in the slot, which need not be the size the dump is asked for: the plain
    // board holds 32 KB even in the row that dumps 128 KB. Boards not named here get 128 KB, so a
    // new row may need an entry.
    const std::size_t cartSize = board == "plain"                                ? 32 * K
                                 : board == "plain@4000"                         ? 48 * K
                                 : board == "fm-pac"                             ? 64 * K
                                 : board == "synthesizer"                        ? 32 * K
                                 : board == "plain@8000"                         ? 16 * K
                                 : board == "disk-rom"                           ? 16 * K
                                 : board == "cross-blaim" || board == "msx-dos2" ? 64 * K
                                                                                 : 128 * K;
    Rig rig(board.toStdString(), emu::MsxDemoRom::build(board.toStdString(), cartSize));
    // The first read as such; the second read has tests of its own.
    const rig::DumpRun result = dump(romSize, mapper, dir_.filePath("commands.rom"), DumpWorker::Verify::Never);

    // Both sides are lowered because QString::arg prints hexadecimal letters in lower case while
    // the rows written by hand mix both. Joined into one text, a failure shows the whole sequence.
    QCOMPARE(rig.trace().join(' ').toLower(), trace.join(' ').toLower());
    // A single 1 is the result of a dump that worked; a refused one gives a single 0.
    QCOMPARE(result.errors, QVector<int>{1});
    QVERIFY(result.fileExists);
    QCOMPARE(result.file.size(), saved);
    for (const QString& line : lines) {
        QVERIFY2(result.lines.contains(line), qPrintable(line));
    }
    // Where the dump reads on, the progress range grows from the size given to the register's
    // reach, so the closing steps are counted against that.
    const int end = reach > 0 ? reach : romSize;
    QCOMPARE(result.progress.first(), qMakePair(1, romSize));
    // The last entry is the fixed (1, 1), so the final step of the reading itself is the one
    // before it.
    QCOMPARE(result.progress.at(result.progress.size() - 2), qMakePair(end, end));
    QCOMPARE(result.progress.last(), qMakePair(1, 1));
}

void MsxWorkersTest::dumpRefusesUnknownMapper() {
    // 18 lies just past the highest mapper, 255 far past it and -1 below the lowest. The sizes are
    // 64 KB and up because at 32 KB the dump does not look at the mapper.
    const struct {
        int mapper;
        int romSize;
    } cases[] = {{18, int(64 * K)}, {255, int(128 * K)}, {-1, int(64 * K)}};
    for (const auto& c : cases) {
        Rig rig("plain", emu::MsxDemoRom::build("plain", 64 * K));
        // A name of its own for each case, so fileExists below cannot be met by a file from an
        // earlier dump.
        const QString path = dir_.filePath(QStringLiteral("unknown-%1.rom").arg(c.mapper));
        const rig::DumpRun result = dump(c.romSize, c.mapper, path);
        QVERIFY(result.lines.contains("Unknow mapper."));
        QCOMPARE(result.errors, QVector<int>{0});
        QCOMPARE(result.progress.last(), qMakePair(1, 1));
        QVERIFY(!result.fileExists);
        // The refusal must come before anything is sent, so not even the bus start may appear.
        QVERIFY(rig.trace().isEmpty());
    }
}

void MsxWorkersTest::dumpMatchesCartridge_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<Rom>("rom");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<bool>("otherBusFirst");

    // For rows with an unchanged demo ROM; the rows that shape the image or pass a hint byte are
    // written out in full.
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
    row("plain 48K from 0x4000", "plain@4000", 48 * K, 0);
    row("plain 48K mirrored", "plain-mirrored", 48 * K, 0);
    row("plain 64K", "plain", 64 * K, 0);
    QTest::newRow("Eagle Fighter shape 32K") << "plain" << eagleFighterRom() << 0 << false;
    {
        Rom rom = emu::MsxDemoRom::build("plain", 32 * K);
        std::fill(rom.begin(), rom.begin() + 0x2000, 0xFF);
        // The blank start must not be taken for an empty 0x4000 window, which would send the dump
        // to 0x8000 for the wrong half.
        QTest::newRow("plain 32K whose first 8K are blank") << "plain" << rom << 0 << false;
    }
    QTest::newRow("msx-dos2 register at 0x6000")
        << "msx-dos2" << emu::MsxDemoRom::build("msx-dos2", 64 * K, 0x60) << 1 << false;
    QTest::newRow("msx-dos2 register at 0x7FF0")
        << "msx-dos2" << emu::MsxDemoRom::build("msx-dos2", 64 * K, 0x00) << 1 << false;
    QTest::newRow("msx-dos2 register at 0x7FFE")
        << "msx-dos2" << emu::MsxDemoRom::build("msx-dos2", 64 * K, 0x7F) << 1 << false;
    row("konami scc 32K", "konami-scc", 32 * K, 2);
    row("konami scc 128K", "konami-scc", 128 * K, 2);
    row("konami scc 512K", "konami-scc", 512 * K, 2);
    // Runs with the reader still set for another bus, so the dump works only if it starts the MSX
    // bus itself.
    row("konami scc after another console's bus", "konami-scc", 128 * K, 2, true);
    row("konami 128K", "konami", 128 * K, 3);
    row("konami 256K", "konami", 256 * K, 3);
    row("ascii8 128K", "ascii8", 128 * K, 4);
    row("ascii8 1M", "ascii8", 1024 * K, 4);
    row("ascii16 32K", "ascii16", 32 * K, 5);
    row("ascii16 128K", "ascii16", 128 * K, 5);
    row("ascii16 after another console's bus", "ascii16", 128 * K, 5, true);
    row("game master 2 128K", "game-master2", 128 * K, 6);
    row("ascii8 with SRAM 128K", "ascii8-sram", 128 * K, 7);
    row("ascii16 with SRAM 128K", "ascii16-sram", 128 * K, 8);
    row("r-type 384K", "r-type", 384 * K, 9);
    // The same board under two mapper numbers; both must give the same file, since 10 goes through
    // the Konami routine.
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
    msxThreadInfo info;
    // The probes of an Info write registers of their own, so the dump starts from whatever they
    // left and not from the power-on banks.
    rig.runInfo(info);
    if (otherBusFirst) {
        // Another console's operation left the Mega Drive bus on the window.
        QVERIFY(rig.send(0x0113));
    }
    const QString path = dir_.filePath("match.rom");
    const rig::DumpRun result = dump(static_cast<int>(rom.size()), mapper, path);
    QCOMPARE(result.errors, QVector<int>{1});
    QVERIFY(result.fileExists);
    const QByteArray shown = shownImage(board, rom);
    QCOMPARE(result.file.size(), shown.size());
    // An empty list means no byte differs within the common length; together with the size check
    // above, the file is exactly the expected image.
    QCOMPARE(differences(result.file, shown), QList<int>{});
    QCOMPARE(result.warnings.size(), readsBlankPast(board, rom.size()) ? 1 : 0);
    // Computed over the file as it should be, padding included. QString::number writes lower-case
    // digits without leading zeros, and the logged line has to use the same form.
    const QString crcLine = "File CRC: 0x" + QString::number(device::crc32(shown.constData(), shown.size()), 16);
    QVERIFY2(result.lines.contains(crcLine), qPrintable(result.lines.join('\n')));

    // A second dump right after the first sets its registers again.
    const rig::DumpRun again = dump(static_cast<int>(rom.size()), mapper, dir_.filePath("again.rom"));
    // The first dump has moved the bank registers and banked a page back in. The same bytes must
    // come out once more.
    QCOMPARE(again.file, result.file);
}

// Sizes here are the real ones, so the final dump can be compared with the whole image. The FM-PAC
// row is the one with expected differences, at its register bytes.
void MsxWorkersTest::dumpAfterOtherRoutines_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("mapper");

    QTest::newRow("msx-dos2") << "msx-dos2" << int(64 * K) << 1;
    QTest::newRow("konami scc") << "konami-scc" << int(256 * K) << 2;
    QTest::newRow("konami") << "konami" << int(256 * K) << 3;
    QTest::newRow("ascii8") << "ascii8" << int(256 * K) << 4;
    QTest::newRow("ascii16") << "ascii16" << int(256 * K) << 5;
    QTest::newRow("game master 2") << "game-master2" << int(128 * K) << 6;
    QTest::newRow("ascii8 with SRAM") << "ascii8-sram" << int(128 * K) << 7;
    QTest::newRow("ascii16 with SRAM") << "ascii16-sram" << int(128 * K) << 8;
    QTest::newRow("r-type") << "r-type" << int(384 * K) << 9;
    QTest::newRow("majutsushi") << "majutsushi" << int(128 * K) << 10;
    QTest::newRow("fm-pac, apart from its register bytes") << "fm-pac" << int(64 * K) << 11;
    QTest::newRow("super lode runner") << "super-lode-runner" << int(128 * K) << 12;
    QTest::newRow("cross blaim") << "cross-blaim" << int(64 * K) << 14;
    QTest::newRow("korean 80-in-1") << "korean-80in1" << int(512 * K) << 16;
    QTest::newRow("korean 126-in-1") << "korean-126in1" << int(512 * K) << 17;
    QTest::newRow("plain 32K") << "plain" << int(32 * K) << 0;
}

// Every other routine dumps the cartridge first (as a user who chose the wrong mapper
// would), leaving its registers wherever those writes put them; then an Info runs. The
// right dump still sets every register it relies on and reads the ROM exactly.
void MsxWorkersTest::dumpAfterOtherRoutines() {
    QFETCH(QString, board);
    QFETCH(int, size);
    QFETCH(int, mapper);

    const Rom rom = emu::MsxDemoRom::build(board.toStdString(), static_cast<std::size_t>(size));
    Rig rig(board.toStdString(), rom);
    // Mapper 0 is left out, as it writes no registers. The rig and its cartridge stay the same
    // through the loop, so the effects of all these writes add up.
    for (int other = 1; other <= 17; ++other) {
        if (other != mapper) {
            // 64 KB is above the small-ROM path, so the routine of each mapper really runs. What
            // it saves does not matter; only the state it leaves does.
            dump(int(64 * K), other, dir_.filePath("other.rom"));
        }
    }
    msxThreadInfo info;
    rig.runInfo(info);
    const rig::DumpRun result = dump(size, mapper, dir_.filePath("after-others.rom"));
    QCOMPARE(result.errors, QVector<int>{1});
    const QByteArray shown = shownImage(board, rom);
    // In mapper 11's window 0x7FF6 and 0x7FF7 show registers, so those two bytes in each 16 KB
    // chunk differ from the ROM even in a right dump.
    QCOMPARE(differences(result.file, shown), mapper == 11 ? registerBytes(size, 0x3FF6, 0x3FF7) : QList<int>{});
    QCOMPARE(result.file.size(), shown.size());
}

void MsxWorkersTest::registersInTheRomArea_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<QList<int>>("offsets");
    // The bytes expected in the file at `offsets`, in the same order, zeros included.
    QTest::addColumn<QByteArray>("registerValues");
    QTest::addColumn<QString>("line");

    // FM-PAC: 0x7FF6 reads the enable register (0 after reset), 0x7FF7 the bank number.
    QList<int> fmPac;
    QByteArray fmPacValues;
    // One round per 16 KB bank, adding two offsets and two values. For bank 2 these are 0xBFF6
    // with 0 and 0xBFF7 with 2, as the bank register reads back the bank just selected.
    for (int k = 0; k < 4; ++k) {
        fmPac << k * 0x4000 + 0x3FF6 << k * 0x4000 + 0x3FF7;
        fmPacValues.append(char(0)).append(char(k));
    }
    QTest::newRow("fm-pac 64K")
        << "fm-pac" << int(64 * K) << 11 << fmPac << fmPacValues
        << "These bytes hold the FM-PAC's registers, not ROM, and no reader can read them; a "
           "known dump differs there: 0x3FF6-0x3FF7, 0x7FF6-0x7FF7, 0xBFF6-0xBFF7, 0xFFF6-0xFFF7.";
    // Disk ROM: the WD2793's registers over its last eight bytes.
    QTest::newRow("disk ROM 16K") << "disk-rom" << int(16 * K) << 15
                                  << QList<int>{0x3FF8, 0x3FF9, 0x3FFA, 0x3FFB, 0x3FFC, 0x3FFD, 0x3FFE, 0x3FFF}
                                  << QByteArray("\x80\x00\x01\x00\xFE\x04\xFF\xC0", 8)
                                  << "These bytes hold the disk controller's registers, not ROM, and no reader can "
                                     "read them; a known dump differs there: 0x3FF8-0x3FFF.";
}

// Where the board shows registers instead of ROM, the dump differs from the ROM exactly
// there, and holds the registers' values.
void MsxWorkersTest::registersInTheRomArea() {
    QFETCH(QString, board);
    QFETCH(int, romSize);
    QFETCH(int, mapper);
    QFETCH(QList<int>, offsets);
    QFETCH(QByteArray, registerValues);
    QFETCH(QString, line);

    const Rom rom = emu::MsxDemoRom::build(board.toStdString(), static_cast<std::size_t>(romSize));
    Rig rig(board.toStdString(), rom);
    const rig::DumpRun result = dump(romSize, mapper, dir_.filePath("registers.rom"));
    QCOMPARE(result.errors, QVector<int>{1});
    QCOMPARE(result.file.size(), romSize);
    // Must match both ways: an extra offset means a ROM byte was read wrongly, a missing one that
    // ROM was reported where a register should show. It relies on the demo ROM holding other
    // values than the registers at these places.
    QCOMPARE(differences(result.file, bytes(rom)), offsets);
    QByteArray seen;
    for (int offset : offsets) {
        seen.append(result.file.at(offset));
    }
    QCOMPARE(seen, registerValues);
    // The line comes after the result lines of the saved file.
    const int crcLine = result.lines.indexOf(QRegularExpression(QStringLiteral("File CRC: 0x[0-9a-f]+")));
    QVERIFY(crcLine >= 0);
    // indexOf gives -1 for a missing line, and crcLine is known to be 0 or more here, so this one
    // comparison checks both presence and order.
    QVERIFY2(result.lines.indexOf(line) > crcLine, qPrintable(result.lines.join('\n')));
}

void MsxWorkersTest::infoThenDump_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<Rom>("rom");

    // Four ROMs carry a key from the built-in table and the last one meets the Eagle Fighter rule,
    // so both ways of identifying a game lead into a dump.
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
    // Start values that no row expects, so a size or mapper that Info failed to select would show
    // in the checks or in the dump.
    settings.romSize = 2097152;
    settings.mmcType = 17;
    msxThreadInfo info;
    // The lines are kept for the second Info after the dump, which must log the same ones.
    const QStringList identified = rig.runInfo(info, &settings).lines;
    QCOMPARE(settings.romSize, int(rom.size()));

    const rig::DumpRun result = dump(settings.romSize, settings.mmcType, dir_.filePath("identified.rom"));
    QCOMPARE(result.errors, QVector<int>{1});
    const QByteArray shown = shownImage(board, rom);
    QCOMPARE(differences(result.file, shown), QList<int>{});
    QCOMPARE(result.file.size(), shown.size());

    // The dump banks the first page in again; the next Info sees what the first one saw.
    QCOMPARE(rig.runInfo(info).lines, identified);
}

namespace {

// A 16 KB ROM at 0x4000 whose write at 0x6000 switches only 0x4000-0x5FFF, with nothing at
// 0x8000: half of an MSX-DOS2 board, half of an ASCII 8 KB one, and no board the notes list.
class HalfSwitchedBoard : public emu::MsxCartridge {
public:
    explicit HalfSwitchedBoard(Rom rom) : rom_(std::move(rom)) {}
    // Two 8 KB windows: the lower follows bank_, the upper always shows the second 8 KB of the
    // ROM, so a ROM given to this class needs at least 16 KB.
    std::uint8_t read(std::uint16_t address) const override {
        if (address >= 0x4000 && address < 0x6000) {
            return rom_[bank_ * 0x2000 + (address & 0x1FFF)];
        }
        if (address >= 0x6000 && address < 0x8000) {
            return rom_[0x2000 + (address & 0x1FFF)];
        }
        return 0xFF;
    }
    void write(std::uint16_t address, std::uint8_t value) override {
        // Only this exact address switches. A probe that writes elsewhere in 0x6000-0x6FFF sees no
        // change, unlike on the boards whose register covers a range.
        if (address == 0x6000) {
            // Larger numbers wrap: with the 32 KB ROM that evidence() gives it there are four
            // pages, so 5 selects page 1. The remainder also keeps read() inside the image.
            bank_ = value % (rom_.size() / 0x2000);
        }
    }
    void reset() override { bank_ = 0; }

private:
    Rom rom_;
    std::size_t bank_ = 0;
};

}  // namespace

// The rows state what Info can conclude from the slot alone. A size of 0 or a mapper of -1 says
// that this value must not be requested, and evidence() then skips the dump.
void MsxWorkersTest::evidence_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<Rom>("rom");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("romSize");  // 0: not established
    QTest::addColumn<int>("mapper");   // -1: not established
    QTest::addColumn<QList<int>>("registerOffsets");

    auto row = [](const char* name, const char* board, std::size_t size, const QStringList& lines, int romSize,
                  int mapper, QList<int> offsets = {}, std::uint8_t hint = 0x60) {
        QTest::newRow(name) << board << emu::MsxDemoRom::build(board, size, hint, 7) << lines << romSize << mapper
                            << offsets;
    };
    // An int twin of K, because the size columns are int and QTest does not convert what is
    // streamed.
    const int k = int(K);
    row("plain 8K", "plain", 8 * K, {kPlainLine, slotSize(8)}, 8 * k, 0);
    row("plain 8K at 0x8000", "plain@8000", 8 * K, {kPlainLine, slotSize(8)}, 8 * k, 0);
    row("plain 16K", "plain", 16 * K, {kPlainLine, slotSize(16)}, 16 * k, 0);
    row("plain 16K at 0x8000", "plain@8000", 16 * K, {kPlainLine, slotSize(16)}, 16 * k, 0);
    row("plain 32K", "plain", 32 * K, {kPlainLine, slotSize(32)}, 32 * k, 0);
    row("plain 48K from 0x0000", "plain", 48 * K, {kPlainLine, slotSize(48)}, 48 * k, 0);
    row("plain 48K from 0x4000", "plain@4000", 48 * K, {kPlainLine, slotSize(48)}, 48 * k, 0);
    row("plain 64K", "plain", 64 * K, {kPlainLine, slotSize(64)}, 64 * k, 0);
    row("mirrored 8K", "plain-mirrored", 8 * K, {kPlainLine, slotSize(8)}, 8 * k, 0);
    row("mirrored 16K", "plain-mirrored", 16 * K, {kPlainLine, slotSize(16)}, 16 * k, 0);
    row("mirrored 32K", "plain-mirrored", 32 * K, {kPlainLine, slotSize(32)}, 32 * k, 0);
    row("mirrored 48K", "plain-mirrored", 48 * K, {kPlainLine, slotSize(48)}, 48 * k, 0);
    // Its DAC writes change nothing a read shows: a plain 32 KB ROM, dumped the same way.
    row("synthesizer 32K", "synthesizer", 32 * K, {kPlainLine, slotSize(32)}, 32 * k, 0);
    // Three boards with different register addresses must give the same two lines, so the probe
    // has to try each address.
    row("msx-dos2 at 0x6000", "msx-dos2", 64 * K, {probed("MSX-DOS2"), bankSize(64)}, 64 * k, 1, {}, 0x60);
    row("msx-dos2 at 0x7FF0", "msx-dos2", 64 * K, {probed("MSX-DOS2"), bankSize(64)}, 64 * k, 1, {}, 0x00);
    row("msx-dos2 at 0x7FFE", "msx-dos2", 64 * K, {probed("MSX-DOS2"), bankSize(64)}, 64 * k, 1, {}, 0x7F);
    row("konami scc 32K", "konami-scc", 32 * K, {probed("Konami SCC"), bankSize(32)}, 32 * k, 2);
    row("konami scc 128K", "konami-scc", 128 * K, {probed("Konami SCC"), bankSize(128)}, 128 * k, 2);
    row("konami scc 512K", "konami-scc", 512 * K, {probed("Konami SCC"), bankSize(512)}, 512 * k, 2);
    row("konami 64K", "konami", 64 * K, {probed("Konami (no SCC)"), blankSize(64, 8)}, 64 * k, 3);
    // The ROM size proposed is 128 KB, yet the following dump is expected to hold 256 KB:
    // shownImage adds the part that reads 0xFF.
    row("konami 128K", "konami", 128 * K, {probed("Konami (no SCC)"), blankSize(128, 16)}, 128 * k, 3);
    row("konami 256K", "konami", 256 * K, {probed("Konami (no SCC)"), reachSize(256)}, 256 * k, 3);
    // A Konami board with a DAC; the Konami routine reads it.
    row("majutsushi 128K", "majutsushi", 128 * K, {probed("Konami (no SCC)"), blankSize(128, 16)}, 128 * k, 3);
    row("ascii8 32K", "ascii8", 32 * K, {probed("ASCII 8 KB"), bankSize(32)}, 32 * k, 4);
    row("ascii8 64K", "ascii8", 64 * K, {probed("ASCII 8 KB"), bankSize(64)}, 64 * k, 4);
    row("ascii16 64K", "ascii16", 64 * K, {probed("ASCII 16 KB"), bankSize(64)}, 64 * k, 5);
    row("ascii16 128K", "ascii16", 128 * K, {probed("ASCII 16 KB"), bankSize(128)}, 128 * k, 5);
    // Reported as the plain ASCII 16 KB board, mapper 5 and not 8. The ROM reads the same through
    // either, and the test requires an exact dump.
    row("ascii16 with SRAM 128K", "ascii16-sram", 128 * K, {probed("ASCII 16 KB"), bankSize(128)}, 128 * k, 5);
    row("game master 2", "game-master2", 128 * K, {probed("Game Master 2"), reachSize(128)}, 128 * k, 6);
    row("r-type 384K", "r-type", 384 * K, {probed("R-Type"), bankSize(384)}, 384 * k, 9);
    row("fm-pac", "fm-pac", 64 * K, {probed("Panasonic FM-PAC"), reachSize(64)}, 64 * k, 11,
        registerBytes(64 * k, 0x3FF6, 0x3FF7));
    row("super lode runner 128K", "super-lode-runner", 128 * K, {probed("Super Lode Runner"), bankSize(128)}, 128 * k,
        12);
    row("cross blaim", "cross-blaim", 64 * K, {probed("Cross Blaim"), reachSize(64)}, 64 * k, 14);
    row("disk ROM", "disk-rom", 16 * K,
        {QStringLiteral("Mapper: Philips/Sony disk ROM, by its disk controller's registers."), slotSize(16)}, 16 * k,
        15, registerBytes(16 * k, 0x3FF8, 0x3FFF));
    row("korean 80-in-1 512K", "korean-80in1", 512 * K, {probed("Korean 80-in-1"), bankSize(512)}, 512 * k, 16);
    row("korean 126-in-1 2M", "korean-126in1", 2048 * K, {probed("Korean 126-in-1"), bankSize(2048)}, 2048 * k, 17);

    // Pages of 0xFF inside the ROM are ROM: the size comes from where page 0 shows again.
    auto withBlank = [](const char* board, std::size_t size, std::size_t from, std::size_t length) {
        // Blanks `length` bytes from image offset `from` and leaves the rest of the demo as it is,
        // so the tests know exactly which pages are empty.
        Rom rom = emu::MsxDemoRom::build(board, size, 0x60, 7);
        std::fill(rom.begin() + static_cast<long>(from), rom.begin() + static_cast<long>(from + length), 0xFF);
        return rom;
    };
    QTest::newRow("konami scc 128K with an empty page 4")
        << "konami-scc" << withBlank("konami-scc", 128 * K, 4 * 0x2000, 0x2000)
        << QStringList{probed("Konami SCC"), bankSize(128)} << 128 * k << 2 << QList<int>{};
    // Page 16 is where a 128 KB Konami ROM would read 0xFF. Just its first 0x400 bytes are blank
    // here, so looking at the start of the page alone would report a size that is too small.
    QTest::newRow("konami 256K whose page 16 starts blank")
        << "konami" << withBlank("konami", 256 * K, 16 * 0x2000, 0x400)
        << QStringList{probed("Konami (no SCC)"), reachSize(256)} << 256 * k << 3 << QList<int>{};
    {
        // Two pages that start alike do not hide the register.
        Rom rom = emu::MsxDemoRom::build("ascii16", 128 * K, 0x60, 7);
        // Pages 1 and 2 get the same first 0x400 bytes; the next line does the same for their
        // upper 8 KB halves. They still differ further in, and page 0 differs from both.
        std::copy(rom.begin() + 0x4000, rom.begin() + 0x4400, rom.begin() + 0x8000);
        std::copy(rom.begin() + 0x6000, rom.begin() + 0x6400, rom.begin() + 0xA000);
        QTest::newRow("ascii16 128K whose pages 1 and 2 start alike")
            << "ascii16" << rom << QStringList{probed("ASCII 16 KB"), bankSize(128)} << 128 * k << 5 << QList<int>{};
    }
    // Pages 6 and 7 are blank, from 96 KB up. The size must still come out as 128 KB, where page 0
    // shows again, and not as 96 KB.
    QTest::newRow("ascii16 128K whose last quarter is empty")
        << "ascii16" << withBlank("ascii16", 128 * K, 6 * 0x4000, 2 * 0x4000)
        << QStringList{probed("ASCII 16 KB"), bankSize(128)} << 128 * k << 5 << QList<int>{};

    // What the evidence cannot establish stays unselected.
    row("ascii8 128K: larger bank numbers could map SRAM", "ascii8", 128 * K, {probed("ASCII 8 KB"), ramLimit(64)}, 0,
        4);
    // Bank numbers above the limit are not tried, so 256 KB gives the same lines as 128 KB and the
    // size stays open while mapper 4 is still selected.
    row("ascii8 with SRAM 256K", "ascii8-sram", 256 * K, {probed("ASCII 8 KB"), ramLimit(64)}, 0, 4);
    row("ascii16 256K", "ascii16", 256 * K, {probed("ASCII 16 KB"), ramLimit(128)}, 0, 5);
    QTest::newRow("empty slot") << "empty" << Rom{} << QStringList{kNothingAnswers} << 0 << -1 << QList<int>{};
    // Not a name MsxBoards knows: evidence() recognises it and puts its HalfSwitchedBoard in the
    // slot.
    QTest::newRow("no board fits") << "half-switched" << emu::MsxDemoRom::build("plain", 32 * K, 0x60, 7)
                                   << QStringList{"Not known: the mapper (no board fits what its registers do).",
                                                  "Not known: the ROM size (it depends on the mapper)."}
                                   << 0 << -1 << QList<int>{};
}

// Info with nothing given on a cartridge the table does not know: the usual lines, then one
// line per finding; what it established is selected and the next Dump reads exactly the ROM.
void MsxWorkersTest::evidence() {
    QFETCH(QString, board);
    QFETCH(Rom, rom);
    QFETCH(QStringList, lines);
    QFETCH(int, romSize);
    QFETCH(int, mapper);
    QFETCH(QList<int>, registerOffsets);

    // The first form hands over a ready cartridge, the second lets the rig make one by name. The
    // conditional works because both give a unique_ptr to a Rig.
    std::unique_ptr<Rig> rig = board == "half-switched"
                                   ? std::make_unique<Rig>(std::make_unique<HalfSwitchedBoard>(rom))
                                   : std::make_unique<Rig>(board.toStdString(), rom);
    FakeSettings settings;
    // For most rows a value left unselected would show against these. The Korean 126-in-1 row
    // expects exactly 2097152 and 17, so there it is the comparison of the requests that proves
    // Info selected them.
    settings.romSize = 2097152;
    settings.mmcType = 17;
    RecordingInfo worker;
    // `records` stays empty, so no cartridge can be recognised by its key and everything logged
    // has to come from the probe.
    worker.useRecords = true;
    const rig::InfoRun run = rig->runInfo(worker, &settings);
    QCOMPARE(run.lines, kUnknownLines + lines);
    QStringList requests;
    // Size and mapper are independent here: an ASCII board of unknown size gives just the mapper
    // request, an empty slot none.
    if (romSize > 0) {
        requests << QStringLiteral("rom %1").arg(romSize);
    }
    if (mapper >= 0) {
        requests << QStringLiteral("mmc %1").arg(mapper);
    }
    QCOMPARE(rig::describe(run.requests, kRequestNames), requests);
    // Holds the probe to a limited number of reads, so Info cannot turn into a dump of its own.
    QVERIFY2(rig->windowReads() <= 40, qPrintable(QString::number(rig->windowReads())));
    // Without both values there is no right dump to compare with; the lines and the missing
    // request were the whole expectation.
    if (romSize == 0 || mapper < 0) {
        return;
    }

    QCOMPARE(settings.romSize, romSize);
    QCOMPARE(settings.mmcType, mapper);
    const rig::DumpRun result = dump(settings.romSize, settings.mmcType, dir_.filePath("evidence.rom"));
    QCOMPARE(result.errors, QVector<int>{1});
    const QByteArray shown = shownImage(board, rom);
    QCOMPARE(result.file.size(), shown.size());
    // Empty for most rows; the FM-PAC and disk ROM rows list their register bytes, the only places
    // where the file may differ.
    QCOMPARE(differences(result.file, shown), registerOffsets);
}

void MsxWorkersTest::batteryRamUntouched_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("show");  // address, value pairs that map the RAM for the test
    QTest::addColumn<int>("ramAddress");
    QTest::addColumn<int>("ramSize");
    QTest::addColumn<QList<int>>("hide");  // and put the ROM back

    const QList<int> none;
    // The SRAM bit lies just above the page numbers: 128 KB has 16 pages and uses 0x10, 256 KB has
    // 32 and uses 0x20, and 1 MB has 128 and uses 0x80.
    QTest::newRow("ascii8 SRAM 128K") << "ascii8-sram" << int(128 * K) << QList<int>{0x7000, 0x10} << 0x8000 << 0x2000
                                      << QList<int>{0x7000, 0};
    QTest::newRow("ascii8 SRAM 256K") << "ascii8-sram" << int(256 * K) << QList<int>{0x7800, 0x20} << 0xA000 << 0x2000
                                      << QList<int>{0x7800, 0};
    QTest::newRow("ascii8 SRAM 1M") << "ascii8-sram" << int(1024 * K) << QList<int>{0x7000, 0x80} << 0x8000 << 0x2000
                                    << QList<int>{0x7000, 0};
    QTest::newRow("ascii16 SRAM") << "ascii16-sram" << int(128 * K) << QList<int>{0x7000, 0x10} << 0x8000 << 0x800
                                  << QList<int>{0x7000, 0};
    // Bit 4 maps the SRAM at 0xA000 and bit 5 picks its half, so 0x10 and 0x30 reach the two
    // halves. Each is written at 0xB000-0xBFFF, and bank 3, the page shown there after reset, puts
    // the ROM back.
    QTest::newRow("game master 2, first half")
        << "game-master2" << int(128 * K) << QList<int>{0xA000, 0x10} << 0xB000 << 0x1000 << QList<int>{0xA000, 3};
    QTest::newRow("game master 2, second half")
        << "game-master2" << int(128 * K) << QList<int>{0xA000, 0x30} << 0xB000 << 0x1000 << QList<int>{0xA000, 3};
    // The length stops at 0x5FFD, because 0x5FFE and 0x5FFF hold the unlock pair: filling those
    // two as well would lock the SRAM again in mid-loop.
    QTest::newRow("fm-pac") << "fm-pac" << int(64 * K) << QList<int>{0x5FFE, 0x4D, 0x5FFF, 0x69} << 0x4000 << 0x1FFE
                            << QList<int>{0x5FFE, 0};
}

// Info never changes a cartridge's battery RAM: its RAM is byte for byte what it was, and the
// probes wrote no address where any board keeps RAM and no bank number that maps RAM.
void MsxWorkersTest::batteryRamUntouched() {
    QFETCH(QString, board);
    QFETCH(int, size);
    QFETCH(QList<int>, show);
    QFETCH(int, ramAddress);
    QFETCH(int, ramSize);
    QFETCH(QList<int>, hide);

    Rig rig(board.toStdString(), emu::MsxDemoRom::build(board.toStdString(), static_cast<std::size_t>(size)));
    emu::MsxCartridge& cartridge = rig.cartridge();
    // Works straight on the cartridge and not through the reader, so nothing it does turns up
    // among the events checked below.
    auto writes = [&](const QList<int>& pairs) {
        for (int i = 0; i + 1 < pairs.size(); i += 2) {
            cartridge.write(static_cast<std::uint16_t>(pairs[i]), static_cast<std::uint8_t>(pairs[i + 1]));
        }
    };
    // Maps the RAM, copies it and puts the ROM back, so Info meets the cartridge with its RAM
    // hidden, and the same routine can be used before and after.
    auto ram = [&]() {
        writes(show);
        QByteArray content;
        for (int i = 0; i < ramSize; ++i) {
            content.append(static_cast<char>(cartridge.read(static_cast<std::uint16_t>(ramAddress + i))));
        }
        writes(hide);
        return content;
    };
    writes(show);
    for (int i = 0; i < ramSize; ++i) {
        // 37 is odd, so the pattern runs through all 256 values before it repeats, and a stray
        // write or a shifted copy is likely to show.
        cartridge.write(static_cast<std::uint16_t>(ramAddress + i), static_cast<std::uint8_t>(i * 37 + 11));
    }
    writes(hide);
    const QByteArray before = ram();
    // 1 * 37 + 11 = 48. This proves that the fill reached the RAM; had `show` not mapped it, both
    // copies would hold ROM and the test would pass without testing anything.
    QCOMPARE(static_cast<std::uint8_t>(before.at(1)), std::uint8_t(48));

    msxThreadInfo info;
    // Forgets what was recorded so far, so the loop below sees only the traffic of this Info.
    rig.reader().clearEvents();
    rig.runInfo(info);
    QCOMPARE(ram(), before);

    for (const emu::ReaderEvent& event : rig.reader().events()) {
        // Only register writes matter here; window reads and other commands are passed over.
        if (event.kind != emu::ReaderEvent::Kind::Command || event.code() != 0x0314) {
            continue;
        }
        const std::uint32_t address = event.u32(4);
        // The two address ranges where the rows of this test map RAM. A write there could change
        // it even if the bank number were harmless, so the probes have to keep to other addresses.
        const bool ramArea = (address >= 0x4000 && address < 0x6000) || (address >= 0x8000 && address < 0xC000);
        QVERIFY2(!ramArea, qPrintable(QString::number(address, 16)));
        // 0x10 is the lowest bank number in these rows that maps RAM, so the probes must stay at
        // 0x0F or below on every board, since they do not know which one is in the slot.
        QVERIFY2(event.u8(12) < 0x10, qPrintable(QString::number(event.u8(12), 16)));
    }
}

void MsxWorkersTest::sizeFromTheImage_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<Rom>("rom");
    QTest::addColumn<int>("saved");     // bytes the file holds: the ROM, then what the board shows past it
    QTest::addColumn<int>("standing");  // a smaller size named beside it (a warning), or 0

    // Builds the demo and lets the row change it before it goes into the slot, so each row shows
    // just its own difference.
    const auto shaped = [](const char* board, std::size_t size, const std::function<void(Rom&)>& shape) {
        Rom rom = emu::MsxDemoRom::build(board, size, 0x60, 7);
        shape(rom);
        return rom;
    };
    const auto fill = [](std::size_t from, std::size_t to, std::uint8_t value) {
        // Copies the bounds and the value, as the returned function is called after fill has
        // finished. `to` is exclusive.
        return [=](Rom& rom) {
            std::fill(rom.begin() + static_cast<long>(from), rom.begin() + static_cast<long>(to), value);
        };
    };
    const int k = int(K);
    // Blank from 0x20000 to 0x21FFF, just where a 128 KB ROM would stop. The pages after it hold
    // data, so the smaller size is ruled out and no warning is due.
    QTest::newRow("konami 256K whose page 16 is blank")
        << "konami" << shaped("konami", 256 * K, fill(16 * 0x2000, 17 * 0x2000, 0xFF)) << 256 * k << 0;
    // Everything past 128 KB reads 0xFF, just as a 128 KB ROM on this board would. The two cannot
    // be told apart, so the file keeps 256 KB and the warning names 128 KB.
    QTest::newRow("konami 256K whose upper half is 0xFF")
        << "konami" << shaped("konami", 256 * K, fill(128 * K, 256 * K, 0xFF)) << 256 * k << 128 * k;
    // The same kind of padding but no warning: this board repeats a smaller ROM instead of reading
    // 0xFF past it, so the blank part must be in the ROM.
    QTest::newRow("konami scc 512K padded with 0xFF")
        << "konami-scc" << shaped("konami-scc", 512 * K, fill(384 * K, 512 * K, 0xFF)) << 512 * k << 0;
    QTest::newRow("konami scc 256K padded with 0x00")
        << "konami-scc" << shaped("konami-scc", 256 * K, fill(128 * K, 256 * K, 0x00)) << 256 * k << 0;
    QTest::newRow("ascii16 128K with a blank page inside")
        << "ascii16" << shaped("ascii16", 128 * K, fill(0x8000, 0xC000, 0xFF)) << 128 * k << 0;
    // The first 32 KB appear again at 64 KB, but the blocks at 32 and 96 KB differ, so the image
    // does not repeat as a whole and must not be cut at 64 KB.
    QTest::newRow("ascii16 128K with a second image inside") << "ascii16" << shaped("ascii16", 128 * K, [](Rom& rom) {
        std::copy_n(rom.begin(), 32 * K, rom.begin() + 64 * K);
    }) << 128 * k << 0;
    QTest::newRow("konami scc 128K whose upper half repeats a fill word")
        << "konami-scc"
        << shaped("konami-scc", 128 * K,
                  [](Rom& rom) {
                      // Alternates 0xDE on even offsets and 0xAD on odd ones. Such a half is not a
                      // copy of the lower half, so it counts as ROM content.
                      for (std::size_t at = 64 * K; at < rom.size(); ++at) {
                          rom[at] = at % 2 ? 0xAD : 0xDE;
                      }
                  })
        << 128 * k << 0;
    // The register reaches 512 KB, but the ROM shows again every 32 KB, so the file has to end
    // after the first copy.
    QTest::newRow("a 32K game on a konami scc board")
        << "konami-scc" << shaped("konami-scc", 32 * K, [](Rom&) {}) << 32 * k << 0;
    QTest::newRow("a 32K game on an ascii8 board") << "ascii8" << shaped("ascii8", 32 * K, [](Rom&) {}) << 32 * k << 0;
}

// A synthetic cartridge the table does not know, with nothing but the console given: Info
// proposes, the dump reads on to the register's reach and saves what the cartridge shows, with
// the warning where a smaller size also stands.
void MsxWorkersTest::sizeFromTheImage() {
    QFETCH(QString, board);
    QFETCH(Rom, rom);
    QFETCH(int, saved);
    QFETCH(int, standing);

    Rig rig(board.toStdString(), rom);
    FakeSettings settings;
    settings.romSize = 2097152;
    settings.mmcType = 17;
    RecordingInfo info;
    info.useRecords = true;
    const rig::InfoRun run = rig.runInfo(info, &settings);
    // The same limit on window reads as in evidence(), counted before the dump adds its own.
    QVERIFY(rig.windowReads() <= 40);
    // Uses the panel as Info left it, so size and mapper come from the probe and from nothing in
    // the row.
    const rig::DumpRun result = dump(settings.romSize, settings.mmcType, dir_.filePath("size.rom"));
    QCOMPARE(result.errors, QVector<int>{1});
    QCOMPARE(result.file.size(), saved);
    QByteArray shown = bytes(rom);
    // Extends the image to the expected length with 0xFF. In the present rows `saved` equals the
    // ROM's size, so nothing is added.
    shown.append(QByteArray(saved - shown.size(), '\xFF'));
    QCOMPARE(differences(result.file, shown), QList<int>{});
    QCOMPARE(result.warnings.size(), standing > 0 ? 1 : 0);
    if (standing > 0) {
        // The hash of the image cut to the smaller size. It must appear in a logged line, so the
        // user can check that candidate without cutting the file.
        const QString sha1 =
            QString::fromLatin1(QCryptographicHash::hash(shown.left(standing), QCryptographicHash::Sha1).toHex());
        QVERIFY2(!result.lines.filter(sha1).isEmpty(), qPrintable(result.lines.join('\n')));
    }
}

// Supplies main() with a core application and no GUI. The class is defined in this source file, so
// its moc output has to be included after it.
QTEST_GUILESS_MAIN(MsxWorkersTest)
#include "MsxWorkersTest.moc"
