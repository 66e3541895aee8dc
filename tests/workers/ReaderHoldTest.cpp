// How an operation holds its reader, over the emulated reader in memory: the reader named
// in the log and the others seen beside it, the wait while another program has it (or the
// refusal without waiting), a reader that stops answering and Cancel meanwhile, and how an
// Info reports the way it ended.
#include "DumpWorker.h"
#include "InfoWorker.h"
#include "StallWatch.h"
#include "StubDump.h"
#include "device/CommandBlock.h"
#include "device/DeviceLink.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/Reader.h"
#include "emulator/cartridges/MegaDriveCartridge.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

constexpr int kChunk = StubDump::kChunk;
const std::string kFirst = "/media/a-reader";
const std::string kSecond = "/media/b-reader";

// Reads the first 4 KB; a blank one is no cartridge.
class StubInfo : public InfoWorker {
    Q_OBJECT
protected:
    void identify() override {
        device::CommandBlock start(0x0113);
        QByteArray head(kChunk, '\0');
        if (!sendCommand(start) || !readWindow(0, head.data(), kChunk)) {
            return;
        }
        if (head.count('\xFF') == head.size()) {
            logText("No cartridge.");
            noCartridge();
            return;
        }
        logText("Stub cartridge.");
    }
};

// Another program holds the reader for the first `busyTries` tries.
class SharedPlatform : public emu::EmulatedPlatform {
public:
    std::atomic<int> busyTries{0};
    std::atomic<int> tries{0};

    device::LockResult lockDrive(const std::string& root, std::unique_ptr<device::DriveLock>& lock) override {
        if (tries++ < busyTries) {
            return device::LockResult::Busy;
        }
        return EmulatedPlatform::lockDrive(root, lock);
    }
};

// The worker's lines as they come, under a lock the test reads them with.
class Lines : public QObject {
public:
    explicit Lines(WorkerBase& worker) {
        connect(
            &worker, &WorkerBase::log, this,
            [this](const QString& line) {
                std::lock_guard<std::mutex> guard(mutex_);
                lines_ << line;
            },
            Qt::DirectConnection);
        connect(
            &worker, &WorkerBase::error, this,
            [this](int err) {
                std::lock_guard<std::mutex> guard(mutex_);
                errors_ << err;
            },
            Qt::DirectConnection);
    }
    QStringList lines() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_;
    }
    QList<int> errors() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return errors_;
    }
    bool has(const QString& start) const {
        const QStringList all = lines();
        return std::any_of(all.begin(), all.end(), [&](const QString& line) { return line.startsWith(start); });
    }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
    QList<int> errors_;
};

std::vector<std::uint8_t> romImage(int size) {
    std::vector<std::uint8_t> rom(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < rom.size(); ++i) {
        rom[i] = static_cast<std::uint8_t>(i * 13 + (i >> 9));
    }
    return rom;
}

std::size_t windowReads(const emu::Reader& reader) {
    std::size_t reads = 0;
    for (const emu::ReaderEvent& event : reader.events()) {
        reads += event.kind == emu::ReaderEvent::Kind::WindowRead ? 1 : 0;
    }
    return reads;
}

}  // namespace

class ReaderHoldTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void namesTheReaderAndTheOthers();
    void waitsForAnotherProgram_data();
    void waitsForAnotherProgram();
    void stalledReaderThenCancel();
    void infoOutcome_data();
    void infoOutcome();

private:
    std::unique_ptr<emu::Reader> reader_;
    std::unique_ptr<SharedPlatform> platform_;
};

void ReaderHoldTest::init() {
    reader_ = std::make_unique<emu::Reader>(std::make_unique<emu::MegaDriveCartridge>(romImage(0x8000)));
    platform_ = std::make_unique<SharedPlatform>();
    platform_->addReader(kFirst, *reader_, "KESTRIN");
    device::installPlatform(platform_.get());
    device::forget_device();
    device::choose_reader(std::string());
}

void ReaderHoldTest::cleanup() {
    device::choose_reader(std::string());
    device::forget_device();
    device::installPlatform(nullptr);
    StallWatch::setThreshold(std::chrono::seconds(10));
    platform_.reset();
    reader_.reset();
}

void ReaderHoldTest::namesTheReaderAndTheOthers() {
    emu::Reader other(std::make_unique<emu::MegaDriveCartridge>(romImage(0x4000)));
    platform_->addReader(kSecond, other, "OTHER");

    // On the heap: a worker's thread is joined through Qt, which ThreadSanitizer cannot see,
    // so a worker on the stack would make the next test's use of that stack look like a race.
    const auto infoOwner = std::make_unique<StubInfo>();
    StubInfo& info = *infoOwner;
    {
        Lines lines(info);
        info.start();
        info.wait();
        QCOMPARE(lines.lines().mid(0, 3),
                 (QStringList{"Reader: /media/a-reader", "Another reader is present and is not used: /media/b-reader",
                              "--Device information--"}));
    }

    // Chosen: that one only, and no word of the other.
    device::choose_reader(kSecond);
    reader_->clearEvents();
    Lines lines(info);
    info.start();
    info.wait();
    QCOMPARE(lines.lines().value(0), QStringLiteral("Reader: /media/b-reader"));
    QVERIFY(!lines.has(QStringLiteral("Another reader")));
    QVERIFY(reader_->events().empty());
    QCOMPARE(device::find_readers(), (std::vector<std::string>{kFirst, kSecond}));
}

