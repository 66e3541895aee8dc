// What a Dump worker says of the user's DAT files: once per run, which DATs were read
// (their header's name, version and date) and which files or entries were skipped and why;
// after each dump, the known dump a DAT names for the image and every other listing of it.
#pragma once

#include "data/DatIndex.h"
#include "data/DatLibrary.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class DatLines {
    Q_DECLARE_TR_FUNCTIONS(DatLines)
public:
    // The run's report: a line per DAT read, per file skipped, per DAT with entries left out.
    static QStringList loaded(const dat::DatIndex& index, const dat::Report& report);

    // "<game> (<DAT name> <version>)", as the known-dump line names it.
    static QString knownDump(const dat::Match& match, const dat::DatIndex& index);

    struct Notes {
        QStringList lines;
        // A DAT lists the image as a bad dump and none proves it: a failed check.
        bool badDump = false;
    };
    // The lines said after the known-dump line about the DATs' other listings of an image
    // dumped for `console`.
    static Notes notes(const dat::Verdict& verdict, const dat::DatIndex& index, int console);

private:
    static QString datName(const dat::Listing& listing);
    static QString fileFault(dat::FileFault fault, const QString& detail, qint64 line);
    static QString entryFault(const dat::EntrySkip& skip);
};
