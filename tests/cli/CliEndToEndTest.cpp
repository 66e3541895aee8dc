// romhold-cli end to end: a synthetic cartridge served by romhold-reader-sim through FUSE,
// found by the program's own drive discovery, identified and dumped by the real workers.
// Exits with 77 (skipped) where FUSE is not available.
#include "FuseTestMain.h"
#include "RomForge.h"
#include "SimulatorMount.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbaDemoRom.h"

#include "WorkerRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVector>

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// How soon after the last signal a program that ends "at once" must be gone: a sanitizer's
// own exit takes longer.
#ifdef ROMHOLD_TEST_SANITIZED
constexpr qint64 kAtOnceMs = 5000;
#else
constexpr qint64 kAtOnceMs = 1000;
#endif

// A second signal ends the program with _exit() from its signal thread, whatever the other
// threads are doing; ThreadSanitizer reports those threads and changes the exit code, so
// such rows are left to the plain and AddressSanitizer builds.
#ifdef ROMHOLD_TEST_THREAD_SANITIZER
#define skipHardExitUnderThreadSanitizer(hardExit)                                                \
    do {                                                                                          \
        if (hardExit) {                                                                           \
            QSKIP("a hard exit under ThreadSanitizer is reported against the threads it leaves"); \
        }                                                                                         \
    } while (false)
#else
#define skipHardExitUnderThreadSanitizer(hardExit) static_cast<void>(hardExit)
#endif

std::vector<std::uint8_t> cartridgeImage(const QString& console, int size, const QString& mapper,
                                         const QString& gameCode) {
    std::vector<std::uint8_t> rom;
    if (!gameCode.isEmpty()) {
        rom = emu::GbaDemoRom::make(static_cast<std::size_t>(size), gameCode.toStdString());
    } else {
        std::string error;
        rom = emu::DemoRoms::build(console.toStdString(), static_cast<std::size_t>(size), mapper.toStdString(), error);
    }
    return rom;
}

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// romhold-cli running beside the test.
class RunningCli {
public:
    explicit RunningCli(const QStringList& arguments) { process_.start(QStringLiteral(ROMHOLD_CLI), arguments); }
    ~RunningCli() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits until its standard output holds `text`; false when it ended without.
    bool waitForOutput(const QString& text) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            out_ += process_.readAllStandardOutput();
            if (QString::fromLocal8Bit(out_).contains(text)) {
                return true;
            }
            if (process_.state() == QProcess::NotRunning) {
                return false;
            }
            process_.waitForReadyRead(50);
        }
        return false;
    }

    bool running() const { return process_.state() != QProcess::NotRunning; }
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }

    // Exit code -1 when it did not end by itself.
    CliResult finish() {
        CliResult result;
        const bool ended = process_.waitForFinished(120000);
        out_ += process_.readAllStandardOutput();
        result.out = QString::fromLocal8Bit(out_);
        result.err = QString::fromLocal8Bit(process_.readAllStandardError());
        if (ended && process_.exitStatus() == QProcess::NormalExit) {
            result.exitCode = process_.exitCode();
        }
        return result;
    }

private:
    QProcess process_;
    QByteArray out_;
};

CliResult runCli(const QStringList& arguments) {
    return RunningCli(arguments).finish();
}

std::unique_ptr<rig::SimulatorMount> mountReader(const QString& console, const std::vector<std::uint8_t>& rom,
                                                 const QString& mapper, const QStringList& faults = {}) {
    std::vector<std::string> options{"--label", "CLI TEST"};
    if (!mapper.isEmpty()) {
        options.insert(options.end(), {"--mapper", mapper.toStdString()});
    }
    for (const QString& fault : faults) {
        options.push_back(fault.toStdString());
    }
    return std::make_unique<rig::SimulatorMount>(console.toStdString(), rom, options);
}

QString mountPoint(const rig::SimulatorMount& reader) {
    return QString::fromStdString(reader.mountPoint());
}

constexpr const char* kWaiting = "The reader is in use by another program; waiting.";
// Slow enough that a dump lasts about a second, so that two programs overlap.
const QStringList kSlowReads{"--read-delay", "20"};

}  // namespace

class CliEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
    void noCartridge_data();
    void noCartridge();
    void twoProgramsAtOnce_data();
    void twoProgramsAtOnce();
    void noWaitFailsAtOnce();
    void severalReaders();
    void interrupted_data();
    void interrupted();
    void frozenReader_data();
    void frozenReader();
    void interruptedAtTheSave();
    void twoPathsToOneReader_data();
    void twoPathsToOneReader();
    void targetRefusedBeforeReading_data();
    void targetRefusedBeforeReading();
};

