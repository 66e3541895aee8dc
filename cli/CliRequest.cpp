/*
 * Turns the command line's arguments into a CliRequest and writes the help text. parse() lets
 * QCommandLineParser split the arguments, then checks them one by one and stops at the first
 * problem, with a message for it in `error`. The console is settled before the ROM size and the
 * mapper, because its lists decide which values those may take. The same lists fill the error
 * messages and the mapper paragraphs of usage(), so the help offers the names and values that the
 * checks accept.
 */
#include "CliRequest.h"

#include "CliConsoles.h"
#include "ui/OptionLists.h"

#include <QCommandLineParser>

namespace {

// A size that a console taking sizes outside its list takes.
constexpr int kAnyGranule = 0x4000;

QString listValues(const OptionEntry* list) {
    QStringList values;
    for (int i = 0; i < options::count(list); ++i) {
        values << QString::number(list[i].value);
    }
    return values.join(QStringLiteral(", "));
}

// "0 NONE, 1 MBC1, ...": the values with their names.
QString listNamedValues(const OptionEntry* list) {
    QStringList entries;
    for (int i = 0; i < options::count(list); ++i) {
        // simplified() trims the name and turns runs of spaces into one, the same form findName()
        // compares, so a name copied from this output is recognized.
        entries << QStringLiteral("%1 %2").arg(list[i].value).arg(QString::fromLatin1(list[i].text).simplified());
    }
    return entries.join(QStringLiteral(", "));
}

// Decimal, or hexadecimal after "0x". A leading zero is a decimal digit like any other:
// "010" is ten, never eight.
bool parseNumber(const QString& text, int& number) {
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        number = text.mid(2).toInt(&ok, 16);
        // toInt() accepts a sign of its own, so without the last two tests "0x-5" would pass as
        // -5. The size test has to come before at(2), which needs a third character. "0x4000"
        // gives 16384.
        return ok && text.size() > 2 && text.at(2) != QLatin1Char('-') && text.at(2) != QLatin1Char('+');
    }
    // Text that is no number, or one too large for an int, leaves `ok` false.
    number = text.toInt(&ok, 10);
    return ok;
}

