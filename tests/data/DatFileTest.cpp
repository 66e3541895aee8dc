// The DAT reader on documents the test writes: what a good DAT gives, each kind of bad
// file refused whole (with no entity expanded), each kind of bad entry left out and
// counted; then the library's choice of files from folders, and what the index and the
// judgement make of an image's digests.
#include "data/ConsoleTable.h"
#include "data/DatFile.h"
#include "data/DatIndex.h"
#include "data/DatLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

// Builds DAT documents in memory or in a temporary folder and checks what dat::readDat,
// dat::readDatFile, DatIndex and DatLibrary make of them. The helpers datafile, game and goodRom
// put a document together from the inside out, so a row of test data states little beyond the part
// that differs. A slot ending in _data fills a table, and its partner runs once per row, fetching
// the columns by name. Index tests add files, seal the index, then look up and hand the matches to
// dat::judge. The metatype declarations let the two fault enumerations be table columns.
Q_DECLARE_METATYPE(dat::FileFault)
Q_DECLARE_METATYPE(dat::EntryFault)

namespace {

// Both digests are written in lower case because goodDats compares them with the output of
// toHex(), which is lower case. They are 40 and 32 digits, so 20 and 16 bytes once decoded.
const QByteArray kSha1 = "0123456789abcdef0123456789abcdef01234567";
const QByteArray kMd5 = "00112233445566778899aabbccddeeff";

// Name and body go in as they are, without escaping, so a caller must pass text that is already
// valid XML. The DOCTYPE names an outside DTD but has no internal subset, so a document built here
// declares no entity of its own and must not be taken for one that does.
QByteArray datafile(const QByteArray& body, const QByteArray& name = "Sega - Mega Drive - Genesis") {
    return "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
           "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
           "<datafile>\n<header>\n<name>" +
           name +
           "</name>\n<description>Test</description>\n<version>20240102-030405</version>\n"
           "<date>2024-01-02</date>\n<clrmamepro/>\n</header>\n" +
           body + "</datafile>\n";
}

// The name lands in three places: the game's attribute, its description and the rom's file name
// with .bin added. It must therefore be escaped by the caller, as "Tom &amp;amp; Jerry" is. The
// element can be changed because some DATs call a game a machine.
QByteArray game(const QByteArray& name, const QByteArray& romAttributes, const QByteArray& element = "game") {
    return "<" + element + " name=\"" + name + "\">\n<description>" + name + "</description>\n<rom name=\"" + name +
           ".bin\" " + romAttributes + "/>\n</" + element + ">\n";
}

// Extra attributes follow the closing quote of sha1 directly, so they must start with a space, as
// in " status=\"verified\"". The size, 524288 bytes, is 512 KB; goodDats and lookUp repeat these
// values, so a change here must be made there too.
QByteArray goodRom(const QByteArray& extra = QByteArray()) {
    return "size=\"524288\" crc=\"89abcdef\" md5=\"" + kMd5 + "\" sha1=\"" + kSha1 + "\"" + extra;
}

}  // namespace

// The class has no fields and no init or cleanup slot, so nothing passes from one test to the
// next: each slot builds its own documents, folders and index. Qt Test pairs a slot with its data
// by name, which means that renaming one without the other leaves the test without rows.
class DatFileTest : public QObject {
    Q_OBJECT
private slots:
    void goodDats_data();
    void goodDats();
    void badFiles_data();
    void badFiles();
    void badEntries_data();
    void badEntries();
    void filesOnDisk();
    void folders();
    void consoles_data();
    void consoles();
    void lookUp();
};