void CliEndToEndTest::run_data() {
    QTest::addColumn<QString>("console");  // empty: no reader mounted
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("gameCode");
    // {out} stands for the output file; {dat} for a folder holding a DAT that lists the ROM.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("outputHas");
    QTest::addColumn<QString>("outputLacks");
    QTest::addColumn<bool>("dumpIsRom");

    const QString none;
    QTest::newRow("info, table hit") << "gba" << 0x400000 << none << "AWRE" << QStringList{"info", "--console", "gba"}
                                     << 0 << QStringList{"Title: Advance Wars (USA)", "rom-size: 4194304"} << none
                                     << false;
    QTest::newRow("info, table miss") << "md" << 0x40000 << none << none << QStringList{"info", "--console", "md"} << 0
                                      << QStringList{"Can not auto detect cartridge information",
                                                     "ROM size 256 KB from the header's end address",
                                                     "rom-size: 262144 (256 Kbytes)"}
                                      << none << false;
    // The reader goes away after its first read of the data window.
    QTest::newRow("info, the reader goes away")
        << "msx" << 0x8000 << none << none << QStringList{"info", "--console", "msx"} << 1
        << QStringList{"Can not read"} << "rom-size:" << false;
    QTest::newRow("dump, auto from the table")
        << "gba" << 0x400000 << none << "AWRE" << QStringList{"dump", "--console", "gba", "-o", "{out}"} << 0
        << QStringList{"Save file success.", "File CRC: 0x"} << none << true;
    QTest::newRow("dump, auto from the header")
        << "gb" << 0x100000 << "mbc5" << none << QStringList{"dump", "--console", "gb", "-o", "{out}"} << 0
        << QStringList{"ROM SIZE: 1024 KB", "Save file success."} << none << true;
    QTest::newRow("dump, explicit size") << "md" << 0x40000 << none << none
                                         << QStringList{"dump",  "--console",  "md",    "-o",
                                                        "{out}", "--rom-size", "262144"}
                                         << 0 << QStringList{"Save file success."} << none << true;
    QTest::newRow("dump, size given: no Info")
        << "gba" << 0x100000 << none << none
        << QStringList{"dump", "--console", "gba", "-o", "{out}", "--rom-size", "1048576"} << 0
        << QStringList{"Save file success."} << "--Device information--" << true;
    QTest::newRow("dump, auto finds nothing")
        << "sms" << 0x18000 << "sega" << none << QStringList{"dump", "--console", "sms", "-o", "{out}"} << 1
        << QStringList{"Can not auto detect cartridge information", "Not known: the ROM size", "give --rom-size"}
        << "Reading data" << false;
    // Not the list's first mapper: Info did not establish one (cartridge type 0x5B is
    // undocumented; see the image below).
    QTest::newRow("dump, auto finds no mapper")
        << "gb" << 0x40000 << "mbc5" << none
        << QStringList{"dump", "--console", "gb", "-o", "{out}", "--rom-size", "262144"} << 1
        << QStringList{"give --mapper"} << "Reading data" << false;
    QTest::newRow("dump, size and mapper given")
        << "msx" << 0x20000 << "konami-scc" << none
        << QStringList{"dump", "--console", "msx", "-o", "{out}", "--rom-size", "131072", "--mapper", "2"} << 0
        << QStringList{"Save file success."} << "--Device information--" << true;
    QTest::newRow("dump, save fails") << "gb" << 0x8000 << none << none
                                      << QStringList{"dump",       "--console", "gb", "-o", "{out}/no/such/folder.gb",
                                                     "--rom-size", "32768"}
                                      << 1 << QStringList{"The folder of the target file does not exist: "}
                                      << "Reader: " << false;
    QTest::newRow("dump, a device as the target: refused before the reader is asked")
        << "md" << 0x40000 << none << none
        << QStringList{"dump", "--console", "md", "-o", "/dev/null", "--rom-size", "262144"} << 1
        << QStringList{"The target is not a regular file, and is not replaced: /dev/null"} << "Reader: " << false;
    // The size given is only where the read stops first: the dump reads on and saves the ROM.
    QTest::newRow("dump, a smaller size given than the cartridge holds: the whole ROM saved")
        << "md" << 0x400000 << none << none
        << QStringList{"dump", "--console", "md", "-o", "{out}", "--rom-size", "262144"} << 0
        << QStringList{"Reading up to 4 MB to find where the ROM ends.", "Save file success."} << none << true;
    QTest::newRow("dump, named from a DAT given with --dat")
        << "md" << 0x40000 << none << none
        << QStringList{"dump",   "--console", "md",    "-o",    "{out}",           "--rom-size",
                       "262144", "--dat",     "{dat}", "--dat", "{dat}/absent.dat"}
        << 0
        << QStringList{"DAT read: Sega - Mega Drive - Genesis 1 (2024-01-02), 1 dump(s), from ",
                       "DAT skipped: ", "absent.dat: no such file or folder.",
                       "Known dump: CLI Test (World) (Sega - Mega Drive - Genesis 1)"}
        << none << true;
    QTest::newRow("no reader") << none << 0 << none << none << QStringList{"info", "--console", "md"} << 1
                               << QStringList{"Can not open dump device."} << none << false;
    QTest::newRow("bad arguments") << none << 0 << none << none << QStringList{"dump", "--console", "n64"} << 2
                                   << QStringList{} << none << false;
    QTest::newRow("unknown option") << none << 0 << none << none << QStringList{"info", "--bogus"} << 2 << QStringList{}
                                    << none << false;
}

