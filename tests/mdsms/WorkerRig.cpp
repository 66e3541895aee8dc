/*
 * Runs real workers against one emulated reader and gathers what they report. The constructor
 * installs the emulated platform for the whole process and the destructor removes it, so rigs must
 * not overlap. Each run hooks the worker's signals, starts its thread, waits for it and only then
 * reads the results. What reached the device is read back separately, by filtering the reader's
 * event log.
 */
#include "WorkerRig.h"

#include "device/CommandBlock.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"

#include <QFile>

// The worker calls this from its own thread, so the list is guarded, and romSizes() hands out a
// copy.
void RecordingSelector::selectRomSize(int value) {
    std::lock_guard<std::mutex> guard(mutex_);
    romSizes_.append(value);
}

void RecordingSelector::selectMMCType(int) {
    std::lock_guard<std::mutex> guard(mutex_);
    ++others_;
}

void RecordingSelector::selectRamSize(int) {
    std::lock_guard<std::mutex> guard(mutex_);
    ++others_;
}

void RecordingSelector::selectRamType(int) {
    std::lock_guard<std::mutex> guard(mutex_);
    ++others_;
}

QVector<int> RecordingSelector::romSizes() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return romSizes_;
}

int RecordingSelector::otherSelections() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return others_;
}

// The device link is told to forget its device after the new platform is in place, so the next
// search has to go through this reader.
WorkerRig::WorkerRig(std::unique_ptr<emu::Adapter> adapter) : reader_(std::move(adapter), "KD-EMU 2.1") {
    platform_.addReader("/media/reader", reader_, "ROMREADER");
    device::installPlatform(&platform_);
    device::forget_device();
}

WorkerRig::~WorkerRig() {
    // Forgotten while the platform is still installed; the members themselves are destroyed after
    // this body.
    device::forget_device();
    device::installPlatform(nullptr);
}

InfoRun WorkerRig::runInfo(InfoWorker& worker) {
    InfoRun run;
    RecordingSelector selector;
    worker.owner = &selector;
    std::mutex mutex;
    // The direct connection runs the lambda on the emitting thread. A queued one would need an
    // event loop here, but this thread is blocked in wait().
    const auto connection = QObject::connect(
        &worker, &WorkerBase::log, &worker,
        [&](const QString& line) {
            std::lock_guard<std::mutex> guard(mutex);
            run.allLines.append(line);
        },
        Qt::DirectConnection);
    worker.start(QThread::NormalPriority);
    worker.wait();
    // QThread::wait orders the worker's writes before ours, but through Qt's own primitives;
    // taking the mutex the worker last released says so in terms a race detector sees.
    std::lock_guard<std::mutex> guard(mutex);
    QObject::disconnect(connection);
    run.lines = run.allLines.mid(4);
    run.romSizes = selector.romSizes();
    run.otherSelections = selector.otherSelections();
    return run;
}

DumpRun WorkerRig::runDump(DumpWorker& worker, int romSize, int cancelAfterChunks) {
    DumpRun run;
    // The counter gives each dump of a rig its own name, so a failed run cannot find the file of
    // an earlier one.
    run.fileName = dir_.filePath(QStringLiteral("dump%1.bin").arg(++dumps_));
    worker.fileName = run.fileName;
    worker.romSize = romSize;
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
                // With cancelAfterChunks at 2 this fires on the third report, and once only, as
                // the count is compared for equality. The mutex is held, so canceled() must not
                // log from within the call.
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
    worker.start(QThread::NormalPriority);
    worker.wait();
    std::lock_guard<std::mutex> guard(mutex);  // see runInfo
    for (const auto& connection : connections) {
        QObject::disconnect(connection);
    }
    QFile file(run.fileName);
    run.fileExists = file.exists();
    if (file.open(QIODevice::ReadOnly)) {
        run.file = file.readAll();
    }
    return run;
}

bool WorkerRig::send(std::uint16_t code, std::uint32_t address, std::uint16_t value) {
    device::DeviceSession session;
    if (!device::find_device(device::device_root())) {
        return false;
    }
    device::CommandBlock block(code);
    // With both arguments zero the block goes out bare. Otherwise it carries the address at 3, a
    // count of 1 at 7 and the value at 9; busWrites() reads the same offsets.
    if (address != 0 || value != 0) {
        block.put32(3, address);
        block.put16(7, 1);
        block.put16(9, value);
    }
    return device::send_command(block.data(), block.size()) == static_cast<int>(block.size());
}

std::vector<std::uint16_t> WorkerRig::codes() const {
    return reader_.executedCodes();
}

std::vector<BusWrite> WorkerRig::busWrites() const {
    std::vector<BusWrite> writes;
    // Writes the reader logged but did not execute are left out, so the list shows only what took
    // effect.
    for (const emu::ReaderEvent& event : reader_.events()) {
        if (event.kind == emu::ReaderEvent::Kind::Command && event.code() == 0x0613 &&
            event.outcome == emu::ReaderEvent::Outcome::Executed) {
            writes.push_back({event.u32(3), event.u16(9)});
        }
    }
    return writes;
}

std::vector<QPair<std::uint64_t, std::size_t>> WorkerRig::reads() const {
    std::vector<QPair<std::uint64_t, std::size_t>> result;
    for (const emu::ReaderEvent& event : reader_.events()) {
        if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
            result.push_back(qMakePair(event.offset, event.count));
        }
    }
    return result;
}
