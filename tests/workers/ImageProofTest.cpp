// The proof after a dump, end to end: each console's synthetic cartridge (headers and
// checksums as the consoles want them) served by the emulated reader and dumped by the real
// Dump worker through the real device link. A good image passes every check of its
// cartridge; the same image with one byte flipped is saved byte for byte all the same, with
// the failed checks named and the warning as the last line. An empty slot gives no file.
#include "DumpWorker.h"
#include "ReaderRig.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/DemoRoms.h"
#include "gb/gbcThreadDump.h"
#include "gba/GbaSaveString.h"
#include "gba/gbaThreadDump.h"
#include "md/mdThreadDump.h"
#include "msx/msxThreadDump.h"
#include "sfc/sfcThreadDump.h"
#include "sms/smsThreadDump.h"

#include <QCryptographicHash>
#include <QTest>

#include <zlib.h>

#include <memory>

namespace {

// Makes the worker for a console by its short name. The mapper is dropped for md and sms, whose
// workers are returned before it is set.
std::unique_ptr<DumpWorker> dumpWorker(const QString& console, int mapper) {
    // Held by the shared base class so that the mapper is set in one place, at the end, for each
    // console that takes one.
    std::unique_ptr<MapperDumpWorker> withMapper;
    if (console == "md") {
        return std::make_unique<mdThreadDump>();
    }
    if (console == "sms") {
        return std::make_unique<smsThreadDump>();
    }
    if (console == "msx") {
        withMapper = std::make_unique<msxThreadDump>();
    } else if (console == "sfc") {
        withMapper = std::make_unique<sfcThreadDump>();
    } else if (console == "gb") {
        withMapper = std::make_unique<gbcThreadDump>();
    } else {
        // Any other name ends here, so a misspelt console in a test row gets the GBA worker and no
        // error.
        withMapper = std::make_unique<gbaThreadDump>();
    }
    withMapper->mapper = mapper;
    return withMapper;
}

// Dumps `romSize` bytes from a reader holding `rom` on `console`'s adapter (none: an
// empty slot) with the console's real Dump worker.
rig::DumpRun dump(const QString& console, const std::vector<std::uint8_t>& rom, const std::string& board, int romSize,
                  int mapper) {
    // Stays null when `rom` is empty, and the rig then has no cartridge: this is how emptySlot()
    // gets its empty slot.
    std::unique_ptr<emu::Adapter> adapter;
    if (!rom.empty()) {
        std::string error;
        // SFC boards follow from the image's own header.
        adapter = emu::CartridgeFactory::create(console.toStdString(), rom, console == "sfc" ? "" : board, error);
        // The reason goes into the lines, as the tests print these when their check of `errors`
        // fails; without it only a missing file would be seen.
        if (!adapter) {
            rig::DumpRun failed;
            failed.lines << QString::fromStdString("no cartridge model: " + error);
            return failed;
        }
    }
    rig::ReaderRig reader(std::move(adapter));
    std::unique_ptr<DumpWorker> worker = dumpWorker(console, mapper);
    // `romSize` is passed apart from the ROM's own length, so a test can ask for more than the
    // cartridge holds, such as 4 MB from a 2 MB one.
    return reader.runDump(*worker, romSize);
}

// Texts put into an image, each at its offset.
using PlacedStrings = QList<QPair<int, QByteArray>>;

// The line of a check, by its name.
QString checkLine(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        // The text after the name keeps names apart that begin alike: "Checksum" does not find the
        // line of "Checksum complement".
        if (line.startsWith(name + ": stored 0x")) {
            return line;
        }
    }
    // An absent line gives an empty string, which ends in neither ", passed." nor ", FAILED.", so
    // a check that was never made fails the test in both lists.
    return QString();
}

}  // namespace

