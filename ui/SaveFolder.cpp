/*
 * ofThisRun() gathers the facts from the machine and first() chooses from them without touching
 * the disk, so equal Places give an equal answer.
 */
#include "SaveFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace savefolder {

QString first(const Places& places) {
    if (!places.windows && !places.working.isEmpty() && places.workingWritable) {
        return places.working;
    }
    // The working folder returns here as a last resort, even if it is not writable; "." remains
    // when all three are empty.
    for (const QString& folder : {places.documents, places.home, places.working}) {
        if (!folder.isEmpty()) {
            return folder;
        }
    }
    return QStringLiteral(".");
}

Places ofThisRun() {
    Places places;
#ifdef Q_OS_WIN
    places.windows = true;
#endif
    places.working = QDir::currentPath();
    places.workingWritable = QFileInfo(places.working).isWritable();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        places.documents = QDir::cleanPath(documents);
    }
    places.home = QDir::homePath();
    return places;
}

}  // namespace savefolder
