// The user's DAT files for a run of the program: the files and folders named on the
// command line, and the `dats` folders of the user's data location and beside the program
// (optional: a missing one is no fault). Nothing is read until the first dump asks for the
// index; then every DAT is read once, for every dump of the run, and what was read and
// skipped is told once.
#pragma once

#include "DatFile.h"
#include "DatIndex.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <mutex>

namespace dat {

// A file the library did not read, and why.
struct Skipped {
    QString path;
    FileFault fault = FileFault::None;
    QString detail;
    qint64 line = 0;
};

// A DAT whose entries were read, some of them left out.
struct PartlySkipped {
    int dat = 0;  // index into DatIndex::dats()
    int entries = 0;
    EntrySkip first;
};

struct Report {
    QVector<Skipped> skipped;
    QVector<PartlySkipped> partly;
};

class DatLibrary {
public:
    // `given`: files and folders that must be there (a folder gives every .dat and .xml in
    // it, and names the .zip files it holds as skipped); `optionalFolders`: folders read
    // likewise where they exist.
    DatLibrary(const QStringList& given, const QStringList& optionalFolders);
    DatLibrary(const DatLibrary&) = delete;
    DatLibrary& operator=(const DatLibrary&) = delete;

    // The `dats` folders of the user's data location and beside the program.
    static QStringList standardFolders();

    // Reads every DAT the first time, on the calling thread (a thread that asks meanwhile
    // waits for it).
    const DatIndex& index() const;
    // After index(): true the first time only, for the run's one report of what was read.
    bool takeReport() const;
    const Report& report() const;

private:
    void load() const;

    QStringList given_;
    QStringList optionalFolders_;
    mutable std::once_flag loaded_;
    mutable DatIndex index_;
    mutable Report report_;
    mutable std::atomic<bool> reported_{false};
};

}  // namespace dat
