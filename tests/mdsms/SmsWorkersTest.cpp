// The Master System workers end to end: a synthetic cartridge on the emulated reader's Mega
// Drive bus, the real workers through the real device link, the log lines, selections,
// progress, saved file and the bank writes and window reads that reached the reader.
#include "KeyedRow.h"
#include "ReaderRig.h"
#include "RomForge.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/DeviceLink.h"
#include "emulator/cartridges/SmsAdapter.h"
#include "emulator/demo/SmsDemoRom.h"
#include "sms/SmsChecksum.h"
#include "sms/smsThreadDump.h"
#include "sms/smsThreadInfo.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The game table is searched by the CRC-32 of this many leading bytes, so a test image is known or
// unknown by its first 8 KB alone.
constexpr std::size_t kKeyBytes = 0x2000;
constexpr std::uint32_t kBus = 2;  // bus byte address of cartridge address A is 2A

// The second argument depends on the size alone, so a test that asks for the same size again gets
// an image built from the same arguments.
std::vector<std::uint8_t> demoRom(std::size_t size) {
    return emu::SmsDemoRom::build(size, 0x5A5u + static_cast<std::uint32_t>(size));
}

// The image for a board: a Codemasters board carries its header at 0x7FE0.
std::vector<std::uint8_t> demoRom(std::size_t size, const QString& board) {
    std::vector<std::uint8_t> rom = demoRom(size);
    if (board == "codemasters") {
        emu::SmsDemoRom::putCodemastersHeader(rom);
    }
    return rom;
}

// Patches the last four bytes of the first 8 KB so that they hit `key`, and keeps the
// header checksum right by adding the difference to the bytes from 0x2000 on.
std::vector<std::uint8_t> romWithKey(std::size_t size, std::uint32_t key) {
    // The sum to preserve is taken before the patch, under the size code in the low four bits of
    // the header's byte 15. The patch then takes the bytes 0x1FFC to 0x1FFF, the last four that
    // the key covers.
    std::vector<std::uint8_t> rom = demoRom(size);
    const std::uint8_t code = rom[emu::SmsDemoRom::headerOffset(size) + 15] & 0x0F;
    const std::uint16_t sum = emu::SmsDemoRom::checksum(rom, code);
    if (!rig::forceCrc32(rom, kKeyBytes, kKeyBytes - 4, key)) {
        qFatal("no patch for key %08x", key);
    }
    // The difference is taken modulo 65536, because the byte sum can only be raised here. If the
    // patch raised the sum by 0x10, 0xFFF0 is added and the 16-bit total wraps back to the old
    // value.
    unsigned missing = static_cast<std::uint16_t>(sum - emu::SmsDemoRom::checksum(rom, code));
    for (std::size_t at = kKeyBytes; missing > 0 && at < emu::SmsDemoRom::headerOffset(size); ++at) {
        // Each byte takes what it can hold up to 255. With 300 missing, a byte of 0x10 takes 239
        // and becomes 0xFF, and a following 0x20 takes the other 61 and becomes 0x5D. Starting at
        // 0x2000 leaves the forced key intact, and stopping at the header leaves its fields alone.
        const unsigned add = qMin(missing, 255u - rom[at]);
        rom[at] = static_cast<std::uint8_t>(rom[at] + add);
        missing -= add;
    }
    // The loop also ends when it runs out of bytes before the header, so both the remainder and
    // the recomputed sum are checked before the image is used.
    if (missing != 0 || emu::SmsDemoRom::checksum(rom, code) != sum) {
        qFatal("checksum not kept");
    }
    return rom;
}

// Returns null when the lookup finds no row of that size; info() then skips its row instead of
// failing.
const tables::SmsGame* rowOfSize(std::uint32_t size) {
    return rig::keyedRow(tables::smsGames(), tables::findSmsGame,
                         [size](const tables::SmsGame& game) { return game.romSize == size; });
}

// An image or board name the adapter refuses ends the whole run with the adapter's own reason, so
// callers need no null check.
std::unique_ptr<emu::Adapter> cartridge(const std::vector<std::uint8_t>& rom, const QString& board) {
    std::string error;
    std::unique_ptr<emu::Adapter> adapter = emu::SmsAdapter::create(rom, board.toStdString(), error);
    if (!adapter) {
        qFatal("%s", error.c_str());
    }
    return adapter;
}