void CliEndToEndTest::run() {
    QFETCH(QString, console);
    QFETCH(int, romSize);
    QFETCH(QString, mapper);
    QFETCH(QString, gameCode);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outputHas);
    QFETCH(QString, outputLacks);
    QFETCH(bool, dumpIsRom);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString outputFile = folder.filePath(QStringLiteral("dump.bin"));
    for (QString& argument : arguments) {
        argument.replace(QLatin1String("{out}"), outputFile);
    }

    std::vector<std::uint8_t> rom =
        console.isEmpty() ? std::vector<std::uint8_t>() : cartridgeImage(console, romSize, mapper, gameCode);
    if (QTest::currentDataTag() == QLatin1String("dump, auto finds no mapper")) {
        rom[0x147] = 0x5B;
        std::uint8_t check = 0;
        for (std::size_t i = 0x134; i < 0x14D; ++i) {
            check = static_cast<std::uint8_t>(check - rom[i] - 1);
        }
        rom[0x14D] = check;
    }
    if (arguments.filter(QStringLiteral("{dat}")).size() > 0) {
        const QString dats = folder.filePath(QStringLiteral("dats"));
        QVERIFY(QDir().mkpath(dats));
        const QByteArray image = rig::toBytes(rom);
        QFile dat(QDir(dats).filePath(QStringLiteral("md.dat")));
        QVERIFY(dat.open(QIODevice::WriteOnly));
        dat.write(
            "<?xml version=\"1.0\"?>\n<datafile><header><name>Sega - Mega Drive - Genesis</name><version>1"
            "</version><date>2024-01-02</date></header><game name=\"CLI Test (World)\"><rom name=\"t.md\" "
            "size=\"" +
            QByteArray::number(image.size()) + "\" sha1=\"" +
            QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex() + "\"/></game></datafile>\n");
        dat.close();
        for (QString& argument : arguments) {
            argument.replace(QLatin1String("{dat}"), dats);
        }
    }
    std::unique_ptr<rig::SimulatorMount> reader;
    if (!console.isEmpty()) {
        QVERIFY(!rom.empty());
        const QStringList faults = QTest::currentDataTag() == QLatin1String("info, the reader goes away")
                                       ? QStringList{"--vanish-after-reads", "1"}
                                       : QStringList();
        reader = mountReader(console, rom, mapper, faults);
        QVERIFY2(reader->mounted(), "romhold-reader-sim did not mount");
    }

    const CliResult result = runCli(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // The operation's lines on standard output, the program's own complaints on standard error.
    for (const QString& expected : outputHas) {
        const bool own = expected.startsWith(QLatin1String("give --"));
        QVERIFY2((own ? result.err : result.out).contains(expected), qPrintable(result.out + result.err));
    }
    if (!outputLacks.isEmpty()) {
        QVERIFY2(!result.out.contains(outputLacks), qPrintable(result.out));
    }
    if (exitCode == 2) {
        // The error and where to look, not the whole help.
        const QStringList err = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(err.size(), 2);
        QVERIFY2(err.first().startsWith(QLatin1String("romhold-cli: ")), qPrintable(result.err));
        QCOMPARE(err.last(), QStringLiteral("Try 'romhold-cli --help'."));
        QVERIFY(result.out.isEmpty());
    }
    if (QTest::currentDataTag() == QLatin1String("unknown option")) {
        QCOMPARE(result.err.section(QLatin1Char('\n'), 0, 0), QStringLiteral("romhold-cli: unknown option '--bogus'"));
    }
    // Every operation names its reader, unless the target was refused before it was asked.
    if (reader && exitCode != 2 && outputLacks != QLatin1String("Reader: ")) {
        QVERIFY2(result.out.contains(QStringLiteral("Reader: ") + mountPoint(*reader)), qPrintable(result.out));
    }
    // stderr is a pipe here, never a terminal: no progress bar on it.
    QVERIFY2(!result.err.contains(QLatin1Char('\r')) && !result.err.contains(QLatin1String("KiB/s")),
             qPrintable(result.err));

    QFile dump(outputFile);
    if (dumpIsRom) {
        QVERIFY(dump.open(QIODevice::ReadOnly));
        QVERIFY(dump.readAll() == rig::toBytes(rom));
    } else if (exitCode == 3) {
        // Saved with a warning: what was asked for, exactly.
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray saved = dump.readAll();
        QVERIFY(!saved.isEmpty());
        QVERIFY(saved == rig::toBytes(rom).left(saved.size()));
    } else {
        QVERIFY2(!dump.exists(), "a failed operation left a file");
    }
}

