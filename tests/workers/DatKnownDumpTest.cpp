// Known dumps from the user's DAT files, through the real device link and the emulated
// reader: DATs the test writes list (or not) the image a Dump worker reads, and the proof
// names the game and the DAT, says which listings prove nothing and why, and warns of a bad
// dump; the ROM size decision uses DATs of its console; what was read is told once per run;
// and every console's real worker, its size from Info, names a synthetic cartridge from a DAT
// and reads it once.
#include "CliConsoles.h"
#include "ImageDigest.h"
#include "ReaderRig.h"
#include "RomForge.h"
#include "StubDump.h"
#include "data/ConsoleTable.h"
#include "data/DatLibrary.h"
#include "emulator/Adapter.h"
#include "emulator/cartridges/MegaDriveCartridge.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The image, the cartridge and the size asked of the worker all share this 64 KB, so a listing
// made from the image agrees in size with what is saved.
constexpr int kRomSize = 0x10000;
// The system name that makes a DAT count for the console::kMdGen worker; the expected lines are
// built from it too, so both change together.
constexpr char kMegaDrive[] = "Sega - Mega Drive - Genesis";

// How an entry of a test DAT gives the image.
enum class Entry { Sha1, CrcOnly, OtherSha1, OtherSize, BadDump };

// One game of a DAT. Its name serves as game name, description and, with .md added, ROM name.
struct Listed {
    QByteArray game;
    Entry entry;
};

// The name and version come back in the worker's lines as "(name version)", which is how the tests
// tell one DAT from another.
struct TestDat {
    QByteArray name;
    QByteArray version;
    QVector<Listed> games;
};

QByteArray hex(const QByteArray& bytes) {
    return bytes.toHex();
}

// A DAT listing `dat`'s games for the image `image`.
QByteArray datText(const TestDat& dat, const QByteArray& image) {
    // The caller picks what is listed by picking `image`: sizeDecision() hands in only the first
    // 32 KB of its ROM, so both the size and the hashes describe that part.
    const ImageDigest digest = ImageDigest::of(image.constData(), image.size());
    // Padded to eight digits, since number() drops leading zeros: a CRC of 0x1234 is written as
    // 00001234.
    const QByteArray crc = QByteArray::number(digest.crc32, 16).rightJustified(8, '0');
    QByteArray body;
    for (const Listed& listed : dat.games) {
        // OtherSize lists one byte more, 65537 for a 64 KB image, and leaves every hash right, so
        // the size alone must refuse the match.
        const QByteArray size = QByteArray::number(image.size() + (listed.entry == Entry::OtherSize ? 1 : 0));
        QByteArray rom = "size=\"" + size + "\" crc=\"" + crc + "\"";
        // CrcOnly leaves out both stronger hashes, so such an entry can be matched by its CRC-32
        // and size alone.
        if (listed.entry != Entry::CrcOnly) {
            rom += " md5=\"" + hex(digest.md5) + "\"";
            // Forty fives make a well-formed SHA-1 that the image does not have, while its size,
            // CRC-32 and MD5 stay true: the SHA-1 has to overrule them all.
            rom += " sha1=\"" + (listed.entry == Entry::OtherSha1 ? QByteArray(40, '5') : hex(digest.sha1)) + "\"";
        }
        // A bad dump is otherwise an exact listing, hashes included, so only this status can keep
        // it from being a proof.
        if (listed.entry == Entry::BadDump) {
            rom += " status=\"baddump\"";
        }
        // Names go in without XML escaping, so a name in a test row must hold no ampersand,
        // less-than sign or double quote.
        body += "\t<game name=\"" + listed.game + "\">\n\t\t<description>" + listed.game +
                "</description>\n\t\t<rom name=\"" + listed.game + ".md\" " + rom + "/>\n\t</game>\n";
    }
    return "<?xml version=\"1.0\"?>\n<datafile>\n\t<header>\n\t\t<name>" + dat.name + "</name>\n\t\t<version>" +
           dat.version + "</version>\n\t\t<date>2024-01-02</date>\n\t</header>\n" + body + "</datafile>\n";
}

