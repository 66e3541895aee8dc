/*
 * Runs a worker on its own thread while an event loop on the runner's thread receives its signals
 * and prints its lines. runInfo() and runDump() set the worker up and connect to it, then leave
 * the start, the loop and the wait to runToEnd(). `running_` is set only during that time and is
 * what interrupt() acts on.
 */
#include "CliRunner.h"

#include "CliConsoles.h"
#include "CliSettings.h"
#include "ProgressBar.h"
#include "workers/DumpWorker.h"
#include "workers/InfoWorker.h"

#include <QEventLoop>

CliRunner::CliRunner(std::FILE* out, ProgressBar* progress, bool waitForReader)
    : out_(out), progress_(progress), waitForReader_(waitForReader) {}

CliRunner::Interruption CliRunner::interrupt() {
    // Set whatever the answer: even after TooLate, where the current operation completes, the next
    // runToEnd() does not start its worker.
    interrupted_ = true;
    if (running_ == nullptr) {
        return Interruption::Stops;
    }
    if (!running_->requestCancel()) {
        return Interruption::TooLate;
    }
    return running_->stalledInReaderCall() ? Interruption::StopsWhenReaderAnswers : Interruption::Stops;
}

QString CliRunner::plainLine(const QString& line) {
    QString plain = line;
    // Carriage returns go first, so that "text\r\n" ends in the newline tested next. Only one
    // newline is cut, because printLine() adds one; further ones stay as blank lines.
    plain.remove(QLatin1Char('\r'));
    if (plain.endsWith(QLatin1Char('\n'))) {  // the line ends here anyway
        plain.chop(1);
    }
    plain.replace(QLatin1String("<hr><br>"), QString(40, QLatin1Char('-')));
    return plain;
}

void CliRunner::printLine(const QString& line) {
    // Takes the bar off the terminal line first, or the text would land behind it. The next
    // progress update draws it again.
    if (progress_) {
        progress_->clear();
    }
    const QByteArray text = plainLine(line).toLocal8Bit();
    std::fprintf(out_, "%s\n", text.constData());
    std::fflush(out_);
}

bool CliRunner::runToEnd(WorkerBase& worker) {
    if (interrupted_) {
        return false;
    }
    // The worker's signals are queued to this thread; finished() comes after the last of
    // them, so every line is printed before the loop ends.
    connect(&worker, &WorkerBase::log, this, &CliRunner::printLine);
    worker.waitForReader = waitForReader_;
    QEventLoop loop;
    connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    running_ = &worker;
    worker.start();
    loop.exec();
    // finished() is emitted just before the thread ends. The callers destroy the worker on return,
    // and a QThread must not be destroyed while it runs.
    worker.wait();
    running_ = nullptr;
    return true;
}

InfoWorker::Outcome CliRunner::runInfo(const QString& console, CliSettings& settings) {
    std::unique_ptr<InfoWorker> worker = CliConsoles::makeInfoWorker(console);
    worker->owner = &settings;
    if (!runToEnd(*worker)) {
        return InfoWorker::Outcome::Canceled;
    }
    return worker->outcome();
}

CliRunner::DumpResult CliRunner::runDump(const QString& console, const QString& fileName, int romSize, int mapper,
                                         DumpWorker::Verify verify) {
    std::unique_ptr<DumpWorker> worker = CliConsoles::makeDumpWorker(console, mapper);
    worker->fileName = fileName;
    worker->romSize = romSize;
    worker->verify = verify;
    worker->useDats(dats_);
    // Stays 0 unless the worker emits error(), whose name misleads: the value 1 is the one that
    // counts as saved. A run that ends without it is Failed.
    int result = 0;
    bool warned = false;
    connect(worker.get(), &WorkerBase::error, this, [&result](int err) { result = err; });
    connect(worker.get(), &DumpWorker::warning, this, [&warned](const QString&) { warned = true; });
    if (progress_) {
        connect(worker.get(), &WorkerBase::set_progress, this,
                [this](int done, int total) { progress_->update(done, total); });
        connect(worker.get(), &DumpWorker::phase, this, [this](const QString& name) { progress_->startPhase(name); });
    }
    const bool ran = runToEnd(*worker);
    // Done before the outcome is looked at, so the bar's line is ended after a failure too.
    if (progress_) {
        progress_->finish();
    }
    if (!ran || result != 1) {
        return DumpResult::Failed;
    }
    return warned ? DumpResult::SavedWithWarning : DumpResult::Saved;
}