// What Info says of the slot decides what a dump with `auto` may do: an empty slot, or a
// cartridge of another console's bus, is no cartridge; data on the bus without the console's
// header is said as such (both exit 1, nothing read for the dump); a cartridge of the console
// is identified and dumped. A size given by hand is dumped as given,
// unless the image is what an empty bus shows.
void CliEndToEndTest::noCartridge_data() {
    QTest::addColumn<QString>("slot");  // the reader's cartridge: a console's, or "none"
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("asked");  // the console given to romhold-cli
    QTest::addColumn<int>("infoExit");   // and `dump` with `auto` exits the same way
    QTest::addColumn<int>("givenSize");  // a `dump --rom-size` after it; 0: none
    QTest::addColumn<int>("givenExit");
    // What Info says it found where it exits 1: no cartridge, or data without a valid header.
    QTest::addColumn<QString>("found");

    const QString none = QStringLiteral("none");
    const QString empty = QStringLiteral("Info found no cartridge");
    const QString noHeader = QStringLiteral("Info found data on the bus but no valid header");
    QTest::newRow("GB, empty slot") << none << 0 << QString() << "gb" << 1 << 0 << 0 << empty;
    QTest::newRow("GBA, empty slot, also with the size given")
        << none << 0 << QString() << "gba" << 1 << 0x100000 << 1 << empty;
    QTest::newRow("SFC, empty slot") << none << 0 << QString() << "sfc" << 1 << 0 << 0 << empty;
    QTest::newRow("MD, empty slot, also with the size given")
        << none << 0 << QString() << "md" << 1 << 0x20000 << 1 << empty;
    QTest::newRow("SMS, empty slot") << none << 0 << QString() << "sms" << 1 << 0 << 0 << empty;
    QTest::newRow("MSX, empty slot") << none << 0 << QString() << "msx" << 1 << 0 << 0 << empty;
    QTest::newRow("GB asked, a GBA cartridge in the shared slot")
        << "gba" << 0x100000 << QString() << "gb" << 1 << 0 << 0 << empty;
    QTest::newRow("GBA asked, a GB cartridge in the shared slot")
        << "gb" << 0x8000 << QString() << "gba" << 1 << 0x100000 << 1 << empty;
    QTest::newRow("SFC asked, a Mega Drive cartridge") << "md" << 0x20000 << QString() << "sfc" << 1 << 0 << 0 << empty;
    QTest::newRow("MD asked, a Master System cartridge")
        << "sms" << 0x8000 << QString() << "md" << 1 << 0 << 0 << noHeader;
    QTest::newRow("SMS asked, a Mega Drive cartridge")
        << "md" << 0x20000 << QString() << "sms" << 1 << 0 << 0 << noHeader;
    QTest::newRow("MSX asked, a GB cartridge") << "gb" << 0x8000 << QString() << "msx" << 1 << 0 << 0 << empty;
    // A Master System cartridge without a header (as many Japanese ones are) is data without a
    // valid header to Info, and dumped as it is with the size given.
    QTest::newRow("SMS without a header, the size given")
        << "sms" << 0x8000 << QString() << "sms" << 1 << 0x8000 << 0 << noHeader;
    QTest::newRow("SMS with its header") << "sms" << 0x20000 << "sega"
                                         << "sms" << 0 << 0 << 0 << QString();
    QTest::newRow("GBA with its logo") << "gba" << 0x100000 << QString() << "gba" << 0 << 0 << 0 << QString();
    // Mega Drive boards come in sizes the ROM size list lacks: Info's size is taken.
    QTest::newRow("MD of 64 KB, a size the list lacks")
        << "md" << 0x10000 << QString() << "md" << 0 << 0 << 0 << QString();
}

void CliEndToEndTest::noCartridge() {
    QFETCH(QString, slot);
    QFETCH(int, romSize);
    QFETCH(QString, mapper);
    QFETCH(QString, asked);
    QFETCH(int, infoExit);
    QFETCH(int, givenSize);
    QFETCH(int, givenExit);
    QFETCH(QString, found);

    std::vector<std::uint8_t> rom;
    if (slot != QLatin1String("none")) {
        rom = cartridgeImage(slot, romSize, mapper, QString());
        QVERIFY(!rom.empty());
        if (QTest::currentDataTag() == QLatin1String("SMS without a header, the size given")) {
            std::fill(rom.begin() + 0x7FF0, rom.begin() + 0x8000, 0x00);
        }
    }
    const std::unique_ptr<rig::SimulatorMount> reader = mountReader(slot, rom, mapper);
    QVERIFY2(reader->mounted(), "romhold-reader-sim did not mount");

    const CliResult info = runCli({"info", "--console", asked});
    QVERIFY2(info.exitCode == infoExit, qPrintable(info.out + info.err));
    QCOMPARE(found.isEmpty(), infoExit == 0);
    if (!found.isEmpty()) {
        QVERIFY2(info.err.contains(found), qPrintable(info.err));
    }
    if (!found.isEmpty()) {
        const QString other = found.contains(QLatin1String("no cartridge")) ? QStringLiteral("Info found data")
                                                                            : QStringLiteral("Info found no cartridge");
        QVERIFY2(!info.err.contains(other), qPrintable(info.err));
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString outputFile = folder.filePath(QStringLiteral("dump.bin"));
    const CliResult automatic = runCli({"dump", "--console", asked, "-o", outputFile});
    QVERIFY2(automatic.exitCode == infoExit, qPrintable(automatic.out + automatic.err));
    if (infoExit == 0) {
        QFile dump(outputFile);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        QVERIFY(dump.readAll() == rig::toBytes(rom));
    } else {
        QVERIFY2(automatic.err.contains(found + QLatin1String("; nothing was dumped")), qPrintable(automatic.err));
        QVERIFY2(!automatic.out.contains(QLatin1String("Reading data")), qPrintable(automatic.out));
        QVERIFY(!QFileInfo::exists(outputFile));
    }

    if (givenSize != 0) {
        const CliResult given = runCli(
            {"dump", "--console", asked, "-o", outputFile, "--rom-size", QString::number(givenSize), "--mapper", "0"});
        QVERIFY2(given.exitCode == givenExit, qPrintable(given.out + given.err));
        QFile dump(outputFile);
        if (givenExit == 0) {
            QVERIFY(dump.open(QIODevice::ReadOnly));
            QVERIFY(dump.readAll() == rig::toBytes(rom));
        } else {
            QVERIFY2(given.out.contains(QLatin1String("no cartridge answered. Nothing was saved.")),
                     qPrintable(given.out));
            QVERIFY(!dump.exists());
        }
    }
}

void CliEndToEndTest::twoProgramsAtOnce_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("gameCode");
    QTest::addColumn<QStringList>("second");  // {out} stands for its own output file
    QTest::addColumn<int>("secondExit");

    // One read each: the lock alone keeps the images whole, no second read mends them.
    QTest::newRow("two GB dumps") << "gb" << 0x80000 << "mbc5" << QString()
                                  << QStringList{"dump", "--console", "gb", "--verify", "never", "-o", "{out}"} << 0;
    QTest::newRow("two GBA dumps") << "gba" << 0x400000 << QString() << "AWRE"
                                   << QStringList{"dump", "--console", "gba", "--verify", "never", "-o", "{out}"} << 0;
    // Another console's Info switches the slot to its own bus (and finds no cartridge of its
    // console there).
    QTest::newRow("GB dump beside a GBA Info")
        << "gb" << 0x80000 << "mbc5" << QString() << QStringList{"info", "--console", "gba"} << 1;
}

