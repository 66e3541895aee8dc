// Look-ups in the built-in tables: the rows whose keys are known, first-match order,
// records without a key, and the known-dump databases.
#include "GameTables.h"
#include "GbaTable.h"
#include "TableParsers.h"

#include <QTest>

using namespace tables;

// Checks the look-ups of the built-in tables in two ways: fixed keys are sought in the real
// tables, and short tab-separated texts go through the same parsers and indexes, where row numbers
// can be foretold. For MD, SMS, MSX and SFC a look-up by a 32-bit key gives one record or null;
// for GBA a four-character code gives a list. Known dumps are sought by CRC-32, SHA-1 and size in
// the databases that belong to a console. The metatype declaration lets a list of databases be a
// column of test data.
Q_DECLARE_METATYPE(QVector<tables::RomDatabase>)

class GameTablesTest : public QObject {
    Q_OBJECT
private slots:
    void mdFirstMatch_data();
    void mdFirstMatch();
    void smsLookup();
    void msxLookup_data();
    void msxLookup();
    void sfcLookup_data();
    void sfcLookup();
    void gbaLookup_data();
    void gbaLookup();
    void keylessRowsNeverMatch();
    void firstRecordWinsInFixture();
    void gbaCodesInFixture_data();
    void gbaCodesInFixture();
    void gbaHeaderCodesInFixture();
    void gbaIndexAgreesWithRecords();
    void tablesAreComplete();
    void knownDump_data();
    void knownDump();
    void knownDumpRule_data();
    void knownDumpRule();
    void consoleDatabases_data();
    void consoleDatabases();
};

void GameTablesTest::mdFirstMatch_data() {
    QTest::addColumn<uint>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<uint>("romSize");
    // Several records have this key, and the one that comes first in the table must answer.
    QTest::newRow("shared key gives its first record") << 0xDD29139Bu << "Aworg (Jpn, SegaNet)" << 0x40000u;
    QTest::newRow("bob") << 0xB8DED99Du << "B.O.B. (Euro, USA)" << 0x100000u;
    // 0x8000 is 32 KB, a quarter of 128 KB, so the size must come through without rounding to a
    // larger unit.
    QTest::newRow("size not a multiple of 128 KB") << 0xA92194B1u << "Game Genie (Euro, USA)" << 0x8000u;
}

void GameTablesTest::mdFirstMatch() {
    QFETCH(uint, key);
    const MdGame* game = findMdGame(key);
    // The look-up gives null for an unknown key. A failed QVERIFY leaves the slot, which keeps the
    // lines below from reading through a null pointer.
    QVERIFY(game);
    QTEST(game->title, "title");
    QTEST(uint(game->romSize), "romSize");
}

void GameTablesTest::smsLookup() {
    const SmsGame* game = findSmsGame(0x0072ED54u);
    QVERIFY(game);
    QCOMPARE(game->title, QStringLiteral("[BIOS] Sega Master System (USA, Europe) (v1.3)"));
    QCOMPARE(game->romSize, 0x2000u);
    // The whole-ROM CRC is not a key: looking it up must not find the record.
    const SmsGame* micro = findSmsGame(0x321B0C27u);
    QVERIFY(micro);
    QVERIFY(micro->romCrc && *micro->romCrc == 0x41CC2ADEu);
    QCOMPARE(findSmsGame(0x41CC2ADEu), nullptr);
}

void GameTablesTest::msxLookup_data() {
    QTest::addColumn<uint>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mapper");
    QTest::addColumn<uint>("romSize");
    // Two records have this key with different mappers; the first one, with mapper 3, must win.
    // firstRecordWinsInFixture repeats the case with a text of its own.
    QTest::newRow("konami4, not the later mah-jong record") << 0x42EDA781u << "Hai No Majutsushi" << 3 << 0x20000u;
    // Mapper 0 is a known value meaning that the game has none. It differs from a record whose
    // mapper is not given, which msxLookup would fail at its check for a value.
    QTest::newRow("no mapper") << 0x615F4E5Du << "Hole in One Professional (Japan)" << 0 << 0x8000u;
    QTest::newRow("ascii 8 KB") << 0x428F0CCCu << "1942" << 4 << 0x20000u;
    QTest::newRow("ascii 16 KB") << 0xDDADA5FAu << "Zanac-EX" << 5 << 0x20000u;
}

void GameTablesTest::msxLookup() {
    QFETCH(uint, key);
    const MsxGame* game = findMsxGame(key);
    QVERIFY(game);
    QTEST(game->name, "name");
    QVERIFY(game->mapper);
    QTEST(*game->mapper, "mapper");
    QTEST(uint(game->romSize), "romSize");
}