void DatFileTest::goodDats_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("roms");
    QTest::addColumn<int>("flags");  // of the first rom
    QTest::addColumn<QString>("firstGame");

    // The flags that goodRom's three hashes give together. Rows with another hash or a bad dump
    // add their flag to this set.
    const int all = dat::Rom::Crc | dat::Rom::Md5 | dat::Rom::Sha1;
    QTest::newRow("every hash") << datafile(game("Game (World)", goodRom())) << 1 << all << "Game (World)";
    // Upper-casing the whole attribute text also changes the attribute names, and XML names are
    // case-sensitive. The replacements put the names back, which leaves just the hexadecimal
    // digits in upper case.
    QTest::newRow("upper-case hexadecimal") << datafile(game("Game", goodRom()
                                                                         .toUpper()
                                                                         .replace("SIZE", "size")
                                                                         .replace("CRC", "crc")
                                                                         .replace("MD5", "md5")
                                                                         .replace("SHA1", "sha1")))
                                            << 1 << all << "Game";
    QTest::newRow("MAME's machine element") << datafile(game("mach", goodRom(), "machine")) << 1 << all << "mach";
    QTest::newRow("CRC-32 only") << datafile(game("Old", "size=\"32768\" crc=\"01234567\"")) << 1 << int(dat::Rom::Crc)
                                 << "Old";
    QTest::newRow("SHA-256 too") << datafile(game("New", goodRom(" sha256=\"" + QByteArray(64, 'a') + "\""))) << 1
                                 << (all | dat::Rom::Sha256) << "New";
    // A bad dump is still listed with all its hashes and gains a flag, whereas the verified status
    // below adds none.
    QTest::newRow("bad dump") << datafile(game("Bad", goodRom(" status=\"baddump\""))) << 1 << (all | dat::Rom::BadDump)
                              << "Bad";
    QTest::newRow("verified status") << datafile(game("V", goodRom(" status=\"verified\""))) << 1 << all << "V";
    // No rom is expected, but the game's name is still kept. The flags column has no effect here,
    // because goodDats looks at flags when there is at least one rom.
    QTest::newRow("never dumped: left out, not a fault")
        << datafile(game("Missing", "size=\"1024\" status=\"nodump\"")) << 0 << 0 << "Missing";
    QTest::newRow("no hash to match: left out") << datafile(game("NoHash", "size=\"1024\"")) << 0 << 0 << "NoHash";
    // An attribute with no text counts as missing, not as a hash of the wrong length. Taken the
    // other way, this entry would be skipped as faulty and its usable CRC-32 lost.
    QTest::newRow("empty hash attributes are absent")
        << datafile(game("Empty", "size=\"16\" crc=\"01234567\" md5=\"\" sha1=\"\"")) << 1 << int(dat::Rom::Crc)
        << "Empty";
    // The predefined entities and character references must still be decoded, although documents
    // that declare entities are refused. The code &#x2013; becomes the single character U+2013.
    QTest::newRow("escaped characters in a name") << datafile(game("Tom &amp; Jerry &#x2013; &quot;Q&quot;", goodRom()))
                                                  << 1 << all << QString::fromUtf8("Tom & Jerry \u2013 \"Q\"");
    QTest::newRow("no header, no DOCTYPE")
        << QByteArray("<datafile><game name=\"G\"><rom size=\"1\" crc=\"00000000\"/></game></datafile>") << 1
        << int(dat::Rom::Crc) << "G";
    // The replacement is applied to the game before datafile wraps it, so the category goes into
    // the game and the header's own description stays untouched.
    QTest::newRow("elements unknown to the reader are passed over")
        << datafile("<release name=\"x\"/>\n" +
                    game("G", goodRom()).replace("<description>", "<category>x</category><description>"))
        << 1 << all << "G";
    // A null name tells goodDats to leave out its check of the first game, since there is none.
    QTest::newRow("no game at all") << datafile(QByteArray()) << 0 << 0 << QString();
}

