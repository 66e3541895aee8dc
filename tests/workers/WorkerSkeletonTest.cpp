// The worker skeleton with a stub console middle over an in-memory reader: what an Info
// and a Dump log and signal on every way they end, what lands on disk, targets refused
// before the reader is touched, images no cartridge makes, Cancel, the proof after a save,
// and two operations that must not share the device at once.
#include "FakePlatform.h"
#include "RomForge.h"
#include "StubDump.h"
#include "WorkerRun.h"

#include "DumpWorker.h"
#include "InfoWorker.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"
#include "device/DeviceLink.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

// QFETCH and addColumn carry values through QVariant, so a column of this type needs the
// declaration. It has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(QVector<ChecksumCheck>)
Q_DECLARE_METATYPE(QVector<SizeClaim>)

namespace {

// The two paths below are built from this one at start-up, in order of definition, so it must stay
// above them.
const std::string kRoot = "E:/";
const std::string kWindow = kRoot + device::kWindowFile;
const std::string kCommand = kRoot + device::kCommandFile;
constexpr int kChunk = StubDump::kChunk;
// Ends the log of a saved dump that had neither a known dump nor a second read behind it.
// saveSuccess and proofWarnings compare it word for word.
const QString kNotProved =
    QStringLiteral("Not proved: no known dump has this image, and it was not read a second time.");

// The smallest Info there can be: it adds one line of its own, so whatever else a run logs comes
// from the skeleton. Its class name also serves as a translation context in
// consoleTextsUseTheWorkerClass.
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

// Hidden and System are asked for so that a leftover temporary file with a dot name, a pipe or a
// socket shows up too. A test that expects an empty folder would otherwise miss it.
QStringList filesIn(const QString& directory) {
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Makes a folder refuse new files. Permissions do not stop root, so there the folder is
// made immutable instead (which needs CAP_LINUX_IMMUTABLE).
class ReadOnlyFolder {
public:
    // The result is kept in ok_ instead of failing the test here, because a constructor cannot
    // skip a test. Callers ask ok() and skip when the system did not allow the change.
    explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path)) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(path_.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The current flags are read first and the immutable bit is added to them, since the set
        // call replaces the whole flag word. A folder that could not be opened leaves ok_ false.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            // immutable_ is set only when the flag really went on, and it tells the destructor
            // which of the two changes to undo.
            ok_ = immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Makes the folder writable again. This has to happen before the temporary folder is deleted,
    // as neither a 0555 folder (for a normal user) nor an immutable one (even for root) lets its
    // files be removed.
    ~ReadOnlyFolder() {
        if (!immutable_) {
            ::chmod(path_.constData(), 0755);
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // Clears only the bit the constructor added and writes the other flags back as they
            // were read.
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
    // The base class would answer true, because no translation file was ever loaded into this
    // object.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // Compares the text of the two contexts, not their pointers. A null string makes Qt ask
        // the next installed translator and, when none answers, show the source text.
        if (context_ != context) {
            return QString();
        }
        // A source text that is not in the table gives a null string as well, so it falls through
        // just like a foreign context.
        return texts_.value(QString::fromUtf8(source));
    }

private:
    QByteArray context_;
    QHash<QString, QString> texts_;
};

}  // namespace

// QTest runs init() before and cleanup() after each test function, and for each row of its data
// too, so no row sees the drives, files or recorded calls of another. The tests share one pattern:
// set up the fake platform, run a worker to its end, then compare the recorded lines, progress and
// result and what is on disk.
class WorkerSkeletonTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noDevice_data();
    void noDevice();
    void infoDeviceBlock();
    void controlCharactersShownEscaped_data();
    void controlCharactersShownEscaped();
    void saveSuccess();
    void failedDump_data();
    void failedDump();
    void saveIntoReadOnlyFolder();
    void targetRefusedBeforeReading_data();
    void targetRefusedBeforeReading();
    void linkWrittenThrough();
    void blankImageRefused_data();
    void blankImageRefused();
    void proofWarnings_data();
    void proofWarnings();
    void cancelRequestClearedAtStart();
    void twoDumpsToTwoNames();
    void operationsTakeTurns();
    void textsUseTheClassTheyAreWrittenIn_data();
    void textsUseTheClassTheyAreWrittenIn();
    void consoleTextsUseTheWorkerClass();

private:
    void addReader(const std::vector<std::uint8_t>& rom);

