#include "Translation.h"

#include <QDir>
#include <QFileInfo>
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
    if (locale.language() != QLocale::Japanese) {
        return {};
    }
    for (const QString& folder : installedFolders(programFolder)) {
        const QString installed = QDir(folder).filePath(QLatin1String(kFileName));
        if (QFileInfo::exists(installed)) {
            return QDir::cleanPath(installed);
        }
    }
    return {};
}

QString load(QTranslator& translator, const QString& programFolder, const QLocale& locale) {
    const QString file = chooseFile(programFolder, locale);
    if (file.isEmpty() || !translator.load(file)) {
        return {};
    }
    return file;
}

}  // namespace translation