// A short write is a failure as well as a file that does not open, so a test never goes on with
// half a DAT by accident. The file is closed when `file` goes out of scope.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The DATs written into `folder` (as 1.dat, 2.dat ...), as a library to give the worker.
std::shared_ptr<const dat::DatLibrary> library(const QString& folder, const QVector<TestDat>& dats,
                                               const QByteArray& image) {
    // The list's order gives the file names, so a row can put the weaker DAT in 1.dat and the
    // stronger in 2.dat. One failed write gives null instead of a library with a DAT missing.
    for (int i = 0; i < dats.size(); ++i) {
        if (!writeFile(QDir(folder).filePath(QString::number(i + 1) + ".dat"), datText(dats.at(i), image))) {
            return nullptr;
        }
    }
    // Built only after the last file is written, so that the folder is complete whenever the
    // library comes to read it.
    return std::make_shared<const dat::DatLibrary>(QStringList{folder}, QStringList());
}

// The lines between the CRC-32 line and the SHA-1 line: the known dump and the DATs' notes.
QStringList proofLines(const QStringList& lines) {
    const auto crc =
        std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) { return line.startsWith("File CRC: 0x"); });
    // The search starts at the CRC line, so a SHA-1 line before it does not count. With no CRC
    // line the range is empty and both iterators are the end.
    const auto sha1 = std::find_if(crc, lines.cend(), [](const QString& line) { return line.startsWith("SHA-1: "); });
    if (crc == lines.cend() || sha1 == lines.cend()) {
        return {};
    }
    // Starting one past the CRC line and stopping before the SHA-1 line leaves out both. Missing
    // marks give an empty list too, which fails each row of proof(), as they all expect at least
    // one line.
    return QStringList(crc + 1, sha1);
}

// Keeps the lines' order and repeats, so comparing the result with a list also checks that nothing
// is told twice.
QStringList startingWith(const QStringList& lines, const QString& start) {
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(start)) {
            found << line;
        }
    }
    return found;
}

// A console that may end its ROM at 32 KB or 64 KB and sees nothing in the image that tells:
// only a known dump can cut the read.
class TwoSizeDump : public StubDump {
public:
    TwoSizeDump() : StubDump(console::kMdGen) { decides = true; }

protected:
    SizeRange sizeRange(const char*, qint64) const override { return {{0x8000, 0x10000}, 0x10000}; }
    qint64 largestRead() const override { return 0x10000; }
    // Both ends are offered in the same way, with false and an empty list, so nothing here favours
    // 32 KB over 64 KB.
    QVector<romsize::Candidate> sizeEvidence(const char*, qint64) const override {
        return {romsize::Candidate{0x8000, false, {}}, romsize::Candidate{0x10000, false, {}}};
    }
};

}  // namespace

// Lets QTest keep the type in a data column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace, and before the first addColumn() that uses
// the type.
Q_DECLARE_METATYPE(QVector<TestDat>)

class DatKnownDumpTest : public QObject {
    Q_OBJECT
private slots:
    void proof_data();
    void proof();
    void sizeDecision_data();
    void sizeDecision();
    void toldOncePerRun();
    void realWorkerNamesTheGame_data();
    void realWorkerNamesTheGame();
};