void CliEndToEndTest::twoProgramsAtOnce() {
    QFETCH(QString, console);
    QFETCH(int, romSize);
    QFETCH(QString, mapper);
    QFETCH(QString, gameCode);
    QFETCH(QStringList, second);
    QFETCH(int, secondExit);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<std::uint8_t> image = cartridgeImage(console, romSize, mapper, gameCode);
    const QByteArray rom = rig::toBytes(image);
    // A dump reads on to the board's reach (8 MB on the GB board), slow enough to overlap.
    const auto reader = mountReader(console, image, mapper, {"--read-delay", "5"});
    QVERIFY2(reader->mounted(), "romhold-reader-sim did not mount");

    constexpr int kRuns = 3;
    for (int run = 0; run < kRuns; ++run) {
        const QString firstFile = folder.filePath(QStringLiteral("first-%1.bin").arg(run));
        const QString secondFile = folder.filePath(QStringLiteral("second-%1.bin").arg(run));
        QStringList secondArguments = second;
        secondArguments.replaceInStrings(QStringLiteral("{out}"), secondFile);

        RunningCli first({"dump", "--console", console, "--verify", "never", "-o", firstFile});
        // The first run starts the second once the first holds the reader, so that it must
        // wait; the others start both at the same moment.
        if (run == 0) {
            QVERIFY(first.waitForOutput(QStringLiteral("--Device information--")));
        }
        RunningCli other(secondArguments);
        const CliResult firstResult = first.finish();
        const CliResult otherResult = other.finish();

        QVERIFY2(firstResult.exitCode == 0, qPrintable(firstResult.out + firstResult.err));
        QVERIFY2(otherResult.exitCode == secondExit, qPrintable(otherResult.out + otherResult.err));
        QVERIFY2(rig::fileContent(firstFile) == rom,
                 qPrintable(QStringLiteral("run %1: first image differs").arg(run)));
        if (second.first() == QLatin1String("dump")) {
            QVERIFY2(rig::fileContent(secondFile) == rom,
                     qPrintable(QStringLiteral("run %1: second image differs").arg(run)));
        }
        if (run == 0) {
            QVERIFY2(otherResult.out.contains(QLatin1String(kWaiting)), qPrintable(otherResult.out));
            QVERIFY2(!firstResult.out.contains(QLatin1String(kWaiting)), qPrintable(firstResult.out));
        }
    }
}

void CliEndToEndTest::noWaitFailsAtOnce() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<std::uint8_t> image =
        cartridgeImage(QStringLiteral("gb"), 0x80000, QStringLiteral("mbc5"), QString());
    const auto reader = mountReader(QStringLiteral("gb"), image, QStringLiteral("mbc5"), kSlowReads);
    QVERIFY(reader->mounted());

    const QString dumpFile = folder.filePath(QStringLiteral("dump.gb"));
    RunningCli dump({"dump", "--console", "gb", "--verify", "never", "-o", dumpFile});
    QVERIFY(dump.waitForOutput(QStringLiteral("--Device information--")));

    const CliResult refused = runCli({"info", "--console", "gb", "--no-wait"});
    QVERIFY2(dump.running(), "the dump ended before the second program was refused");
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.out.contains(QLatin1String("The reader is in use by another program.")), qPrintable(refused.out));
    QVERIFY2(!refused.out.contains(QLatin1String("waiting")) && !refused.out.contains(QLatin1String("--Device")),
             qPrintable(refused.out));

    const CliResult dumped = dump.finish();
    QCOMPARE(dumped.exitCode, 0);
    QVERIFY(rig::fileContent(dumpFile) == rig::toBytes(image));
}