    // installed_ is built on a reference to this object. Declared after it, installed_ is also
    // destroyed before it if cleanup() never ran.
    std::unique_ptr<fake::FakePlatform> platform_;
    std::unique_ptr<fake::ScopedPlatform> installed_;
    std::unique_ptr<QTemporaryDir> folder_;
};

void WorkerSkeletonTest::init() {
    platform_ = std::make_unique<fake::FakePlatform>();
    installed_ = std::make_unique<fake::ScopedPlatform>(*platform_);
    folder_ = std::make_unique<QTemporaryDir>();
    // A failed check in init() keeps the test function from running, so no test works on a folder
    // that was never made.
    QVERIFY(folder_->isValid());
}

// The scoped installation goes first because it refers to the platform. In the other order it
// would be left with a reference to a destroyed object.
void WorkerSkeletonTest::cleanup() {
    installed_.reset();
    platform_.reset();
    folder_.reset();
}

// Puts the reader at E:/ next to a drive that is not one, so finding the reader means passing over
// D:/. The window file holds the whole ROM, which lets tests compare the saved file with the same
// bytes.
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

// Neither row has a reader, and both workers must log the same single line. What differs is the
// signalling: a dump still reports its end, an Info reports nothing but the line.
void WorkerSkeletonTest::noDevice() {
    QFETCH(bool, dump);
    QFETCH(bool, removableDriveWithoutIdentity);
    if (removableDriveWithoutIdentity) {
        // A removable drive with no identity file on it. Being removable must not be enough to be
        // taken for the reader.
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
        // (1, 1) is the progress a dump ends with on success and on failure alike, so a progress
        // bar never stays half full. The result 0 beside it tells that nothing was saved.
        QCOMPARE(outcome.progress, (QVector<QPair<int, int>>{{1, 1}}));
        QCOMPARE(outcome.errors, QVector<int>{0});
    } else {
        QVERIFY(outcome.progress.isEmpty());
        QVERIFY(outcome.errors.isEmpty());
    }
    QVERIFY(filesIn(folder_->path()).isEmpty());
    // The stick must not have been written to while it was looked at.
    QVERIFY(platform_->calls(fake::Call::Write).empty());
}

void WorkerSkeletonTest::infoDeviceBlock() {
    addReader(romImage(0x4000, 0));
    platform_->addDrive({"G:/", true, true, QString::fromUtf8("LESEGERÄT").toStdString()});
    // Copying the identity file of E: is what makes G: count as a reader. Before this line it is
    // only a removable drive.
    platform_->setFile("G:/" + std::string(device::kIdentityFile), platform_->file(kRoot + device::kIdentityFile));
    StubInfo info;
    const Outcome first = runToEnd(info);
    QCOMPARE(first.reader, QStringLiteral("E:/"));
    // The whole list is compared, so the order counts: the note about the second reader comes
    // ahead of the device block, and the line break that closes the block is an entry of its own.
    QCOMPARE(first.lines,
             (QStringList{"Another reader is present and is not used: G:/", "--Device information--",
                          "Driver label: KESTRIN", "Device firmware: KR-FW 1.00", "\r\n", "Stub cartridge."}));
    QVERIFY(first.progress.isEmpty());
    QVERIFY(first.errors.isEmpty());

    // The reader moves to G:, whose label is UTF-8: the remembered E: fails once, then G: is found.
    platform_->removeFile(kRoot + device::kIdentityFile);
    QCOMPARE(runToEnd(info).lines, QStringList{"Can not open dump device."});
    const Outcome moved = runToEnd(info);
    QCOMPARE(moved.reader, QStringLiteral("G:/"));
    // Entry 0 is the heading and entry 1 the label. E: has lost its identity file and is no reader
    // any more, so no line about another reader comes before them.
    QCOMPARE(moved.lines.value(1), QString::fromUtf8("Driver label: LESEGERÄT"));
}

// Bytes that could steer a terminal have to appear as visible escapes, while ordinary text,
// Unicode included, passes unchanged.
void WorkerSkeletonTest::controlCharactersShownEscaped_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain text is kept") << "KR-FW 1.00"
                                        << "KR-FW 1.00";
    QTest::newRow("terminal escape") << "\x1b[2J\x1b]0;pwned\x07"
                                     << "\\x1b[2J\\x1b]0;pwned\\x07";
    QTest::newRow("carriage return and line feed") << "A\rB\nC"
                                                   << "A\\x0dB\\x0aC";
    // The literal is split before the last B because a hex escape takes every hex digit that
    // follows, and B is one. The bytes C2 9B are the UTF-8 form of U+009B, so one character comes
    // out as \x9b.
    QTest::newRow("delete and C1 controls") << QString::fromUtf8(
                                                   "A\x7f\xc2\x9b"
                                                   "B")
                                            << "A\\x7f\\x9bB";
    QTest::newRow("line separator") << QString(QChar(0x2028)) << "\\u2028";
    QTest::newRow("Unicode text is kept")
        << QString::fromUtf8("LESEGERÄT ゲーム") << QString::fromUtf8("LESEGERÄT ゲーム");
}

