// The terminal front end's command line, its settings receiver and its progress line.
#include "CliConsoles.h"
#include "CliRequest.h"
#include "CliSettings.h"
#include "ProgressBar.h"
#include "data/ConsoleTable.h"
#include "ui/OptionLists.h"

#include <QRegularExpression>
#include <QTest>

// Checks the terminal front end without running it: argument lists go through CliRequest::parse,
// and the request or error text that comes back is compared with what a user should get. QTest
// pairs a test with the slot of the same name plus "_data", which fills a table, and runs the test
// once per row. The other tests call the usage text and the settings object directly. Each test
// builds its own objects, so none depends on what another left behind.
class CliRequestTest : public QObject {
    Q_OBJECT
private slots:
    void parsesGoodCommandLines_data();
    void parsesGoodCommandLines();
    void rejectsBadCommandLines_data();
    void rejectsBadCommandLines();
    void helpAndVersionTexts();
    void datsInOrder();
    void settingsFollowFirstMatch();
    void progressLine_data();
    void progressLine();
};

// Rows must stream their values in the order the columns are added. In the help and version rows
// the values after the command are fillers, because the test returns before comparing them.
void CliRequestTest::parsesGoodCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("consoleCode");
    QTest::addColumn<int>("romSize");  // -1 = auto
    QTest::addColumn<int>("mapper");   // -1 = auto
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("wait");

    // The command is stored as a plain int, a type QTest can already keep in a column and print
    // when a comparison fails.
    const int info = int(CliRequest::Command::Info);
    const int dump = int(CliRequest::Command::Dump);
    const int help = int(CliRequest::Command::Help);
    const QString none;
    QTest::newRow("help") << QStringList{"--help"} << help << 0 << -1 << -1 << none << true;
    // Help wins over errors elsewhere on the line: "--fast" is no known option and "dump" lacks
    // its console and file, yet parse succeeds and the command becomes Help rather than Dump.
    QTest::newRow("-h beside an error") << QStringList{"dump", "--fast", "-h"} << help << 0 << -1 << -1 << none << true;
    QTest::newRow("version") << QStringList{"--version"} << int(CliRequest::Command::Version) << 0 << -1 << -1 << none
                             << true;
    QTest::newRow("-v") << QStringList{"-v"} << int(CliRequest::Command::Version) << 0 << -1 << -1 << none << true;
    QTest::newRow("info md") << QStringList{"info", "--console", "md"} << info << console::kMdGen << -1 << -1 << none
                             << true;
    QTest::newRow("dump auto") << QStringList{"dump", "--console", "gb", "-o", "x.gb"} << dump << console::kGbGbc << -1
                               << -1 << none << true;
    QTest::newRow("dump explicit") << QStringList{"dump",       "--console", "sfc",      "-o", "x.sfc",
                                                  "--rom-size", "4194304",   "--mapper", "2"}
                                   << dump << console::kSfcSnes << 4194304 << 2 << none << true;
    QTest::newRow("size in hex") << QStringList{"dump", "--console", "gba", "-o", "x", "--rom-size", "0x2000000"}
                                 << dump << console::kGba << 0x2000000 << -1 << none << true;
    // The word "auto" must give the same empty values as leaving the option out, so this row
    // expects -1 twice, just like "dump auto".
    QTest::newRow("explicit auto") << QStringList{"dump", "--console", "msx",        "--mapper", "auto",
                                                  "-o",   "x",         "--rom-size", "auto"}
                                   << dump << console::kMsx << -1 << -1 << none << true;
    // The joined form must parse like the separate one. 0x400000 is 4194304, so size and mapper
    // match the "dump explicit" row.
    QTest::newRow("--x=y") << QStringList{"dump", "--console=sfc", "--output=x.sfc", "--rom-size=0x400000",
                                          "--mapper=2"}
                           << dump << console::kSfcSnes << 0x400000 << 2 << none << true;
    // Octal would read 010 as mapper 8, another valid mapper: a wrong dump without a word.
    QTest::newRow("leading zero is decimal")
        << QStringList{"dump", "--console", "msx", "-o", "x", "--mapper=010", "--rom-size", "0131072"} << dump
        << console::kMsx << 131072 << 10 << none << true;
    QTest::newRow("options before the command")
        << QStringList{"--console", "gba", "info"} << info << console::kGba << -1 << -1 << none << true;
    QTest::newRow("reader and no-wait") << QStringList{"info", "--console", "gb", "--reader=/media/reader one",
                                                       "--no-wait"}
                                        << info << console::kGbGbc << -1 << -1 << "/media/reader one" << false;
    QTest::newRow("-o joined") << QStringList{"dump", "--console", "md", "-ox.md", "--rom-size", "262144"} << dump
                               << console::kMdGen << 262144 << -1 << none << true;
    QTest::newRow("mapper by name") << QStringList{"dump", "--console", "gb", "-o", "x", "--mapper", "mbc5"} << dump
                                    << console::kGbGbc << -1 << 4 << none << true;
    // Case and runs of spaces are ignored when a name is looked up, so the doubled space and mixed
    // case here still find value 2.
    QTest::newRow("mapper by name, any case and spacing")
        << QStringList{"dump", "--console", "msx", "-o", "x", "--mapper=Konami5  WITH scc"} << dump << console::kMsx
        << -1 << 2 << none << true;
    // Two entries of this list share the value 0, so the name leads to 0 whichever of the two is
    // typed.
    QTest::newRow("mapper name of a list with two of one value")
        << QStringList{"dump", "--console", "sfc", "-o", "x", "--mapper", "homebrewmulti"} << dump << console::kSfcSnes
        << -1 << 0 << none << true;
    QTest::newRow("mapper name with a hyphen")
        << QStringList{"dump", "--console", "sfc", "-o", "x", "--mapper", "ex-hirom"} << dump << console::kSfcSnes << -1
        << 3 << none << true;
    // For this console a size need not be in the list if it is a whole number of 16 KB blocks:
    // 0x340000 is 208 times 16384.
    QTest::newRow("md size the list lacks")
        << QStringList{"dump", "--console", "md", "-o", "x", "--rom-size", "0x340000"} << dump << console::kMdGen
        << 0x340000 << -1 << none << true;
}

