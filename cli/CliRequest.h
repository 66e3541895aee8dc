// What the user asked of the terminal front end, parsed from its command line.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct ConsoleOptions;

struct CliRequest {
    enum class Command { Help, Version, Info, Dump };

    Command command = Command::Help;
    const ConsoleOptions* console = nullptr;
    QString consoleName;
    QString outputFile;
    // Empty: the one reader present.
    QString reader;
    // Off: fail at once when another program uses the reader.
    bool waitForReader = true;
    // Empty = "auto": take what Info established.
    std::optional<int> romSize;
    std::optional<int> mapper;
    // When a dump reads the cartridge a second time to compare.
    enum class Verify { Always, Unproven, Never };
    Verify verify = Verify::Unproven;
    // DAT files and folders of DAT files given with --dat, in order.
    QStringList dats;

    // Parses the arguments after the program name. On a usage error returns false and
    // says why in `error`.
    static bool parse(const QStringList& arguments, CliRequest& request, QString& error);

    static QString usage();
    // "romhold-cli" and the program's version.
    static QString versionText();
};