// Checks the escaping twice: on the function itself, then on the log of an Info whose reader
// carries the raw text as its label and, where it fits, as its identity.
void WorkerSkeletonTest::controlCharactersShownEscaped() {
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QCOMPARE(WorkerBase::printable(raw), shown);
    // The reader's label and identity (which holds at most 16 bytes) as an Info logs them.
    const QByteArray utf8 = raw.toUtf8();
    // The limit counts UTF-8 bytes, not characters. The terminal escape has 14 and fits; the last
    // row has 16 characters or fewer but 20 bytes (10 + 1 + 9), so it keeps a plain identity and
    // only its label is checked.
    platform_->addReader("H:/", utf8.toStdString(), utf8.size() <= 16 ? utf8.toStdString() : "KR-FW 1.00");
    StubInfo info;
    const Outcome outcome = runToEnd(info);
    QCOMPARE(outcome.lines.value(1), "Driver label: " + shown);
    if (utf8.size() <= 16) {
        QCOMPARE(outcome.lines.value(2), "Device firmware: " + shown);
    }
}

void WorkerSkeletonTest::saveSuccess() {
    // An image whose CRC-32 has its top four bits clear shows fewer than eight digits.
    std::vector<std::uint8_t> rom;
    // Starts at all ones so that the loop runs at least once and rom is filled.
    std::uint32_t crc = 0xFFFFFFFFu;
    // Tries seeds until the CRC is below 0x10000000, which is at most seven hex digits. About one
    // image in sixteen qualifies, so the search is short.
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

    const QByteArray bytes = toBytes(rom);
    // QString::number() does not pad, so the expected CRC has no leading zeros. With the loop
    // above this pins the unpadded form, which an image with a full eight-digit CRC could not
    // show.
    QCOMPARE(outcome.lines,
             (QStringList{"Save file success." + target, "File CRC: 0x" + QString::number(crc, 16),
                          "SHA-1: " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex(),
                          "MD5: " + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(), kNotProved}));
    // Guards the premise of the test: the line really holds fewer than eight digits after its
    // prefix.
    QVERIFY(outcome.lines.at(1).size() < int(qstrlen("File CRC: 0x")) + 8);
    QVERIFY(outcome.warnings.isEmpty());
    QCOMPARE(outcome.progress.first(), qMakePair(1, 0x10000));
    // One step at the start, one for each chunk and one at the end. With chunks of 4096 bytes that
    // is 16 + 2 = 18 for this 64 KB image.
    QCOMPARE(outcome.progress.size(), 0x10000 / kChunk + 2);
    QCOMPARE(outcome.progress.last(), qMakePair(1, 1));
    QCOMPARE(outcome.errors, QVector<int>{1});
    QCOMPARE(fileContent(target), toBytes(rom));
    // The listing includes hidden files, so this also shows that saving left no temporary file
    // behind.
    QCOMPARE(filesIn(folder_->path()), QStringList{"game.md"});

    // The command file as the run left it. Bytes 1 and 2 are 0x13 and 0x01, which is the command
    // 0x0113 named in failedDump's rows with its low byte first.
    const std::vector<std::uint8_t> command = platform_->file(kCommand);
    QCOMPARE(command.size(), std::size_t{512});
    QCOMPARE(command[0], std::uint8_t{0x5A});
    QCOMPARE(command[1], std::uint8_t{0x13});
    QCOMPARE(command[2], std::uint8_t{0x01});
}