// These are compared as the first three log entries. The last one is an entry of its own that
// holds only a line break, not a separator between two others.
const QStringList kMissLines = {QStringLiteral("Can not auto detect cartridge information"),
                                QStringLiteral("Please set ROM SIZE by yourself to dump the ROM"),
                                QStringLiteral("\r\n")};

// What the mappers were left at: cartridge bus writes (address, value) after the bus start.
const std::map<QString, std::vector<std::pair<std::uint32_t, std::uint16_t>>> kLeftWrites = {
    {"ram-on", {{0xFFFC, 0x08}}},
    {"shift-and-banks", {{0xFFFC, 0x0A}, {0xFFFD, 5}, {0xFFFE, 6}, {0xFFFF, 7}}},
    {"codemasters-banks", {{0x0000, 3}, {0x4000, 2}, {0x8000, 5}}},
};

// What earlier operations left in the reader and the cartridge before the worker runs.
void prepare(rig::ReaderRig& rig, const QString& before) {
    // Leaves the reader as another console's operation would, with two bare command blocks and no
    // address. An empty word matches none of the branches, so the worker then meets a cartridge
    // nothing has touched.
    if (before == "gb-info") {
        QVERIFY(rig.send(0x02F0));
        QVERIFY(rig.send(0x0102));
    } else if (before == "sms-info") {
        smsThreadInfo info;
        rig.runInfo(info);
    } else if (kLeftWrites.count(before) != 0) {
        // The bus start comes first and the listed writes follow it, so the registers hold these
        // values when the worker begins. The worker has to undo them by its own writes.
        QVERIFY(rig.send(0x0113));
        for (const auto& write : kLeftWrites.at(before)) {
            // The table holds cartridge addresses and the reader takes bus byte addresses, so
            // 0xFFFC goes out as 0x1FFF8.
            QVERIFY(rig.send(0x0613, kBus * write.first, write.second));
        }
    }
    // The tests compare the first codes, writes and reads by position, so the traffic of the
    // preparation has to be dropped before the worker starts.
    rig.reader().clearEvents();
}

}  // namespace

// Qt Test calls each slot ending in _data first and then runs the slot of the same name once per
// row; dumpFailures has no rows and runs once. QFETCH finds a column by its name and type, so a
// column renamed or retyped in one place has to change in the other too.
class SmsWorkersTest : public QObject {
    Q_OBJECT

private slots:
    void info_data();
    void info();
    void dump_data();
    void dump();
    void dumpFailures();
    void infoThenDump_data();
    void infoThenDump();
    void checksum48Kb_data();
    void checksum48Kb();
};

// The 48 KB size code: its sum skips the header's 16 bytes, as every range from 32 KB up
// does; one summed straight through 0xBFEF, as the range is listed, is taken too.
void SmsWorkersTest::checksum48Kb_data() {
    QTest::addColumn<bool>("skipsHeader");
    QTest::addColumn<int>("error");  // added to the stored sum
    QTest::addColumn<bool>("passed");

    QTest::newRow("summed without the header") << true << 0 << true;
    QTest::newRow("summed straight through") << false << 0 << true;
    QTest::newRow("a wrong sum") << true << 1 << false;
}

