#include "CliRequest.h"

#include "CliConsoles.h"
#include "ui/OptionLists.h"

namespace {

QString listValues(const OptionEntry* list) {
    QStringList values;
    for (int i = 0; i < options::count(list); ++i) {
        values << QString::number(list[i].value);
    }
    return values.join(QStringLiteral(", "));
}

// "auto" leaves the value open; otherwise it must be one of the list's values.
bool parseListValue(const QString& text, const OptionEntry* list, const QString& what, std::optional<int>& value,
                    QString& error) {
    if (text == QLatin1String("auto")) {
        value.reset();
        return true;
    }
    bool ok = false;
    const int number = text.toInt(&ok, 0);
    if (!ok || options::findValue(list, number) < 0) {
        error = QStringLiteral("%1 '%2' is not one of this console's values: %3").arg(what, text, listValues(list));
        return false;
    }
    value = number;
    return true;
}

}  // namespace

QString CliRequest::usage() {
    return QStringLiteral(
               "Usage:\n"
               "  romhold-cli info --console C\n"
               "  romhold-cli dump --console C -o FILE [--rom-size BYTES|auto] [--mapper VALUE|auto]\n"
               "  romhold-cli --help\n"
               "\n"
               "Consoles: %1\n"
               "\n"
               "info  identifies the cartridge in the reader and prints the settings a dump would use.\n"
               "dump  copies the whole ROM into FILE. With 'auto' (the default) the ROM size and the\n"
               "      mapper are those Info detects; a value must be one the console's list offers.\n"
               "\n"
               "Exit codes: 0 success; 1 the operation failed (no file written); 2 bad arguments;\n"
               "            3 dump saved, with a warning: a check of the image failed (the line before\n"
               "            the end says which), so it may not be an exact copy of the cartridge.\n")
        .arg(CliConsoles::names().join(QStringLiteral(", ")));
}

bool CliRequest::parse(const QStringList& arguments, CliRequest& request, QString& error) {
    request = CliRequest();
    if (arguments.isEmpty()) {
        error = QStringLiteral("no command given");
        return false;
    }
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        request.command = Command::Help;
        return true;
    }

    const QString& command = arguments.first();
    if (command == QLatin1String("info")) {
        request.command = Command::Info;
    } else if (command == QLatin1String("dump")) {
        request.command = Command::Dump;
    } else {
        error = QStringLiteral("unknown command '%1'").arg(command);
        return false;
    }

    QString romSizeText = QStringLiteral("auto");
    QString mapperText = QStringLiteral("auto");
    bool haveConsole = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        const bool takesValue = option == QLatin1String("--console") || option == QLatin1String("-o") ||
                                option == QLatin1String("--output") || option == QLatin1String("--rom-size") ||
                                option == QLatin1String("--mapper");
        if (!takesValue) {
            error = QStringLiteral("unknown option '%1'").arg(option);
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = QStringLiteral("option '%1' needs a value").arg(option);
            return false;
        }
        const QString& value = arguments[++i];
        if (option == QLatin1String("--console")) {
            request.consoleName = value;
            haveConsole = true;
        } else if (option == QLatin1String("-o") || option == QLatin1String("--output")) {
            request.outputFile = value;
        } else if (option == QLatin1String("--rom-size")) {
            romSizeText = value;
        } else {
            mapperText = value;
        }
    }

    if (!haveConsole) {
        error = QStringLiteral("--console is missing");
        return false;
    }
    request.console = CliConsoles::options(request.consoleName);
    if (!request.console) {
        error = QStringLiteral("unknown console '%1' (one of: %2)")
                    .arg(request.consoleName, CliConsoles::names().join(QStringLiteral(", ")));
        return false;
    }
    if (request.command == Command::Info) {
        if (!request.outputFile.isEmpty() || romSizeText != QLatin1String("auto") ||
            mapperText != QLatin1String("auto")) {
            error = QStringLiteral("info takes only --console");
            return false;
        }
        return true;
    }

    if (request.outputFile.isEmpty()) {
        error = QStringLiteral("-o FILE is missing");
        return false;
    }
    if (!parseListValue(romSizeText, request.console->romSizeList, QStringLiteral("ROM size"), request.romSize,
                        error)) {
        return false;
    }
    return parseListValue(mapperText, request.console->mapperList, QStringLiteral("mapper"), request.mapper, error);
}