// Each row ends the dump at a different point. windowReads says how far it got, counting the read
// that failed or was interrupted.
void WorkerSkeletonTest::failedDump_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("windowReads");
    // The third read fails: two chunks of 4096 bytes are in, so the address is 0x2000, and 0x2000
    // of 0x10000 is 12.5%, shown as 12%. The failed attempt counts, hence 3 reads.
    QTest::newRow("read failure mid-dump")
        << "read"
        << "Can not read 4096 bytes from the device at offset 0x2000, at ROM address 0x2000, 12% read." << 3;
    QTest::newRow("command not sent") << "command"
                                      << "Can not send command 0x0113 to the device." << 0;
    // Cancel arrives inside the second read. That read is still counted, and the dump stops before
    // asking for a third.
    QTest::newRow("Cancel mid-dump") << "cancel"
                                     << "Dump canceled." << 2;
    // 3000000000 is above the largest 32-bit signed value, 2147483647, so the size must stay 64
    // bits wide all the way to the log line. The reader's window is not read at all.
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
    // Lives outside the branch because the callback below keeps a reference to it and runs later,
    // during runToEnd().
    int reads = 0;
    if (failure == "read") {
        platform_->failRead(kWindow, 3);
    } else if (failure == "command") {
        platform_->failWrites(true);
    } else if (failure == "cancel") {
        // "Cancel" pressed while the second chunk is being read.
        platform_->onRead([&dumper, &reads](const fake::Call& call) {
            // The callback sees reads of other files too, such as the identity, so only reads of
            // the window are counted. The path test comes first to keep the counter from moving on
            // the others.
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

    QStringList lines{line};
    // A failed call of the reader says what to check.
    if (failure == "read" || failure == "command") {
        lines << "Check that the cartridge is seated in the reader and that the reader is plugged in.";
    }
    QCOMPARE(outcome.lines, lines);
    // The progress stops at the address of the failure line before the end.
    if (failure == "read") {
        // The last entry is the closing (1, 1), so the one before it holds where the dump stopped.
        // It must agree with the 0x2000 in the log line.
        QCOMPARE(outcome.progress.value(outcome.progress.size() - 2), qMakePair(0x2000, 0x10000));
    }
    QCOMPARE(outcome.progress.last(), qMakePair(1, 1));
    QCOMPARE(outcome.errors, QVector<int>{0});
    // However the dump ended, neither the target nor a partial file may remain.
    QVERIFY(filesIn(folder_->path()).isEmpty());
    QCOMPARE(int(platform_->reads(kWindow).size()), windowReads);
}

void WorkerSkeletonTest::saveIntoReadOnlyFolder() {
    // The folder turns read-only while the cartridge is read, after the target was checked:
    // the save fails and says what the system said.
    addReader(romImage(0x4000, 2));
    const QString target = folder_->filePath("game.md");
    {
        // The inner block closes the file before the dump starts, so the earlier content is on
        // disk when the save is tried.
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("an earlier dump");
    }
    StubDump dumper;
    dumper.fileName = target;
    dumper.romSize = 0x4000;
    // Guards readOnly, which the read callback sets during the run and the test takes back
    // afterwards.
    std::mutex mutex;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    platform_->onRead([&](const fake::Call& call) {
        std::lock_guard<std::mutex> guard(mutex);
        // Acts on the first window read only. By then the target check has passed, so the failure
        // must come from the save and not from that check.
        if (call.path == kWindow && !readOnly) {
            readOnly = std::make_unique<ReadOnlyFolder>(folder_->path());
        }
    });
    const Outcome outcome = runToEnd(dumper);
    std::lock_guard<std::mutex> guard(mutex);
    // Noted before the reset below, which destroys the object that knows the answer.
    const bool madeReadOnly = readOnly && readOnly->ok();
    // Restored before the skip and the checks, since each of those may leave the function at once.
    // The file comparisons at the end also then work on an ordinary folder.
    readOnly.reset();
    if (!madeReadOnly) {
        QSKIP("cannot make a folder read-only here (running as root without CAP_LINUX_IMMUTABLE)");
    }
    QCOMPARE(outcome.lines.size(), 2);
    QCOMPARE(outcome.lines.at(0), "Save file error." + target);
    // The system's own words depend on the error and the language, so the test asks only that some
    // text follows the prefix.
    QVERIFY2(outcome.lines.at(1).startsWith("The system says: ") &&
                 outcome.lines.at(1).size() > int(qstrlen("The system says: ")),
             qPrintable(outcome.lines.at(1)));
    QCOMPARE(outcome.progress.last(), qMakePair(1, 1));
    QCOMPARE(outcome.errors, QVector<int>{0});
    // A failed save must leave the earlier dump byte for byte as it was, with no temporary file
    // next to it.
    QCOMPARE(fileContent(target), QByteArray("an earlier dump"));
    QCOMPARE(filesIn(folder_->path()), QStringList{"game.md"});
}

void WorkerSkeletonTest::targetRefusedBeforeReading_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("line");  // %1: the temporary folder
    QTest::newRow("device node") << "device"
                                 << "The target is not a regular file, and is not replaced: /dev/null";
    // The message names /dev/null, where the link leads, and not the link's own path.
    QTest::newRow("link to a device node") << "link to device"
                                           << "The target is not a regular file, and is not replaced: /dev/null";
    QTest::newRow("pipe") << "pipe"
                          << "The target is not a regular file, and is not replaced: %1/game.md";
    QTest::newRow("socket") << "socket"
                            << "The target is not a regular file, and is not replaced: %1/game.md";
    QTest::newRow("folder") << "folder"
                            << "The target is not a regular file, and is not replaced: %1/game.md";
    QTest::newRow("folder that does not exist") << "no folder"
                                                << "The folder of the target file does not exist: %1/gone";
    QTest::newRow("folder that is not writable") << "read-only folder"
                                                 << "The folder of the target file is not writable: %1";
    QTest::newRow("no file name") << "empty"
                                  << "No file name to save the ROM to.";
}

// Puts something unfit at the target path, runs a dump and checks that it stops with one line,
// with the folder's listing unchanged and the reader never used.
void WorkerSkeletonTest::targetRefusedBeforeReading() {
    QFETCH(QString, kind);
    QFETCH(QString, line);
    addReader(romImage(0x4000, 7));
    const QString folder = folder_->path();
    QString target = folder + "/game.md";
    // Taken before the branches below change target. The pipe and the socket are made with system
    // calls, which need the path in the file system's encoding.
    const QByteArray nativeTarget = QFile::encodeName(target);
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (kind == "device") {
        target = "/dev/null";
    } else if (kind == "link to device") {
        QVERIFY(QFile::link("/dev/null", target));
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(nativeTarget.constData(), 0644), 0);
    } else if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, because one byte must remain for the closing zero. The copy below does
        // not bring one; it comes from the zero-initialised address.
        QVERIFY(std::size_t(nativeTarget.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, nativeTarget.constData(), std::size_t(nativeTarget.size()));
        // Binding creates the socket's entry in the folder, and the entry stays after the
        // descriptor is closed. The result is checked only after the close, so a failure does not
        // leak the descriptor.
        const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::close(fd);
        QCOMPARE(bound, 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(target));
    } else if (kind == "no folder") {
        target = folder + "/gone/game.md";
    } else if (kind == "read-only folder") {
        readOnly = std::make_unique<ReadOnlyFolder>(folder);
        if (!readOnly->ok()) {
            QSKIP("cannot make a folder read-only here (running as root without CAP_LINUX_IMMUTABLE)");
        }
    } else if (kind == "empty") {
        target.clear();
    }
    // System is needed here for the pipe and the socket to be listed at all. Without it their
    // disappearance would go unnoticed.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    StubDump dumper;
    dumper.fileName = target;
    dumper.romSize = 0x4000;
    const Outcome outcome = runToEnd(dumper);
    // Undone before the comparisons, which return on the first failure, so the folder is ordinary
    // again from here on.
    readOnly.reset();

    // arg() on a text without a %1 gives a warning, so it is used only on the rows that have one.
    QCOMPARE(outcome.lines, QStringList{line.contains("%1") ? line.arg(folder) : line});
    QCOMPARE(outcome.progress, (QVector<QPair<int, int>>{{1, 1}}));
    QCOMPARE(outcome.errors, QVector<int>{0});
    // Refused before the reader was looked for: not a read, not a command.
    QVERIFY(platform_->calls().empty());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    if (kind == "device") {
        // /dev/null must still be a device. A save that replaced its target would have put a
        // regular file in its place.
        QVERIFY(!QFileInfo(target).isFile());
    }
}

