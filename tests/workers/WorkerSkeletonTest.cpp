// The worker skeleton with a stub console middle over an in-memory reader: what an Info
// and a Dump log and signal on every way they end, what lands on disk, Cancel, and two
// operations that must not share the device at once.
#include "FakePlatform.h"
#include "RomForge.h"
#include "WorkerRun.h"

#include "DumpWorker.h"
#include "InfoWorker.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"
#include "device/DeviceLink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const std::string kRoot = "E:/";
const std::string kWindow = kRoot + device::kWindowFile;
const std::string kCommand = kRoot + device::kCommandFile;
constexpr int kChunk = 0x1000;

// Reads romSize bytes in 4 KB chunks after the MD bus start command, the way a console
// middle does. `skipChunk` leaves one chunk unread, as a map type that reads nothing there.
class StubDump : public DumpWorker {
    Q_OBJECT
public:
    qint64 requestedBuffer = 0;
    int skipChunk = -1;

protected:
    qint64 bufferSize() const override { return requestedBuffer > 0 ? requestedBuffer : romSize; }

    bool readRom(QByteArray& image) override {
        device::CommandBlock start(0x0113);
        if (!sendCommand(start)) {
            return false;
        }
        emit set_progress(1, romSize);
        for (int offset = 0; offset < romSize; offset += kChunk) {
            if (offset / kChunk != skipChunk &&
                !readWindow(static_cast<std::uint64_t>(offset), image.data() + offset, kChunk)) {
                return false;
            }
            if (!chunkDone(offset + kChunk, romSize)) {
                return false;
            }
        }
        return true;
    }
};

class StubInfo : public InfoWorker {
    Q_OBJECT
protected:
    void identify() override { logText("Stub cartridge."); }
};

using Outcome = rig::WorkerRun;
using rig::fileContent;
using rig::Recorder;
using rig::runToEnd;
using rig::toBytes;

std::vector<std::uint8_t> romImage(int size, int seed) {
    return rig::patternRom(static_cast<std::size_t>(size), seed);
}

QStringList filesIn(const QString& directory) {
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Makes a folder refuse new files. Permissions do not stop root, so there the folder is
// made immutable instead (which needs CAP_LINUX_IMMUTABLE).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path)) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(path_.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            ok_ = immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ~ReadOnlyFolder() {
        if (!immutable_) {
            ::chmod(path_.constData(), 0755);
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool ok() const { return ok_; }

private:
    QByteArray path_;
    bool ok_ = false;
    bool immutable_ = false;
};

// Answers for one context only, so a text shows whether it went through that context.
class ContextTranslator : public QTranslator {
public:
    ContextTranslator(QByteArray context, QHash<QString, QString> texts)
        : context_(std::move(context)), texts_(std::move(texts)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (context_ != context) {
            return QString();
        }
        return texts_.value(QString::fromUtf8(source));
    }

private:
    QByteArray context_;
    QHash<QString, QString> texts_;
};

}  // namespace

class WorkerSkeletonTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noDevice_data();
    void noDevice();
    void infoDeviceBlock();
    void saveSuccess();
    void failedDump_data();
    void failedDump();
    void saveIntoReadOnlyFolder();
    void cancelRequestClearedAtStart();
    void twoDumpsToTwoNames();
    void operationsTakeTurns();
    void textsUseTheWorkerClassContext_data();
    void textsUseTheWorkerClassContext();

private:
    void addReader(const std::vector<std::uint8_t>& rom);

    std::unique_ptr<fake::FakePlatform> platform_;
    std::unique_ptr<fake::ScopedPlatform> installed_;
    std::unique_ptr<QTemporaryDir> folder_;
};