class ImageProofTest : public QObject {
    Q_OBJECT
private slots:
    void cartridgeChecks_data();
    void cartridgeChecks();
    void digestsOfTheSavedFile_data();
    void digestsOfTheSavedFile();
    void gbaSaveString_data();
    void gbaSaveString();
    void emptySlot_data();
    void emptySlot();
};

// Each console has a good image, and most also have one with a flipped byte. Where it lies decides
// which checks must fail, so the offsets follow the ranges that the checksums cover.
void ImageProofTest::cartridgeChecks_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<QString>("board");  // the demo builder's and the cartridge model's
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("mapper");  // the Dump worker's
    QTest::addColumn<int>("flip");    // offset of the flipped byte, -1 for none
    QTest::addColumn<QStringList>("passed");
    QTest::addColumn<QStringList>("failed");

    const QStringList gb{"Header checksum (0x14D)", "Global checksum (0x14E)"};
    QTest::newRow("gb: good") << "gb"
                              << "" << 0x8000 << 0 << -1 << gb << QStringList{};
    // 0x2345 lies outside the header, so the header checksum still holds and only the sum over the
    // whole ROM changes.
    QTest::newRow("gb: a byte of the program")
        << "gb"
        << "" << 0x8000 << 0 << 0x2345 << QStringList{gb[0]} << QStringList{gb[1]};
    // The title lies inside the header range and inside the whole ROM, so both checks must fail.
    QTest::newRow("gb: a byte of the title") << "gb"
                                             << "" << 0x8000 << 0 << 0x136 << QStringList{} << gb;
    QTest::newRow("gb mbc5: good, banked") << "gb"
                                           << "mbc5" << 0x80000 << 4 << -1 << gb << QStringList{};
    // The last byte of 512 KB, in bank 31 of 16 KB each. It is reached only if the banks are
    // switched right up to the end.
    QTest::newRow("gb mbc5: a byte of the last bank")
        << "gb"
        << "mbc5" << 0x80000 << 4 << 0x7FFFF << QStringList{gb[0]} << QStringList{gb[1]};

    const QStringList gba{"Header complement (0xBD)"};
    QTest::newRow("gba: good") << "gba"
                               << "" << 0x40000 << 0 << -1 << gba << QStringList{};
    // 0xA3 is in the title, within the header bytes that the complement covers. The cartridge has
    // no sum over its program, so a flip further on would pass.
    QTest::newRow("gba: a byte of the title") << "gba"
                                              << "" << 0x40000 << 0 << 0xA3 << QStringList{} << gba;

    const QStringList md{"Checksum (0x18E)"};
    QTest::newRow("md: good") << "md"
                              << "" << 0x80000 << 0 << -1 << md << QStringList{};
    // The very last byte, so the sum has to run to the end of the ROM to notice it.
    QTest::newRow("md: a byte after the header") << "md"
                                                 << "" << 0x80000 << 0 << 0x7FFFF << QStringList{} << md;
    // The sum starts at 0x200: a flip in the vectors is not seen by the cartridge's check.
    QTest::newRow("md: a byte of the vectors is not summed") << "md"
                                                             << "" << 0x80000 << 0 << 0x10 << md << QStringList{};

    const QStringList sms{"\"TMR SEGA\" checksum"};
    QTest::newRow("sms: good, 32 KB") << "sms"
                                      << "" << 0x8000 << 0 << -1 << sms << QStringList{};
    QTest::newRow("sms: good, banked 256 KB") << "sms"
                                              << "" << 0x40000 << 0 << -1 << sms << QStringList{};
    // 0x24000 divided by 0x4000 is 9, so this is the first byte of bank 9, outside the banks a 32
    // KB cartridge has.
    QTest::newRow("sms: a byte of bank 9") << "sms"
                                           << "" << 0x40000 << 0 << 0x24000 << QStringList{} << sms;

    // The two values are each other's inverse, so any change in the sum makes both fail, and the
    // warning counts two.
    const QStringList sfc{"Checksum", "Checksum complement"};
    QTest::newRow("sfc lorom: good") << "sfc"
                                     << "lorom" << 0x40000 << 1 << -1 << sfc << QStringList{};
    QTest::newRow("sfc lorom: a flipped byte") << "sfc"
                                               << "lorom" << 0x40000 << 1 << 0x12345 << QStringList{} << sfc;
    // 10 Mbit: the console sums 8 Mbit once and the last 2 Mbit four times.
    QTest::newRow("sfc lorom: good, 10 Mbit") << "sfc"
                                              << "lorom" << 0x140000 << 1 << -1 << sfc << QStringList{};
    // 10 Mbit is 0x140000 bytes, and 0x130000 lies in the last 0x40000. Summed four times, the
    // flip of 0x10 moves the sum by 0x40.
    QTest::newRow("sfc lorom: 10 Mbit, a byte of the mirrored part")
        << "sfc"
        << "lorom" << 0x140000 << 1 << 0x130000 << QStringList{} << sfc;
    QTest::newRow("sfc hirom: good") << "sfc"
                                     << "hirom" << 0x100000 << 2 << -1 << sfc << QStringList{};
    QTest::newRow("sfc exhirom: good, 48 Mbit") << "sfc"
                                                << "exhirom" << 0x600000 << 3 << -1 << sfc << QStringList{};
}