void WorkerSkeletonTest::linkWrittenThrough() {
    // A link to a file in another folder: the file gets the image, the link stays a link.
    const std::vector<std::uint8_t> rom = romImage(0x4000, 8);
    addReader(rom);
    QVERIFY(QDir(folder_->path()).mkdir("kept"));
    const QString real = folder_->filePath("kept/real.md");
    {
        QFile old(real);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier dump");
    }
    const QString link = folder_->filePath("game.md");
    QVERIFY(QFile::link(real, link));
    StubDump dumper;
    dumper.fileName = link;
    dumper.romSize = 0x4000;
    const Outcome outcome = runToEnd(dumper);

    QCOMPARE(outcome.errors, QVector<int>{1});
    // Saving by renaming a finished file over the target would replace the link itself. Here the
    // link must survive and still lead to the same file.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), real);
    QCOMPARE(fileContent(real), toBytes(rom));
    // The folder the link leads to must hold only the image, with no temporary file left there.
    QCOMPARE(QDir(folder_->filePath("kept")).entryList(QDir::Files | QDir::Hidden), QStringList{"real.md"});
}

void WorkerSkeletonTest::blankImageRefused_data() {
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("odd");       // offset of the one byte that differs, -1 for none
    QTest::addColumn<QString>("line");  // empty: saved
    QTest::newRow("0xFF throughout: an empty bus") << 0xFF << -1
                                                   << "Every byte the reader gave is 0xFF: no cartridge answered. "
                                                      "Nothing was saved.";
    QTest::newRow("0x00 throughout") << 0x00 << -1
                                     << "Every byte the reader gave is 0x00: no cartridge answered. Nothing was saved.";
    // One differing byte is enough to save the image. 0x3FFF is the last offset of the 0x4000
    // bytes, so the check has to look at all of them.
    QTest::newRow("0xFF but the last byte") << 0xFF << 0x3FFF << QString();
    QTest::newRow("0x00 but the first byte") << 0x00 << 0 << QString();
    // A constant image is refused only for 0xFF and 0x00; any other fill is kept as data.
    QTest::newRow("0x5A throughout is no empty bus") << 0x5A << -1 << QString();
}