void WorkerSkeletonTest::init() {
    platform_ = std::make_unique<fake::FakePlatform>();
    installed_ = std::make_unique<fake::ScopedPlatform>(*platform_);
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void WorkerSkeletonTest::cleanup() {
    installed_.reset();
    platform_.reset();
    folder_.reset();
}

void WorkerSkeletonTest::addReader(const std::vector<std::uint8_t>& rom) {
    platform_->addDrive({"D:/", false, true, "SYSTEM"});
    platform_->addReader(kRoot, "KESTRIN", "KR-FW 1.00");
    platform_->setFile(kWindow, rom);
}

void WorkerSkeletonTest::noDevice_data() {
    QTest::addColumn<bool>("dump");
    QTest::addColumn<bool>("removableDriveWithoutIdentity");
    QTest::newRow("info, no drive") << false << false;
    QTest::newRow("info, removable drive that is not the reader") << false << true;
    QTest::newRow("dump, no drive") << true << false;
    QTest::newRow("dump, removable drive that is not the reader") << true << true;
}

void WorkerSkeletonTest::noDevice() {
    QFETCH(bool, dump);
    QFETCH(bool, removableDriveWithoutIdentity);
    if (removableDriveWithoutIdentity) {
        platform_->addDrive({"F:/", true, true, "STICK"});
    }
    const QString target = folder_->filePath("rom.md");
    StubInfo info;
    StubDump dumper;
    dumper.fileName = target;
    dumper.romSize = 0x4000;
    const Outcome outcome = dump ? runToEnd(dumper) : runToEnd(info);

    QCOMPARE(outcome.lines, QStringList{"Can not open dump device."});
    if (dump) {
        QCOMPARE(outcome.progress, (QVector<QPair<int, int>>{{1, 1}}));
        QCOMPARE(outcome.errors, QVector<int>{0});
    } else {
        QVERIFY(outcome.progress.isEmpty());
        QVERIFY(outcome.errors.isEmpty());
    }
    QVERIFY(filesIn(folder_->path()).isEmpty());
    QVERIFY(platform_->calls(fake::Call::Write).empty());
}

void WorkerSkeletonTest::infoDeviceBlock() {
    addReader(romImage(0x4000, 0));
    platform_->addDrive({"G:/", true, true, QString::fromUtf8("LESEGERÄT").toStdString()});
    platform_->setFile("G:/" + std::string(device::kIdentityFile), platform_->file(kRoot + device::kIdentityFile));
    StubInfo info;
    const Outcome first = runToEnd(info);
    QCOMPARE(first.lines, (QStringList{"--Device information--", "Driver label: KESTRIN", "Device firmware: KR-FW 1.00",
                                       "\r\n", "Stub cartridge."}));
    QVERIFY(first.progress.isEmpty());
    QVERIFY(first.errors.isEmpty());

    // The reader moves to G:, whose label is UTF-8: the remembered E: fails once, then G: is found.
    platform_->removeFile(kRoot + device::kIdentityFile);
    QCOMPARE(runToEnd(info).lines, QStringList{"Can not open dump device."});
    const Outcome moved = runToEnd(info);
    QCOMPARE(moved.lines.value(1), QString::fromUtf8("Driver label: LESEGERÄT"));
}

void WorkerSkeletonTest::saveSuccess() {
    // An image whose CRC-32 has its top four bits clear shows fewer than eight digits.
    std::vector<std::uint8_t> rom;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (int seed = 0; crc >= 0x10000000u; ++seed) {
        rom = romImage(0x10000, seed);
        crc = device::crc32(rom.data(), rom.size());
    }
    addReader(rom);
    const QString target = folder_->filePath("game.md");
    StubDump dumper;
    dumper.fileName = target;
    dumper.romSize = 0x10000;
    const Outcome outcome = runToEnd(dumper);

    QCOMPARE(outcome.lines, (QStringList{"Save file success." + target, "File CRC: 0x" + QString::number(crc, 16)}));
    QVERIFY(outcome.lines.at(1).size() < int(qstrlen("File CRC: 0x")) + 8);
    QCOMPARE(outcome.progress.first(), qMakePair(1, 0x10000));
    QCOMPARE(outcome.progress.size(), 0x10000 / kChunk + 2);
    QCOMPARE(outcome.progress.last(), qMakePair(1, 1));
    QCOMPARE(outcome.errors, QVector<int>{1});
    QCOMPARE(fileContent(target), toBytes(rom));
    QCOMPARE(filesIn(folder_->path()), QStringList{"game.md"});

    const std::vector<std::uint8_t> command = platform_->file(kCommand);
    QCOMPARE(command.size(), std::size_t{512});
    QCOMPARE(command[0], std::uint8_t{0x5A});
    QCOMPARE(command[1], std::uint8_t{0x13});
    QCOMPARE(command[2], std::uint8_t{0x01});
}

void WorkerSkeletonTest::failedDump_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("windowReads");
    QTest::newRow("read failure mid-dump") << "read"
                                           << "Can not read 4096 bytes from the device at offset 0x2000." << 3;
    QTest::newRow("command not sent") << "command"
                                      << "Can not send command 0x0113 to the device." << 0;
    QTest::newRow("Cancel mid-dump") << "cancel"
                                     << "Dump canceled." << 2;
    QTest::newRow("dump buffer cannot be allocated") << "memory"
                                                     << "Not enough memory for the dump buffer, bytes: 3000000000" << 0;
    QTest::newRow("no ROM size") << "size"
                                 << "Invalid ROM size: 0" << 0;
}

