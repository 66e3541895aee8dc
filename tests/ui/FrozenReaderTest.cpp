// The window when the reader stops answering in the middle of a dump, on the emulated reader
// mounted through FUSE: the log says so after the stall threshold and the window keeps
// handling events; Cancel says that the dump ends when the reader answers, and it does, with
// no file and the old target kept; closing the window ends the program though a worker is
// still waiting for the reader. Skipped without FUSE.
#include "FuseTestMain.h"
#include "SimulatorMount.h"
#include "WindowFixture.h"
#include "WorkerRun.h"
#include "device/DeviceLink.h"
#include "emulator/demo/DemoRoms.h"
#include "workers/DumpWorker.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <memory>
#include <string>
#include <vector>

using namespace windowtest;

namespace {

constexpr int kGbButton = 4;
constexpr int kGbCode = 2;
constexpr const char* kTargetName = "game.gb";
const QByteArray kOldDump("an earlier dump");

// How long after the window's close the program must be gone: the window waits 1 s for a
// call the reader does not answer; a sanitizer's own exit takes longer.
#ifdef ROMHOLD_TEST_SANITIZED
constexpr qint64 kClosedWithinMs = 10000;
#else
constexpr qint64 kClosedWithinMs = 4000;
#endif

// A Game Boy MBC5 cartridge of 1 MB on a reader slow enough (50 ms a read) that a dump is
// still reading when the test stops the reader.
std::unique_ptr<rig::SimulatorMount> mountSlowReader() {
    std::string error;
    const std::vector<std::uint8_t> rom = emu::DemoRoms::build("gb", 0x100000, "mbc5", error);
    if (rom.empty()) {
        qWarning("%s", error.c_str());
        return nullptr;
    }
    return std::make_unique<rig::SimulatorMount>(
        "gb", rom, std::vector<std::string>{"--label", "ROMHOLD", "--mapper", "mbc5", "--read-delay", "50"});
}

// An earlier dump at the target, which a dump that does not complete must leave alone.
QString oldTarget(const QTemporaryDir& folder) {
    const QString target = folder.filePath(QLatin1String(kTargetName));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(kOldDump) != kOldDump.size()) {
        return QString();
    }
    return target;
}

// The window program beside the test, driven through its test plug-in (driver/): one
// command a line, each answered "ok <command>" or "fail <command>: <why>".
class DrivenWindow {
public:
    DrivenWindow() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ROMHOLD_DRIVER_PLUGINS));
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(ROMHOLD_PROGRAM), {QStringLiteral("-plugin"), QStringLiteral("romholddriver")});
    }
    ~DrivenWindow() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Sends `command` and waits for its answer; the answer, or what the program said
    // when it gave none.
    QString run(const QString& command) {
        process_.write((command + QLatin1Char('\n')).toUtf8());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith(QLatin1String("ok ")) || line.startsWith(QLatin1String("fail "))) {
                    return line;
                }
            }
            if (process_.state() == QProcess::NotRunning) {
                break;
            }
            process_.waitForReadyRead(50);
        }
        return QStringLiteral("no answer; the program said: ") +
               QString::fromLocal8Bit(process_.readAllStandardError());
    }
    bool finished(int ms) { return process_.waitForFinished(ms); }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

#define DRIVE(window, command)                                                       \
    do {                                                                             \
        const QString answer_ = (window).run(command);                               \
        QVERIFY2(answer_ == QStringLiteral("ok ") + (command), qPrintable(answer_)); \
    } while (false)

}  // namespace

class FrozenReaderTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void cancelDuringStall();
    void closeDuringStall_data();
    void closeDuringStall();
};

void FrozenReaderTest::cleanup() {
    device::forget_device();
}