void CliEndToEndTest::severalReaders() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<std::uint8_t> first =
        cartridgeImage(QStringLiteral("gb"), 0x40000, QStringLiteral("mbc1"), QString());
    const std::vector<std::uint8_t> second =
        cartridgeImage(QStringLiteral("gb"), 0x80000, QStringLiteral("mbc5"), QString());
    QVERIFY(first != second);
    const auto readerA = mountReader(QStringLiteral("gb"), first, QStringLiteral("mbc1"));
    const auto readerB = mountReader(QStringLiteral("gb"), second, QStringLiteral("mbc5"));
    QVERIFY(readerA->mounted() && readerB->mounted());
    const QString output = folder.filePath(QStringLiteral("dump.gb"));

    // None chosen: refused, both named, nothing read.
    const CliResult refused = runCli({"dump", "--console", "gb", "-o", output});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QLatin1String("more than one reader")) &&
                 refused.err.contains(mountPoint(*readerA)) && refused.err.contains(mountPoint(*readerB)),
             qPrintable(refused.err));
    QVERIFY2(!refused.out.contains(QLatin1String("--Device information--")), qPrintable(refused.out));
    QVERIFY(!QFile::exists(output));

    // One chosen, also through a path that only leads to it: that one is dumped.
    const QString chosen = mountPoint(*readerB);
    for (const QString& path : {chosen, chosen + QStringLiteral("/../") + QFileInfo(chosen).fileName() + "/"}) {
        const CliResult result = runCli({"dump", "--console", "gb", "-o", output, "--reader", path});
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        QVERIFY2(result.out.contains(QStringLiteral("Reader: ") + chosen), qPrintable(result.out));
        QVERIFY(rig::fileContent(output) == rig::toBytes(second));
        QVERIFY(QFile::remove(output));
    }

    const CliResult wrong = runCli({"info", "--console", "gb", "--reader", folder.path()});
    QCOMPARE(wrong.exitCode, 1);
    QVERIFY2(wrong.err.contains(QLatin1String("is not a reader")) && wrong.err.contains(mountPoint(*readerA)),
             qPrintable(wrong.err));
}

void CliEndToEndTest::interrupted_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("readDelayMs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("workerStopped");  // false: the program ended before the worker saw it

    QTest::newRow("Ctrl-C") << int(SIGINT) << 1 << 20 << 130 << true;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 1 << 20 << 143 << true;
    // Each read takes 3 s: a second Ctrl-C ends the program long before the read returns.
    QTest::newRow("second Ctrl-C") << int(SIGINT) << 2 << 3000 << 130 << false;
}

void CliEndToEndTest::interrupted() {
    QFETCH(int, signalNumber);
    QFETCH(int, times);
    skipHardExitUnderThreadSanitizer(times > 1);
    QFETCH(int, readDelayMs);
    QFETCH(int, exitCode);
    QFETCH(bool, workerStopped);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<std::uint8_t> image =
        cartridgeImage(QStringLiteral("gb"), 0x80000, QStringLiteral("mbc5"), QString());
    const auto reader = mountReader(QStringLiteral("gb"), image, QStringLiteral("mbc5"),
                                    {"--read-delay", QString::number(readDelayMs)});
    QVERIFY(reader->mounted());
    const QString target = folder.filePath(QStringLiteral("game.gb"));
    const QByteArray old("an earlier dump");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }

    RunningCli dump({"dump", "--console", "gb", "-o", target, "--rom-size", "524288", "--mapper", "4"});
    QVERIFY(dump.waitForOutput(QStringLiteral("Reading data from ROM to file:")));
    QThread::msleep(300);
    for (int i = 0; i < times; ++i) {
        dump.signal(signalNumber);
        QThread::msleep(50);
    }
    const CliResult result = dump.finish();

    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(QLatin1String("interrupted")), qPrintable(result.err));
    QCOMPARE(result.out.contains(QLatin1String("Dump canceled.")), workerStopped);
    QVERIFY2(!result.out.contains(QLatin1String("Save file")), qPrintable(result.out));
    QCOMPARE(rig::fileContent(target), old);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"game.gb"});
}

// A reader that stops answering, before the program starts or in the middle of a dump: the
// stall is said after 10 s, a first request to stop says what happens, a second one ends the
// program at once; no file is left and the old target is kept.
void CliEndToEndTest::frozenReader_data() {
    QTest::addColumn<int>("freezeAfterReads");  // -1: frozen before the program starts
    QTest::addColumn<bool>("waitForStallLine");
    QTest::addColumn<QVector<int>>("signals_");
    QTest::addColumn<bool>("answersAgain");  // after the signals, the reader answers again
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errorHas");

    QTest::newRow("frozen before start: the stall is said, Ctrl-C ends the search")
        << -1 << true << QVector<int>{SIGINT} << false << 130 << "interrupted; stopping";
    QTest::newRow("frozen mid-dump: Ctrl-C says the reader is not answering, a second one ends it")
        << 3 << true << QVector<int>{SIGINT, SIGINT} << false << 130 << "the reader is not answering";
    QTest::newRow("frozen mid-dump: SIGTERM after Ctrl-C ends it")
        << 3 << false << QVector<int>{SIGINT, SIGTERM} << false << 143 << "interrupted";
    QTest::newRow("frozen mid-dump: one Ctrl-C, and the dump stops when the reader answers again")
        << 3 << true << QVector<int>{SIGINT} << true << 130 << "the reader is not answering";
}