void ImageProofTest::cartridgeChecks() {
    QFETCH(QString, console);
    QFETCH(QString, board);
    QFETCH(int, size);
    QFETCH(int, mapper);
    QFETCH(int, flip);
    QFETCH(QStringList, passed);
    QFETCH(QStringList, failed);

    std::string error;
    std::vector<std::uint8_t> rom =
        emu::DemoRoms::build(console.toStdString(), std::size_t(size), board.toStdString(), error);
    QVERIFY2(!rom.empty(), error.c_str());
    if (flip >= 0) {
        // Flipping this bit changes the byte by exactly 16 up or down, so a sum that covers it
        // cannot stay the same. The stored checksums are left as built, and the flipped image is
        // what the cartridge serves.
        rom[std::size_t(flip)] ^= 0x10;
    }
    const rig::DumpRun run = dump(console, rom, board.toStdString(), size, mapper);
    const QString log = run.lines.join('\n');

    // A failed check never stops the save: the file is the cartridge, byte for byte.
    QVERIFY2(run.errors == QVector<int>{1}, qPrintable(log));
    // Compared with the image after the flip: the dump must hold the changed byte as it was read,
    // not a corrected one.
    QVERIFY2(run.file == QByteArray(reinterpret_cast<const char*>(rom.data()), size), qPrintable(log));
    // The digests, taken while the image was still being read, are those of the file.
    QVERIFY2(run.lines.contains("SHA-1: " + QCryptographicHash::hash(run.file, QCryptographicHash::Sha1).toHex()),
             qPrintable(log));
    QVERIFY2(run.lines.contains("MD5: " + QCryptographicHash::hash(run.file, QCryptographicHash::Md5).toHex()),
             qPrintable(log));
    for (const QString& name : passed) {
        QVERIFY2(checkLine(run.lines, name).endsWith(", passed."), qPrintable(log));
    }
    for (const QString& name : failed) {
        QVERIFY2(checkLine(run.lines, name).endsWith(", FAILED."), qPrintable(log));
    }
    if (failed.isEmpty()) {
        QVERIFY2(run.warnings.isEmpty(), qPrintable(log));
        // The last line is looked at as well as the warnings list, so a warning that was only
        // written to the log is caught too.
        QVERIFY(!run.lines.last().startsWith("Warning:"));
    } else {
        // The warning, sent once, is the last line of the dump.
        QCOMPARE(run.warnings.size(), 1);
        QCOMPARE(run.lines.last(), run.warnings.first());
        // The number must match the failed checks of the row: 2 for the flipped GB title, 1 for
        // the GB program byte.
        QVERIFY2(run.lines.last().startsWith(QString("Warning: %1 of the checks above failed.").arg(failed.size())),
                 qPrintable(log));
    }
}

