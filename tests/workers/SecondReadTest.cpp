// The second read after a dump, end to end: a cartridge behind worn contacts (the emulated
// reader's faults, which the client knows nothing of) dumped through the real device link.
// Clean reads agree and say so; a few flipped bits are read again until two reads agree and
// the file is the ROM; a stretch that never reads the same twice leaves no file and names the
// stretch; a data line that never moves is named with the warning exit; a known dump needs
// no second read; Cancel during the second read leaves no file; and the cartridge is never
// written by it.
#include "CliConsoles.h"
#include "ImageDigest.h"
#include "ReaderRig.h"
#include "RomForge.h"
#include "StubDump.h"
#include "emulator/Adapter.h"
#include "emulator/cartridges/FaultyContact.h"
#include "emulator/cartridges/MegaDriveCartridge.h"

#include <QCryptographicHash>
#include <QTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(emu::ContactFaults)
Q_DECLARE_METATYPE(DumpWorker::Verify)

namespace {

constexpr int kRomSize = 0x100000;
constexpr const char* kKnownName = "Second Read Test (World)";

// A stub console that knows one dump: the ROM the test serves.
class KnownDumpStub : public StubDump {
public:
    QByteArray knownSha1;

protected:
    std::optional<QString> findKnownDump(const ImageDigest& digest, qint64) const override {
        if (knownSha1.isEmpty()) {
            return std::nullopt;
        }
        return digest.sha1 == knownSha1 ? QString::fromLatin1(kKnownName) : QString();
    }
    bool mayBeKnownDump(std::uint32_t, qint64) const override { return !knownSha1.isEmpty(); }
};

emu::ContactFaults randomErrors(std::uint64_t every, std::uint64_t from = 0, std::uint64_t to = 0) {
    emu::ContactFaults faults;
    faults.bitErrorEvery = every;
    faults.errorsFrom = from;
    faults.errorsTo = to;
    faults.seed = 7;
    return faults;
}

emu::ContactFaults stuckLine(int bit, bool value) {
    emu::ContactFaults faults;
    faults.stuckBit = bit;
    faults.stuckValue = value;
    return faults;
}

int windowReadsOf(const rig::ReaderRig& rig) {
    return static_cast<int>(rig.reads().size());
}

bool anyLineStarts(const QStringList& lines, const QString& start) {
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.startsWith(start); });
}

}  // namespace

class SecondReadTest : public QObject {
    Q_OBJECT
private slots:
    void faultyContacts_data();
    void faultyContacts();
    void everyConsoleMendsItsReads_data();
    void everyConsoleMendsItsReads();
    void knownDumpReadsOnce();
    void canceledDuringSecondRead();
};

void SecondReadTest::faultyContacts_data() {
    QTest::addColumn<emu::ContactFaults>("faults");
    QTest::addColumn<DumpWorker::Verify>("verify");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("identical");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("line");  // a line the log must hold (a start of it)
    QTest::addColumn<int>("passes");    // reads of the whole ROM, at least

    QTest::newRow("clean contacts") << emu::ContactFaults{} << DumpWorker::Verify::Unproven << true << true << false
                                    << "Proved by two reads: the cartridge gave the same image twice." << 2;
    QTest::newRow("clean contacts, not verified")
        << emu::ContactFaults{} << DumpWorker::Verify::Never << true << true << false
        << "Not proved: no known dump has this image, and it was not read a second time." << 1;
    QTest::newRow("a few flipped bits, mended") << randomErrors(300000) << DumpWorker::Verify::Unproven << true << true
                                                << false << "Unstable read at ROM 0x" << 2;
    QTest::newRow("a stretch that never reads the same")
        << randomErrors(64, 0x40000, 0x42000) << DumpWorker::Verify::Always << false << false << false
        << "The cartridge never gave the same data twice at ROM 0x40000-0x41FFF (5 reads each)." << 2;
    QTest::newRow("a data line stuck low") << stuckLine(5, false) << DumpWorker::Verify::Unproven << true << false
                                           << true << "Data line D5 reads 0 in every byte of the image" << 2;
    QTest::newRow("a data line stuck high, not verified")
        << stuckLine(0, true) << DumpWorker::Verify::Never << true << false << true
        << "Data line D0 reads 1 in every byte of the image" << 1;
}

void SecondReadTest::faultyContacts() {
    QFETCH(emu::ContactFaults, faults);
    QFETCH(DumpWorker::Verify, verify);
    QFETCH(bool, saved);
    QFETCH(bool, identical);
    QFETCH(bool, warned);
    QFETCH(QString, line);
    QFETCH(int, passes);

    const std::vector<std::uint8_t> rom = rig::patternRom(kRomSize, 3);
    rig::ReaderRig rig(std::make_unique<emu::FaultyContact>(std::make_unique<emu::MegaDriveCartridge>(rom), faults));
    StubDump dumper;
    dumper.decides = true;
    dumper.verify = verify;
    const rig::DumpRun run = rig.runDump(dumper, kRomSize);

    QVERIFY2(anyLineStarts(run.lines, line), qPrintable(run.lines.join('\n')));
    QCOMPARE(run.errors, QVector<int>{saved ? 1 : 0});
    QCOMPARE(run.fileExists, saved);
    QCOMPARE(run.file == rig::toBytes(rom), identical);
    QCOMPARE(!run.warnings.isEmpty(), warned);
    QVERIFY(windowReadsOf(rig) >= passes * (kRomSize / StubDump::kChunk));
    // Reads and the bus start only: nothing is ever written to the cartridge.
    QVERIFY(rig.busWrites().empty());
}