void GameTablesTest::sfcLookup_data() {
    QTest::addColumn<uint>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("altName");
    QTest::addColumn<uint>("ramSize");
    QTest::addColumn<int>("mapType");
    // The last column tells the map types apart: 1 in the LoROM rows, 2 for HiROM and 3 for
    // ExHiROM. A RAM size of 0x2000 is 8 KB.
    QTest::newRow("shared key gives its first record")
        << 0xC13FD83Du << "Super 4WD - The Baja (Jpn)" << QString::fromUtf8("スーパー4WD ザ・バハ") << 0u << 1;
    QTest::newRow("lorom with RAM") << 0xBD6D38F2u << "'96 Zenkoku Koukou Soccer Senshuken (Jpn)"
                                    << QString::fromUtf8("96全国高校サッカー選手権") << 0x2000u << 1;
    QTest::newRow("hirom") << 0xD8D5D4B3u << "2020 Super Baseball (Jpn)"
                           << QString::fromUtf8("2020年 スーパーベースボール") << 0u << 2;
    QTest::newRow("ex-hirom") << 0x11E08794u << "Tales of Phantasia (Jpn)"
                              << QString::fromUtf8("テイルズ オブ ファンタジア") << 0x2000u << 3;
}

void GameTablesTest::sfcLookup() {
    QFETCH(uint, key);
    const SfcGame* game = findSfcGame(key);
    QVERIFY(game);
    QTEST(game->title, "title");
    QTEST(game->altName, "altName");
    QTEST(uint(game->ramSize), "ramSize");
    QTEST(game->mapType, "mapType");
}

void GameTablesTest::gbaLookup_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("titles");
    // Both revisions share one code, so both are returned. Their order is that of the table, in
    // which Rev. 1 stands first, not an order by revision.
    QTest::newRow("two revisions, in table order")
        << "AWRE" << QStringList{"Advance Wars (USA, Rev. 1)", "Advance Wars (USA)"};
    QTest::newRow("second code of a record") << "BQJP"
                                             << QStringList{
                                                    "2 Game Pack!: Hot Wheels - Stunt Track Challenge + Hot "
                                                    "Wheels - World Race (Euro, USA)"};
    QTest::newRow("lower case matches nothing") << "bqje" << QStringList{};
    QTest::newRow("empty key matches nothing") << "" << QStringList{};
    // Product codes begin with these four characters, so a search for a piece of text would return
    // a large part of the table. RK36 below has the length of a game code too, but it comes from a
    // board number.
    QTest::newRow("prefix is not a code") << "AGB-" << QStringList{};
    QTest::newRow("part of a board number is not a code") << "RK36" << QStringList{};
    QTest::newRow("header code of a record without product codes")
        << "AJXD" << QStringList{"Jimmy Neutron vs. Jimmy Negatron (Ger)"};
    // Prototypes of several games carry this code in their headers; only the game whose
    // product code it is may answer.
    QTest::newRow("placeholder code of prototypes")
        << "AGBJ" << QStringList{QString::fromUtf8("GetBackers Dakkanya - Jigoku no Scaramouche (Jpn)")};
}

void GameTablesTest::gbaLookup() {
    QFETCH(QString, code);
    // Collecting the titles in a list makes the comparison cover the order and the number of
    // records, and gives an empty list when nothing is found.
    QStringList titles;
    for (const GbaGame* game : findGbaGames(code)) {
        titles.append(game->title);
    }
    QTEST(titles, "titles");
}

void GameTablesTest::keylessRowsNeverMatch() {
    // Every record without a key must stay out of every index, whatever is looked up.
    const QVector<uint> probes{0u, 0xFFFFFFFFu, 0xB4293435u};
    for (uint probe : probes) {
        // Finding nothing is fine here. If a record is found, it must really have a key and that
        // key must be the one asked for.
        if (const MdGame* g = findMdGame(probe)) {
            QVERIFY2(g->key && *g->key == probe, qPrintable(g->title));
        }
        if (const SmsGame* g = findSmsGame(probe)) {
            QVERIFY2(g->key && *g->key == probe, qPrintable(g->title));
        }
        if (const MsxGame* g = findMsxGame(probe)) {
            QVERIFY2(g->key && *g->key == probe, qPrintable(g->name));
        }
        if (const SfcGame* g = findSfcGame(probe)) {
            QVERIFY2(g->key && *g->key == probe, qPrintable(g->title));
        }
    }
    // The first row has an empty key, the second a key written out as eight zeros. They must not
    // be treated alike.
    const QByteArray text =
        "key\trom_size\tram_size\ttitle\tyear\tpublisher\talt_title\n"
        "\t131072\t0\tNo key\t1990\tNobody\t\n"
        "00000000\t131072\t0\tZero key\t1990\tNobody\t\n";
    const std::vector<MdGame> records = parseMdTable(text);
    // Both rows become records; a missing key keeps a row out of the index, not out of the table.
    QCOMPARE(records.size(), std::size_t(2));
    QVERIFY(!records[0].key);
    const QHash<std::uint32_t, int> index = buildKeyIndex(records);
    QCOMPARE(index.size(), 1);
    // Key 0 leads to row 1, "Zero key". The default of -1 stands for not found, since 0 would be a
    // valid row number.
    QCOMPARE(index.value(0u, -1), 1);
}