void WorkerSkeletonTest::failedDump() {
    QFETCH(QString, failure);
    QFETCH(QString, line);
    QFETCH(int, windowReads);
    addReader(romImage(0x10000, 1));
    const QString target = folder_->filePath("game.md");
    StubDump dumper;
    dumper.fileName = target;
    dumper.romSize = 0x10000;
    int reads = 0;
    if (failure == "read") {
        platform_->failRead(kWindow, 3);
    } else if (failure == "command") {
        platform_->failWrites(true);
    } else if (failure == "cancel") {
        // "Cancel" pressed while the second chunk is being read.
        platform_->onRead([&dumper, &reads](const fake::Call& call) {
            if (call.path == kWindow && ++reads == 2) {
                dumper.canceled();
            }
        });
    } else if (failure == "memory") {
        dumper.requestedBuffer = 3000000000LL;
    } else if (failure == "size") {
        dumper.romSize = 0;
    }
    const Outcome outcome = runToEnd(dumper);

    QCOMPARE(outcome.lines, QStringList{line});
    QCOMPARE(outcome.progress.last(), qMakePair(1, 1));
    QCOMPARE(outcome.errors, QVector<int>{0});
    QVERIFY(filesIn(folder_->path()).isEmpty());
    QCOMPARE(int(platform_->reads(kWindow).size()), windowReads);
}

void WorkerSkeletonTest::saveIntoReadOnlyFolder() {
    addReader(romImage(0x4000, 2));
    const QString target = folder_->filePath("game.md");
    {
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("an earlier dump");
    }
    StubDump dumper;
    dumper.fileName = target;
    dumper.romSize = 0x4000;
    Outcome outcome;
    {
        ReadOnlyFolder readOnly(folder_->path());
        if (!readOnly.ok()) {
            QSKIP("cannot make a folder read-only here (running as root without CAP_LINUX_IMMUTABLE)");
        }
        outcome = runToEnd(dumper);
    }
    QCOMPARE(outcome.lines, QStringList{"Save file error." + target});
    QCOMPARE(outcome.progress.last(), qMakePair(1, 1));
    QCOMPARE(outcome.errors, QVector<int>{0});
    QCOMPARE(fileContent(target), QByteArray("an earlier dump"));
    QCOMPARE(filesIn(folder_->path()), QStringList{"game.md"});
}

void WorkerSkeletonTest::cancelRequestClearedAtStart() {
    // Cancel reaches every worker, running or not; an old request must not stop the next dump.
    addReader(romImage(0x4000, 3));
    StubDump dumper;
    dumper.fileName = folder_->filePath("game.md");
    dumper.romSize = 0x4000;
    dumper.canceled();
    const Outcome outcome = runToEnd(dumper);
    QCOMPARE(outcome.errors, QVector<int>{1});
    QVERIFY(!outcome.lines.contains("Dump canceled."));
}

