// The lines the worker base classes write, in Japanese with the built translation
// installed: each text must be translated in the context of the class it is written in,
// whichever console's worker runs it. A text marked there but logged untranslated, or
// looked up in the running worker's own context, stays English and fails its row. The
// Game Boy workers run end to end on the emulated reader in process.
#include "ReaderRig.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/GbDemoRom.h"
#include "gb/gbcThreadDump.h"
#include "gb/gbcThreadInfo.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace {

// Serves both as the size of the image built and as the size the dump worker is given, so the two
// agree in every row but NoRomSize, which passes 0. The 50% expected by the ReadFails row depends
// on it.
constexpr int kRomSize = 0x8000;
constexpr std::uint8_t kRomOnly = 0x00;

// Rows carry these as int, since a QTest column needs a type known to Qt's meta-type system and
// this plain enum is not registered there. Proof has no branch of its own in the test: it is the
// plain dump with nothing disturbed.
enum Scenario {
    NoReader,
    Info,
    InfoCanceled,
    TargetFolderMissing,
    NoRomSize,
    Proof,
    ChecksumFails,
    NoCartridge,
    DumpCanceled,
    ReadFails,
    CommandFails,
};

std::vector<std::uint8_t> gameBoyRom() {
    return emu::GbDemoRom::make(kRomSize, kRomOnly);
}

// A factory failure ends the whole run through qFatal: QVERIFY returns without a value, so it
// cannot be used in a function that returns one.
std::unique_ptr<emu::Adapter> cartridge(const std::vector<std::uint8_t>& rom) {
    std::string error;
    std::unique_ptr<emu::Adapter> adapter = emu::CartridgeFactory::create("gb", rom, "", error);
    if (!adapter) {
        qFatal("GB cartridge: %s", error.c_str());
    }
    return adapter;
}

QStringList dumpLines(rig::ReaderRig& reader, int romSize, const rig::RunOptions& options = {}) {
    gbcThreadDump worker;
    return reader.runDump(worker, romSize, options).lines;
}

// The caller owns the worker, so that InfoCanceled can reach it from an observer while it runs.
QStringList infoLines(gbcThreadInfo& worker) {
    return rig::runInfo(worker).allLines;
}

}  // namespace

class WorkerTranslationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void baseClassLinesInJapanese_data();
    void baseClassLinesInJapanese();

private:
    // The application keeps only a pointer to an installed translator, so it is a member and lives
    // across all the rows.
    QTranslator japanese_;
};

// If the file does not load, QVERIFY2 returns before the install and QtTest skips the rows, so
// they don't each fail on English text.
void WorkerTranslationTest::initTestCase() {
    QVERIFY2(japanese_.load(QStringLiteral(ROMHOLD_TRANSLATION_QM)), ROMHOLD_TRANSLATION_QM);
    QCoreApplication::installTranslator(&japanese_);
}

void WorkerTranslationTest::cleanupTestCase() {
    QCoreApplication::removeTranslator(&japanese_);
}