void ImageProofTest::digestsOfTheSavedFile_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("size");  // of the cartridge's ROM
    // Larger than `size` in two rows. The worker then reads past the ROM's end and has to find the
    // real end by itself before it saves.
    QTest::addColumn<int>("read");  // the dump's ROM size
    QTest::addColumn<int>("mapper");

    // Digests taken while each console's routine still reads, over more than one batch of
    // the hasher, and anew for an image saved shorter than it was read.
    QTest::newRow("gb mbc5, 2 MB") << "gb"
                                   << "mbc5" << 0x200000 << 0x200000 << 4;
    QTest::newRow("gba, 2 MB read as 4 MB and saved as 2 MB") << "gba"
                                                              << "" << 0x200000 << 0x400000 << 0;
    QTest::newRow("md, 2 MB") << "md"
                              << "" << 0x200000 << 0x200000 << 0;
    QTest::newRow("sms, banked 512 KB") << "sms"
                                        << "" << 0x80000 << 0x80000 << 0;
    QTest::newRow("msx konami scc, 512 KB") << "msx"
                                            << "konami-scc" << 0x80000 << 0x80000 << 2;
    QTest::newRow("sfc hirom, 3 MB") << "sfc"
                                     << "hirom" << 0x300000 << 0x300000 << 2;
    QTest::newRow("sfc lorom, 1 MB read as 2 MB and saved as 1 MB") << "sfc"
                                                                    << "lorom" << 0x100000 << 0x200000 << 1;
}

void ImageProofTest::digestsOfTheSavedFile() {
    QFETCH(QString, console);
    QFETCH(QString, board);
    QFETCH(int, size);
    QFETCH(int, read);
    QFETCH(int, mapper);

    std::string error;
    const std::vector<std::uint8_t> rom =
        emu::DemoRoms::build(console.toStdString(), std::size_t(size), board.toStdString(), error);
    QVERIFY2(!rom.empty(), error.c_str());
    const rig::DumpRun run = dump(console, rom, board.toStdString(), read, mapper);
    const QString log = run.lines.join('\n');

    QVERIFY2(run.errors == QVector<int>{1}, qPrintable(log));
    // The file must have the cartridge's own `size` even when `read` was twice as much, so the
    // repeated half may not be saved.
    QVERIFY2(run.file == QByteArray(reinterpret_cast<const char*>(rom.data()), size), qPrintable(log));
    // Lower-case hex without padding: a CRC of 0x00AB12CD is expected as 0xab12cd, and the
    // worker's line has to be written the same way.
    const QString crc = QString::number(
        qulonglong(crc32(0, reinterpret_cast<const Bytef*>(run.file.constData()), uInt(run.file.size()))), 16);
    QVERIFY2(run.lines.contains("File CRC: 0x" + crc), qPrintable(log));
    QVERIFY2(run.lines.contains("SHA-1: " + QCryptographicHash::hash(run.file, QCryptographicHash::Sha1).toHex()),
             qPrintable(log));
    QVERIFY2(run.lines.contains("MD5: " + QCryptographicHash::hash(run.file, QCryptographicHash::Md5).toHex()),
             qPrintable(log));
}