void DatFileTest::goodDats() {
    QFETCH(QByteArray, document);
    QFETCH(int, roms);
    QFETCH(int, flags);
    QFETCH(QString, firstGame);

    const dat::DatFile file = dat::readDat(document, QStringLiteral("test.dat"));
    QVERIFY2(file.read(), qPrintable(file.faultDetail));
    // Roms left out because they were never dumped or have no hash must not be counted here; the
    // count is for entries with a fault.
    QCOMPARE(file.skippedEntries, 0);
    QCOMPARE(static_cast<int>(file.roms.size()), roms);
    if (!firstGame.isEmpty()) {
        QCOMPARE(file.games.value(0), firstGame);
    }
    if (roms > 0) {
        const dat::Rom& rom = file.roms.front();
        QCOMPARE(int(rom.has), flags);
        // Among these rows a SHA-1 is present just where the rom came from goodRom, so its size,
        // CRC-32 and MD5 are known as well. Rows with a CRC-32 alone have other sizes and values
        // and stop at the flags.
        if (rom.hasAll(dat::Rom::Sha1)) {
            QCOMPARE(rom.size, qint64{524288});
            QCOMPARE(rom.crc, 0x89abcdefu);
            // The digests are held as raw bytes, so they are turned back into text for the
            // comparison. The upper-case row must give the same lower-case text as the others.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(rom.sha1.data()), 20).toHex(), kSha1);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(rom.md5.data()), 16).toHex(), kMd5);
        }
    }
    // One row has no header at all; the rest get theirs from datafile with its default name.
    if (document.contains("<header>")) {
        QCOMPARE(file.header.name, QStringLiteral("Sega - Mega Drive - Genesis"));
        QCOMPARE(file.header.version, QStringLiteral("20240102-030405"));
        QCOMPARE(file.header.date, QStringLiteral("2024-01-02"));
    }
}

void DatFileTest::badFiles_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("path");
    QTest::addColumn<dat::FileFault>("fault");

    const QString path = QStringLiteral("test.dat");
    const QByteArray good = datafile(game("G", goodRom()));
    // The length is given because the bytes end in zeros, which would otherwise cut the array
    // short. The literal is split after \x7f since the E that follows is a hexadecimal digit and
    // would be read as part of the escape.
    QTest::newRow("not XML at all") << QByteArray(
                                           "\x7f"
                                           "ELF\x02\x01\x01\0\0\0",
                                           10)
                                    << path << dat::FileFault::Malformed;
    QTest::newRow("a text file") << QByteArray("name,crc\nGame,01234567\n") << path << dat::FileFault::Malformed;
    // An empty document is reported as one that ended too early, not as broken XML.
    QTest::newRow("empty") << QByteArray() << path << dat::FileFault::Truncated;
    // The cut falls inside the rom's tag, after its md5 attribute. In the next row the game is
    // complete and just the closing tag of the document is gone; both count as truncated.
    QTest::newRow("cut in a game") << good.left(good.indexOf("sha1=")) << path << dat::FileFault::Truncated;
    QTest::newRow("cut before its end tag")
        << good.left(good.indexOf("</datafile>")) << path << dat::FileFault::Truncated;
    // The game element is closed by a machine tag. The reader accepts either name for a game, but
    // the start and end must still agree.
    QTest::newRow("tags that do not close")
        << datafile("<game name=\"G\"><rom size=\"1\" crc=\"00000000\"/></machine>\n") << path
        << dat::FileFault::Malformed;
    QTest::newRow("an entity declared")
        << QByteArray("<!DOCTYPE datafile [<!ENTITY n \"Game\">]><datafile><game name=\"&n;\"/></datafile>") << path
        << dat::FileFault::Entities;
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE datafile [<!ENTITY l0 \"lol\">";
    // Entity l1 holds ten references to l0, l2 ten to l1, and so on up to l9. Expanding l9 would
    // give 10^9 copies of "lol", about 3 GB of text from a document of well under 1 KB, so the
    // refusal has to come before any expansion.
    for (int i = 1; i < 10; ++i) {
        const QByteArray previous = "&l" + QByteArray::number(i - 1) + ";";
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + previous.repeated(10) + "\">";
    }
    laughs += "]><datafile><game name=\"&l9;\"/></datafile>";
    QTest::newRow("a billion laughs") << laughs << path << dat::FileFault::Entities;
    QTest::newRow("an external entity")
        << QByteArray("<!DOCTYPE datafile [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><datafile>&x;</datafile>") << path
        << dat::FileFault::Entities;
    // Here the entity n would come into being through the reference %p; inside the DOCTYPE, so
    // this tests declarations of parameter entities as well as general ones.
    QTest::newRow("a parameter entity") << QByteArray(
                                               "<!DOCTYPE datafile [<!ENTITY % p \"<!ENTITY n 'x'>\"> %p;]><datafile/>")
                                        << path << dat::FileFault::Entities;
    // Encoded so that the declaration's bytes are not those of the text.
    const QByteArray utf16 = QTextCodec::codecForName("UTF-16")->fromUnicode(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE datafile [<!ENTITY n \"G\">]><datafile/>"));
    QTest::newRow("an entity declared in UTF-16") << utf16 << path << dat::FileFault::Entities;
    // A reference to a name nobody declared is an error in the XML itself, so the fault is
    // Malformed; Entities is for documents that declare one.
    QTest::newRow("an entity not declared")
        << QByteArray("<datafile><game name=\"&nope;\"/></datafile>") << path << dat::FileFault::Malformed;
    // Well-formed XML, but the root element is html. This separates a wrong kind of document from
    // a broken one.
    QTest::newRow("another XML document") << QByteArray("<?xml version=\"1.0\"?><html><body>not a DAT</body></html>")
                                          << path << dat::FileFault::NotDatafile;
    QTest::newRow("clrmamepro's text format")
        << QByteArray("clrmamepro (\n\tname \"Nintendo - Game Boy\"\n)\n") << path << dat::FileFault::Malformed;
    // The path still ends in .dat, so the first bytes alone have to give the ZIP away, and the
    // valid DAT text after them must not rescue the file. The length of 8 keeps the zeros at the
    // end.
    QTest::newRow("a ZIP by its bytes") << QByteArray("PK\x03\x04\x14\0\0\0", 8) + good << path << dat::FileFault::Zip;
    // The reverse case: the content is a good DAT and the name alone decides.
    QTest::newRow("a ZIP by its name") << good << QStringLiteral("Nintendo - Game Boy.zip") << dat::FileFault::Zip;
}