void ReaderHoldTest::waitsForAnotherProgram_data() {
    QTest::addColumn<bool>("wait");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("expected");  // after the "Reader: " line, before the first read's

    QTest::newRow("waits, then goes on") << true << false
                                         << QStringList{"The reader is in use by another program; waiting."};
    QTest::newRow("no wait: refused") << false << false << QStringList{"The reader is in use by another program."};
    QTest::newRow("Cancel while waiting")
        << true << true << QStringList{"The reader is in use by another program; waiting.", "Dump canceled."};
}

void ReaderHoldTest::waitsForAnotherProgram() {
    QFETCH(bool, wait);
    QFETCH(bool, cancel);
    QFETCH(QStringList, expected);

    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("rom.md"));
    platform_->busyTries = cancel ? 1000000 : 3;
    // On the heap: a worker's thread is joined through Qt, which ThreadSanitizer cannot see,
    // so a worker on the stack would make the next test's use of that stack look like a race.
    const auto dumpOwner = std::make_unique<StubDump>();
    StubDump& dump = *dumpOwner;
    dump.fileName = target;
    dump.romSize = 0x8000;
    dump.waitForReader = wait;
    Lines lines(dump);
    dump.start();
    if (cancel) {
        QTRY_VERIFY(lines.has(QStringLiteral("The reader is in use by another program; waiting.")));
        dump.canceled();
    }
    QVERIFY(dump.wait(10000));

    const bool dumped = wait && !cancel;
    QCOMPARE(lines.lines().mid(1, expected.size()), expected);
    QCOMPARE(lines.lines().count(QStringLiteral("The reader is in use by another program; waiting.")), wait ? 1 : 0);
    QCOMPARE(lines.errors(), QList<int>{dumped ? 1 : 0});
    QCOMPARE(QFile::exists(target), dumped);
    // Nothing reached the reader while another program had it.
    QCOMPARE(reader_->events().empty(), !dumped);
}

void ReaderHoldTest::stalledReaderThenCancel() {
    StallWatch::setThreshold(std::chrono::milliseconds(100));
    reader_->setReadDelay(std::chrono::milliseconds(400));
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("rom.md"));
    // On the heap: a worker's thread is joined through Qt, which ThreadSanitizer cannot see,
    // so a worker on the stack would make the next test's use of that stack look like a race.
    const auto dumpOwner = std::make_unique<StubDump>();
    StubDump& dump = *dumpOwner;
    dump.fileName = target;
    dump.romSize = 0x8000;
    Lines lines(dump);
    dump.start();
    QTRY_VERIFY_WITH_TIMEOUT(lines.has(QStringLiteral("The reader is not answering")), 5000);
    dump.canceled();
    QVERIFY(dump.wait(10000));

    const QStringList all = lines.lines();
    // Once for the call that stalled, and Cancel honoured as soon as it returned.
    QCOMPARE(all.filter(QStringLiteral("The reader is not answering")).size(), 1);
    QCOMPARE(all.filter(QStringLiteral("not answering")).first(),
             QStringLiteral("The reader is not answering (no answer for 0.1 s); still waiting for it."));
    QCOMPARE(all.last(), QStringLiteral("Dump canceled."));
    QCOMPARE(windowReads(*reader_), std::size_t{1});
    QCOMPARE(lines.errors(), QList<int>{0});
    QVERIFY(!QFile::exists(target));
}

void ReaderHoldTest::infoOutcome_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("outcome");

    QTest::newRow("completed") << "" << int(InfoWorker::Outcome::Completed);
    QTest::newRow("no reader") << "no reader" << int(InfoWorker::Outcome::NoDevice);
    QTest::newRow("a read fails") << "read fails" << int(InfoWorker::Outcome::Failed);
    QTest::newRow("empty slot") << "empty slot" << int(InfoWorker::Outcome::NoCartridge);
    QTest::newRow("another program keeps it") << "busy" << int(InfoWorker::Outcome::NoDevice);
}

void ReaderHoldTest::infoOutcome() {
    QFETCH(QString, setup);
    QFETCH(int, outcome);

    emu::Reader empty(nullptr);
    if (setup == QLatin1String("no reader")) {
        reader_->vanish();
    } else if (setup == QLatin1String("read fails")) {
        reader_->setShortReads(16);
    } else if (setup == QLatin1String("empty slot")) {
        device::installPlatform(nullptr);
        platform_ = std::make_unique<SharedPlatform>();
        platform_->addReader(kFirst, empty);
        device::installPlatform(platform_.get());
    } else if (setup == QLatin1String("busy")) {
        platform_->busyTries = 1000000;
    }
    // On the heap: a worker's thread is joined through Qt, which ThreadSanitizer cannot see,
    // so a worker on the stack would make the next test's use of that stack look like a race.
    const auto infoOwner = std::make_unique<StubInfo>();
    StubInfo& info = *infoOwner;
    info.waitForReader = false;
    info.start();
    info.wait();
    QCOMPARE(int(info.outcome()), outcome);
}

QTEST_GUILESS_MAIN(ReaderHoldTest)
#include "ReaderHoldTest.moc"