// Each console's own worker, its size and mapper from Info as the terminal's "auto" takes
// them, against a cartridge whose contacts flip a bit now and then: the second read goes
// through the console's own read of any part of the image, and the file is the ROM.
void SecondReadTest::everyConsoleMendsItsReads_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("size");

    QTest::newRow("md") << "md"
                        << "" << 0x100000;
    QTest::newRow("sms, Sega mapper") << "sms"
                                      << "" << 0x40000;
    QTest::newRow("msx, plain 32 KB") << "msx"
                                      << "" << 0x8000;
    QTest::newRow("msx, Konami SCC") << "msx"
                                     << "konami-scc" << 0x80000;
    QTest::newRow("sfc, LoROM") << "sfc"
                                << "" << 0x100000;
    QTest::newRow("gb, MBC5") << "gb"
                              << "mbc5" << 0x100000;
    QTest::newRow("gba") << "gba"
                         << "" << 0x400000;
}

void SecondReadTest::everyConsoleMendsItsReads() {
    QFETCH(QString, console);
    QFETCH(QString, board);
    QFETCH(int, size);

    rig::Rom rom;
    std::string error;
    std::unique_ptr<emu::Adapter> cartridge =
        rig::demoCartridge(console.toStdString(), static_cast<std::size_t>(size), board.toStdString(), rom, error);
    QVERIFY2(cartridge, error.c_str());

    // Info on clean contacts, as a user would before the dump; then the contacts go bad.
    auto faulty = std::make_unique<emu::FaultyContact>(std::move(cartridge), emu::ContactFaults{});
    emu::FaultyContact* contacts = faulty.get();
    rig::ReaderRig rig(std::move(faulty));
    const std::unique_ptr<InfoWorker> info = CliConsoles::makeInfoWorker(console);
    QVERIFY(info);
    const rig::InfoRun identified = rig.runInfo(*info);
    const int romSize = identified.selected(rig::Selection::RomSize, 0);
    QVERIFY2(romSize > 0, qPrintable(identified.allLines.join('\n')));
    contacts->setFaults(randomErrors(std::max(size / 3, 0x8000)));

    const std::unique_ptr<DumpWorker> dump =
        CliConsoles::makeDumpWorker(console, identified.selected(rig::Selection::MMCType, 0));
    dump->verify = DumpWorker::Verify::Always;
    const rig::DumpRun run = rig.runDump(*dump, romSize);

    QVERIFY2(run.errors == QVector<int>{1}, qPrintable(run.lines.join('\n')));
    QVERIFY2(run.file == rig::toBytes(rom), qPrintable(run.lines.join('\n')));
    QVERIFY2(anyLineStarts(run.lines, "Unstable read at ROM 0x"), qPrintable(run.lines.join('\n')));
    QVERIFY(anyLineStarts(run.lines, "Proved by reading again: "));
}

void SecondReadTest::knownDumpReadsOnce() {
    const std::vector<std::uint8_t> rom = rig::patternRom(kRomSize, 4);
    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    KnownDumpStub dumper;
    dumper.decides = true;
    dumper.verify = DumpWorker::Verify::Unproven;
    dumper.knownSha1 = QCryptographicHash::hash(rig::toBytes(rom), QCryptographicHash::Sha1);
    const rig::DumpRun run = rig.runDump(dumper, kRomSize);

    QCOMPARE(run.errors, QVector<int>{1});
    QCOMPARE(run.file, rig::toBytes(rom));
    QVERIFY2(run.lines.contains("Proved by a known dump: the image is the one it names."),
             qPrintable(run.lines.join('\n')));
    QCOMPARE(windowReadsOf(rig), kRomSize / StubDump::kChunk);
}

void SecondReadTest::canceledDuringSecondRead() {
    const std::vector<std::uint8_t> rom = rig::patternRom(kRomSize, 5);
    rig::ReaderRig rig(std::make_unique<emu::MegaDriveCartridge>(rom));
    StubDump dumper;
    dumper.decides = true;
    dumper.verify = DumpWorker::Verify::Unproven;
    rig::RunOptions options;
    bool secondRead = false;
    options.onProgress = [&secondRead](WorkerBase& worker, int, int) {
        if (secondRead) {
            worker.canceled();
        }
    };
    QObject::connect(
        &dumper, &DumpWorker::phase, &dumper, [&secondRead](const QString& name) { secondRead = name == "Verifying"; },
        Qt::DirectConnection);
    const rig::DumpRun run = rig.runDump(dumper, kRomSize, options);

    QCOMPARE(run.errors, QVector<int>{0});
    QVERIFY(!run.fileExists);
    QVERIFY(run.lines.contains("Dump canceled."));
    QVERIFY(windowReadsOf(rig) < 2 * (kRomSize / StubDump::kChunk));
}

QTEST_GUILESS_MAIN(SecondReadTest)
#include "SecondReadTest.moc"
