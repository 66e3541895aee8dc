// romhold-cli end to end: a synthetic cartridge served by romhold-reader-sim through FUSE,
// found by the program's own drive discovery, identified and dumped by the real workers.
// Exits with 77 (skipped) where FUSE is not available.
#include "FuseTestMain.h"
#include "RomForge.h"
#include "SimulatorMount.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbaDemoRom.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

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

CliResult runCli(const QStringList& arguments) {
    QProcess cli;
    cli.start(QStringLiteral(ROMHOLD_CLI), arguments);
    CliResult result;
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit) {
        return result;
    }
    result.exitCode = cli.exitCode();
    result.out = QString::fromLocal8Bit(cli.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(cli.readAllStandardError());
    return result;
}

}  // namespace

class CliEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
};

void CliEndToEndTest::run_data() {
    QTest::addColumn<QString>("console");  // empty: no reader mounted
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("gameCode");
    QTest::addColumn<QStringList>("arguments");  // {out} stands for the output file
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
        << QStringList{"Can not auto detect cartridge information", "Not known: the ROM size"} << none << false;
    QTest::newRow("dump, save fails") << "gb" << 0x8000 << none << none
                                      << QStringList{"dump",       "--console", "gb", "-o", "{out}/no/such/folder.gb",
                                                     "--rom-size", "32768"}
                                      << 1 << QStringList{"The folder of the target file does not exist: "} << none
                                      << false;
    QTest::newRow("dump, a device as the target: refused before the reader is asked")
        << "md" << 0x40000 << none << none
        << QStringList{"dump", "--console", "md", "-o", "/dev/null", "--rom-size", "262144"} << 1
        << QStringList{"The target is not a regular file, and is not replaced: /dev/null"} << "Device information"
        << false;
    QTest::newRow("dump, shorter than the header says: saved, with a warning")
        << "md" << 0x400000 << none << none
        << QStringList{"dump", "--console", "md", "-o", "{out}", "--rom-size", "262144"} << 3
        << QStringList{"Save file success.", "ROM size: the header says 4194304 bytes, the dump has 262144 bytes.",
                       "Warning: "}
        << none << false;
    QTest::newRow("no reader") << none << 0 << none << none << QStringList{"info", "--console", "md"} << 1
                               << QStringList{"Can not open dump device."} << none << false;
    QTest::newRow("bad arguments") << none << 0 << none << none << QStringList{"dump", "--console", "n64"} << 2
                                   << QStringList{} << none << false;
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

    const std::vector<std::uint8_t> rom =
        console.isEmpty() ? std::vector<std::uint8_t>() : cartridgeImage(console, romSize, mapper, gameCode);
    std::unique_ptr<rig::SimulatorMount> reader;
    if (!console.isEmpty()) {
        QVERIFY(!rom.empty());
        std::vector<std::string> options{"--label", "CLI TEST"};
        if (!mapper.isEmpty()) {
            options.insert(options.end(), {"--mapper", mapper.toStdString()});
        }
        reader = std::make_unique<rig::SimulatorMount>(console.toStdString(), rom, options);
        QVERIFY2(reader->mounted(), "romhold-reader-sim did not mount");
    }

    const CliResult result = runCli(arguments);
    QCOMPARE(result.exitCode, exitCode);
    for (const QString& expected : outputHas) {
        QVERIFY2(result.out.contains(expected), qPrintable(result.out + result.err));
    }
    if (!outputLacks.isEmpty()) {
        QVERIFY2(!result.out.contains(outputLacks), qPrintable(result.out));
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

ROMHOLD_FUSE_TEST_MAIN(CliEndToEndTest)

#include "CliEndToEndTest.moc"