void SmsWorkersTest::checksum48Kb() {
    QFETCH(bool, skipsHeader);
    QFETCH(int, error);
    QFETCH(bool, passed);

    std::vector<std::uint8_t> rom = demoRom(0xC000);
    // Only the low four bits, the size code, become 0xD for 48 KB; the high four keep the region.
    // A byte of 0x4C would become 0x4D.
    rom[emu::SmsDemoRom::kRegionSizeOffset] =
        static_cast<std::uint8_t>((rom[emu::SmsDemoRom::kRegionSizeOffset] & 0xF0) | 0xD);
    // The stored sum is cleared before anything is added up, so that the straight-through total
    // starts without the old value and the search below can add the two new bytes itself.
    rom[emu::SmsDemoRom::kChecksumOffset] = 0;
    rom[emu::SmsDemoRom::kChecksumOffset + 1] = 0;
    // Adds the bytes 0 to 0xBFEF modulo 65536, with the 16 bytes at 0x7FF0 left out on request. It
    // captures the image by reference, so every call sees the bytes as they are then.
    const auto sumOf = [&rom, skipsHeader] {
        std::uint16_t total = 0;
        for (std::size_t i = 0; i < 0xBFF0; ++i) {
            if (!skipsHeader || i < 0x7FF0 || i >= 0x8000) {
                total = static_cast<std::uint16_t>(total + rom[i]);
            }
        }
        return total;
    };
    std::uint16_t sum = sumOf();
    // Straight through, the stored bytes count too: a byte of the code is changed until a
    // stored value sums to itself.
    for (bool found = skipsHeader; !found; ++rom[0x1000], sum = sumOf()) {
        for (int value = 0; value < 0x10000 && !found; ++value) {
            // The value V must equal the sum plus V's own two bytes, which holds when the sum is
            // 255 times V's high byte. A sum of 0x00FF gives 0x0100, as 255 + 0 + 1 = 256; a sum
            // of 256 has no solution, and the byte at 0x1000 is stepped to try another.
            if (static_cast<std::uint16_t>(sum + (value & 0xFF) + (value >> 8)) == value) {
                sum = static_cast<std::uint16_t>(value);
                found = true;
            }
        }
        // Leaves before the loop's step runs. The step would change the byte at 0x1000 and
        // overwrite the value just found with a fresh total.
        if (found) {
            break;
        }
    }
    // The error is added after the value has been settled, so the failing row differs from a
    // passing image in the stored sum only.
    sum = static_cast<std::uint16_t>(sum + error);
    // The header stores the sum low byte first: 0x1234 is written as 0x34, 0x12.
    rom[emu::SmsDemoRom::kChecksumOffset] = static_cast<std::uint8_t>(sum & 0xFF);
    rom[emu::SmsDemoRom::kChecksumOffset + 1] = static_cast<std::uint8_t>(sum >> 8);

    // The check runs on the image directly, with no reader or worker involved. Both ways of
    // summing have to be reported as one checksum, not one result for each way.
    const ImageChecks checks = SmsChecksum::check(reinterpret_cast<const char*>(rom.data()), 0xC000);
    QCOMPARE(checks.checksums.size(), 1);
    QCOMPARE(checks.checksums.first().passed(), passed);
}

// A hit row has its first 8 KB patched to the key of a table row of that size, while a miss row
// keeps the plain image. The last column is a word for prepare().
void SmsWorkersTest::info_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("board");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<QString>("before");

    QTest::newRow("hit, 432 KB") << 0x6C000 << "" << true << "";
    QTest::newRow("hit, 256 KB") << 0x40000 << "" << true << "";
    QTest::newRow("hit, 32 KB board without mapper") << 0x8000 << "" << true << "";
    QTest::newRow("hit, 48 KB board without mapper") << 0xC000 << "" << true << "";
    QTest::newRow("hit, mapper banking slot 2 only") << 0x40000 << "slot2" << true << "";
    // Here the registers hold 0x0A, 5, 6 and 7 when Info starts, so reading the first 8 KB
    // correctly depends on Info resetting them first.
    QTest::newRow("hit, RAM, bank shift and banks left set") << 0x40000 << "ram" << true << "shift-and-banks";
    QTest::newRow("hit after a GB Info") << 0x40000 << "" << true << "gb-info";
    QTest::newRow("miss") << 0x20000 << "" << false << "";
}