void FrozenReaderTest::cancelDuringStall() {
    const auto reader = mountSlowReader();
    QVERIFY(reader != nullptr && reader->mounted());
    QVERIFY(reader->claim());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = oldTarget(folder);
    QVERIFY(!target.isEmpty());

    Window w;
    w.showConsole(kGbButton);
    choose(w.list("romSizeList"), w.list("romSizeList")->findText(QStringLiteral("1024KB")));
    choose(w.list("mapperList"), w.list("mapperList")->findText(QStringLiteral("MBC5")));
    QCOMPARE(w.page->settings()->romSize(), 0x100000);
    w.page->dumpWorker(kGbCode)->verify = DumpWorker::Verify::Never;
    QVERIFY(dumpOver(w, target));
    QTRY_VERIFY_WITH_TIMEOUT(w.progress->value() > 1, 60000);

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(100);
    reader->signal(SIGUSR1);
    QElapsedTimer frozen;
    frozen.start();

    const QString stallLine = WorkerBase::notAnsweringText();
    QTRY_VERIFY_WITH_TIMEOUT(w.lines().contains(stallLine), 60000);
    QVERIFY2(frozen.elapsed() >= 9000, qPrintable(QStringLiteral("said after %1 ms").arg(frozen.elapsed())));
    // The window went on handling its events all the while.
    QVERIFY2(ticks >= 20, qPrintable(QStringLiteral("%1 timer events in %2 ms").arg(ticks).arg(frozen.elapsed())));
    QVERIFY(w.dumping());

    const int before = w.lines().size();
    QTest::mouseClick(w.button("cancelButton"), Qt::LeftButton);
    // Said at once, by the window's own thread: the worker cannot say anything yet.
    QCOMPARE(nonBlank(w.lines().mid(before)),
             QStringList{"Cancel: the reader is not answering; the operation ends as soon as it answers."});
    const int ticksAtCancel = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksAtCancel + 3, 10000);
    QVERIFY(w.dumping());
    QVERIFY(!w.lines().contains(QStringLiteral("Dump canceled.")));

    reader->signal(SIGUSR2);
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    const QStringList lines = w.lines();
    const int stall = lines.indexOf(stallLine);
    const int canceled = lines.indexOf(QStringLiteral("Dump canceled."));
    QVERIFY2(stall >= 0 && before > stall && canceled > before, qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral(">Operation failure.")));
    QVERIFY(!lines.contains(QStringLiteral(">Success!")));
    QCOMPARE(rig::fileContent(target), kOldDump);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kTargetName});
}

// The window closed while its dump waits for a reader that does not answer: the window asks
// whether to cancel the dump, and on "Yes" goes, and the program ends; the worker's call
// never returns, so the program ends without it, writing nothing.
void FrozenReaderTest::closeDuringStall_data() {
    QTest::addColumn<bool>("afterStallLine");
    QTest::addColumn<qint64>("closedWithinMs");

    QTest::newRow("closed once the log says the reader is not answering") << true << kClosedWithinMs - 1000;
    QTest::newRow("closed as soon as the reader stopped: the program waits 1 s for it") << false << kClosedWithinMs;
}

void FrozenReaderTest::closeDuringStall() {
#ifdef ROMHOLD_TEST_THREAD_SANITIZER
    QSKIP("a hard exit under ThreadSanitizer is reported against the threads it leaves");
#endif
    QFETCH(bool, afterStallLine);
    QFETCH(qint64, closedWithinMs);
    const auto reader = mountSlowReader();
    QVERIFY(reader != nullptr && reader->mounted());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = oldTarget(folder);
    QVERIFY(!target.isEmpty());

    DrivenWindow window;
    DRIVE(window, QStringLiteral("click consoleButton%1").arg(kGbButton));
    DRIVE(window, QStringLiteral("choose romSizeList 1024KB"));
    DRIVE(window, QStringLiteral("choose mapperList MBC5"));
    DRIVE(window, QStringLiteral("dump ") + target);
    DRIVE(window, QStringLiteral("wait-progress"));
    reader->signal(SIGUSR1);
    if (afterStallLine) {
        DRIVE(window, QStringLiteral("wait-log ") + WorkerBase::notAnsweringText());
    } else {
        // The read under way when the reader stopped is answered; the next one, which starts
        // a few milliseconds later, is not.
        QThread::msleep(500);
    }

    QElapsedTimer closing;
    closing.start();
    DRIVE(window, QStringLiteral("close"));
    QVERIFY2(window.finished(60000), "the program did not end");
    QVERIFY2(closing.elapsed() < closedWithinMs,
             qPrintable(QStringLiteral("ended %1 ms after the window was closed").arg(closing.elapsed())));
    QCOMPARE(window.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.process().exitCode(), 0);
    QCOMPARE(rig::fileContent(target), kOldDump);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kTargetName});
}

ROMHOLD_FUSE_TEST_MAIN_WITH(FrozenReaderTest, QApplication)
#include "FrozenReaderTest.moc"