void DatFileTest::badFiles() {
    QFETCH(QByteArray, document);
    QFETCH(QString, path);
    QFETCH(dat::FileFault, fault);

    const dat::DatFile file = dat::readDat(document, path);
    QCOMPARE(file.fault, fault);
    // A refused file must leave nothing behind, even what was read before the fault showed. In the
    // row cut before its end tag, one whole game with a valid rom comes before the break, and it
    // must be gone too.
    QVERIFY(file.roms.empty());
    QVERIFY(file.games.isEmpty());
}

void DatFileTest::badEntries_data() {
    QTest::addColumn<QByteArray>("badRom");
    QTest::addColumn<dat::EntryFault>("fault");
    QTest::addColumn<QString>("value");

    // Valid hashes without a size, so that in the size rows the size is the one thing wrong. The
    // last column holds the rejected text exactly as it was written in the attribute.
    const QByteArray hashes = "crc=\"89abcdef\" sha1=\"" + kSha1 + "\"";
    QTest::newRow("size missing") << hashes << dat::EntryFault::Size << QString();
    QTest::newRow("size negative") << "size=\"-1\" " + hashes << dat::EntryFault::Size << "-1";
    QTest::newRow("size not a number") << "size=\"512k\" " + hashes << dat::EntryFault::Size << "512k";
    // The space is part of the expected value: the text is neither trimmed for reading nor for the
    // report.
    QTest::newRow("size with a space") << "size=\" 512\" " + hashes << dat::EntryFault::Size << " 512";
    // Twenty nines exceed what a signed 64-bit number can hold, so this tests overflow in the
    // conversion. The next row converts without trouble and is one byte over the limit.
    QTest::newRow("size beyond any file")
        << "size=\"99999999999999999999\" " + hashes << dat::EntryFault::Size << "99999999999999999999";
    QTest::newRow("size just beyond the largest")
        << "size=\"" + QByteArray::number(dat::kLargestRom + 1) + "\" " + hashes << dat::EntryFault::Size
        << QString::number(dat::kLargestRom + 1);
    QTest::newRow("CRC-32 not hexadecimal")
        << QByteArray("size=\"16\" crc=\"0123456g\"") << dat::EntryFault::Crc << "0123456g";
    QTest::newRow("CRC-32 of seven digits")
        << QByteArray("size=\"16\" crc=\"1234567\"") << dat::EntryFault::Crc << "1234567";
    // The CRC-32 is valid, yet the 33-digit MD5 spoils the whole entry; it is not kept on the
    // strength of its good hash.
    QTest::newRow("MD5 too long") << "size=\"16\" crc=\"01234567\" md5=\"" + kMd5 + "0\"" << dat::EntryFault::Md5
                                  << QString::fromLatin1(kMd5 + "0");
    QTest::newRow("SHA-1 not hexadecimal")
        << "size=\"16\" sha1=\"" + QByteArray(40, 'z') + "\"" << dat::EntryFault::Sha1 << QString(40, 'z');
    // The minus sign replaces the first digit, so the text still has 40 characters and passes a
    // check of length alone. Number parsers often accept a sign, and a digest must not.
    QTest::newRow("SHA-1 with a sign") << "size=\"16\" sha1=\"-" + kSha1.mid(1) + "\"" << dat::EntryFault::Sha1
                                       << "-" + QString::fromLatin1(kSha1.mid(1));
    QTest::newRow("SHA-256 cut short") << QByteArray("size=\"16\" crc=\"01234567\" sha256=\"abcd\"")
                                       << dat::EntryFault::Sha256 << "abcd";
    // Of the 5000 characters 48 are kept, so a hostile or damaged DAT cannot fill a message with
    // its text.
    QTest::newRow("a long value is cut") << "size=\"16\" sha1=\"" + QByteArray(5000, 'x') + "\""
                                         << dat::EntryFault::Sha1 << QString(48, 'x');
}