void WorkerSkeletonTest::blankImageRefused() {
    QFETCH(int, fill);
    QFETCH(int, odd);
    QFETCH(QString, line);
    std::vector<std::uint8_t> rom(0x4000, std::uint8_t(fill));
    if (odd >= 0) {
        // Flipping the lowest bit gives a differing byte for either fill: 0xFF becomes 0xFE and
        // 0x00 becomes 0x01.
        rom[std::size_t(odd)] ^= 0x01;
    }
    addReader(rom);
    const QString target = folder_->filePath("game.md");
    StubDump dumper;
    dumper.fileName = target;
    dumper.romSize = 0x4000;
    const Outcome outcome = runToEnd(dumper);
    if (line.isEmpty()) {
        QCOMPARE(outcome.errors, QVector<int>{1});
        QCOMPARE(fileContent(target), toBytes(rom));
        return;
    }
    QCOMPARE(outcome.lines, QStringList{line});
    QCOMPARE(outcome.progress.last(), qMakePair(1, 1));
    QCOMPARE(outcome.errors, QVector<int>{0});
    QVERIFY(filesIn(folder_->path()).isEmpty());
}

// The dump in these rows has 0x4000 = 16384 bytes, and each size claim is judged against that. A
// checksum gets a line whether it passes or fails, a size claim only when it does not fit.
void WorkerSkeletonTest::proofWarnings_data() {
    QTest::addColumn<QVector<ChecksumCheck>>("checksums");
    QTest::addColumn<QVector<SizeClaim>>("sizes");
    QTest::addColumn<QStringList>("lines");  // after "MD5: "
    QTest::addColumn<int>("failed");         // 0: no warning
    const ChecksumCheck good{"Header checksum", 0x3C, 0x3C, 2};
    const ChecksumCheck bad{"Global checksum", 0x1A2B, 0x1A2C, 4};
    const SizeClaim exact{SizeClaim::Source::Header, 0x4000};
    const SizeClaim larger{SizeClaim::Source::Header, 0x400000};
    const SizeClaim table{SizeClaim::Source::GameTable, 0x8000};
    // A rounded-up claim of 32768 accepts sizes above 16384 and up to 32768. The dump has exactly
    // 16384, so it falls just outside at the lower end.
    const SizeClaim roundedUp{SizeClaim::Source::Header, 0x8000, true};
    // Here the range is above 4096 and up to 8192 bytes, and 16384 lies beyond its upper end.
    const SizeClaim tooSmall{SizeClaim::Source::Header, 0x2000, true};
    // A lower bound only: 16384 is at least 8192, so this claim holds. The next one asks for at
    // least 32768 and does not.
    const SizeClaim atLeast{SizeClaim::Source::Header, 0x2000, false, true};
    const SizeClaim atLeastMore{SizeClaim::Source::Header, 0x8000, false, true};
    QTest::newRow("all pass") << QVector<ChecksumCheck>{good} << QVector<SizeClaim>{exact, atLeast}
                              << QStringList{"Header checksum: stored 0x3C, computed 0x3C, passed."} << 0;
    QTest::newRow("a failed checksum") << QVector<ChecksumCheck>{good, bad} << QVector<SizeClaim>{}
                                       << QStringList{"Header checksum: stored 0x3C, computed 0x3C, passed.",
                                                      "Global checksum: stored 0x1A2B, computed 0x1A2C, FAILED."}
                                       << 1;
    QTest::newRow("short dump: the header names more")
        << QVector<ChecksumCheck>{} << QVector<SizeClaim>{larger}
        << QStringList{"ROM size: the header says 4194304 bytes, the dump has 16384 bytes."} << 1;
    QTest::newRow("the game table names another size")
        << QVector<ChecksumCheck>{} << QVector<SizeClaim>{table}
        << QStringList{"ROM size: the game table says 32768 bytes, the dump has 16384 bytes."} << 1;
    QTest::newRow("a rounded-up size code: half of it or less is too small")
        << QVector<ChecksumCheck>{} << QVector<SizeClaim>{roundedUp}
        << QStringList{"ROM size: the header says more than 16384 and at most 32768 bytes, the dump has 16384 bytes."}
        << 1;
    QTest::newRow("a rounded-up size code: more than it is too large")
        << QVector<ChecksumCheck>{} << QVector<SizeClaim>{tooSmall}
        << QStringList{"ROM size: the header says more than 4096 and at most 8192 bytes, the dump has 16384 bytes."}
        << 1;
    // Failed checksums and failed sizes are added up, so the warning speaks of 2.
    QTest::newRow("a checksum range larger than the dump")
        << QVector<ChecksumCheck>{bad} << QVector<SizeClaim>{atLeastMore}
        << QStringList{"Global checksum: stored 0x1A2B, computed 0x1A2C, FAILED.",
                       "ROM size: the header says at least 32768 bytes, the dump has 16384 bytes."}
        << 2;
}

