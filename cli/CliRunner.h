// Runs Info and Dump workers for the terminal: their lines go to standard output, their
// progress to a bar on standard error when that is a terminal.
#pragma once

#include "workers/DumpWorker.h"
#include "workers/InfoWorker.h"

#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>

namespace dat {
class DatLibrary;
}  // namespace dat
class CliSettings;
class ProgressBar;
class WorkerBase;

class CliRunner : public QObject {
    Q_OBJECT
public:
    // `progress` may be null (no bar). `waitForReader` off: fail at once when another
    // program uses the reader.
    CliRunner(std::FILE* out, ProgressBar* progress, bool waitForReader = true);

    // Runs the console's Info worker with `settings` as its receiver. Returns how it ended.
    InfoWorker::Outcome runInfo(const QString& console, CliSettings& settings);

    enum class DumpResult { Failed, Saved, SavedWithWarning };

    // Runs the console's Dump worker. SavedWithWarning: the image was saved, but one of
    // its checks failed (the last line before the end says so).
    DumpResult runDump(const QString& console, const QString& fileName, int romSize, int mapper,
                       DumpWorker::Verify verify = DumpWorker::Verify::Unproven);

    // How a request to stop takes effect on the operation running.
    enum class Interruption {
        Stops,                   // at once, or before the next operation
        StopsWhenReaderAnswers,  // the worker waits for a reader that does not answer
        TooLate,                 // past the point of no return: the operation completes
    };
    // The DATs every dump of the run looks its image up in.
    void useDats(std::shared_ptr<const dat::DatLibrary> dats) { dats_ = std::move(dats); }

    // Asks the running worker to stop, and any later one not to start.
    Interruption interrupt();

    // A worker line as the terminal shows it: no carriage returns, the HTML rule as dashes.
    static QString plainLine(const QString& line);

private:
    void printLine(const QString& line);
    // False when interrupted before the start.
    bool runToEnd(WorkerBase& worker);

    std::FILE* out_;
    ProgressBar* progress_;
    bool waitForReader_;
    std::shared_ptr<const dat::DatLibrary> dats_;
    WorkerBase* running_ = nullptr;
    bool interrupted_ = false;
};