void DatFileTest::badEntries() {
    QFETCH(QByteArray, badRom);
    QFETCH(dat::EntryFault, fault);
    QFETCH(QString, value);

    // The bad entry between two good ones: both good ones are kept.
    const dat::DatFile file = dat::readDat(
        datafile(game("Before", goodRom()) + game("Bad", badRom) + game("Bad too", badRom) + game("After", goodRom())));
    QVERIFY(file.read());
    QCOMPARE(static_cast<int>(file.roms.size()), 2);
    // A rom refers to its game by position in the list of games. The last rom must lead to
    // "After", which shows that the positions still fit once entries between the two good ones
    // were dropped.
    QCOMPARE(file.games.value(file.roms.back().game), QStringLiteral("After"));
    QCOMPARE(file.skippedEntries, 2);
    QCOMPARE(file.firstSkip.fault, fault);
    // Both bad entries are counted but the details are those of the first, hence "Bad" and not
    // "Bad too".
    QCOMPARE(file.firstSkip.game, QStringLiteral("Bad"));
    QCOMPARE(file.firstSkip.value, value);
}

void DatFileTest::filesOnDisk() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(dat::readDatFile(dir.filePath("absent.dat")).fault, dat::FileFault::NotFound);

    // Larger than a DAT may be: refused by its size, before a byte is read (the file is sparse).
    QFile huge(dir.filePath("huge.dat"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // Growing the file by resize sets its length without writing the content, which keeps the test
    // quick.
    QVERIFY(huge.resize(dat::kLargestFile + 1));
    huge.close();
    QCOMPARE(dat::readDatFile(huge.fileName()).fault, dat::FileFault::TooLarge);

    QFile good(dir.filePath("good.dat"));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(datafile(game("G", goodRom())));
    good.close();
    // Taken before the read and compared after it, to show that reading a DAT does not touch the
    // file.
    const QDateTime modified = QFileInfo(good.fileName()).lastModified();
    const dat::DatFile file = dat::readDatFile(good.fileName());
    QVERIFY(file.read());
    QCOMPARE(static_cast<int>(file.roms.size()), 1);
    QCOMPARE(file.path, good.fileName());
    QCOMPARE(QFileInfo(good.fileName()).lastModified(), modified);
}

namespace {

// QVERIFY and QCOMPARE return from this helper alone when they fail. The test is then marked as
// failed, but the calling slot goes on with the file missing or incomplete, so later failures
// there may stem from here.
void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64{content.size()});
}

}  // namespace

