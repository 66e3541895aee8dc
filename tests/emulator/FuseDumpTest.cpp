// The strongest path there is short of hardware: a demo cartridge served by
// romhold-reader-sim through the kernel's FUSE, dumped by the real Dump worker through the
// real Linux platform layer (unbuffered reads, synced command writes), and the saved file
// compared byte for byte with the ROM. Skipped, with the reason, without FUSE.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include "FuseTestMain.h"
#include "RomForge.h"
#include "SimulatorMount.h"
#include "WorkerRun.h"
#include "device/DeviceLink.h"
#include "emulator/demo/DemoRoms.h"
#include "gb/gbcThreadDump.h"
#include "gba/gbaThreadDump.h"
#include "md/mdThreadDump.h"

namespace {

enum class Worker { MegaDrive, GameBoy, GameBoyAdvance };

std::unique_ptr<DumpWorker> makeWorker(Worker kind, int mapper) {
    switch (kind) {
        case Worker::MegaDrive:
            return std::make_unique<mdThreadDump>();
        case Worker::GameBoy: {
            auto worker = std::make_unique<gbcThreadDump>();
            worker->mapper = mapper;
            return worker;
        }
        case Worker::GameBoyAdvance:
            return std::make_unique<gbaThreadDump>();
    }
    return nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(Worker)

class FuseDumpTest : public QObject {
    Q_OBJECT

private slots:
    void dump_data() {
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("demoMapper");
        QTest::addColumn<int>("size");
        QTest::addColumn<Worker>("worker");
        QTest::addColumn<int>("mapper");

        // Mega Drive past 4 MB: bank writes between 128 KB reads of one window.
        QTest::newRow("md 5 MB") << "md"
                                 << "" << 0x500000 << Worker::MegaDrive << 0;
        // GBA: every 32 KB piece is read at window offset 0 after its own address command,
        // so a cached page anywhere on the way would repeat the first piece.
        QTest::newRow("gba 4 MB") << "gba"
                                  << "" << 0x400000 << Worker::GameBoyAdvance << 0;
        // Game Boy MBC5: two register writes per bank, each its own command file write.
        QTest::newRow("gb mbc5 1 MB") << "gb"
                                      << "mbc5" << 0x100000 << Worker::GameBoy << 4;
    }

    void dump() {
        QFETCH(QString, console);
        QFETCH(QString, demoMapper);
        QFETCH(int, size);
        QFETCH(Worker, worker);
        QFETCH(int, mapper);

        std::string error;
        const std::vector<std::uint8_t> rom = emu::DemoRoms::build(
            console.toStdString(), static_cast<std::size_t>(size), demoMapper.toStdString(), error);
        QVERIFY2(!rom.empty(), error.c_str());

        rig::SimulatorMount simulator(console.toStdString(), rom);
        QVERIFY2(simulator.mounted(), "romhold-reader-sim did not mount");
        // Other readers may be mounted on this machine: make ours the remembered drive.
        QVERIFY(simulator.claim());

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        std::unique_ptr<DumpWorker> dumper = makeWorker(worker, mapper);
        const rig::DumpRun run = rig::runDump(*dumper, folder.filePath("dump.bin"), size);

        QCOMPARE(run.errors.size(), 1);
        QVERIFY2(run.errors.at(0) == 1, qPrintable(run.lines.join(QLatin1Char('\n'))));
        const QByteArray& image = run.file;
        QCOMPARE(image.size(), size);
        const QByteArray expected = rig::toBytes(rom);
        for (int at = 0; at < size; at += 0x2000) {
            if (image.mid(at, 0x2000) != expected.mid(at, 0x2000)) {
                QFAIL(qPrintable(QStringLiteral("the 8 KB at 0x%1 differ from the ROM").arg(at, 0, 16)));
            }
        }
        QVERIFY(simulator.stop());
        device::forget_device();
    }
};

ROMHOLD_FUSE_TEST_MAIN(FuseDumpTest)

#include "FuseDumpTest.moc"