// QFETCH looks a column up by the variable's name and type, so both have to match the addColumn
// calls.
void CliRequestTest::parsesGoodCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(int, command);
    QFETCH(int, consoleCode);
    QFETCH(int, romSize);
    QFETCH(int, mapper);
    QFETCH(QString, reader);
    QFETCH(bool, wait);

    CliRequest request;
    QString error;
    // On failure QVERIFY2 prints parse's own error text, which tells more than a bare false.
    QVERIFY2(CliRequest::parse(arguments, request, error), qPrintable(error));
    QCOMPARE(int(request.command), command);
    // Help and version requests need no console, so the checks below, which read through
    // request.console, apply only to info and dump.
    if (request.command == CliRequest::Command::Help || request.command == CliRequest::Command::Version) {
        return;
    }
    QVERIFY(request.console);
    QCOMPARE(request.console->code, consoleCode);
    // An empty optional means auto. The table writes that as -1, which works because no row
    // expects -1 as a real size or mapper.
    QCOMPARE(request.romSize.value_or(-1), romSize);
    QCOMPARE(request.mapper.value_or(-1), mapper);
    QCOMPARE(request.reader, reader);
    QCOMPARE(request.waitForReader, wait);
}

// The reason is a fragment that the error must contain, so wording around it may change without
// touching the table.
void CliRequestTest::rejectsBadCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("nothing") << QStringList{} << "no command";
    QTest::newRow("unknown command") << QStringList{"flash", "--console", "md"} << "unknown command";
    QTest::newRow("unknown console") << QStringList{"info", "--console", "n64"} << "unknown console";
    QTest::newRow("no console") << QStringList{"info"} << "--console is missing";
    QTest::newRow("missing -o") << QStringList{"dump", "--console", "md"} << "-o FILE is missing";
    QTest::newRow("value missing") << QStringList{"dump", "--console"} << "Missing value after '--console'";
    // 3145728 is 192 times 16384, yet it is refused here: the rule that allows multiples of 16 KB
    // does not extend to this console.
    QTest::newRow("size not in list") << QStringList{"dump", "--console", "gb", "-o", "x", "--rom-size", "3145728"}
                                      << "ROM size '3145728'";
    // 0x341000 is 208.25 blocks of 16384, so it fails on the remainder alone, being well under the
    // upper limit.
    QTest::newRow("md size of no whole 16 KB")
        << QStringList{"dump", "--console", "md", "-o", "x", "--rom-size", "0x341000"}
        << "or any multiple of 16384 up to 33554432";
    // 0x2004000 is a whole multiple of 16384 but one block above 33554432, so this row tests the
    // limit and not the remainder.
    QTest::newRow("md size past 32 MB") << QStringList{"dump", "--console", "md", "-o", "x", "--rom-size", "0x2004000"}
                                        << "ROM size '0x2004000'";
    QTest::newRow("size not a number") << QStringList{"dump", "--console", "md", "-o", "x", "--rom-size", "big"}
                                       << "ROM size 'big'";
    // The help test expects the msx list to end with 17, which makes 18 the first number past it.
    QTest::newRow("mapper not in list") << QStringList{"dump", "--console", "msx", "-o", "x", "--mapper", "18"}
                                        << "mapper '18'";
    QTest::newRow("info with -o") << QStringList{"info", "--console", "md", "-o", "x"} << "info takes only";
    QTest::newRow("info with --dat") << QStringList{"info", "--console", "md", "--dat", "x.dat"} << "info takes only";
    QTest::newRow("empty --dat") << QStringList{"dump", "--console", "md", "-o", "x", "--dat="}
                                 << "--dat needs a file or folder";
    QTest::newRow("unknown option") << QStringList{"info", "--console", "md", "--fast"} << "unknown option '--fast'";
    QTest::newRow("unknown option=value")
        << QStringList{"info", "--console", "md", "--speed=2"} << "unknown option '--speed'";
    QTest::newRow("unknown short option") << QStringList{"info", "--console", "md", "-q"} << "unknown option '-q'";
    // The name is valid for sfc but not for gb, so names must be looked up in the chosen console's
    // list only. The error also has to spell out that list.
    QTest::newRow("mapper name of another console")
        << QStringList{"dump", "--console", "gb", "-o", "x", "--mapper", "hirom"}
        << "mapper 'hirom' is none of this console's: 0 NONE, 1 MBC1, 2 MBC2, 3 MBC3, 4 MBC5";
    QTest::newRow("no-wait takes no value")
        << QStringList{"info", "--console", "md", "--no-wait=1"} << "Unexpected value after '--no-wait'";
    QTest::newRow("second command") << QStringList{"info", "dump", "--console", "md"} << "unexpected argument 'dump'";
    QTest::newRow("empty reader") << QStringList{"info", "--console", "md", "--reader="} << "--reader needs a path";
    QTest::newRow("hex without digits") << QStringList{"dump", "--console", "gb", "-o", "x", "--rom-size", "0x"}
                                        << "ROM size '0x'";
    // With the prefix cut off, "-1" would still read as a number, so the sign after "0x" has to be
    // refused explicitly.
    QTest::newRow("negative hex") << QStringList{"dump", "--console", "msx", "-o", "x", "--mapper", "0x-1"}
                                  << "mapper '0x-1'";
}