// `expected` is the full, ordered list of lines between the CRC and SHA-1 lines, so an extra note
// fails a row just as a missing one does.
void DatKnownDumpTest::proof_data() {
    QTest::addColumn<QVector<TestDat>>("dats");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("warned");

    const QString none = QStringLiteral("No known dump has this SHA-1 and size.");
    QTest::newRow("by SHA-1 and size") << QVector<TestDat>{{kMegaDrive, "20240101", {{"Game (World)", Entry::Sha1}}}}
                                       << QStringList{"Known dump: Game (World) (" + QString(kMegaDrive) + " 20240101)"}
                                       << false;
    QTest::newRow("by CRC-32 only, the DAT having nothing stronger")
        << QVector<TestDat>{{kMegaDrive, "1", {{"Old (J)", Entry::CrcOnly}}}}
        << QStringList{"Known dump: Old (J) (" + QString(kMegaDrive) + " 1)"} << false;
    QTest::newRow("no match: another SHA-1")
        << QVector<TestDat>{{kMegaDrive, "1", {{"Other", Entry::OtherSha1}}}} << QStringList{none} << false;
    QTest::newRow("no match: another size")
        << QVector<TestDat>{{kMegaDrive, "1", {{"Other", Entry::OtherSize}}}} << QStringList{none} << false;
    // The weaker listing is in 1.dat, yet the SHA-1 match must come first: the strength of the
    // match decides, not the order of the files.
    QTest::newRow("two DATs: SHA-1 wins over CRC-32, both named")
        << QVector<TestDat>{{"Old " + QByteArray(kMegaDrive), "2001", {{"Old Name", Entry::CrcOnly}}},
                            {kMegaDrive, "2024", {{"New Name", Entry::Sha1}}}}
        << QStringList{"Known dump: New Name (" + QString(kMegaDrive) + " 2024)",
                       "Also listed, by CRC-32 only: Old Name (Old " + QString(kMegaDrive) + " 2001)."}
        << false;
    // Old Name alone would be a known dump, as in the CRC-32 only row. New Name has the same
    // CRC-32 and size but a different SHA-1, and that takes the proof away.
    QTest::newRow("two DATs: another SHA-1 overrules a CRC-32 match, both named")
        << QVector<TestDat>{{"Old " + QByteArray(kMegaDrive), "2001", {{"Old Name", Entry::CrcOnly}}},
                            {kMegaDrive, "2024", {{"New Name", Entry::OtherSha1}}}}
        << QStringList{none, "Old Name (Old " + QString(kMegaDrive) +
                                 " 2001) has this CRC-32 and size, but New Name (" + QString(kMegaDrive) +
                                 " 2024) gives them another, stronger hash: the stronger hash wins, and this image "
                                 "is not the one the first names."}
        << false;
    // Hashes and size all match here; the system in the DAT's header is the only reason to refuse.
    QTest::newRow("a DAT of another system")
        << QVector<TestDat>{{"Nintendo - Game Boy", "7", {{"GB Game", Entry::Sha1}}}}
        << QStringList{none,
                       "Listed in a DAT of another system than MD/GEN, which proves nothing for this dump: GB Game "
                       "(Nintendo - Game Boy 7)."}
        << false;
    // The only row that expects a warning: the image is known, but known as bad, and no good
    // listing speaks for it.
    QTest::newRow("a bad dump: a warning, not a proof")
        << QVector<TestDat>{{kMegaDrive, "1", {{"Bad (World)", Entry::BadDump}}}}
        << QStringList{none, "Listed as a bad dump, which proves nothing: Bad (World) (" + QString(kMegaDrive) + " 1)."}
        << true;
    // The bad entry comes first in the DAT and must neither hide the good one nor raise the
    // warning; it is still mentioned after the proof.
    QTest::newRow("a bad dump and a good one of the same image")
        << QVector<TestDat>{{kMegaDrive, "1", {{"Bad", Entry::BadDump}, {"Good", Entry::Sha1}}}}
        << QStringList{"Known dump: Good (" + QString(kMegaDrive) + " 1)",
                       "Listed as a bad dump, which proves nothing: Bad (" + QString(kMegaDrive) + " 1)."}
        << false;
}

void DatKnownDumpTest::proof() {
    QFETCH(QVector<TestDat>, dats);
    QFETCH(QStringList, expected);
    QFETCH(bool, warned);

    const std::vector<std::uint8_t> rom = rig::patternRom(kRomSize, 9);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    StubDump dumper(console::kMdGen);
    // The library has to be set before runDump(), since the proof lines checked below are written
    // during that run.
    dumper.useDats(library(folder.path(), dats, rig::toBytes(rom)));
    const rig::DumpRun run = rig.runDump(dumper, kRomSize);

    QCOMPARE(run.errors, QVector<int>{1});
    // The listings only change what is said: even a bad or contradicted one leaves the saved file
    // equal to the ROM.
    QCOMPARE(run.file, rig::toBytes(rom));
    QCOMPARE(proofLines(run.lines), expected);
    QCOMPARE(!run.warnings.isEmpty(), warned);
}