void DatFileTest::folders() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    QVERIFY(root.mkpath("given/inner") && root.mkpath("standard"));
    write(dir.filePath("given/a.dat"), datafile(game("A", goodRom()), "Nintendo - Game Boy"));
    // Two things in one file: an extension in upper case, and a second game whose CRC-32 is
    // invalid. The file is therefore listed with one dump and also appears in the report as partly
    // read.
    write(dir.filePath("given/B.XML"), datafile(game("B1", goodRom()) + game("B2", "size=\"1\" crc=\"zz\"")));
    write(dir.filePath("given/c.zip"), "PK\x03\x04");
    write(dir.filePath("given/notes.txt"), "not a DAT");
    write(dir.filePath("given/inner/d.dat"), datafile(game("D", goodRom())));
    // The first 100 bytes end inside the DOCTYPE, so the file is truncated before any element
    // starts.
    write(dir.filePath("standard/e.dat"), datafile(game("E", goodRom())).left(100));
    write(dir.filePath("single.dat"), datafile(game("S", goodRom()), "Nintendo - Game Boy Advance"));

    // The first list mixes folders and single files, the second holds folders. The path
    // given/a.dat and the folder given each turn up twice, and must be read once. A missing path
    // in the first list is reported, while a missing folder in the second passes without a word.
    const dat::DatLibrary library(
        {dir.filePath("given"), dir.filePath("single.dat"), dir.filePath("absent.dat"), dir.filePath("given/a.dat")},
        {dir.filePath("standard"), dir.filePath("no such folder"), dir.filePath("given")});
    const dat::DatIndex& index = library.index();
    QStringList read;
    for (const dat::Listing& listing : index.dats()) {
        read << QFileInfo(listing.path).fileName() + ":" + QString::number(listing.console) + ":" +
                    QString::number(listing.dumps);
    }
    // Each file once, in name order per folder, no subfolder, no file but DATs and ZIPs.
    QCOMPARE(read, QStringList({"a.dat:2:1", "B.XML:19:1", "single.dat:3:1"}));
    QStringList skipped;
    for (const dat::Skipped& file : library.report().skipped) {
        skipped << QFileInfo(file.path).fileName() + ":" + QString::number(int(file.fault));
    }
    // Skipped files keep the order in which the paths were gone through. The file notes.txt is in
    // neither list: a file of another kind is ignored, not reported.
    QCOMPARE(skipped, QStringList({"c.zip:" + QString::number(int(dat::FileFault::Zip)),
                                   "absent.dat:" + QString::number(int(dat::FileFault::NotFound)),
                                   "e.dat:" + QString::number(int(dat::FileFault::Truncated))}));
    QCOMPARE(library.report().partly.size(), 1);
    // This is a position in index.dats(), where a.dat is 0 and B.XML is 1.
    QCOMPARE(library.report().partly.at(0).dat, 1);
    QCOMPARE(library.report().partly.at(0).entries, 1);
    QCOMPARE(library.report().partly.at(0).first.fault, dat::EntryFault::Crc);

    // The report can be taken once; the second call says there is nothing new to take.
    QVERIFY(library.takeReport());
    QVERIFY(!library.takeReport());
}

void DatFileTest::consoles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("console");
    QTest::newRow("GB") << "Nintendo - Game Boy" << console::kGbGbc;
    QTest::newRow("GBC") << "Nintendo - Game Boy Color" << console::kGbGbc;
    QTest::newRow("GBA") << "Nintendo - Game Boy Advance" << console::kGba;
    // The name begins with a known console's full name and still gives 0, so a match on the
    // beginning is not enough.
    QTest::newRow("GBA multiboot") << "Nintendo - Game Boy Advance (Multiboot)" << 0;
    QTest::newRow("SNES") << "Nintendo - Super Nintendo Entertainment System" << console::kSfcSnes;
    QTest::newRow("Satellaview") << "Nintendo - Satellaview" << 0;
    QTest::newRow("Mega Drive") << "Sega - Mega Drive - Genesis" << console::kMdGen;
    QTest::newRow("32X") << "Sega - 32X" << 0;
    QTest::newRow("Master System") << "Sega - Master System - Mark III" << console::kSms;
    QTest::newRow("Game Gear") << "Sega - Game Gear" << 0;
    QTest::newRow("MSX2") << "Microsoft - MSX2" << console::kMsx;
    QTest::newRow("no console named") << "My dumps" << 0;
    QTest::newRow("empty") << "" << 0;
}