void ImageProofTest::gbaSaveString_data() {
    QTest::addColumn<PlacedStrings>("strings");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("memory");

    using Strings = PlacedStrings;
    QTest::newRow("none") << Strings{} << QByteArray() << QString();
    QTest::newRow("EEPROM on a word boundary")
        << Strings{{0x1000, "EEPROM_V124"}} << QByteArray("EEPROM_V124") << "EEPROM, 512 bytes or 8 KB";
    // 0x1002 is a multiple of two but not of four, so the text is there and must still not be
    // found.
    QTest::newRow("off a word boundary") << Strings{{0x1002, "EEPROM_V124"}} << QByteArray() << QString();
    QTest::newRow("FRAM is not SRAM") << Strings{{0x2000, "SRAM_F_V102"}} << QByteArray("SRAM_F_V102") << "FRAM 32 KB";
    QTest::newRow("Flash 1M is not Flash")
        << Strings{{0x40, "FLASH1M_V103"}} << QByteArray("FLASH1M_V103") << "Flash 128 KB";
    // The EEPROM text lies far behind the Flash one and wins all the same: the search goes name by
    // name over the whole image, not place by place.
    QTest::newRow("the first name in order wins over the first place")
        << Strings{{0x100, "FLASH_V126"}, {0x30000, "EEPROM_V124"}} << QByteArray("EEPROM_V124")
        << "EEPROM, 512 bytes or 8 KB";
    // The x stands where a digit must be. The search has to go on past this place, or the good
    // text at 0x200 would be missed.
    QTest::newRow("a later good one after a bad one")
        << Strings{{0x100, "SRAM_V1x3"}, {0x200, "SRAM_V113"}} << QByteArray("SRAM_V113") << "SRAM 32 KB";
    QTest::newRow("two digits only") << Strings{{0x100, "FLASH_V12"}} << QByteArray() << QString();
    // Only 8 bytes are left from 0x3FFF8 to the end at 0x40000, so the image ends in "FLASH_V1",
    // without the last two digits.
    QTest::newRow("cut by the image's end") << Strings{{0x3FFF8, "FLASH_V126"}} << QByteArray() << QString();
}

void ImageProofTest::gbaSaveString() {
    // The alias is needed here: QFETCH is a macro, and the comma in the written-out pair type
    // would split its argument in two.
    QFETCH(PlacedStrings, strings);
    QFETCH(QByteArray, id);
    QFETCH(QString, memory);

    // Filled with the letter Z, which occurs in none of the placed texts, so the filling can
    // neither make nor lengthen a match.
    QByteArray image(0x40000, '\x5A');
    for (const auto& string : strings) {
        // Cuts a text to the bytes left before the end. Without this, replace() would make the
        // image longer and the cut text of the last row would be whole.
        const int room = qMin(string.second.size(), image.size() - string.first);
        image.replace(string.first, room, string.second.left(room));
    }
    const GbaSaveString::Found found = GbaSaveString::find(image.constData(), image.size());
    QCOMPARE(found.id, id);
    // `memory` may be a null pointer when nothing was found; it then becomes an empty string, as
    // the rows without a match expect.
    QCOMPARE(found.memory ? QString::fromLatin1(found.memory) : QString(), memory);
}

// The size is given in each row, so the worker has no need to find one and must notice the empty
// slot from the bytes it reads.
void ImageProofTest::emptySlot_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("mapper");
    QTest::newRow("md, size given") << "md" << 0x80000 << 0;
    QTest::newRow("sms, size given") << "sms" << 0x40000 << 0;
    QTest::newRow("msx, size given") << "msx" << 0x8000 << 0;
    QTest::newRow("gb, size given") << "gb" << 0x8000 << 0;
}

void ImageProofTest::emptySlot() {
    QFETCH(QString, console);
    QFETCH(int, size);
    QFETCH(int, mapper);
    // The empty ROM makes dump() build no cartridge, so the board is not used.
    const rig::DumpRun run = dump(console, {}, "", size, mapper);
    // A single 0, where a saved dump reports a single 1.
    QCOMPARE(run.errors, QVector<int>{0});
    // Checked on its own, since an empty file left behind would also be wrong: no file may exist
    // at all.
    QVERIFY(!run.fileExists);
    QCOMPARE(run.lines.last(), "Every byte the reader gave is 0xFF: no cartridge answered. Nothing was saved.");
}

// Needs no display, as it runs on a QCoreApplication. The .moc include has to follow the class,
// which is declared in this source file.
QTEST_GUILESS_MAIN(ImageProofTest)
#include "ImageProofTest.moc"