void CliEndToEndTest::frozenReader() {
    QFETCH(int, freezeAfterReads);
    QFETCH(bool, waitForStallLine);
    QFETCH(QVector<int>, signals_);
    skipHardExitUnderThreadSanitizer(signals_.size() > 1);
    QFETCH(bool, answersAgain);
    QFETCH(int, exitCode);
    QFETCH(QString, errorHas);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<std::uint8_t> image =
        cartridgeImage(QStringLiteral("gb"), 0x80000, QStringLiteral("mbc5"), QString());
    QStringList faults;
    if (freezeAfterReads >= 0) {
        faults << "--freeze-after-reads" << QString::number(freezeAfterReads);
    }
    const auto reader = mountReader(QStringLiteral("gb"), image, QStringLiteral("mbc5"), faults);
    QVERIFY(reader->mounted());
    if (freezeAfterReads < 0) {
        reader->signal(SIGUSR1);
    }
    const QString target = folder.filePath(QStringLiteral("game.gb"));
    const QByteArray old("an earlier dump");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }

    RunningCli dump({"dump", "--console", "gb", "-o", target, "--rom-size", "524288", "--mapper", "4"});
    if (waitForStallLine) {
        QVERIFY(dump.waitForOutput(QStringLiteral("The reader is not answering (no answer for 10 s)")));
    } else {
        QVERIFY(dump.waitForOutput(QStringLiteral("Reader: ")));
        QThread::msleep(500);
    }
    for (const int number : signals_) {
        dump.signal(number);
        QThread::msleep(100);
    }
    if (answersAgain) {
        QVERIFY2(dump.running(), "one Ctrl-C ended the program while the reader did not answer");
        reader->signal(SIGUSR2);
    }
    QElapsedTimer ending;
    ending.start();
    const CliResult result = dump.finish();
    QVERIFY2(ending.elapsed() < kAtOnceMs,
             qPrintable(QStringLiteral("ended %1 ms after the last signal").arg(ending.elapsed())));

    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    QVERIFY2(result.err.contains(errorHas), qPrintable(result.err));
    QCOMPARE(result.out.contains(QLatin1String("Dump canceled.")), answersAgain);
    QVERIFY2(!result.out.contains(QLatin1String("Save file")), qPrintable(result.out));
    QCOMPARE(rig::fileContent(target), old);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"game.gb"});
}

// Ctrl-C at every moment around the end of a dump: either the dump stops (130, the old
// target kept, said so) or it was already putting its file in place (its own exit code, the
// new image, and nothing said of stopping); never a mixture.
void CliEndToEndTest::interruptedAtTheSave() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<std::uint8_t> image =
        cartridgeImage(QStringLiteral("gb"), 0x80000, QStringLiteral("mbc1"), QString());
    const QByteArray rom = rig::toBytes(image);
    const auto reader = mountReader(QStringLiteral("gb"), image, QStringLiteral("mbc1"), {"--read-delay", "5"});
    QVERIFY(reader->mounted());
    const QString target = folder.filePath(QStringLiteral("game.gb"));
    // Where the dump ends is what is tried: one read of a controller that reaches 2 MB.
    const QStringList arguments{"dump",   "--console", "gb",   "-o",       target, "--rom-size",
                                "524288", "--mapper",  "mbc1", "--verify", "never"};
    const QByteArray old("an earlier dump");

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runCli(arguments).exitCode, 0);
    const qint64 whole = clock.elapsed();

    int stopped = 0;
    int completed = 0;
    constexpr int kMoments = 16;
    for (int moment = 0; moment < kMoments; ++moment) {
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(old) == old.size());
        }
        // From a little before the last read to a little after the end.
        const qint64 at = whole - 150 + moment * 250 / kMoments;
        RunningCli dump(arguments);
        QThread::msleep(static_cast<unsigned long>(qMax<qint64>(at, 0)));
        dump.signal(SIGINT);
        const CliResult result = dump.finish();
        const QString said = result.out + result.err;
        if (result.exitCode == 130) {
            ++stopped;
            QVERIFY2(result.err.contains(QLatin1String("stops without a file")), qPrintable(said));
            QVERIFY2(!result.out.contains(QLatin1String("Save file success.")), qPrintable(said));
            QCOMPARE(rig::fileContent(target), old);
        } else {
            ++completed;
            QVERIFY2(result.exitCode == 0, qPrintable(said));
            QVERIFY2(!result.err.contains(QLatin1String("stop")), qPrintable(said));
            QVERIFY2(result.out.contains(QLatin1String("Save file success.")), qPrintable(said));
            QVERIFY(rig::fileContent(target) == rom);
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"game.gb"});
    }
    qInfo("%d of %d moments stopped the dump, %d came after its point of no return", stopped, kMoments, completed);
}

// One reader under two paths (a bind mount of its drive, in a mount namespace of the test's
// own): two programs dumping at once through the two paths take turns on the reader, and
// both save the cartridge's image.
void CliEndToEndTest::twoPathsToOneReader_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("gameCode");

    QTest::newRow("MSX") << "msx" << 0x20000 << "konami-scc" << QString();
    QTest::newRow("GBA") << "gba" << 0x100000 << QString() << QString();
}