void SmsWorkersTest::info() {
    QFETCH(int, romSize);
    QFETCH(QString, board);
    QFETCH(bool, hit);
    QFETCH(QString, before);
    const tables::SmsGame* game = hit ? rowOfSize(static_cast<std::uint32_t>(romSize)) : nullptr;
    if (hit && game == nullptr) {
        QSKIP("the SMS table has no row of that size");
    }
    const std::vector<std::uint8_t> rom = game ? romWithKey(romSize, *game->key) : demoRom(romSize);
    // A miss row is only meaningful if the plain image's key is not in the table by chance.
    if (!game) {
        QVERIFY(tables::findSmsGame(device::crc32(rom.data(), kKeyBytes)) == nullptr);
    }
    rig::ReaderRig rig(cartridge(rom, board));
    // This has to come after the rig exists and before the worker under test, since it talks
    // through the rig's reader and then empties its log.
    prepare(rig, before);

    smsThreadInfo worker;
    const rig::InfoRun run = rig.runInfo(worker);

    if (game) {
        QCOMPARE(
            run.lines,
            QStringList({"Find game: " + game->title,
                         QStringLiteral("Please set ROM SIZE to %1 Kbytes to dump ROM.").arg(game->romSize / 1024)}));
        // Compares the whole list, so a second selection would fail the test even with the same
        // size.
        QCOMPARE(run.romSizes, QVector<int>{static_cast<int>(game->romSize)});
    } else {
        // The lines of a cartridge the table lacks first; what it shows of itself follows them.
        QCOMPARE(run.lines.mid(0, 3), kMissLines);
        // The banks are 16 KB each, so a 128 KB ROM has banks 0 to 7 and bank 8 is the first to
        // show bank 0 again.
        QVERIFY(run.lines.contains("ROM size 128 KB, by where the banks paged into slot 2 repeat bank 0 (bank 8)."));
    }
    // Bus start; ROM in slot 2, no shift, bank 0 everywhere; then the 8 KB of slot 0.
    const std::vector<std::uint16_t> codes = rig.codes();
    QCOMPARE(std::vector<std::uint16_t>(codes.begin(), codes.begin() + 6),
             (std::vector<std::uint16_t>{0x0113, 0x0613, 0x0613, 0x0613, 0x0613, 0x0613}));
    const std::vector<rig::BusWrite> writes = rig.busWrites();
    // The register at 0xFFFF is written twice, and the test pins both the repetition and the
    // order.
    QCOMPARE(std::vector<rig::BusWrite>(writes.begin(), writes.begin() + 5),
             (std::vector<rig::BusWrite>{
                 {kBus * 0xFFFC, 0}, {kBus * 0xFFFD, 0}, {kBus * 0xFFFE, 0}, {kBus * 0xFFFF, 0}, {kBus * 0xFFFF, 0}}));
    // One cartridge byte takes two bus bytes, so the 8 KB that make up the key are a read of
    // 0x4000.
    QCOMPARE(rig.reads().front(), (QPair<std::uint64_t, std::size_t>{0, 0x4000}));
    if (game) {
        // On a hit the traffic ends here: the table supplies the size, and the cartridge is not
        // probed further.
        QCOMPARE(codes.size(), std::size_t{6});
        QCOMPARE(rig.reads().size(), std::size_t{1});
    }
    // An upper limit on the reads of Info that holds for a miss as well, where the size has to be
    // found by paging banks.
    QVERIFY(rig.reads().size() <= 40);
}

// The last column sets what the dump finds on arrival: an Info before it, another console's
// commands, registers left on other banks, or nothing at all. The saved file must be the same
// image in each case.
void SmsWorkersTest::dump_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("before");

    QTest::newRow("8 KB, no mapper") << 0x2000 << ""
                                     << "sms-info";
    QTest::newRow("32 KB, no mapper") << 0x8000 << ""
                                      << "sms-info";
    QTest::newRow("32 KB, no Info since plugged in") << 0x8000 << ""
                                                     << "";
    QTest::newRow("48 KB, no mapper") << 0xC000 << ""
                                      << "sms-info";
    QTest::newRow("48 KB after a GB Info") << 0xC000 << ""
                                           << "gb-info";
    QTest::newRow("64 KB") << 0x10000 << ""
                           << "sms-info";
    QTest::newRow("128 KB") << 0x20000 << ""
                            << "sms-info";
    QTest::newRow("432 KB") << 0x6C000 << ""
                            << "sms-info";
    QTest::newRow("800 KB") << 0xC8000 << ""
                            << "sms-info";
    QTest::newRow("1 MB") << 0x100000 << ""
                          << "sms-info";
    QTest::newRow("1 MB after a GB Info") << 0x100000 << ""
                                          << "gb-info";
    // 80 KB is five banks of 16 KB, a size that is no power of two.
    QTest::newRow("80 KB, 64 + 16") << 0x14000 << ""
                                    << "sms-info";
    QTest::newRow("256 KB, mapper banking slot 2 only") << 0x40000 << "slot2"
                                                        << "sms-info";
    QTest::newRow("256 KB, cartridge RAM left over slot 2") << 0x40000 << "ram"
                                                            << "ram-on";
    QTest::newRow("512 KB, bank shift and banks left set") << 0x80000 << "ram"
                                                           << "shift-and-banks";
    QTest::newRow("32 KB with a Sega mapper, banks left set") << 0x8000 << "sega"
                                                              << "shift-and-banks";
    QTest::newRow("48 KB with a Sega mapper, banks left set") << 0xC000 << "sega"
                                                              << "shift-and-banks";
    QTest::newRow("16 KB with a Sega mapper after an Info") << 0x4000 << "sega"
                                                            << "sms-info";
    QTest::newRow("Codemasters 256 KB after an Info") << 0x40000 << "codemasters"
                                                      << "sms-info";
    // Slots 0, 1 and 2 are left on banks 3, 2 and 5, so reading without setting the banks would
    // start from the wrong ones.
    QTest::newRow("Codemasters 128 KB, banks left set") << 0x20000 << "codemasters"
                                                        << "codemasters-banks";
    QTest::newRow("Codemasters 512 KB, no Info since plugged in") << 0x80000 << "codemasters"
                                                                  << "";
}

