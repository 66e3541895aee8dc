/*
 * Runs reader workers to completion against an emulated cartridge reader and returns what they did
 * as plain data for tests to compare. The constructor puts the emulated reader behind the device
 * layer's platform hook, and the destructor takes it out again. Each run connects direct slots
 * that collect signals on the emitting thread, blocks until the worker has finished, then returns
 * the results. The reader's own event log can afterwards be rendered as short text lines.
 */
#include "ReaderRig.h"

#include "device/DeviceLink.h"
#include "device/Platform.h"

#include <QFile>

namespace {
constexpr std::uint16_t kGbBusWrite = 0x0D02;
constexpr std::uint16_t kGbaRomRead = 0x0603;

// Starts the worker and waits for its end. QThread::wait() orders the thread's work before
// what follows, but Qt's own build is not instrumented for ThreadSanitizer, so the end is
// also made known through `mutex`: the last thing the thread does is take it, and the caller
// holds it from here on until it has disconnected and collected everything.
std::unique_lock<std::mutex> runToEnd(WorkerBase& worker, std::mutex& mutex,
                                      QVector<QMetaObject::Connection>& connections) {
    // Connected before start(), since a short thread could otherwise finish unseen. The connection
    // is direct because the calling thread blocks in wait() and could not deliver a queued slot.
    connections.append(QObject::connect(
        &worker, &QThread::finished, &worker, [&mutex]() { std::lock_guard<std::mutex> guard(mutex); },
        Qt::DirectConnection));
    worker.start(QThread::NormalPriority);
    worker.wait();
    // Taken only after wait(): holding the mutex earlier would block the finished slot, and the
    // thread would never end.
    std::unique_lock<std::mutex> lock(mutex);
    for (const auto& connection : connections) {
        QObject::disconnect(connection);
    }
    return lock;
}

// Pads with zeros to at least `width` digits and never truncates: 0x1F with width 4 gives "001F".
QString hex(qulonglong value, int width) {
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

QStringList RecordingSelector::requests() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
}

// Stores name and decimal value separated by a space, so ("x", 3) becomes "x 3"; the lock allows
// calls from the worker thread.
void RecordingSelector::record(const char* name, int value) {
    std::lock_guard<std::mutex> guard(mutex_);
    requests_.append(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value));
}

ReaderRig::ReaderRig(std::unique_ptr<emu::Adapter> adapter) : reader_(std::move(adapter), "KD-EMU 2.1") {
    platform_.addReader("/media/reader", reader_, "ROMREADER");
    device::installPlatform(&platform_);
    device::forget_device();
}

ReaderRig::~ReaderRig() {
    // Runs while the platform is still installed; the pointer is then cleared before the member
    // platform_ is destroyed.
    device::forget_device();
    device::installPlatform(nullptr);
}

InfoRun ReaderRig::runInfo(InfoWorker& worker) {
    InfoRun run;
    QStringList lines;
    RecordingSelector selector;
    worker.owner = &selector;
    std::mutex mutex;
    QVector<QMetaObject::Connection> connections;
    connections.append(QObject::connect(
        &worker, &WorkerBase::log, &worker,
        [&](const QString& line) {
            std::lock_guard<std::mutex> guard(mutex);
            lines.append(line);
        },
        Qt::DirectConnection));
    const auto ended = runToEnd(worker, mutex, connections);
    // The selector is local to this call, so the worker must not keep its address.
    worker.owner = nullptr;
    run.lines = lines.mid(5);  // after the "Reader: " line and the device-information block
    run.selections = selector.requests();
    return run;
}

DumpRun ReaderRig::runDump(MapperDumpWorker& worker, int romSize, int mapper, int cancelAfterChunks) {
    DumpRun run;
    // The counter gives each run a new name, so a file left by an earlier dump cannot be mistaken
    // for this one's.
    const QString fileName = dir_.filePath(QStringLiteral("dump%1.bin").arg(++dumps_));
    worker.fileName = fileName;
    worker.romSize = romSize;
    worker.mapper = mapper;
    std::mutex mutex;
    QVector<QMetaObject::Connection> connections;
    connections.append(QObject::connect(
        &worker, &WorkerBase::log, &worker,
        [&](const QString& line) {
            std::lock_guard<std::mutex> guard(mutex);
            run.lines.append(line);
        },
        Qt::DirectConnection));
    connections.append(QObject::connect(
        &worker, &WorkerBase::set_progress, &worker,
        [&](int ile, int max) {
            std::lock_guard<std::mutex> guard(mutex);
            run.progress.append(qMakePair(ile, max));
            // The first report (1, size) comes before any chunk.
            if (cancelAfterChunks > 0 && run.progress.size() == cancelAfterChunks + 1) {
                worker.canceled();
            }
        },
        Qt::DirectConnection));
    connections.append(QObject::connect(
        &worker, &WorkerBase::error, &worker,
        [&](int err) {
            std::lock_guard<std::mutex> guard(mutex);
            run.errors.append(err);
        },
        Qt::DirectConnection));
    const auto ended = runToEnd(worker, mutex, connections);
    // The lines after the "Reader: " line that opens every operation on a reader.
    if (run.lines.value(0).startsWith(QLatin1String("Reader: "))) {
        run.lines.removeFirst();
    }
    QFile file(fileName);
    // Recorded separately because a missing file and an empty one both leave run.file empty.
    run.fileExists = file.exists();
    if (file.open(QIODevice::ReadOnly)) {
        run.file = file.readAll();
    }
    return run;
}

// Renders events in log order, with addresses in hex and read counts in decimal: offset 0x40 and
// count 64 give "read 0040 64". Window reads skip the outcome check; other events that were not
// executed get an "ignored " prefix.
QStringList ReaderRig::trace() const {
    QStringList entries;
    for (const emu::ReaderEvent& event : reader_.events()) {
        if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
            entries.append(QStringLiteral("read %1 %2").arg(hex(event.offset, 4)).arg(event.count));
            continue;
        }
        QString entry;
        if (event.code() == kGbBusWrite) {
            entry = QStringLiteral("write %1=%2").arg(hex(event.u16(3), 4), hex(event.u8(5), 2));
        } else if (event.code() == kGbaRomRead) {
            entry = QStringLiteral("address %1").arg(hex(event.u32(4), 8));
        } else {
            entry = QStringLiteral("command %1").arg(hex(event.code(), 4));
        }
        if (event.outcome != emu::ReaderEvent::Outcome::Executed) {
            entry.prepend(QStringLiteral("ignored "));
        }
        entries.append(entry);
    }
    return entries;
}
