// A worker run to its end on its own thread, with everything it said collected: log lines,
// progress reports, end codes, and the select-by-value requests of an Info.
//
// The signals come from the worker's thread. Each is taken under one mutex, and the last
// thing the thread does (its finished signal) takes that mutex too; the caller holds it
// from then on until everything is collected. QThread::wait() orders the thread's work
// before what follows, but Qt is not built for ThreadSanitizer, so this lock is what shows
// the order to it: without it every result read after a run is reported as a race.
#pragma once

#include "DumpWorker.h"
#include "InfoWorker.h"
#include "SettingsSelector.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <mutex>

namespace rig {

// What a worker said, in order. Every operation that found its reader opens with a line
// naming it; that root is `reader`, and `lines` are the lines after it.
struct WorkerRun {
    QString reader;
    QStringList lines;
    QVector<QPair<int, int>> progress;
    QVector<int> errors;
    QStringList warnings;  // a Dump worker's warning() lines
};

struct RunOptions {
    // > 0: Cancel is pressed from the progress report of that chunk (the first report,
    // (1, size), comes before any chunk and is not counted).
    int cancelAfterChunks = 0;
    // Called on the worker's thread, under the run's lock, after each progress report.
    std::function<void(WorkerBase& worker, int ile, int max)> onProgress;
};

inline RunOptions cancelAfter(int chunks) {
    RunOptions options;
    options.cancelAfterChunks = chunks;
    return options;
}

// Collects what `worker` says from now on, until it is destroyed (which must not happen
// while the worker runs). run() is complete once the worker's thread has ended.
class Recorder {
public:
    explicit Recorder(WorkerBase& worker, RunOptions options = {});
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    WorkerRun run() const;

private:
    WorkerBase& worker_;
    RunOptions options_;
    mutable std::mutex mutex_;
    WorkerRun run_;
    QVector<QMetaObject::Connection> connections_;
};

// Starts `worker`, waits for its end and returns what it said.
WorkerRun runToEnd(WorkerBase& worker, const RunOptions& options = {});

// One select-by-value request of an Info worker.
struct Selection {
    enum Kind { RomSize, MMCType, RamSize, RamType };
    Kind kind;
    int value;
    bool operator==(const Selection& other) const { return kind == other.kind && value == other.value; }
};

// The four request names, in the order of Selection::Kind.
using SelectionNames = std::array<const char*, 4>;
constexpr SelectionNames kSelectorNames = {"selectRomSize", "selectMMCType", "selectRamSize", "selectRamType"};

// Records the requests an Info worker makes on its thread; passes each on to `next` (for a
// test's own model of the settings panel) when given.
class RecordingSelector : public SettingsSelector {
public:
    explicit RecordingSelector(SettingsSelector* next = nullptr) : next_(next) {}
    void selectRomSize(int value) override { record(Selection::RomSize, value); }
    void selectMMCType(int value) override { record(Selection::MMCType, value); }
    void selectRamSize(int value) override { record(Selection::RamSize, value); }
    void selectRamType(int value) override { record(Selection::RamType, value); }
    // Recorded as a ROM size of 0, the size of no cartridge: what the dump may not take.
    void romSizeNotEstablished() override;
    QVector<Selection> selections() const;

private:
    void record(Selection::Kind kind, int value);
    SettingsSelector* next_;
    mutable std::mutex mutex_;
    QVector<Selection> selections_;
};

// "<name> <value>" for each request, with the names given (e.g. {"rom", "mmc", "ram", "ramtype"}).
QStringList describe(const QVector<Selection>& selections, const SelectionNames& names = kSelectorNames);

struct InfoRun {
    QStringList lines;     // after the four lines of the device-information block
    QStringList allLines;  // every line
    QVector<Selection> requests;
    QStringList selections;  // the requests as "selectRomSize 65536", in order
    QVector<int> romSizes;   // the selectRomSize values
    int otherSelections = 0;

    // The last value requested of `kind`, or `otherwise`.
    int selected(Selection::Kind kind, int otherwise) const {
        int value = otherwise;
        for (const Selection& selection : requests) {
            value = selection.kind == kind ? selection.value : value;
        }
        return value;
    }
};

// Runs an Info worker with a recording selector as its owner (forwarding to `next` when
// given); the worker's owner is left as it was before.
InfoRun runInfo(InfoWorker& worker, SettingsSelector* next = nullptr, const RunOptions& options = {});

struct DumpRun : WorkerRun {
    QString fileName;
    bool fileExists = false;
    QByteArray file;  // the saved file's content, empty when there is none
};

// Runs a Dump worker with `fileName` and `romSize` set (a mapper, where the worker has
// one, is set by the caller), then reads the saved file back.
DumpRun runDump(DumpWorker& worker, const QString& fileName, int romSize, const RunOptions& options = {});

// The content of a file; empty when it cannot be read.
QByteArray fileContent(const QString& path);

}  // namespace rig