void SmsWorkersTest::dump() {
    QFETCH(int, romSize);
    QFETCH(QString, board);
    QFETCH(QString, before);
    const std::vector<std::uint8_t> rom = demoRom(romSize, board);
    rig::ReaderRig rig(cartridge(rom, board));
    prepare(rig, before);

    smsThreadDump worker;
    // The first read as such; the second read has tests of its own.
    worker.verify = DumpWorker::Verify::Never;
    const rig::DumpRun run = rig.runDump(worker, romSize);

    // The worker must report its end exactly once, and 1 is the code for success; dumpFailures
    // expects 0.
    QCOMPARE(run.errors, QVector<int>{1});
    QVERIFY(run.fileExists);
    QCOMPARE(run.file.size(), romSize);
    QVERIFY(run.file == QByteArray(reinterpret_cast<const char*>(rom.data()), romSize));
    const std::uint32_t crc = device::crc32(rom.data(), static_cast<std::size_t>(romSize));
    QVERIFY(run.lines.contains("Save file success." + run.fileName));
    // The CRC is expected in lower case without leading zeros, so 0x0012AB34 would be logged as
    // 0x12ab34.
    QVERIFY(run.lines.contains("File CRC: 0x" + QString::number(crc, 16)));

    QVERIFY(run.warnings.isEmpty());
    const bool codemasters = board == "codemasters";
    QCOMPARE(run.lines.contains("Codemasters mapper, by its header at 0x7FE0: banks are read through 0x8000."),
             codemasters);
    // Each read starts with ROM in slot 2, no bank shift, slot 1 on bank 1 by either
    // mapper's register and the Codemasters header's 2 KB piece of the window.
    const std::vector<rig::BusWrite> writes = rig.busWrites();
    QCOMPARE(std::vector<rig::BusWrite>(writes.begin(), writes.begin() + 3),
             (std::vector<rig::BusWrite>{{kBus * 0xFFFC, 0}, {kBus * 0xFFFE, 1}, {kBus * 0x4000, 1}}));
    // In cartridge addresses this is 0x7E00 to 0x81FF, half the bus numbers, which takes in the
    // Codemasters header at 0x7FE0.
    QCOMPARE(rig.reads().front(), (QPair<std::uint64_t, std::size_t>{0xFC00, 0x800}));
    if (romSize <= 0xC000 && !codemasters) {
        // A small board: a Sega mapper back on its power-on banks, then the slots, to 48 KB.
        QVERIFY(std::find(writes.begin(), writes.end(), rig::BusWrite{kBus * 0xFFFF, 2}) != writes.end());
        std::vector<std::uint64_t> slotsRead;
        // Whole slots are told from the header piece by their length: 16 KB of cartridge is 0x8000
        // on the bus. The offset divided by that length is the slot, so 0x10000 is slot 2.
        for (const auto& read : rig.reads()) {
            if (read.second == 0x8000) {
                slotsRead.push_back(read.first / 0x8000);
            }
        }
        // The last slot read is slot 2 even for an 8 KB ROM, since reading goes on to 48 KB
        // whatever size was chosen.
        QCOMPARE(slotsRead.back(), std::uint64_t{2});
        QCOMPARE(run.lines.contains("Reading up to 48 KB to find where the ROM ends."), romSize < 0xC000);
    } else {
        // Each bank through slot 2's register into slot 2, up to the mapper's 1 MB.
        const std::uint32_t bankRegister = codemasters ? 0x8000 : 0xFFFF;
        std::vector<std::uint16_t> banks;
        for (const rig::BusWrite& write : writes) {
            if (write.address == kBus * bankRegister) {
                banks.push_back(write.value);
            }
        }
        // 64 banks of 16 KB make 1 MB. The comparison wants 0 to 63 in order and once each, even
        // when the ROM is only 64 KB.
        std::vector<std::uint16_t> expected(0x40);
        std::iota(expected.begin(), expected.end(), std::uint16_t{0});
        QCOMPARE(banks, expected);
        QCOMPARE(run.lines.contains("Reading up to 1 MB to find where the ROM ends."), romSize < 0x100000);
    }
    QCOMPARE(run.progress.last(), qMakePair(1, 1));
}