// The entry of `list` named `text`, in any case and spacing ("mbc5", "Konami5 with scc");
// -1 when none is.
int findName(const OptionEntry* list, const QString& text) {
    const QString wanted = text.simplified();
    for (int i = 0; i < options::count(list); ++i) {
        if (QString::fromLatin1(list[i].text).simplified().compare(wanted, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// "auto" leaves the value open; otherwise it must be one of the list's values or, for a ROM
// size (`romSizeOf` a console code, -1 otherwise), a size the console's list takes in an
// entry of its own. A mapper (`byName`) may also be given by its name in the list.
bool parseListValue(const QString& text, const OptionEntry* list, const QString& what, std::optional<int>& value,
                    QString& error, int romSizeOf = -1, bool byName = false) {
    // Matched exactly, in lower case only, and before the list is looked at.
    if (text == QLatin1String("auto")) {
        value.reset();
        return true;
    }
    if (byName) {
        // Names are tried before numbers, so an entry whose name happens to be all digits wins
        // over an entry with that value.
        const int named = findName(list, text);
        if (named >= 0) {
            value = list[named].value;
            return true;
        }
    }
    int number = 0;
    OptionEntry entry{};
    // The order matters: `number` is compared only once it has parsed, and romSizeEntry() is asked
    // only about a size the list lacks. `entry` merely receives its output here; the number itself
    // is what gets stored. On failure `value` is left as it was.
    if (!parseNumber(text, number) ||
        (options::findValue(list, number) < 0 && !OptionLists::romSizeEntry(romSizeOf, number, entry))) {
        error =
            byName
                ? QStringLiteral("%1 '%2' is none of this console's: %3").arg(what, text, listNamedValues(list))
                : QStringLiteral("%1 '%2' is not one of this console's values: %3").arg(what, text, listValues(list));
        // Asks about one sample size to learn whether this console takes sizes outside its list,
        // and adds the hint only then. For a mapper `romSizeOf` is -1, the code that stands for no
        // console.
        if (OptionLists::romSizeEntry(romSizeOf, kAnyGranule, entry)) {
            error += QStringLiteral(", or any multiple of 16384 up to 33554432");
        }
        return false;
    }
    value = number;
    return true;
}

// An unknown option as the user wrote it: the parser names it without its dashes.
QString asTyped(const QStringList& arguments, const QString& name) {
    const QString longForm = QStringLiteral("--") + name;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--")) {
            break;
        }
        if (argument == longForm || argument.startsWith(longForm + QLatin1Char('='))) {
            return longForm;
        }
    }
    return QStringLiteral("-") + name;
}

// The descriptions are empty because usage() holds the help text, so an option added here has to
// be described there by hand. The defaults "auto" and "unproven" are what value() returns for an
// option not given, while isSet() stays false for it; parse() relies on both.
struct Options {
    QCommandLineOption help{{"h", "help"}, QString()};
    QCommandLineOption version{{"v", "version"}, QString()};
    QCommandLineOption console{"console", QString(), "C"};
    QCommandLineOption output{{"o", "output"}, QString(), "FILE"};
    QCommandLineOption romSize{"rom-size", QString(), "BYTES", "auto"};
    QCommandLineOption mapper{"mapper", QString(), "VALUE", "auto"};
    QCommandLineOption reader{"reader", QString(), "PATH"};
    QCommandLineOption noWait{"no-wait", QString()};
    QCommandLineOption verify{"verify", QString(), "WHEN", "unproven"};
    QCommandLineOption dat{"dat", QString(), "FILE"};

    void addTo(QCommandLineParser& parser) const {
        parser.addOptions({help, version, console, output, romSize, mapper, reader, noWait, verify, dat});
    }
};

// The mapper lists of the consoles whose dump takes one, a console a paragraph, wrapped.
QString mapperLines() {
    constexpr int kWidth = 88;
    // Seven columns: two spaces and the name padded to five, so "sms" starts its line as "  sms
    // ". A line exactly this long holds no entry yet, which is what the comparisons with
    // indent.size() below test. A console name longer than five characters would break that.
    const QString indent(7, QLatin1Char(' '));
    QString text;
    for (const QString& name : CliConsoles::names()) {
        const ConsoleOptions* console = CliConsoles::options(name);
        if (console == nullptr || !CliConsoles::dumpTakesMapper(name) || !console->mapperEnabled) {
            continue;
        }
        QString line = QStringLiteral("  ") + name.leftJustified(indent.size() - 2);
        // Undoes the join so that lines can break between entries; the commas are put back below.
        const QStringList entries = listNamedValues(console->mapperList).split(QStringLiteral(", "));
        for (int i = 0; i < entries.size(); ++i) {
            const QString entry = entries[i] + (i + 1 < entries.size() ? QStringLiteral(",") : QString());
            // The 1 is the space before the entry, whose comma is already counted. With 80
            // characters on the line, an entry of 7 makes 88 and stays, while one of 8 makes 89
            // and wraps. The first test keeps an entry wider than the limit from leaving an empty
            // line before it.
            if (line.size() > indent.size() && line.size() + 1 + entry.size() > kWidth) {
                text += line + QLatin1Char('\n');
                line = indent;
            } else if (line.size() > indent.size()) {
                line += QLatin1Char(' ');
            }
            line += entry;
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

}  // namespace

QString CliRequest::versionText() {
    // The literals are joined at compile time, so ROMHOLD_VERSION has to be defined as a quoted
    // string.
    return QStringLiteral("romhold-cli " ROMHOLD_VERSION);
}

// Both texts go into one arg() call, so a percent sign inside a mapper name is not taken for a
// placeholder. The text itself may hold no further %1 or %2 that is not meant to be filled.
QString CliRequest::usage() {
    return QStringLiteral(
               "Usage:\n"
               "  romhold-cli info --console C [--reader PATH] [--no-wait]\n"
               "  romhold-cli dump --console C -o FILE [--rom-size BYTES|auto] [--mapper NAME|VALUE|auto]\n"
               "                   [--verify always|unproven|never] [--dat FILE]... [--reader PATH]\n"
               "                   [--no-wait]\n"
               "  romhold-cli --help | --version\n"
               "\n"
               "Consoles: %1\n"
               "\n"
               "Mappers, by name (in any case; quoted where it has spaces) or by value:\n"
               "%2"
               "\n"
               "info  identifies the cartridge in the reader and prints the settings a dump would use.\n"
               "dump  copies the whole ROM into FILE. With 'auto' (the default) the ROM size and the\n"
               "      mapper are those Info establishes; when Info cannot tell one, give it. A value\n"
               "      must be one the console's list offers (md also takes any ROM size in 16 KB\n"
               "      steps up to 32 MB): decimal, or hexadecimal after 0x.\n"
               "\n"
               "Options may also be written --option=value.\n"
               "  -o, --output FILE  the file the ROM is saved to (an existing one is replaced)\n"
               "  --reader PATH      the reader to use (its drive's root) when more than one is\n"
               "                     plugged in\n"
               "  --no-wait          fail at once when another program is using the reader, rather\n"
               "                     than wait for it\n"
               "  --verify WHEN      read the cartridge a second time and compare, mending what\n"
               "                     differs: 'unproven' (the default) when no known dump is the\n"
               "                     image, 'always', or 'never'\n"
               "  --dat FILE         a DAT file of known dumps (Logiqx XML, unpacked) to look the\n"
               "                     image up in, or a folder of them (every .dat and .xml);\n"
               "                     may be given more than once. The DATs in the folder 'dats'\n"
               "                     of the user's data location and beside the program are\n"
               "                     read as well\n"
               "  -h, --help         this text\n"
               "  -v, --version      the program's version\n"
               "\n"
               "The operation's lines go to standard output; the program's own errors and the\n"
               "progress bar (on a terminal) to standard error. Ctrl-C stops a dump without a\n"
               "file; a second Ctrl-C ends the program at once.\n"
               "\n"
               "Exit codes:\n"
               "  0    success\n"
               "  1    the operation failed (no file written)\n"
               "  2    bad arguments\n"
               "  3    dump saved, with a warning: a check of the image failed (the line before\n"
               "       the end says which), so it may not be an exact copy of the cartridge\n"
               "  130  interrupted (Ctrl-C); 143 terminated (SIGTERM); no file written\n")
        .arg(CliConsoles::names().join(QStringLiteral(", ")), mapperLines());
}

// When this returns false, `request` may be partly filled, so only `error` is of use then.
bool CliRequest::parse(const QStringList& arguments, CliRequest& request, QString& error) {
    // Clears whatever an earlier parse left, since the code below sets only the fields that differ
    // from their defaults.
    request = CliRequest();
    const Options options;
    QCommandLineParser parser;
    // A single dash starts a group of short options: "-oFILE" is -o with the value FILE, and long
    // names need two dashes.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    options.addTo(parser);
    // The parser skips its first argument as the program name, which `arguments` does not include,
    // so one is put in front.
    const bool parsed = parser.parse(QStringList{QStringLiteral("romhold-cli")} + arguments);
    // Looked at before the parse result, so --help works even beside a mistyped option. --version,
    // further down, needs a line that parsed without error.
    if (parser.isSet(options.help)) {
        request.command = Command::Help;
        return true;
    }
    if (!parsed) {
        // Other errors, such as an option without its value, name no unknown option and keep the
        // parser's own text.
        error =
            parser.unknownOptionNames().isEmpty()
                ? parser.errorText()
                : QStringLiteral("unknown option '%1'").arg(asTyped(arguments, parser.unknownOptionNames().first()));
        return false;
    }
    if (parser.isSet(options.version)) {
        request.command = Command::Version;
        return true;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        error = QStringLiteral("no command given");
        return false;
    }
    const QString& command = positional.first();
    if (command == QLatin1String("info")) {
        request.command = Command::Info;
    } else if (command == QLatin1String("dump")) {
        request.command = Command::Dump;
    } else {
        error = QStringLiteral("unknown command '%1'").arg(command);
        return false;
    }
    // This also catches a mapper name left unquoted: in "dump --mapper Konami5 with scc" the
    // option takes only "Konami5", and "with" is reported here.
    if (positional.size() > 1) {
        error = QStringLiteral("unexpected argument '%1'").arg(positional.at(1));
        return false;
    }

    if (!parser.isSet(options.console)) {
        error = QStringLiteral("--console is missing");
        return false;
    }
    // When the option is given more than once, value() returns the last one.
    request.consoleName = parser.value(options.console);
    request.console = CliConsoles::options(request.consoleName);
    if (!request.console) {
        error = QStringLiteral("unknown console '%1' (one of: %2)")
                    .arg(request.consoleName, CliConsoles::names().join(QStringLiteral(", ")));
        return false;
    }
    if (parser.isSet(options.reader)) {
        request.reader = parser.value(options.reader);
        // An empty reader in the request means the one present, so an explicit "--reader=" is
        // refused rather than taken for that.
        if (request.reader.isEmpty()) {
            error = QStringLiteral("--reader needs a path");
            return false;
        }
    }
    request.waitForReader = !parser.isSet(options.noWait);

    if (request.command == Command::Info) {
        // isSet() does not count defaults, so a plain info passes, while "--verify unproven" is
        // refused although it changes nothing.
        if (parser.isSet(options.output) || parser.isSet(options.romSize) || parser.isSet(options.mapper) ||
            parser.isSet(options.verify) || parser.isSet(options.dat)) {
            error = QStringLiteral("info takes only --console, --reader and --no-wait");
            return false;
        }
        return true;
    }
    const QString verify = parser.value(options.verify);
    if (verify == QLatin1String("always")) {
        request.verify = Verify::Always;
    } else if (verify == QLatin1String("never")) {
        // "unproven", whether typed or by default, needs no assignment: the reset request already
        // holds it.
        request.verify = Verify::Never;
    } else if (verify != QLatin1String("unproven")) {
        error = QStringLiteral("--verify takes always, unproven or never, not '%1'").arg(verify);
        return false;
    }

    request.dats = parser.values(options.dat);
    for (const QString& dat : request.dats) {
        if (dat.isEmpty()) {
            error = QStringLiteral("--dat needs a file or folder");
            return false;
        }
    }

    // There is no default, so a missing option and an empty file name both end up here.
    request.outputFile = parser.value(options.output);
    if (request.outputFile.isEmpty()) {
        error = QStringLiteral("-o FILE is missing");
        return false;
    }
    // The console code is what lets sizes outside the list through. An "auto" leaves
    // request.romSize empty and counts as success.
    if (!parseListValue(parser.value(options.romSize), request.console->romSizeList, QStringLiteral("ROM size"),
                        request.romSize, error, request.console->code)) {
        return false;
    }
    // Checked for each console, including those whose Dump worker is not handed a mapper. The last
    // check, so its result is the result of the whole parse.
    return parseListValue(parser.value(options.mapper), request.console->mapperList, QStringLiteral("mapper"),
                          request.mapper, error, -1, true);
}
