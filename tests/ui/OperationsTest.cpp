// Starting operations from the operation page, with the device link on an emulated
// platform that has no reader: what a confirmed dump hands its worker, the order of the
// log lines, the dumping state and the way back to idle; and an Info that changes no
// state.
#include "ReaderRig.h"
#include "WindowFixture.h"
#include "workers/DumpWorker.h"
#include "workers/InfoWorker.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace windowtest;

class OperationsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dumpWithoutReader_data();
    void dumpWithoutReader();
    void infoWithoutReader();

private:
    std::unique_ptr<rig::InstalledPlatform> noReader_;
};

void OperationsTest::init() {
    noReader_ = std::make_unique<rig::InstalledPlatform>();
}

void OperationsTest::cleanup() {
    noReader_.reset();
}

void OperationsTest::dumpWithoutReader_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("romSizeIndex");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("mapperIndex");  // -1: the console's Dump worker takes no mapper
    QTest::addColumn<int>("mapper");

    QTest::newRow("MD/GEN") << 0 << 19 << 12 << 4194304 << -1 << 0;
    QTest::newRow("SMS") << 1 << 18 << 3 << 524288 << -1 << 0;
    QTest::newRow("MSX/MSX2") << 2 << 20 << 6 << 262144 << 2 << 2;
    QTest::newRow("SFC/SNES") << 3 << 15 << 11 << 12582912 << 1 << 2;
    QTest::newRow("GB/GBC") << 4 << 2 << 6 << 2097152 << 3 << 3;
    QTest::newRow("GBA: the not-used list gives mapper 0") << 5 << 3 << 2 << 4194304 << 0 << 0;
}

void OperationsTest::dumpWithoutReader() {
    QFETCH(int, button);
    QFETCH(int, code);
    QFETCH(int, romSizeIndex);
    QFETCH(int, romSize);
    QFETCH(int, mapperIndex);
    QFETCH(int, mapper);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cartridge.bin"));

    Window w;
    w.showConsole(button);
    choose(w.list("romSizeList"), romSizeIndex);
    if (mapperIndex >= 0) {
        choose(w.list("mapperList"), mapperIndex);
    }
    w.page->setProgress(3, 9);
    const QStringList before = logLines(w.log);

    QVERIFY2(dumpTo(w, path), "no file dialog opened");
    // Still inside the press: the worker's reports are queued behind this point.
    QVERIFY(w.dumping());
    QCOMPARE(logLines(w.log).mid(before.size()), (QStringList{"Reading data from ROM to file:", path}));
    // A change now is for the next dump only.
    choose(w.list("romSizeList"), 0);

    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 20000);
    QCOMPARE(nonBlank(logLines(w.log).mid(before.size())),
             (QStringList{"Reading data from ROM to file:", path, "Can not open dump device.", ">Operation failure.",
                          "<hr>"}));
    QCOMPARE(w.progress->maximum(), 1);
    QCOMPARE(w.progress->value(), 0);
    QVERIFY(!QFileInfo::exists(path));

    DumpWorker* worker = w.page->dumpWorker(code);
    QVERIFY(worker != nullptr);
    QVERIFY(worker->wait(20000));
    QCOMPARE(worker->fileName, path);
    QCOMPARE(worker->romSize, romSize);
    auto* mapperWorker = qobject_cast<MapperDumpWorker*>(worker);
    QCOMPARE(mapperWorker != nullptr, mapperIndex >= 0);
    if (mapperWorker != nullptr) {
        QCOMPARE(mapperWorker->mapper, mapper);
    }
}

void OperationsTest::infoWithoutReader() {
    Window w;
    w.showConsole(3);
    const QStringList before = logLines(w.log);

    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.idle());
    QCOMPARE(w.page->infoWorker(15)->owner, static_cast<SettingsSelector*>(w.page->settings()));
    QTRY_COMPARE_WITH_TIMEOUT(nonBlank(logLines(w.log).mid(before.size())), QStringList{"Can not open dump device."},
                              20000);
    QVERIFY(w.page->infoWorker(15)->wait(20000));
    QCoreApplication::processEvents();
    QCOMPARE(nonBlank(logLines(w.log).mid(before.size())), QStringList{"Can not open dump device."});
    QVERIFY(w.idle());
    QCOMPARE(w.progress->maximum(), 1);
    QCOMPARE(w.progress->value(), 0);
}

QTEST_MAIN(OperationsTest)
#include "OperationsTest.moc"