void WorkerSkeletonTest::proofWarnings() {
    QFETCH(QVector<ChecksumCheck>, checksums);
    QFETCH(QVector<SizeClaim>, sizes);
    QFETCH(QStringList, lines);
    QFETCH(int, failed);
    addReader(romImage(0x4000, 9));
    StubDump dumper;
    dumper.fileName = folder_->filePath("game.md");
    dumper.romSize = 0x4000;
    // The stub is handed its check results ready-made. They need not match the image, which lets
    // one ROM serve all rows.
    dumper.checks.checksums = checksums;
    dumper.checks.sizes = sizes;
    const Outcome outcome = runToEnd(dumper);

    // A failed check does not fail the dump: the file is saved and the result stays 1, with the
    // doubt expressed by the warning alone.
    QCOMPARE(outcome.errors, QVector<int>{1});
    // The lines before and including the MD5 are covered by saveSuccess. This finds where they
    // end, so that only what follows is compared.
    int at = -1;
    for (int i = 0; i < outcome.lines.size(); ++i) {
        if (outcome.lines.at(i).startsWith("MD5: ")) {
            at = i;
        }
    }
    QVERIFY(at >= 0);
    // The checks' lines, then how the image was proved (the stub reads once), the warning last.
    QStringList expected = lines;
    expected << kNotProved;
    const QString warning = QString(
                                "Warning: %1 of the checks above failed. The image was saved, but it may not be "
                                "an exact copy of the cartridge.")
                                .arg(failed);
    if (failed > 0) {
        expected << warning;
        QCOMPARE(outcome.warnings, QStringList{warning});
    } else {
        QVERIFY(outcome.warnings.isEmpty());
    }
    // Compares to the end of the log, so a line after the warning would fail the test too.
    QCOMPARE(outcome.lines.mid(at + 1), expected);
}

void WorkerSkeletonTest::cancelRequestClearedAtStart() {
    // Cancel reaches every worker, running or not; an old request must not stop the next dump.
    addReader(romImage(0x4000, 3));
    StubDump dumper;
    dumper.fileName = folder_->filePath("game.md");
    dumper.romSize = 0x4000;
    // Asked before the run starts, so the request is already there when the dump begins.
    dumper.canceled();
    const Outcome outcome = runToEnd(dumper);
    QCOMPARE(outcome.errors, QVector<int>{1});
    QVERIFY(!outcome.lines.contains("Dump canceled."));
}

