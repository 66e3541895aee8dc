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

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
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

// The reader this run uses, fixed for all its operations: the one given with --reader, or
// the only one plugged in. False, with the reason on standard error, when that is unclear.
bool chooseReader(const CliRequest& request) {
    const std::vector<std::string> readers = device::find_readers();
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
        complain(roots.isEmpty() ? QStringLiteral("%1 is not a reader, and no reader is plugged in").arg(request.reader)
                                 : QStringLiteral("%1 is not a reader; the readers are:\n  %2")
                                       .arg(request.reader, roots.join(QStringLiteral("\n  "))));
        return false;
    }
    if (roots.size() > 1) {
        complain(QStringLiteral("more than one reader is plugged in; choose one with --reader PATH:\n  %1")
                     .arg(roots.join(QStringLiteral("\n  "))));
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
    std::printf("Reading data from ROM to file:\n%s\n", request.outputFile.toLocal8Bit().constData());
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
        std::fprintf(stderr, "\n%s", CliRequest::usage().toLocal8Bit().constData());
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

    if (!chooseReader(request)) {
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

    InterruptWatch interrupts;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &runner, [&](int) {
        if (progress) {
            progress->finish();
        }
        complain(request.command == CliRequest::Command::Dump
                     ? QStringLiteral("interrupted; the dump stops without a file (again to end at once)")
                     : QStringLiteral("interrupted; stopping (again to end at once)"));
        runner.interrupt();
    });

    const int result =
        request.command == CliRequest::Command::Info ? runInfo(request, runner) : runDump(request, runner);
    if (result != kSuccess && interrupts.exitCode() != 0) {
        return interrupts.exitCode();
    }
    return result;
}
