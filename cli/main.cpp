// romhold-cli: Info and Dump from a terminal, for scripts, batch dumping and machines
// without a display. The same workers, device link and tables as the window.
#include "CliConsoles.h"
#include "CliRequest.h"
#include "CliRunner.h"
#include "CliSettings.h"
#include "ProgressBar.h"
#include "ui/OptionLists.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2, kSavedWithWarning = 3 };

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
        std::printf("%s: %d (%s)\n", line.key, line.choice.value, line.choice.text);
    }
}

int runDump(const CliRequest& request, CliRunner& runner) {
    int romSize = request.romSize.value_or(0);
    int mapper = request.mapper.value_or(0);
    // Info only for what is left open; a mapper list the console does not use needs none.
    const bool mapperOpen =
        !request.mapper && CliConsoles::dumpTakesMapper(request.consoleName) && request.console->mapperEnabled;
    if (!request.romSize || mapperOpen) {
        CliSettings settings(*request.console);
        if (!runner.runInfo(request.consoleName, settings)) {
            return kFailure;
        }
        if (!request.romSize) {
            if (!settings.romSize().selected) {
                std::fprintf(stderr, "romhold-cli: Info could not tell the ROM size; give --rom-size\n");
                return kFailure;
            }
            romSize = settings.romSize().value;
        }
        if (mapperOpen) {
            mapper = settings.mmcType().value;
        }
    }
    std::printf("Reading data from ROM to file:\n%s\n", request.outputFile.toLocal8Bit().constData());
    switch (runner.runDump(request.consoleName, request.outputFile, romSize, mapper)) {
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

    CliRequest request;
    QString error;
    if (!CliRequest::parse(app.arguments().mid(1), request, error)) {
        std::fprintf(stderr, "romhold-cli: %s\n\n%s", error.toLocal8Bit().constData(),
                     CliRequest::usage().toLocal8Bit().constData());
        return kUsage;
    }
    if (request.command == CliRequest::Command::Help) {
        std::fputs(CliRequest::usage().toLocal8Bit().constData(), stdout);
        return kSuccess;
    }

    std::unique_ptr<ProgressBar> progress;
    if (isatty(fileno(stderr))) {
        progress = std::make_unique<ProgressBar>(stderr);
    }
    CliRunner runner(stdout, progress.get());

    if (request.command == CliRequest::Command::Info) {
        CliSettings settings(*request.console);
        if (!runner.runInfo(request.consoleName, settings)) {
            return kFailure;
        }
        printSettings(settings);
        return kSuccess;
    }
    return runDump(request, runner);
}