void SmsWorkersTest::dumpFailures() {
    const std::vector<std::uint8_t> rom = demoRom(0x40000);
    rig::ReaderRig rig(cartridge(rom, ""));
    // The reader disappears after its third window read, so the failure falls in the middle of the
    // dump and not at the search for the device.
    rig.reader().vanishAfterReads(3);
    smsThreadDump worker;
    const rig::DumpRun run = rig.runDump(worker, 0x40000);

    // A failed dump still reports its end once, with 0, and still closes the progress at (1, 1),
    // but leaves no file behind.
    QCOMPARE(run.errors, QVector<int>{0});
    QCOMPARE(run.progress.last(), qMakePair(1, 1));
    // The dump stands two 16 KB banks in, about to page the third. 32 of 256 KB is 12.5%, logged
    // as 12%.
    QVERIFY2(run.lines.contains("Can not send command 0x0613 to the device, at ROM address 0x8000, 12% read."),
             qPrintable(run.lines.join(" | ")));
    QVERIFY(!run.fileExists);
}

// The header column is a word that picks one patch in infoThenDump(); an empty one leaves the
// image as built. A row whose found is 0 ends after Info, so its last two columns are not used.
void SmsWorkersTest::infoThenDump_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("found");    // the size Info selects; 0: none
    QTest::addColumn<int>("saved");    // the size the dump saves; 0: found
    QTest::addColumn<bool>("warned");  // saved with a warning: a smaller size stands, or the checksum fails

    QTest::newRow("8 KB, no mapper") << 0x2000 << ""
                                     << "" << 0x2000 << 0 << false;
    QTest::newRow("16 KB, no mapper") << 0x4000 << ""
                                      << "" << 0x4000 << 0 << false;
    QTest::newRow("32 KB, no mapper") << 0x8000 << ""
                                      << "" << 0x8000 << 0 << false;
    QTest::newRow("48 KB, no mapper") << 0xC000 << ""
                                      << "" << 0xC000 << 0 << false;
    QTest::newRow("16 KB with a Sega mapper") << 0x4000 << "sega"
                                              << "" << 0x4000 << 0 << false;
    QTest::newRow("32 KB with a Sega mapper") << 0x8000 << "sega"
                                              << "" << 0x8000 << 0 << false;
    QTest::newRow("48 KB with a Sega mapper") << 0xC000 << "sega"
                                              << "" << 0xC000 << 0 << false;
    QTest::newRow("64 KB") << 0x10000 << ""
                           << "" << 0x10000 << 0 << false;
    // The repeating banks outweigh the header: 128 KB is selected although the code says 32 KB,
    // and the disagreement shows up as a warning of the dump.
    QTest::newRow("128 KB, size code says 32 KB") << 0x20000 << ""
                                                  << "code 32 KB" << 0x20000 << 0 << true;
    QTest::newRow("256 KB, header at 0x3FF0 only") << 0x40000 << ""
                                                   << "at 0x3FF0" << 0x40000 << 0 << true;
    QTest::newRow("432 KB") << 0x6C000 << ""
                            << "" << 0x6C000 << 0 << false;
    QTest::newRow("512 KB, mapper banking slot 2 only") << 0x80000 << "slot2"
                                                        << "" << 0x80000 << 0 << false;
    QTest::newRow("800 KB") << 0xC8000 << ""
                            << "" << 0xC8000 << 0 << false;
    // This image keeps its header with the matching size code and is selected. The same size
    // without a header, further down, selects nothing.
    QTest::newRow("1 MB, the size code says 1 MB") << 0x100000 << ""
                                                   << "" << 0x100000 << 0 << false;
    QTest::newRow("Codemasters 128 KB") << 0x20000 << "codemasters"
                                        << "" << 0x20000 << 0 << false;
    QTest::newRow("Codemasters 256 KB") << 0x40000 << "codemasters"
                                        << "" << 0x40000 << 0 << false;
    QTest::newRow("Codemasters 512 KB") << 0x80000 << "codemasters"
                                        << "" << 0x80000 << 0 << false;
    // Evidence that does not settle the size: nothing selected.
    QTest::newRow("1 MB without a header") << 0x100000 << ""
                                           << "none" << 0 << 0 << false;
    // Six banks of 16 KB. The size is not among those that can be selected, so Info has to leave
    // it open.
    QTest::newRow("96 KB, no size of the list") << 0x18000 << "sega"
                                                << "" << 0 << 0 << false;
    QTest::newRow("32 KB whose size code says 128 KB") << 0x8000 << ""
                                                       << "code 128 KB" << 0x8000 << 0 << false;
    // The image has 16 banks while the header's count of 8 would mean 128 KB; the full 256 KB are
    // selected and saved with a warning.
    QTest::newRow("Codemasters 256 KB whose header counts 8 banks") << 0x40000 << "codemasters"
                                                                    << "8 banks" << 0x40000 << 0 << true;
    // A board without a mapper that shows open bus past a smaller ROM (the notes do not say
    // what it shows): 48 KB are saved, with the smaller size its header names standing.
    QTest::newRow("8 KB, no mapper, open bus past it") << 0x2000 << "open"
                                                       << "" << 0xC000 << 0xC000 << true;
    QTest::newRow("16 KB, no mapper, open bus past it") << 0x4000 << "open"
                                                        << "" << 0xC000 << 0xC000 << true;
    QTest::newRow("32 KB, no mapper, open bus past it") << 0x8000 << "open"
                                                        << "" << 0xC000 << 0xC000 << true;
    QTest::newRow("48 KB, no mapper, open board") << 0xC000 << "open"
                                                  << "" << 0xC000 << 0 << false;
    QTest::newRow("32 KB whose size code says 128 KB, open bus past it") << 0x8000 << "open"
                                                                         << "code 128 KB" << 0xC000 << 0xC000 << true;
    // The 48 KB code's range with the header's 16 bytes skipped, as for every range from
    // 32 KB up (notes 3.2).
    QTest::newRow("48 KB, checksum with the header skipped") << 0xC000 << ""
                                                             << "48 KB skipping" << 0xC000 << 0 << false;
    // A 32 KB ROM on a board that shows open bus past it looks the same: both sizes stand.
    QTest::newRow("48 KB ending in 16 KB of 0xFF, open board") << 0xC000 << "open"
                                                               << "blank slot 2" << 0xC000 << 0 << true;
    QTest::newRow("48 KB ending in 16 KB of 0xFF") << 0xC000 << ""
                                                   << "blank slot 2" << 0xC000 << 0 << true;
    // With every byte alike, no bank or slot can be told from another, and there is no header to
    // read either.
    QTest::newRow("blank ROM, 0xFF throughout") << 0x8000 << ""
                                                << "blank" << 0 << 0 << false;
}

