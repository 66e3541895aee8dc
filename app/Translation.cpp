/*
 * Finds the program's own translation first, then uses its path to look for Qt's, so an empty
 * result from load rules out loadQt too. Each search takes the first candidate that exists, and an
 * empty string means none. Loading only fills the caller's translator; installing it is left to
 * the caller.
 */
#include "Translation.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace translation {

QStringList installedFolders(const QString& programFolder) {
    const QDir program(programFolder);
    return {
        program.filePath(QStringLiteral("../share/romhold/translations")),
        program.filePath(QStringLiteral("translations")),
    };
}

QString chooseFile(const QString& programFolder, const QLocale& locale) {
    const QString besideProgram = QDir(programFolder).filePath(QLatin1String(kFileName));
    if (QFileInfo::exists(besideProgram)) {
        return besideProgram;
    }
    // Tested only after the file beside the program, which is therefore chosen under any locale.
    if (locale.language() != QLocale::Japanese) {
        return {};
    }
    for (const QString& folder : installedFolders(programFolder)) {
        const QString installed = QDir(folder).filePath(QLatin1String(kFileName));
        if (QFileInfo::exists(installed)) {
            // Resolves the ".." in the text of the path: /usr/bin/../share becomes /usr/share.
            return QDir::cleanPath(installed);
        }
    }
    return {};
}

QString load(QTranslator& translator, const QString& programFolder, const QLocale& locale) {
    const QString file = chooseFile(programFolder, locale);
    // Only the chosen file is tried: if it exists but fails to load, no later folder is searched.
    if (file.isEmpty() || !translator.load(file)) {
        return {};
    }
    return file;
}

QString chooseQtFile(const QString& ours) {
    if (ours.isEmpty()) {
        return {};
    }
    const QStringList folders = {QFileInfo(ours).absolutePath(),
                                 QLibraryInfo::location(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(QLatin1String(kQtFileName));
        if (QFileInfo::exists(file)) {
            return QDir::cleanPath(file);
        }
    }
    return {};
}

QString loadQt(QTranslator& translator, const QString& ours) {
    const QString file = chooseQtFile(ours);
    if (file.isEmpty() || !translator.load(file)) {
        return {};
    }
    return file;
}

}  // namespace translation
