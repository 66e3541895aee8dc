// romhold-cli: Info and Dump from a terminal, for scripts, batch dumping and machines
// without a display. The same workers, device link and tables as the window.
#include "CliConsoles.h"
#include "CliRequest.h"
#include "CliRunner.h"
#include "CliSettings.h"
#include "ProgressBar.h"
#include "Terminal.h"
#include "data/DatLibrary.h"
#include "device/DeviceLink.h"
#include "ui/OptionLists.h"
#include "workers/DumpWorker.h"
#include "workers/StallWatch.h"
#include "workers/WorkerBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2, kSavedWithWarning = 3 };

// The program's own complaints, apart from the operation's lines on standard output.
void complain(const QString& text) {
    std::fprintf(stderr, "romhold-cli: %s\n", text.toLocal8Bit().constData());
}

void printSettings(const CliSettings& settings) {
    const struct {
        const char* key;
        CliSettings::Choice choice;
    } lines[] = {
        {"rom-size", settings.romSize()},
        {"mapper", settings.mmcType()},
        {"ram-size", settings.ramSize()},
        {"ram-type", settings.ramType()},
    };
    for (const auto& line : lines) {
        if (line.choice.selected) {
            std::printf("%s: %d (%s)\n", line.key, line.choice.value, line.choice.text);
        } else {
            std::printf("%s: not known\n", line.key);
        }
    }
}

