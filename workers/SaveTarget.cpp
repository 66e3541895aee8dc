/*
 * Answers questions about a save target by asking the file system, partly by making the files for
 * a moment. Lengths are measured in the platform's own units, UTF-16 units on Windows and encoded
 * bytes elsewhere, so a name with accents can be too long on one and fit on the other.
 */
#include "SaveTarget.h"

#include "device/DeviceLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringList>

namespace savetarget {

namespace {
#ifdef Q_OS_WIN
// In UTF-16 units: a name of the file systems in use, and a path with the long-path prefix.
constexpr int kLongestName = 255;
constexpr int kLongestPath = 32767;
int lengthOf(const QString& text) {
    return text.size();
}
#else
// In bytes of the file system's encoding: NAME_MAX, and PATH_MAX less its terminating zero.
constexpr int kLongestName = 255;
constexpr int kLongestPath = 4095;
int lengthOf(const QString& text) {
    return QFile::encodeName(text).size();
}
#endif
}  // namespace

bool tooLong(const QString& absolutePath) {
    if (lengthOf(QDir::toNativeSeparators(absolutePath)) > kLongestPath) {
        return true;
    }
    for (const QString& name : absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (lengthOf(name) > kLongestName) {
            return true;
        }
    }
    return false;
}

bool onReaderDrive(const QString& folder) {
    const QStorageInfo storage(folder);
    if (!storage.isValid()) {
        return false;
    }
    const QDir root(storage.rootPath());
    // All three files must be in the drive's root; one missing makes it an ordinary drive.
    for (const char* own : {device::kIdentityFile, device::kWindowFile, device::kCommandFile}) {
        if (!QFileInfo::exists(root.filePath(QString::fromLatin1(own)))) {
            return false;
        }
    }
    return true;
}

bool creatable(const QString& target, QString& reason) {
    if (!QFileInfo::exists(target)) {
        QFile file(target);
        // NewOnly fails if the file has appeared since the check above, so remove() takes away
        // only what this probe made.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reason = file.errorString();
            return false;
        }
        file.close();
        file.remove();
    }
    QSaveFile beside(target);
    if (!beside.open(QIODevice::WriteOnly)) {
        reason = beside.errorString();
        return false;
    }
    // Discards the temporary file, so a target that already exists keeps its contents.
    beside.cancelWriting();
    return true;
}

}  // namespace savetarget