void WorkerSkeletonTest::twoDumpsToTwoNames() {
    const std::vector<std::uint8_t> first = romImage(0x8000, 4);
    addReader(first);
    StubDump dumper;
    dumper.fileName = folder_->filePath("first.md");
    dumper.romSize = 0x8000;
    QCOMPARE(runToEnd(dumper).errors, QVector<int>{1});

    // The second run leaves its chunk 1 unread: it must hold zeros, not the first run's bytes.
    const std::vector<std::uint8_t> second = romImage(0x4000, 5);
    platform_->setFile(kWindow, second);
    dumper.fileName = folder_->filePath("second.md");
    dumper.romSize = 0x4000;
    dumper.skipChunk = 1;
    QCOMPARE(runToEnd(dumper).errors, QVector<int>{1});

    QCOMPARE(fileContent(folder_->filePath("first.md")), toBytes(first));
    QByteArray expected = toBytes(second);
    expected.replace(kChunk, kChunk, QByteArray(kChunk, '\0'));
    QCOMPARE(fileContent(folder_->filePath("second.md")), expected);
}

void WorkerSkeletonTest::operationsTakeTurns() {
    // An Info pressed while a dump runs must wait until the dump is done with the device.
    addReader(romImage(0x10000, 6));
    StubDump dumper;
    dumper.fileName = folder_->filePath("game.md");
    dumper.romSize = 0x10000;
    StubInfo info;
    std::atomic<bool> started{false};
    platform_->onRead([&](const fake::Call& call) {
        if (call.path == kWindow && !started.exchange(true)) {
            info.start();
            // Give the Info every chance to cut in; it must not.
            QThread::msleep(200);
        }
    });
    Recorder infoRecorder(info);
    const Outcome dumped = runToEnd(dumper);
    info.wait();
    QCOMPARE(dumped.errors, QVector<int>{1});
    QCOMPARE(infoRecorder.run().lines.size(), 5);

    const std::vector<fake::Call> calls = platform_->calls();
    const std::thread::id dumpThread = platform_->reads(kWindow).at(0).thread;
    std::size_t lastOfDump = 0;
    std::size_t firstOfInfo = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].thread == dumpThread) {
            lastOfDump = i;
        } else if (firstOfInfo == calls.size()) {
            firstOfInfo = i;
        }
    }
    QVERIFY(firstOfInfo < calls.size());
    QVERIFY2(firstOfInfo > lastOfDump, "the Info used the device while the dump held it");
}

void WorkerSkeletonTest::textsUseTheWorkerClassContext_data() {
    QTest::addColumn<bool>("dump");
    QTest::addColumn<QStringList>("contexts");  // each with its own translation
    QTest::addColumn<QString>("line");
    QTest::newRow("dump: its own class") << true << QStringList{"StubDump"} << "StubDump says";
    QTest::newRow("info: its own class") << false << QStringList{"StubInfo"} << "StubInfo says";
    QTest::newRow("dump: the class the text is written in") << true << QStringList{"DumpWorker"} << "DumpWorker says";
    QTest::newRow("its own class before the one the text is written in")
        << true << QStringList{"DumpWorker", "StubDump"} << "StubDump says";
    QTest::newRow("another worker's class is not asked")
        << true << QStringList{"StubInfo", "InfoWorker"} << "Can not open dump device.";
}

void WorkerSkeletonTest::textsUseTheWorkerClassContext() {
    QFETCH(bool, dump);
    QFETCH(QStringList, contexts);
    QFETCH(QString, line);
    std::vector<std::unique_ptr<ContextTranslator>> translators;
    for (const QString& context : contexts) {
        translators.push_back(std::make_unique<ContextTranslator>(
            context.toLatin1(), QHash<QString, QString>{{"Can not open dump device.", context + " says"}}));
        QCoreApplication::installTranslator(translators.back().get());
    }
    StubDump dumper;
    dumper.fileName = folder_->filePath("game.md");
    dumper.romSize = 0x4000;
    StubInfo info;
    const QStringList lines = dump ? runToEnd(dumper).lines : runToEnd(info).lines;
    for (const auto& translator : translators) {
        QCoreApplication::removeTranslator(translator.get());
    }
    QCOMPARE(lines, QStringList{line});
}

QTEST_GUILESS_MAIN(WorkerSkeletonTest)
#include "WorkerSkeletonTest.moc"