QString comparableRoot(const QString& path) {
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

// Prints an operation's line on standard output, as the workers' lines are.
void say(const QString& line) {
    std::printf("%s\n", CliRunner::plainLine(line).toLocal8Bit().constData());
    std::fflush(stdout);
}

// Readers' roots as a list of lines, each as the system writes paths.
QString shown(const QStringList& roots) {
    QStringList lines;
    for (const QString& root : roots) {
        lines << WorkerBase::shownPath(root);
    }
    return lines.join(QStringLiteral("\n  "));
}

// Every reader plugged in. Finding them asks each removable drive, and a reader that does not
// answer holds the search up: it runs beside the event loop, so that the stall is said as in
// an operation, and a request to stop ends the program at once (nothing is held or written
// yet).
std::vector<std::string> discoverReaders(InterruptWatch& interrupts) {
    auto found = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<QThread> search(QThread::create([found] { *found = device::find_readers(); }));
    QEventLoop loop;
    QObject::connect(search.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &loop, [](int exitCode) {
        complain(QStringLiteral("interrupted; stopping"));
        std::fflush(stdout);
        std::_Exit(exitCode);
    });
    StallWatch watch([] { say(WorkerBase::notAnsweringText()); });
    watch.begin();
    search->start();
    loop.exec();
    watch.end();
    search->wait();
    return *found;
}

// The reader this run uses, fixed for all its operations: the one given with --reader, or
// the only one plugged in. False, with the reason on standard error, when that is unclear.
bool chooseReader(const CliRequest& request, InterruptWatch& interrupts) {
    const std::vector<std::string> readers = discoverReaders(interrupts);
    QStringList roots;
    for (const std::string& reader : readers) {
        roots << QString::fromStdString(reader);
    }
    if (!request.reader.isEmpty()) {
        for (const QString& root : roots) {
            if (root == request.reader || comparableRoot(root) == comparableRoot(request.reader)) {
                device::choose_reader(root.toStdString());
                return true;
            }
        }
        const QString given = WorkerBase::shownPath(request.reader);
        complain(roots.isEmpty()
                     ? QStringLiteral("%1 is not a reader, and no reader is plugged in").arg(given)
                     : QStringLiteral("%1 is not a reader; the readers are:\n  %2").arg(given, shown(roots)));
        return false;
    }
    if (roots.size() > 1) {
        complain(QStringLiteral("more than one reader is plugged in; choose one with --reader PATH:\n  %1")
                     .arg(shown(roots)));
        return false;
    }
    if (roots.size() == 1) {
        device::choose_reader(readers.front());
    }
    return true;
}

int runInfo(const CliRequest& request, CliRunner& runner) {
    CliSettings settings(*request.console);
    const InfoWorker::Outcome outcome = runner.runInfo(request.consoleName, settings);
    if (outcome == InfoWorker::Outcome::NoCartridge) {
        complain(QStringLiteral("Info found no cartridge"));
    } else if (outcome == InfoWorker::Outcome::NoValidHeader) {
        complain(
            QStringLiteral("Info found data on the bus but no valid header; a dump with --rom-size given "
                           "reads it as it is"));
    }
    if (outcome != InfoWorker::Outcome::Completed) {
        return kFailure;
    }
    printSettings(settings);
    return kSuccess;
}

int runDump(const CliRequest& request, CliRunner& runner) {
    int romSize = request.romSize.value_or(0);
    int mapper = request.mapper.value_or(0);
    // Info only for what is left open; a mapper list the console does not use needs none.
    const bool mapperOpen =
        !request.mapper && CliConsoles::dumpTakesMapper(request.consoleName) && request.console->mapperEnabled;
    if (!request.romSize || mapperOpen) {
        // "auto" is what this Info establishes, never a default.
        CliSettings settings(*request.console);
        const InfoWorker::Outcome outcome = runner.runInfo(request.consoleName, settings);
        if (outcome == InfoWorker::Outcome::NoCartridge) {
            complain(QStringLiteral("Info found no cartridge; nothing was dumped"));
            return kFailure;
        }
        if (outcome == InfoWorker::Outcome::NoValidHeader) {
            // Nothing Info found may set the dump up; what the user gives may.
            complain(QStringLiteral("Info found data on the bus but no valid header; nothing was dumped. A dump "
                                    "with %1 given reads it as it is")
                         .arg(mapperOpen ? QStringLiteral("--rom-size and --mapper") : QStringLiteral("--rom-size")));
            return kFailure;
        }
        if (outcome != InfoWorker::Outcome::Completed) {
            return kFailure;
        }
        if (!request.romSize) {
            if (!settings.romSize().selected) {
                complain(QStringLiteral("Info could not tell the ROM size; give --rom-size"));
                return kFailure;
            }
            romSize = settings.romSize().value;
        }
        if (mapperOpen) {
            if (!settings.mmcType().selected) {
                complain(QStringLiteral("Info could not tell the mapper; give --mapper"));
                return kFailure;
            }
            mapper = settings.mmcType().value;
        }
    }
    std::printf("Reading data from ROM to file:\n%s\n",
                WorkerBase::shownPath(request.outputFile).toLocal8Bit().constData());
    std::fflush(stdout);
    const DumpWorker::Verify verify = request.verify == CliRequest::Verify::Always  ? DumpWorker::Verify::Always
                                      : request.verify == CliRequest::Verify::Never ? DumpWorker::Verify::Never
                                                                                    : DumpWorker::Verify::Unproven;
    switch (runner.runDump(request.consoleName, request.outputFile, romSize, mapper, verify)) {
        case CliRunner::DumpResult::Saved:
            return kSuccess;
        case CliRunner::DumpResult::SavedWithWarning:
            return kSavedWithWarning;
        case CliRunner::DumpResult::Failed:
            break;
    }
    return kFailure;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The window's name: the user's data location (its DATs) is the same for both.
    QCoreApplication::setApplicationName(QStringLiteral("romhold"));

    CliRequest request;
    QString error;
    if (!CliRequest::parse(app.arguments().mid(1), request, error)) {
        complain(error);
        std::fputs("Try 'romhold-cli --help'.\n", stderr);
        return kUsage;
    }
    if (request.command == CliRequest::Command::Help) {
        std::fputs(CliRequest::usage().toLocal8Bit().constData(), stdout);
        return kSuccess;
    }
    if (request.command == CliRequest::Command::Version) {
        std::printf("%s\n", CliRequest::versionText().toLocal8Bit().constData());
        return kSuccess;
    }

    // Before any thread starts: every request to stop is taken by the watch.
    InterruptWatch interrupts;

    // Whatever would keep the image from being saved is found before the reader is asked.
    if (request.command == CliRequest::Command::Dump) {
        const QString problem = DumpWorker::targetProblem(request.outputFile, request.romSize.value_or(0));
        if (!problem.isEmpty()) {
            say(problem);
            return kFailure;
        }
    }

    if (!chooseReader(request, interrupts)) {
        return kFailure;
    }
    // Info and the Dump after it are one use of the reader: no other program comes between.
    device::keep_reader_claims();

    std::unique_ptr<ProgressBar> progress;
    if (terminal::isTerminal(stderr)) {
        progress = std::make_unique<ProgressBar>(stderr);
    }
    CliRunner runner(stdout, progress.get(), request.waitForReader);
    runner.useDats(std::make_shared<dat::DatLibrary>(request.dats, dat::DatLibrary::standardFolders()));

    const bool dump = request.command == CliRequest::Command::Dump;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &runner, [&](int) {
        if (progress) {
            progress->finish();
        }
        switch (runner.interrupt()) {
            case CliRunner::Interruption::Stops:
                complain(dump ? QStringLiteral("interrupted; the dump stops without a file (again to end at once)")
                              : QStringLiteral("interrupted; stopping (again to end at once)"));
                break;
            case CliRunner::Interruption::StopsWhenReaderAnswers:
                complain(dump ? QStringLiteral("interrupted; the reader is not answering: the dump stops without a "
                                               "file when it answers (again to end at once)")
                              : QStringLiteral("interrupted; the reader is not answering: stopping when it answers "
                                               "(again to end at once)"));
                break;
            case CliRunner::Interruption::TooLate:
                complain(QStringLiteral("interrupted while the image is put in place; the dump completes"));
                break;
        }
    });

    const int result = dump ? runDump(request, runner) : runInfo(request, runner);
    // A request that came past the point of no return leaves the dump's own outcome.
    const bool saved = result == kSuccess || result == kSavedWithWarning;
    if (!saved && interrupts.exitCode() != 0) {
        return interrupts.exitCode();
    }
    return result;
}