void DatKnownDumpTest::sizeDecision_data() {
    QTest::addColumn<QByteArray>("datName");
    // The enum travels as an int, as no metatype is declared for it; sizeDecision() turns it back
    // with Entry(entry).
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("line");

    // The one row where the listing may decide: the file ends at 0x8000 and the line names the
    // dump as the reason.
    QTest::newRow("a DAT of this console lists the first 32 KB")
        << QByteArray(kMegaDrive) << int(Entry::Sha1) << 0x8000
        << "ROM size 32 KB: the known dump Small (" + QString(kMegaDrive) + " 1) has this size and SHA-1.";
    // The same 32 KB listing under another system's name must not cut the read, so all 64 KB are
    // saved.
    QTest::newRow("a DAT of another system lists them")
        << QByteArray("Nintendo - Game Boy") << int(Entry::Sha1) << 0x10000
        << "ROM size 64 KB: all that was read; nothing in it shows an "
           "earlier end.";
    QTest::newRow("a bad dump lists them") << QByteArray(kMegaDrive) << int(Entry::BadDump) << 0x10000
                                           << "ROM size 64 KB: all that was read; nothing in it shows an earlier end.";
}

void DatKnownDumpTest::sizeDecision() {
    QFETCH(QByteArray, datName);
    QFETCH(int, entry);
    QFETCH(int, saved);
    QFETCH(QString, line);

    const std::vector<std::uint8_t> rom = rig::patternRom(0x10000, 11);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    TwoSizeDump dumper;
    dumper.verify = DumpWorker::Verify::Never;
    // The DAT describes only the first 0x8000 bytes of a 64 KB ROM, so a match can be found only
    // by hashing the image up to that point, not as a whole.
    dumper.useDats(library(folder.path(), {{datName, "1", {{"Small", Entry(entry)}}}}, rig::toBytes(rom, 0, 0x8000)));
    // The run is asked for 32 KB, yet two rows expect 64 KB in the file: the size asked for is not
    // the limit here.
    const rig::DumpRun run = rig.runDump(dumper, 0x8000);

    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file, rig::toBytes(rom, 0, static_cast<std::size_t>(saved)));
    QVERIFY2(run.lines.contains(line), qPrintable(run.lines.join('\n')));
}

void DatKnownDumpTest::toldOncePerRun() {
    const std::vector<std::uint8_t> rom = rig::patternRom(kRomSize, 12);
    const QByteArray image = rig::toBytes(rom);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath("good.dat"), datText({kMegaDrive, "20240101", {{"Good", Entry::Sha1}}}, image)));
    QVERIFY(writeFile(folder.filePath("cut.dat"), datText({kMegaDrive, "2", {{"Cut", Entry::Sha1}}}, image).left(150)));
    // Expanded, b would be eight times ten letters, 80 in all. It is harmless at this size; the
    // test is that the declaration alone gets the file refused.
    QVERIFY(writeFile(folder.filePath("laughs.xml"),
                      "<!DOCTYPE datafile [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                      "<datafile><game name=\"&b;\"/></datafile>"));
    // The four bytes that open a ZIP entry are enough to be recognised; no real archive is needed.
    QVERIFY(writeFile(folder.filePath("zipped.zip"), "PK\x03\x04"));
    // Taken before the library exists, so that the last check of this test covers its reading as
    // well as both runs.
    const QDateTime written = QFileInfo(folder.filePath("good.dat")).lastModified();
    // Both workers get this same object. Separate libraries would each have news to tell, and the
    // second run could not be expected to stay silent.
    const auto dats = std::make_shared<const dat::DatLibrary>(QStringList{folder.path()}, QStringList());

    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    StubDump first(console::kMdGen);
    first.useDats(dats);
    const rig::DumpRun firstRun = rig.runDump(first, kRomSize);
    StubDump second(console::kMdGen);
    second.useDats(dats);
    const rig::DumpRun secondRun = rig.runDump(second, kRomSize);

    const QString shown = QDir::toNativeSeparators(folder.path()) + QDir::separator();
    // The DAT that was read comes before the skipped ones, although cut.dat sorts ahead of
    // good.dat.
    QCOMPARE(
        startingWith(firstRun.lines, "DAT "),
        QStringList(
            {"DAT read: " + QString(kMegaDrive) + " 20240101 (2024-01-02), 1 dump(s), from " + shown + "good.dat",
             "DAT skipped: " + shown + "cut.dat: it ends before the DAT does (line 8): cut short?",
             "DAT skipped: " + shown + "laughs.xml: it declares entities, which are refused: no entity is expanded.",
             "DAT skipped: " + shown +
                 "zipped.zip: it is a ZIP archive; DATs are read unpacked only: unpack it into the "
                 "folder."}));
    QCOMPARE(startingWith(secondRun.lines, "DAT "), QStringList());
    // The second run must still name the game, which shows that it is silent because the DATs were
    // told already, not because they were lost.
    for (const rig::DumpRun* run : {&firstRun, &secondRun}) {
        QCOMPARE(run->errors, QVector<int>{1});
        QVERIFY(run->lines.contains("Known dump: Good (" + QString(kMegaDrive) + " 20240101)"));
    }
    QCOMPARE(QFileInfo(folder.filePath("good.dat")).lastModified(), written);
}