void GameTablesTest::firstRecordWinsInFixture() {
    // Row 0 has no key but still counts as a row, so "First" is row 1. The keys are in lower case,
    // and must give the same number as 0x42EDA781.
    const QByteArray text =
        "key\trom_size\tram_size\tmapper\tname\tcompany\tyear\talt_title\n"
        "\t8192\t0\t0\tKeyless\tX\t1985\t\n"
        "42eda781\t131072\t0\t3\tFirst\tKonami\t1989\t\n"
        "42eda781\t131072\t0\t10\tLater\tKonami\t1989\t\n"
        "12345678\t131072\t0\t\tNo mapper\tX\t1989\t\n";
    const std::vector<MsxGame> records = parseMsxTable(text);
    const QHash<std::uint32_t, int> index = buildKeyIndex(records);
    // Rows 1 and 2 share the key. An index that simply overwrote earlier entries would give 2
    // here, and with it mapper 10 instead of 3.
    QCOMPARE(index.value(0x42EDA781u, -1), 1);
    QCOMPARE(*records[1].mapper, 3);
    // An empty mapper field gives no value at all, whereas "0" would give a mapper of 0.
    QVERIFY(!records[3].mapper);
}

void GameTablesTest::gbaCodesInFixture_data() {
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QStringList>("expected");
    // A code is the four characters after AGB-, with or without a region behind them, and a field
    // may list several with commas between.
    QTest::newRow("codes with regions") << "AGB-BQJE-USA, AGB-BQJP" << QStringList{"BQJE", "BQJP"};
    // The text in parentheses contributes nothing, even where it has runs of capitals and digits
    // as long as a game code, such as RK36 in RK363-J1.
    QTest::newRow("board number in parentheses") << "AGB-U32J-JPN (RK363-J1)" << QStringList{"U32J"};
    QTest::newRow("other shape") << "AGS-006" << QStringList{};
    QTest::newRow("long code inside") << "AGB-BJBP-EUR (EAX03304096C)" << QStringList{"BJBP"};
    QTest::newRow("empty") << "" << QStringList{};
}

void GameTablesTest::gbaCodesInFixture() {
    QFETCH(QString, codes);
    QTEST(gbaGameCodes(codes), "expected");
}

void GameTablesTest::gbaHeaderCodesInFixture() {
    // Row 1 has no product codes, row 2 has a product code that differs from its header code, and
    // row 3 lists two codes, one of them shared with row 0.
    const QByteArray games =
        "codes\trom_size\tsave_type\ttitle\tyear\tcompany\talt_title\tmame\n"
        "AGB-AAAE-USA\t4194304\tgba_sram\tFirst\t2001\tX\t\tfirst\n"
        "\t4194304\t\tNo codes\t2002\tX\t\tnocodes\n"
        "AGB-BBBP\t8388608\tgba_flash_1m\tHeader differs\t2003\tX\t\tdiffers\n"
        "AGB-AAAE-USA, AGB-AAAP\t4194304\tgba_sram\tLater\t2001\tX\t\tlater\n";
    // Header codes come in a second text and are joined to the games by the mame column: "nocodes"
    // is row 1 and "differs" is row 2.
    const QByteArray headerCodes = "mame\tcode\nnocodes\tCCCJ\ndiffers\tAAAE\n";
    const GbaTable table(games, headerCodes);
    QCOMPARE(table.size(), 4);
    QCOMPARE(table.record(1).headerCode, QStringLiteral("CCCJ"));
    QCOMPARE(table.record(3).title, QStringLiteral("Later"));
    // Row 0 lists AAAE, row 2 has it as its header code and row 3 lists it first of two. The rows
    // come in table order, whichever column the code was found in.
    QCOMPARE(table.rows(QStringLiteral("AAAE")), (std::vector<int>{0, 2, 3}));
    QCOMPARE(table.rows(QStringLiteral("CCCJ")), std::vector<int>{1});
    // Having another header code does not cost row 2 its own product code: it is found under both.
    QCOMPARE(table.rows(QStringLiteral("BBBP")), std::vector<int>{2});
    QVERIFY(table.rows(QStringLiteral("AGB")).empty());
    QVERIFY(table.rows(QStringLiteral("AGB-")).empty());
    QVERIFY(table.rows(QStringLiteral("aaae")).empty());
    QCOMPARE(table.records().size(), std::size_t(4));
    QCOMPARE(table.records()[2].romSize, 8388608u);
}