void DatFileTest::consoles() {
    QFETCH(QString, name);
    QFETCH(int, console);
    dat::DatFile file = dat::readDat(datafile(game("G", goodRom()), name.toUtf8()));
    dat::DatIndex index;
    index.add(file);
    // The index must be sealed after the last add and before it is asked for anything.
    index.seal();
    QCOMPARE(index.dats().value(0).console, console);
}

void DatFileTest::lookUp() {
    const QByteArray sha1 = QByteArray::fromHex(kSha1);
    const QByteArray md5 = QByteArray::fromHex(kMd5);
    const QByteArray otherSha1 = QByteArray(20, '\x11');
    // The DAT gets datafile's default name, so its console is the Mega Drive, which the calls to
    // judge rely on. The entries share one size and differ in which hashes they state and whether
    // these agree with the image.
    dat::DatIndex index;
    index.add(dat::readDat(
        datafile(game("Full", goodRom()) + game("Full", goodRom()) +
                 game("Wrong MD5",
                      "size=\"524288\" crc=\"89abcdef\" md5=\"" + QByteArray(32, 'f') + "\" sha1=\"" + kSha1 + "\"") +
                 game("SHA-256 only", "size=\"524288\" crc=\"89abcdef\" sha256=\"" + QByteArray(64, 'a') + "\"") +
                 game("No CRC", "size=\"524288\" sha1=\"" + kSha1 + "\"") +
                 game("MD5", "size=\"524288\" crc=\"89abcdef\" md5=\"" + kMd5 + "\""))));
    index.seal();

    // Turns a match into "game:how", so one comparison covers the games, their order and the kind
    // of match. In the lists below 0 is a match by SHA-1, 1 by MD5 and 3 by CRC-32.
    auto names = [&](const QVector<dat::Match>& matches) {
        QStringList found;
        for (const dat::Match& match : matches) {
            found << match.game + ":" + QString::number(int(match.how));
        }
        return found;
    };
    // Twice the same game in one DAT is one listing; a contradicting MD5 and a SHA-256 that
    // is not taken match nothing; SHA-1 first.
    QCOMPARE(names(index.find(0x89abcdef, md5, sha1, 524288)), QStringList({"Full:0", "No CRC:0", "MD5:1"}));
    // One byte less and nothing is found, although all three hashes agree: the size is a condition
    // for a match of any kind.
    QCOMPARE(names(index.find(0x89abcdef, md5, sha1, 524287)), QStringList());
    // The CRC-32 differs in its last digit, which rules out the entries that state one. The entry
    // without a CRC-32 has nothing to contradict and still matches by SHA-1.
    QCOMPARE(names(index.find(0x89abcdee, md5, sha1, 524288)), QStringList({"No CRC:0"}));
    // With another SHA-1 the entries "Full" and "Wrong MD5" fall back to a match by CRC-32. "MD5"
    // states no SHA-1, so its MD5 still counts, and it comes first although it is last in the DAT:
    // stronger matches lead.
    QCOMPARE(names(index.find(0x89abcdef, md5, otherSha1, 524288)), QStringList({"MD5:1", "Full:3", "Wrong MD5:3"}));

    // Three matches come in; the first becomes the proof and the other two, "No CRC" and "MD5",
    // are kept as others.
    const dat::Verdict proved = dat::judge(index.find(0x89abcdef, md5, sha1, 524288), index, console::kMdGen);
    QVERIFY(proved.proof);
    QCOMPARE(proved.proof->game, QStringLiteral("Full"));
    QCOMPARE(proved.others.size(), 2);
    // The MD5 match is overruled by an entry with the same CRC-32 and another SHA-1.
    const dat::Verdict overruled = dat::judge(index.find(0x89abcdef, md5, otherSha1, 524288), index, console::kMdGen);
    QVERIFY(!overruled.proof);
    QCOMPARE(overruled.overruled->game, QStringLiteral("MD5"));
    QCOMPARE(overruled.overruledBy->game, QStringLiteral("Full"));
    // Of another console: nothing proves.
    QVERIFY(!dat::judge(index.find(0x89abcdef, md5, sha1, 524288), index, console::kGba).proof);
}

// Makes a main function with a QCoreApplication, so the test runs without a display. The class is
// declared in a .cpp file, which is why the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(DatFileTest)
#include "DatFileTest.moc"