void DatKnownDumpTest::realWorkerNamesTheGame_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("system");  // the DAT's header name

    QTest::newRow("md") << "md"
                        << "" << 0x80000 << QByteArray(kMegaDrive);
    QTest::newRow("sms") << "sms"
                         << "" << 0x40000 << QByteArray("Sega - Master System - Mark III");
    QTest::newRow("msx, Konami SCC") << "msx"
                                     << "konami-scc" << 0x40000 << QByteArray("Microsoft - MSX");
    QTest::newRow("sfc, LoROM") << "sfc"
                                << "" << 0x100000 << QByteArray("Nintendo - Super Nintendo Entertainment System");
    QTest::newRow("gb, MBC5") << "gb"
                              << "mbc5" << 0x100000 << QByteArray("Nintendo - Game Boy");
    // Below the board's reach: nothing read past the known size shows where the ROM ends.
    QTest::newRow("gba, 8 MB") << "gba"
                               << "" << 0x800000 << QByteArray("Nintendo - Game Boy Advance");
    QTest::newRow("gba, 4 MB") << "gba"
                               << "" << 0x400000 << QByteArray("Nintendo - Game Boy Advance");
}

// A cartridge a DAT knows, its size and mapper from Info as the terminal's "auto" takes
// them: the dump stops at the known size, reads once and names the game.
void DatKnownDumpTest::realWorkerNamesTheGame() {
    QFETCH(QString, console);
    QFETCH(QString, board);
    QFETCH(int, size);
    QFETCH(QByteArray, system);

    rig::Rom rom;
    std::string error;
    // `rom` comes back filled from this call and is the reference for both the DAT's hashes and
    // the dumped file.
    std::unique_ptr<emu::Adapter> cartridge =
        rig::demoCartridge(console.toStdString(), static_cast<std::size_t>(size), board.toStdString(), rom, error);
    QVERIFY2(cartridge, error.c_str());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    rig::ReaderRig rig(std::move(cartridge));
    const std::unique_ptr<InfoWorker> info = CliConsoles::makeInfoWorker(console);
    const rig::InfoRun identified = rig.runInfo(*info);
    // The fallback of 0 means Info selected no size, which the check below refuses. A mapper of 0
    // is let through, as not every console has one to select.
    const int romSize = identified.selected(rig::Selection::RomSize, 0);
    const int mapper = identified.selected(rig::Selection::MMCType, 0);
    QVERIFY2(romSize > 0, qPrintable(identified.allLines.join('\n')));

    const std::unique_ptr<DumpWorker> dumper = CliConsoles::makeDumpWorker(console, mapper);
    dumper->useDats(library(folder.path(), {{system, "20240101-000000", {{"Kestrin Demo (World)", Entry::Sha1}}}},
                            rig::toBytes(rom)));
    // The size is the one Info found, not the row's `size`, so a wrong answer from Info shows up
    // as a wrong file or a missing known dump.
    const rig::DumpRun run = rig.runDump(*dumper, romSize);

    const QString said = run.lines.join('\n');
    QVERIFY2(run.errors == QVector<int>{1}, qPrintable(said));
    QVERIFY2(run.file == rig::toBytes(rom), qPrintable(said));
    QVERIFY2(run.lines.contains("Known dump: Kestrin Demo (World) (" + QString(system) + " 20240101-000000)"),
             qPrintable(said));
    QVERIFY2(run.lines.contains("Proved by a known dump: the image is the one it names."), qPrintable(said));
    // A read beyond the known size would be announced by such a line, so its absence shows that
    // the dump stopped where Info said.
    QVERIFY2(startingWith(run.lines, "Reading up to ").isEmpty(), qPrintable(said));
    QVERIFY(run.warnings.isEmpty());
}

// Runs on a QCoreApplication, so no display is needed. The .moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(DatKnownDumpTest)
#include "DatKnownDumpTest.moc"