void CliRequestTest::rejectsBadCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);

    CliRequest request;
    QString error;
    QVERIFY(!CliRequest::parse(arguments, request, error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void CliRequestTest::helpAndVersionTexts() {
    QVERIFY(QRegularExpression(QStringLiteral("^romhold-cli \\d+\\.\\d+\\.\\d+$"))
                .match(CliRequest::versionText())
                .hasMatch());
    const QString usage = CliRequest::usage();
    // Fragments that start or end with a line break also pin where a line begins or ends. The gb
    // and sfc ones fix their whole line, including the order of entries.
    for (const char* part :
         {"--reader PATH", "--no-wait", "--version", "--option=value", "3    dump saved, with a warning",
          "130  interrupted", "md, sms, msx, sfc, gb, gba", "--mapper NAME|VALUE|auto",
          "\n  gb   0 NONE, 1 MBC1, 2 MBC2, 3 MBC3, 4 MBC5, 5 MBC1M, 6 HuC1\n",
          "\n  sfc  1 LOROM, 2 HIROM, 3 EX-HIROM, 4 96M ROM, 0 HomebrewSimple, 0 HomebrewMulti\n",
          "\n  msx  0 standard (no mapper), 1 msx-dos 2,", "17 Korean 126-in-1\n"}) {
        QVERIFY2(usage.contains(QLatin1String(part)), part);
    }
    // Every mapper name the help lists is taken, and stands for its value.
    for (const char* name : {"msx", "sfc", "gb"}) {
        const OptionEntry* list = CliConsoles::options(QLatin1String(name))->mapperList;
        for (int i = 0; i < options::count(list); ++i) {
            CliRequest request;
            QString error;
            // List texts may hold extra spaces, so they are simplified before the search. The
            // usage text must then show the name unbroken, which means line wrapping may not split
            // it.
            const QString mapper = QString::fromLatin1(list[i].text).simplified();
            QVERIFY2(usage.contains(mapper), qPrintable(mapper));
            // The upper-case form proves that the lookup ignores case for every entry, not just
            // for the few names in the data rows.
            QVERIFY2(
                CliRequest::parse({"dump", "--console", name, "-o", "x", "--mapper", mapper.toUpper()}, request, error),
                qPrintable(error));
            // Comparing values instead of list positions lets both sfc entries with value 0 pass.
            QCOMPARE(*request.mapper, list[i].value);
        }
    }
    // No line wider than a terminal's 80 columns and a little.
    for (const QString& line : usage.split(QLatin1Char('\n'))) {
        QVERIFY2(line.size() <= 90, qPrintable(line));
    }
}

// --dat may be repeated, and the separate and joined forms add to one list in the order typed. The
// names are not in alphabetical order, so sorting them would fail here.
void CliRequestTest::datsInOrder() {
    CliRequest request;
    QString error;
    QVERIFY2(CliRequest::parse(
                 {"dump", "--console", "gb", "-o", "x.gb", "--dat", "b.dat", "--dat=/dats folder", "--dat", "a.xml"},
                 request, error),
             qPrintable(error));
    QCOMPARE(request.dats, QStringList({"b.dat", "/dats folder", "a.xml"}));
    // The same request object is used again on purpose: parse has to clear the earlier three
    // entries, or they would show up in this second result.
    QVERIFY(CliRequest::parse({"dump", "--console", "gb", "-o", "x.gb"}, request, error));
    QCOMPARE(request.dats, QStringList());
}

// Settings are chosen by value, and a console's list starts out on its first mapper while the ROM
// size starts out unselected.
void CliRequestTest::settingsFollowFirstMatch() {
    CliSettings settings(*OptionLists::forConsole(console::kSfcSnes));
    QCOMPARE(settings.mmcType().value, 1);  // "LOROM" first
    QVERIFY(!settings.romSize().selected);

    // HomebrewSimple and HomebrewMulti both have value 0. The search stops at the first match, so
    // choosing by value gives HomebrewSimple.
    settings.selectMMCType(0);
    QCOMPARE(QString(settings.mmcType().text), QString("HomebrewSimple"));
    settings.selectRomSize(0x1B852);  // in no list: nothing changes
    QVERIFY(!settings.romSize().selected);
    settings.selectRomSize(0x600000);
    QCOMPARE(settings.romSize().value, 0x600000);
    QVERIFY(settings.romSize().selected);
}

void CliRequestTest::progressLine_data() {
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("expected");

    // The window bar's words and units after the bar.
    QTest::newRow("start") << qint64(0) << qint64(0x80000) << qint64(0)
                           << "[                              ] 0 bytes of 512 KB (0%)";
    QTest::newRow("half after 2 s") << qint64(0x40000) << qint64(0x80000) << qint64(2000)
                                    << "[###############               ] 256 KB of 512 KB (50%), 128 KB/s, 0:02 left";
    // 1.5 of 4 MB is 37.5%, shown as 37, and 30 bar cells times 0.375 is 11.25, drawn as 11: both
    // round down. 1536 KB in 3 s gives 512 KB/s, and the remaining 2560 KB take 5 s.
    QTest::newRow("megabytes") << qint64(0x180000) << qint64(0x400000) << qint64(3000)
                               << "[###########                   ] 1.5 MB of 4 MB (37%), 512 KB/s, 0:05 left";
    QTest::newRow("all") << qint64(0x80000) << qint64(0x80000) << qint64(4000)
                         << "[##############################] 512 KB of 512 KB (100%), 128 KB/s, 0:00 left";
    // The count is capped at the total before the speed is worked out: 512 KB in 4 s gives 128
    // KB/s, where the raw 576 KB would give 144.
    QTest::newRow("beyond total is full")
        << qint64(0x90000) << qint64(0x80000) << qint64(4000)
        << "[##############################] 512 KB of 512 KB (100%), 128 KB/s, 0:00 left";
}

void CliRequestTest::progressLine() {
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, expected);
    // The elapsed time is passed in as an argument, so the expected speed and time left are exact
    // and do not depend on a clock.
    QCOMPARE(ProgressBar::render(done, total, elapsedMs), expected);
}

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include has to stay
// because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CliRequestTest)
#include "CliRequestTest.moc"