void GameTablesTest::gbaIndexAgreesWithRecords() {
    // Every code a record of the built-in table lists, or has as header code, finds it, and
    // nothing else is found: the index read from two columns against the decoded records.
    QHash<QString, std::vector<const GbaGame*>> expected;
    // The loop takes records by reference because their addresses are stored. A copy would have
    // another address, and the comparison with findGbaGames below is one of pointers.
    for (const GbaGame& game : gbaGames()) {
        QStringList codes = gbaGameCodes(game.codes);
        // A header code that is also a product code is left out here; otherwise the record would
        // be expected twice under the same code.
        if (!game.headerCode.isEmpty() && !codes.contains(game.headerCode)) {
            codes.append(game.headerCode);
        }
        for (const QString& code : codes) {
            expected[code].push_back(&game);
        }
    }
    // Without this, an empty table would give an empty map and the loop below would pass without
    // comparing anything.
    QVERIFY(expected.size() > 2000);
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        // The vectors must be equal in length and order, so an extra record under a code fails
        // just as a missing one does.
        QCOMPARE(findGbaGames(it.key()), it.value());
    }
}

void GameTablesTest::tablesAreComplete() {
    // Records added after the lists' own entries come last; a table cut short loses them.
    QVERIFY(!mdGames().empty());
    QCOMPARE(mdGames().back().title, QStringLiteral("[BIOS] X'Eye (USA) (v2.00)"));
    QVERIFY(!smsGames().empty());
    QCOMPARE(smsGames().back().title, QStringLiteral("[BIOS] Sega Master System (USA, Europe) (v1.3)"));
    // Lower bounds rather than exact counts: records can be added without changing the test, while
    // a table that lost a large part of its rows fails.
    QVERIFY(msxGames().size() > 1000);
    QVERIFY(sfcGames().size() > 3000);
    QVERIFY(gbaGames().size() > 2000);
}

void GameTablesTest::knownDump_data() {
    QTest::addColumn<QVector<RomDatabase>>("databases");
    QTest::addColumn<uint>("crc");
    QTest::addColumn<QByteArray>("sha1");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("name");
    const QVector<RomDatabase> md{RomDatabase::MegaDrive};
    const QVector<RomDatabase> gb{RomDatabase::GameBoy, RomDatabase::GameBoyColor};
    const QByteArray shitou = QByteArray::fromHex("7e0de7011a60a1462dc48594f3caa956ff942281");
    const QByteArray bowling = QByteArray::fromHex("952d154dd2c6189ef4b786ae37bd7887c8ca9037");
    const QByteArray bond = QByteArray::fromHex("dd6e952b730c4bd85f8734156d43a2616b68c053");
    // An empty name in the last column means that no dump may be found. The rows after this one
    // change the size or the SHA-1 and keep the CRC-32, and both changes must end the match.
    QTest::newRow("right sha1 and size") << md << 0xAEB4B262u << shitou << qint64(524288)
                                         << "007 Shitou - The Duel (Japan) (En)";
    QTest::newRow("right sha1, wrong size") << md << 0xAEB4B262u << shitou << qint64(524288 * 2) << QString();
    QTest::newRow("right crc and size, another sha1")
        << md << 0xAEB4B262u << QByteArray(20, '\x5a') << qint64(524288) << QString();
    // The database knows this dump's SHA-1, so leaving it out of the question is not treated as
    // agreement; CRC-32 and size do not suffice.
    QTest::newRow("right crc and size, no sha1") << md << 0xAEB4B262u << QByteArray() << qint64(524288) << QString();
    // The search covers just the databases passed in, here the Mega Drive's, and a digest from
    // another console's list must not be found there.
    QTest::newRow("sha1 of another console")
        << md << 0x4E20D256u << QByteArray::fromHex("33536dac686b375ba13faf76a3baf2d6978904e0") << qint64(32768)
        << QString();
    // Two databases are searched for GB/GBC. This dump is in one of them and the next row's in the
    // other, so the search must not stop after the first.
    QTest::newRow("game boy color found from GB/GBC")
        << gb << 0xE038E666u << bond << qint64(2097152) << "007 - The World Is Not Enough (USA, Europe)";
    QTest::newRow("game boy found from GB/GBC")
        << gb << 0x9A024415u << bowling << qint64(131072) << "10-Pin Bowling (USA) (Proto)";
    QTest::newRow("zero") << md << 0u << QByteArray() << qint64(0) << QString();
}