void WorkerSkeletonTest::twoDumpsToTwoNames() {
    const std::vector<std::uint8_t> first = romImage(0x8000, 4);
    addReader(first);
    // The same worker runs twice on purpose; a new one could not show bytes left over from an
    // earlier run.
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
    // Chunk 1 covers offsets 0x1000 to 0x1FFF. The first image was 0x8000 bytes and filled that
    // range, so a buffer reused without clearing would show its bytes here.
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
        // The exchange lets only the first window read through, so the Info is started once
        // however many chunks follow.
        if (call.path == kWindow && !started.exchange(true)) {
            // Started from inside a device read of the dump, when the dump surely holds the
            // device. The pause below keeps it there.
            info.start();
            // Give the Info every chance to cut in; it must not.
            QThread::msleep(200);
        }
    });
    // Attached before the dump runs, because the Info starts in the middle of it and its lines
    // would otherwise be missed.
    Recorder infoRecorder(info);
    const Outcome dumped = runToEnd(dumper);
    // The Info may still be at work when the dump has ended. Its calls and lines are complete only
    // after this wait.
    info.wait();
    QCOMPARE(dumped.errors, QVector<int>{1});
    // The heading, the label, the firmware, the line break and the stub's own line: waiting must
    // delay the Info, not cut it short.
    QCOMPARE(infoRecorder.run().lines.size(), 5);

    const std::vector<fake::Call> calls = platform_->calls();
    // The Info never reads the ROM window, so the first window read tells which thread is the
    // dump's. Calls from other threads are counted as the Info's.
    const std::thread::id dumpThread = platform_->reads(kWindow).at(0).thread;
    std::size_t lastOfDump = 0;
    // The number of calls stands for "none found yet", and the loop replaces it once, at the first
    // call from another thread.
    std::size_t firstOfInfo = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].thread == dumpThread) {
            lastOfDump = i;
        } else if (firstOfInfo == calls.size()) {
            firstOfInfo = i;
        }
    }
    // Without this the order check below would also pass if the Info had never reached the device.
    QVERIFY(firstOfInfo < calls.size());
    // If the calls run dump, dump, Info, Info, the last of the dump is 1 and the first of the Info
    // is 2. Any interleaving puts the Info's first call before the dump's last and fails.
    QVERIFY2(firstOfInfo > lastOfDump, "the Info used the device while the dump held it");
}

void WorkerSkeletonTest::textsUseTheClassTheyAreWrittenIn_data() {
    QTest::addColumn<bool>("dump");
    QTest::addColumn<QStringList>("contexts");  // each with its own translation
    QTest::addColumn<QString>("line");
    // The line is written in WorkerBase.
    QTest::newRow("dump: the class the text is written in") << true << QStringList{"WorkerBase"} << "WorkerBase says";
    QTest::newRow("info: the class the text is written in") << false << QStringList{"WorkerBase"} << "WorkerBase says";
    // Both translators know the text, so the answer shows which context was asked, not merely
    // which translation existed.
    QTest::newRow("the written-in class whatever the worker's own says")
        << true << QStringList{"WorkerBase", "StubDump"} << "WorkerBase says";
    // With only a context that must not be asked, the untranslated source text is expected. The
    // rows below do the same with other classes.
    QTest::newRow("not the worker's own class") << true << QStringList{"StubDump"} << "Can not open dump device.";
    QTest::newRow("not a class between the two") << true << QStringList{"DumpWorker"} << "Can not open dump device.";
    QTest::newRow("another worker's class is not asked")
        << true << QStringList{"StubInfo", "InfoWorker"} << "Can not open dump device.";
}

// No reader is added, so a run logs exactly one line, the one under test.
void WorkerSkeletonTest::textsUseTheClassTheyAreWrittenIn() {
    QFETCH(bool, dump);
    QFETCH(QStringList, contexts);
    QFETCH(QString, line);
    // Qt keeps the plain pointers it is given. Holding each translator by unique_ptr keeps its
    // address fixed while the vector grows.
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
    // Removed before the comparison, which returns on failure, so the tests that follow see
    // untranslated texts either way.
    for (const auto& translator : translators) {
        QCoreApplication::removeTranslator(translator.get());
    }
    QCOMPARE(lines, QStringList{line});
}

// A text the console's worker logs is translated in the worker class's context.
void WorkerSkeletonTest::consoleTextsUseTheWorkerClass() {
    addReader(romImage(0x4000, 3));
    // Answers only for the class that calls logText() in identify(), and knows only that one text.
    // The skeleton's lines stay as they are.
    ContextTranslator translator("StubInfo", {{"Stub cartridge.", "StubInfo says"}});
    QCoreApplication::installTranslator(&translator);
    StubInfo info;
    const QStringList lines = runToEnd(info).lines;
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(lines.contains("StubInfo says"), qPrintable(lines.join('\n')));
    // The translation must replace the source text, not be logged beside it.
    QVERIFY(!lines.contains("Stub cartridge."));
}

QTEST_GUILESS_MAIN(WorkerSkeletonTest)
#include "WorkerSkeletonTest.moc"
