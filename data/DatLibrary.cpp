#include "DatLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <new>

namespace dat {

namespace {

constexpr char kFolderName[] = "dats";

// The files a folder gives, in name order: the DATs, and the ZIPs to name as skipped.
QStringList filesIn(const QString& folder) {
    QStringList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.dat"), QStringLiteral("*.xml"), QStringLiteral("*.zip")},
                                   QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        files << entry.filePath();
    }
    return files;
}

}  // namespace

DatLibrary::DatLibrary(const QStringList& given, const QStringList& optionalFolders)
    : given_(given), optionalFolders_(optionalFolders) {}

QStringList DatLibrary::standardFolders() {
    QStringList folders;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!user.isEmpty()) {
        folders << QDir(user).filePath(QLatin1String(kFolderName));
    }
    folders << QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kFolderName));
    return folders;
}

const DatIndex& DatLibrary::index() const {
    std::call_once(loaded_, [this] { load(); });
    return index_;
}

bool DatLibrary::takeReport() const {
    index();
    return !reported_.exchange(true);
}

const Report& DatLibrary::report() const {
    index();
    return report_;
}

void DatLibrary::load() const {
    QStringList files;
    for (const QString& path : given_) {
        const QFileInfo info(path);
        // A path that is not there is read all the same, to be named as not found.
        files << (info.isDir() ? filesIn(path) : QStringList{path});
    }
    for (const QString& folder : optionalFolders_) {
        if (QFileInfo(folder).isDir()) {
            files << filesIn(folder);
        }
    }
    // The same file reached twice (named and in a folder, or both folders one) is read once.
    QSet<QString> seen;
    for (const QString& path : files) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && seen.contains(canonical)) {
            continue;
        }
        seen.insert(canonical);
        DatFile file;
        try {
            file = readDatFile(path);
        } catch (const std::bad_alloc&) {
            // A DAT near the limit on a machine short of memory: the dump goes on without it.
            file.fault = FileFault::Unreadable;
            file.faultDetail = QStringLiteral("not enough memory");
        }
        if (!file.read()) {
            report_.skipped.append({path, file.fault, file.faultDetail, file.faultLine});
            continue;
        }
        if (file.skippedEntries > 0) {
            report_.partly.append({index_.dats().size(), file.skippedEntries, file.firstSkip});
        }
        index_.add(file);
    }
    index_.seal();
}

}  // namespace dat
