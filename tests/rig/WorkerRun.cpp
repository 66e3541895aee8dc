/*
 * Runs a worker on its own thread until it ends and turns its signals into plain values a test can
 * compare. The Recorder connects before the thread starts, its slots run on the emitting thread
 * and append under one mutex, and the result is copied out after the wait. The Info run puts a
 * recording selector in the worker's owner for the length of the run; the Dump run sets the inputs
 * first and reads the saved file afterwards.
 */
#include "WorkerRun.h"

#include <QFile>

namespace rig {

Recorder::Recorder(WorkerBase& worker, RunOptions options) : worker_(worker), options_(std::move(options)) {
    connections_.append(QObject::connect(
        &worker, &WorkerBase::log, &worker,
        [this](const QString& line) {
            std::lock_guard<std::mutex> guard(mutex_);
            run_.lines.append(line);
        },
        Qt::DirectConnection));
    connections_.append(QObject::connect(
        &worker, &WorkerBase::set_progress, &worker,
        [this](int ile, int max) {
            std::lock_guard<std::mutex> guard(mutex_);
            run_.progress.append(qMakePair(ile, max));
            // With cancelAfterChunks = 2 the cancel comes at the third report: (1, size), chunk 1,
            // chunk 2. Testing for equality makes it come once.
            if (options_.cancelAfterChunks > 0 && run_.progress.size() == options_.cancelAfterChunks + 1) {
                worker_.canceled();
            }
            // mutex_ is held here and is not recursive, so a callback must not call run() or emit
            // a recorded signal from this thread.
            if (options_.onProgress) {
                options_.onProgress(worker_, ile, max);
            }
        },
        Qt::DirectConnection));
    connections_.append(QObject::connect(
        &worker, &WorkerBase::error, &worker,
        [this](int err) {
            std::lock_guard<std::mutex> guard(mutex_);
            run_.errors.append(err);
        },
        Qt::DirectConnection));
    // The cast gives null for a worker of another type; its warnings then stay empty.
    if (auto* dump = qobject_cast<DumpWorker*>(&worker)) {
        connections_.append(QObject::connect(
            dump, &DumpWorker::warning, dump,
            [this](const QString& line) {
                std::lock_guard<std::mutex> guard(mutex_);
                run_.warnings.append(line);
            },
            Qt::DirectConnection));
    }
    // The thread's last step: whoever takes the lock after it sees all the thread did.
    connections_.append(QObject::connect(
        &worker, &QThread::finished, &worker, [this]() { std::lock_guard<std::mutex> guard(mutex_); },
        Qt::DirectConnection));
}

// The lambdas capture `this`, and their context object is the worker, which outlives the recorder.
// Without the disconnect a later signal would call into a destroyed object.
Recorder::~Recorder() {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& connection : connections_) {
        QObject::disconnect(connection);
    }
}

WorkerRun Recorder::run() const {
    WorkerRun run;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        run = run_;
    }
    const QString readerLine = QStringLiteral("Reader: ");
    // Only the copy is edited, so a second run() call still finds the reader line in run_.
    if (!run.lines.isEmpty() && run.lines.first().startsWith(readerLine)) {
        run.reader = run.lines.takeFirst().mid(readerLine.size());
    }
    return run;
}

WorkerRun runToEnd(WorkerBase& worker, const RunOptions& options) {
    Recorder recorder(worker, options);
    worker.start(QThread::NormalPriority);
    worker.wait();
    return recorder.run();
}

void RecordingSelector::romSizeNotEstablished() {
    {
        // The lock ends before the call is passed on, so code in `next_` may call selections()
        // without locking up.
        std::lock_guard<std::mutex> guard(mutex_);
        selections_.append({Selection::RomSize, 0});
    }
    if (next_ != nullptr) {
        next_->romSizeNotEstablished();
    }
}

QVector<Selection> RecordingSelector::selections() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return selections_;
}

void RecordingSelector::record(Selection::Kind kind, int value) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        selections_.append({kind, value});
    }
    if (next_ == nullptr) {
        return;
    }
    switch (kind) {
        case Selection::RomSize:
            next_->selectRomSize(value);
            break;
        case Selection::MMCType:
            next_->selectMMCType(value);
            break;
        case Selection::RamSize:
            next_->selectRamSize(value);
            break;
        case Selection::RamType:
            next_->selectRamType(value);
            break;
    }
}

QStringList describe(const QVector<Selection>& selections, const SelectionNames& names) {
    QStringList texts;
    for (const Selection& selection : selections) {
        texts.append(QStringLiteral("%1 %2").arg(QLatin1String(names[selection.kind])).arg(selection.value));
    }
    return texts;
}

InfoRun runInfo(InfoWorker& worker, SettingsSelector* next, const RunOptions& options) {
    RecordingSelector selector(next);
    SettingsSelector* const owner = worker.owner;
    worker.owner = &selector;
    const WorkerRun run = runToEnd(worker, options);
    // The selector is local to this function, so the worker must not keep pointing at it.
    worker.owner = owner;
    InfoRun info;
    info.allLines = run.lines;
    // Fewer than four lines, as after an early failure, give an empty list.
    info.lines = run.lines.mid(4);
    info.requests = selector.selections();
    info.selections = describe(info.requests);
    for (const Selection& selection : info.requests) {
        if (selection.kind == Selection::RomSize) {
            info.romSizes.append(selection.value);
        } else {
            ++info.otherSelections;
        }
    }
    return info;
}

DumpRun runDump(DumpWorker& worker, const QString& fileName, int romSize, const RunOptions& options) {
    worker.fileName = fileName;
    worker.romSize = romSize;
    DumpRun dump;
    // Assigns the base part only; the fields of DumpRun itself are filled below.
    static_cast<WorkerRun&>(dump) = runToEnd(worker, options);
    dump.fileName = fileName;
    QFile file(fileName);
    // Tells an empty file from a missing one, since fileContent() returns an empty array for both.
    dump.fileExists = file.exists();
    dump.file = fileContent(fileName);
    return dump;
}

QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace rig