// Texts that go on with a path, a digest or a checksum are cut just before that value, so the rows
// don't depend on the temporary folder or the image's bytes.
void WorkerTranslationTest::baseClassLinesInJapanese_data() {
    QTest::addColumn<int>("scenario");
    // Each must begin a line of the log.
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("no reader: the reader search") << int(NoReader) << QStringList{"ダンプデバイスを開けません。"};
    QTest::newRow("Info: the reader and the device block")
        << int(Info)
        << QStringList{"リーダー：/media/reader", "--デバイス情報--", "ドライブラベル：ROMREADER",
                       "デバイスのファームウェア：KD-EMU 2.1"};
    QTest::newRow("Info canceled: the Info's own cancel line")
        << int(InfoCanceled) << QStringList{"Info を中止しました。"};
    QTest::newRow("target refused before reading")
        << int(TargetFolderMissing) << QStringList{"保存先のフォルダーがありません："};
    QTest::newRow("no ROM size") << int(NoRomSize) << QStringList{"無効なROMサイズ：0"};
    QTest::newRow("the proof after a save") << int(Proof)
                                            << QStringList{"ファイルを保存しました：",
                                                           "ファイルのCRC：0x",
                                                           "このSHA-1とサイズに一致する既知のダンプはありません。",
                                                           "SHA-1：",
                                                           "MD5：",
                                                           "ヘッダーチェックサム（0x14D）：記録値 0x",
                                                           "グローバルチェックサム（0x14E）：記録値 0x"};
    QTest::newRow("a failed check and the warning")
        << int(ChecksumFails)
        << QStringList{"グローバルチェックサム（0x14E）：記録値 0x", "警告：上の検査のうち 1 件に失敗しました。"};
    QTest::newRow("an image no cartridge makes is refused")
        << int(NoCartridge) << QStringList{"リーダーから読み込んだバイトがすべて 0x"};
    QTest::newRow("Dump canceled: the dump's own cancel line")
        << int(DumpCanceled) << QStringList{"ダンプを中止しました。"};
    // The first read of 0x4000 bytes succeeds, then the reader vanishes. The second read starts at
    // 0x4000 with 16384 of 32768 bytes done, hence 50%.
    QTest::newRow("a failed read, with its place in the ROM")
        << int(ReadFails)
        << QStringList{
               "デバイスのオフセット 0x4000 から 16384 バイトを読み込めません（ROMアドレス 0x4000、50% "
               "読み込み済み）。"};
    QTest::newRow("a command not sent") << int(CommandFails) << QStringList{"デバイスにコマンド 0x0102 を送れません。"};
}

void WorkerTranslationTest::baseClassLinesInJapanese() {
    QFETCH(int, scenario);
    QFETCH(QStringList, lines);

    QStringList log;
    if (scenario == NoReader) {
        rig::InstalledPlatform noReader;
        gbcThreadInfo info;
        log = infoLines(info);
    } else if (scenario == Info || scenario == InfoCanceled) {
        rig::ReaderRig reader(cartridge(gameBoyRom()));
        // The observer set below holds this object by reference, so it must be alive for every
        // event the run reports.
        gbcThreadInfo info;
        if (scenario == InfoCanceled) {
            // Cancel as the Info's first command reaches the reader.
            reader.reader().setObserver([&info](const emu::ReaderEvent&) { info.canceled(); });
        }
        log = infoLines(info);
    } else if (scenario == TargetFolderMissing) {
        rig::ReaderRig reader(cartridge(gameBoyRom()));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        gbcThreadDump worker;
        // The folder "gone" is never created, so the target's parent is missing although the
        // temporary folder exists. dumpLines takes no target path, hence the direct call.
        log = rig::runDump(worker, folder.filePath(QStringLiteral("gone/game.gb")), kRomSize).lines;
    } else {
        std::vector<std::uint8_t> rom = gameBoyRom();
        if (scenario == ChecksumFails) {
            // The global checksum leaves out its own two bytes, so changing a stored byte alters
            // the recorded value but not the computed one. The header checksum doesn't cover it
            // either, so exactly one check fails, as the row's warning counts.
            rom[emu::GbDemoRom::kGlobalChecksumOffset] ^= 0xFF;
        }
        // A null adapter leaves the reader present with no cartridge in it, unlike NoReader, where
        // no reader is set up at all.
        rig::ReaderRig reader(scenario == NoCartridge ? nullptr : cartridge(rom));
        rig::RunOptions options;
        if (scenario == DumpCanceled) {
            options = rig::cancelAfter(1);
        } else if (scenario == ReadFails) {
            reader.reader().vanishAfterReads(1);
        } else if (scenario == CommandFails) {
            reader.reader().vanishAfterCommands(1);
        }
        log = dumpLines(reader, scenario == NoRomSize ? 0 : kRomSize, options);
    }
    // Only the beginning of a line is compared, and neither order nor extra lines matter. An empty
    // log fails at the first expected text, and the message then prints the whole log.
    for (const QString& line : lines) {
        const bool found = std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.startsWith(line); });
        QVERIFY2(
            found,
            qPrintable(
                QStringLiteral("no line begins with \"%1\"; the log:\n%2").arg(line, log.join(QLatin1Char('\n')))));
    }
}

QTEST_GUILESS_MAIN(WorkerTranslationTest)
#include "WorkerTranslationTest.moc"