// Info of a cartridge the table does not know, with nothing given: the size it selects, and
// the dump with that size is the ROM.
void SmsWorkersTest::infoThenDump() {
    QFETCH(int, romSize);
    QFETCH(QString, board);
    QFETCH(QString, header);
    QFETCH(int, found);
    QFETCH(int, saved);
    QFETCH(bool, warned);

    std::vector<std::uint8_t> rom = demoRom(static_cast<std::size_t>(romSize), board);
    // Offsets from here: the stored checksum is at 10 and 11, low byte first, and the region and
    // size code at 15.
    const std::size_t at = emu::SmsDemoRom::headerOffset(rom.size());
    if (header == "code 32 KB") {
        rom[at + 15] = 0x4C;
    } else if (header == "code 128 KB") {
        rom[at + 15] = 0x4F;
    } else if (header == "at 0x3FF0") {
        // The header is copied first and only then is the original spoiled. Clearing its first
        // eight bytes removes the signature it is recognised by, so the copy at 0x3FF0 is the only
        // header left.
        std::copy(rom.begin() + 0x7FF0, rom.begin() + 0x8000, rom.begin() + 0x3FF0);
        std::fill(rom.begin() + 0x7FF0, rom.begin() + 0x7FF8, 0);
    } else if (header == "none") {
        // Only the eight signature bytes go; the checksum and size code stay in place but no
        // longer count as a header.
        std::fill(rom.begin() + at, rom.begin() + at + 8, 0);
    } else if (header == "8 banks") {
        rom[0x7FE0] = 8;
    } else if (header == "blank") {
        std::fill(rom.begin(), rom.end(), 0xFF);
    } else if (header == "48 KB skipping") {
        // The size code is changed to 48 KB, so the stored sum has to be made anew over 0 to
        // 0xBFEF, leaving out the header's own 16 bytes.
        rom[at + 15] = 0x4D;
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i < 0xBFF0; ++i) {
            sum = static_cast<std::uint16_t>(sum + ((i >= 0x7FF0 && i < 0x8000) ? 0 : rom[i]));
        }
        rom[at + 10] = static_cast<std::uint8_t>(sum);
        rom[at + 11] = static_cast<std::uint8_t>(sum >> 8);
    } else if (header == "blank slot 2") {
        std::fill(rom.begin() + 0x8000, rom.end(), 0xFF);
        rom[at + 15] = 0x4C;  // the size code names the 32 KB that are not blank
        // The sum is computed for the 32 KB code just stored, so the header agrees with itself and
        // only the blank last 16 KB leave the size in doubt.
        const std::uint16_t sum = emu::SmsDemoRom::checksum(rom, 0xC);
        rom[at + 10] = static_cast<std::uint8_t>(sum);
        rom[at + 11] = static_cast<std::uint8_t>(sum >> 8);
    }
    // Checked after the patches, because some of them change the first 8 KB; a known key would
    // make Info answer from the table.
    QVERIFY(tables::findSmsGame(device::crc32(rom.data(), kKeyBytes)) == nullptr);
    rig::ReaderRig rig(cartridge(rom, board));
    smsThreadInfo info;
    const rig::InfoRun infoRun = rig.runInfo(info);
    QVERIFY(rig.reads().size() <= 40);
    if (found == 0) {
        // None selected, or the selection said not to hold (0).
        QVERIFY(infoRun.romSizes.isEmpty() || infoRun.romSizes.last() == 0);
        QVERIFY2(!infoRun.lines.filter("Not known: the ROM size (").isEmpty(), qPrintable(infoRun.lines.join(" | ")));
        return;
    }
    QVERIFY2(infoRun.romSizes == QVector<int>{found}, qPrintable(infoRun.lines.join(" | ")));
    // Only one size may be stated in the log, so Info cannot name one and then contradict it.
    QCOMPARE(infoRun.lines.filter(QRegularExpression("^ROM size \\d+ KB")).size(), 1);

    smsThreadDump dump;
    // The dump runs on the same rig with the size Info selected and nothing reset in between, so
    // it starts from the banks Info left in the cartridge.
    const rig::DumpRun run = rig.runDump(dump, found);
    const QString dumped = run.lines.join(" | ");
    QCOMPARE(run.errors, QVector<int>{1});
    const int size = saved != 0 ? saved : romSize;
    QVERIFY2(run.file.size() == size, qPrintable(dumped));
    // The file is checked in two parts: the ROM itself, then 0xFF for the rest. An 8 KB ROM saved
    // as 48 KB must end in 40 KB of 0xFF; when the sizes are equal, the second part is empty on
    // both sides.
    QVERIFY(run.file.left(romSize) == rig::toBytes(rom));
    QVERIFY(run.file.mid(romSize) == QByteArray(size - romSize, '\xFF'));
    QVERIFY2(run.warnings.isEmpty() != warned, qPrintable(dumped));
}

// Runs the tests under a core application without a GUI. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SmsWorkersTest)
#include "SmsWorkersTest.moc"