void CliEndToEndTest::twoPathsToOneReader() {
    QFETCH(QString, console);
    QFETCH(int, romSize);
    QFETCH(QString, mapper);
    QFETCH(QString, gameCode);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<std::uint8_t> image = cartridgeImage(console, romSize, mapper, gameCode);
    QVERIFY(!image.empty());
    const QByteArray rom = rig::toBytes(image);
    // Reads slow enough for the two programs to overlap, started at the same moment.
    const auto reader = mountReader(console, image, mapper, {"--read-delay", "5"});
    QVERIFY(reader->mounted());
    const QString second = folder.filePath(QStringLiteral("second-path"));
    QVERIFY(QDir().mkpath(second));

    // Both programs in one private mount namespace where the reader's drive is also mounted
    // at `second`; each told its own path to the reader.
    const QString script = QStringLiteral(
                               "mount --bind \"$1\" \"$2\" || exit 77\n"
                               "shift 2; cli=$1; out=$2; runs=$3; shift 3\n"
                               "for run in $(seq 1 $runs); do\n"
                               "  \"$cli\" dump --reader \"$READER_A\" -o \"$out/a-$run.bin\" --rom-size %1 \"$@\" > "
                               "\"$out/a-$run.log\" 2>&1 &\n"
                               "  first=$!\n"
                               "  \"$cli\" dump --reader \"$READER_B\" -o \"$out/b-$run.bin\" --rom-size %1 \"$@\" > "
                               "\"$out/b-$run.log\" 2>&1\n"
                               "  echo \"b-$run $?\" >> \"$out/exits\"\n"
                               "  wait $first; echo \"a-$run $?\" >> \"$out/exits\"\n"
                               "done\n")
                               .arg(romSize);
    constexpr int kRuns = 5;
    // The lock is what is tried here: one read each is enough to interleave.
    QStringList extra{"--console", console, "--verify", "never"};
    if (console == QLatin1String("msx")) {
        extra << "--mapper"
              << "2";
    }
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("READER_A"), mountPoint(*reader));
    environment.insert(QStringLiteral("READER_B"), second);
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("unshare"),
                QStringList{"-m", "--propagation", "private", "sh", "-c", script, "sh", mountPoint(*reader), second,
                            QStringLiteral(ROMHOLD_CLI), folder.path(), QString::number(kRuns)} +
                    extra);
    QVERIFY(shell.waitForFinished(240000));
    if (shell.exitCode() == 77 || shell.readAllStandardError().contains("unshare")) {
        QSKIP("a private mount namespace with a bind mount is not permitted here");
    }
    QCOMPARE(shell.exitCode(), 0);
    const QString exits = QString::fromLocal8Bit(rig::fileContent(folder.filePath(QStringLiteral("exits"))));
    for (int run = 1; run <= kRuns; ++run) {
        for (const QString& side : {QStringLiteral("a"), QStringLiteral("b")}) {
            const QString name = QStringLiteral("%1-%2").arg(side).arg(run);
            const QString log = QString::fromLocal8Bit(rig::fileContent(folder.filePath(name + ".log")));
            QVERIFY2(exits.contains(name + " 0"), qPrintable(name + ": " + log));
            QVERIFY2(rig::fileContent(folder.filePath(name + ".bin")) == rom, qPrintable(name + ": " + log));
        }
    }
    // The two paths met on one lock: one of each pair waited for the other.
    int waited = 0;
    for (int run = 1; run <= kRuns; ++run) {
        for (const QString& side : {QStringLiteral("a"), QStringLiteral("b")}) {
            waited +=
                rig::fileContent(folder.filePath(QStringLiteral("%1-%2.log").arg(side).arg(run))).contains(kWaiting)
                    ? 1
                    : 0;
        }
    }
    QVERIFY2(waited >= kRuns, qPrintable(QStringLiteral("%1 of %2 pairs waited").arg(waited).arg(kRuns)));
}

// A target the save could never make is refused before the reader is asked anything: no
// command and no read of the data window reach it.
void CliEndToEndTest::targetRefusedBeforeReading_data() {
    QTest::addColumn<QString>("target");  // {dir}: the test's folder; {reader}: the reader's drive
    QTest::addColumn<QString>("line");

    QTest::newRow("a file name over 255 bytes")
        << QStringLiteral("{dir}/") + QString(256, QLatin1Char('n')) + QStringLiteral(".gb")
        << "The path of the target file is too long for this system: ";
    QString deep = QStringLiteral("{dir}");
    while (deep.size() < 4200) {
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    }
    QTest::newRow("a path over the system's limit")
        << deep + QStringLiteral("/game.gb") << "The path of the target file is too long for this system: ";
    QTest::newRow("a folder that does not exist") << "{dir}/missing/game.gb"
                                                  << "The folder of the target file does not exist: ";
    QTest::newRow("the reader's own drive") << "{reader}/game.gb"
                                            << "The target is on the reader's own drive";
}

void CliEndToEndTest::targetRefusedBeforeReading() {
    QFETCH(QString, target);
    QFETCH(QString, line);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<std::uint8_t> image =
        cartridgeImage(QStringLiteral("gb"), 0x80000, QStringLiteral("mbc5"), QString());
    const QString trace = folder.filePath(QStringLiteral("reader.log"));
    rig::SimulatorMount reader("gb", image, {"--label", "CLI TEST", "--mapper", "mbc5", "--trace"},
                               trace.toStdString());
    QVERIFY(reader.mounted());
    target.replace(QLatin1String("{dir}"), folder.path());
    target.replace(QLatin1String("{reader}"), mountPoint(reader));

    // Without a size Info would read the cartridge first.
    const CliResult result = runCli({"dump", "--console", "gb", "-o", target});
    QVERIFY2(result.exitCode == 1, qPrintable(result.out + result.err));
    QVERIFY2(result.out.contains(line), qPrintable(result.out));
    const QByteArray log = rig::fileContent(trace);
    QVERIFY2(!log.contains("command") && !log.contains("read "), log.constData());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"reader.log"});
}

ROMHOLD_FUSE_TEST_MAIN(CliEndToEndTest)

#include "CliEndToEndTest.moc"
