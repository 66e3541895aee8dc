// What the user asked of the terminal front end, parsed from its command line.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct ConsoleOptions;

struct CliRequest {
    enum class Command { Help, Info, Dump };

    Command command = Command::Help;
    const ConsoleOptions* console = nullptr;
    QString consoleName;
    QString outputFile;
    // Empty = "auto": take what Info pre-selects.
    std::optional<int> romSize;
    std::optional<int> mapper;

    // Parses the arguments after the program name. On a usage error returns false and
    // says why in `error`.
    static bool parse(const QStringList& arguments, CliRequest& request, QString& error);

    static QString usage();
};