void GameTablesTest::knownDump() {
    QFETCH(QVector<RomDatabase>, databases);
    QFETCH(uint, crc);
    QFETCH(QByteArray, sha1);
    QFETCH(qint64, size);
    QTEST(findKnownDump(databases, crc, sha1, size), "name");
}

void GameTablesTest::knownDumpRule_data() {
    QTest::addColumn<uint>("crc");
    QTest::addColumn<QByteArray>("sha1");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("name");
    const QByteArray sha1 = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233");
    QTest::newRow("row with sha1: sha1 and size") << 0x11111111u << sha1 << qint64(1024) << "with sha1";
    QTest::newRow("row with sha1: crc alone is not enough")
        << 0x11111111u << QByteArray(20, '\0') << qint64(1024) << QString();
    // The row in the text has no SHA-1, so the digest passed in has nothing to be compared with,
    // and CRC-32 and size decide. The next row asks for 4096 bytes where the text says 2048, and
    // gets nothing.
    QTest::newRow("row without sha1: crc and size")
        << 0x22222222u << QByteArray(20, '\0') << qint64(2048) << "without sha1";
    QTest::newRow("row without sha1: wrong size") << 0x22222222u << QByteArray(20, '\0') << qint64(4096) << QString();
    // Two rows share CRC-32 and size. The first has another SHA-1, and the search must go on past
    // it to the second instead of giving up.
    QTest::newRow("same crc and size: the row whose sha1 matches, in list order")
        << 0x33333333u << sha1 << qint64(512) << "second, matching";
}

void GameTablesTest::knownDumpRule() {
    QFETCH(uint, crc);
    QFETCH(QByteArray, sha1);
    QFETCH(qint64, size);
    // A text small enough to show the rule for each kind of row: one with a SHA-1, one without,
    // and two that differ in nothing but SHA-1 and name.
    const tables::KnownDumps dumps(
        QByteArrayLiteral("crc32\tsha1\tsize\tname\n"
                          "11111111\t00112233445566778899aabbccddeeff00112233\t1024\twith sha1\n"
                          "22222222\t\t2048\twithout sha1\n"
                          "33333333\tffffffffffffffffffffffffffffffffffffffff\t512\tfirst\n"
                          "33333333\t00112233445566778899aabbccddeeff00112233\t512\tsecond, matching\n"));
    QTEST(dumps.find(crc, sha1, size), "name");
}

void GameTablesTest::consoleDatabases_data() {
    QTest::addColumn<int>("consoleCode");
    QTest::addColumn<QVector<RomDatabase>>("databases");
    QTest::newRow("MD") << 0x13 << QVector<RomDatabase>{RomDatabase::MegaDrive};
    QTest::newRow("SMS") << 0x12 << QVector<RomDatabase>{RomDatabase::MasterSystem};
    QTest::newRow("MSX") << 0x14 << QVector<RomDatabase>{RomDatabase::Msx};
    QTest::newRow("SFC") << 0x0F << QVector<RomDatabase>{RomDatabase::SuperNintendo};
    // One console code stands for both systems, so it gives two databases. The comparison covers
    // their order as well: Game Boy first, then Game Boy Color.
    QTest::newRow("GB/GBC") << 0x02 << QVector<RomDatabase>{RomDatabase::GameBoy, RomDatabase::GameBoyColor};
    QTest::newRow("GBA") << 0x03 << QVector<RomDatabase>{RomDatabase::GameBoyAdvance};
    // A code that belongs to no console gives an empty list, so a search for known dumps has
    // nothing to go through.
    QTest::newRow("unknown") << 0x42 << QVector<RomDatabase>{};
}

void GameTablesTest::consoleDatabases() {
    QFETCH(int, consoleCode);
    QTEST(knownDumpDatabases(consoleCode), "databases");
}

QTEST_GUILESS_MAIN(GameTablesTest)
#include "GameTablesTest.moc"
