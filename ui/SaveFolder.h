// Where the first save dialog of a run opens. A program started from a Windows shortcut
// runs in the folder the shortcut names, the program's own under Program Files, where a
// user cannot write: there it opens in the user's documents. Elsewhere the working folder
// is where the user started the program (a terminal's folder, or the home folder of a
// desktop launcher), kept while it can be written to.
#pragma once

#include <QString>

namespace savefolder {

// What the choice weighs, as found on this machine.
struct Places {
    bool windows = false;
    QString working;
    bool workingWritable = false;
    // Empty when the desktop has no such folder, or it does not exist.
    QString documents;
    QString home;
};

// The folder the first save dialog opens in.
QString first(const Places& places);

// The places of this run.
Places ofThisRun();

}  // namespace savefolder
