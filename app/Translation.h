// Which Japanese translation the window loads: a romhold_jpn.qm next to the program always
// wins; otherwise, on a desktop whose language is Japanese, the one installed with the
// program. Everywhere else the window starts in English. With it go Qt's own texts.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

namespace translation {

constexpr char kFileName[] = "romhold_jpn.qm";
constexpr char kQtFileName[] = "qtbase_ja.qm";

// Where an installed translation is looked for, relative to the program's folder: the
// Unix layout (bin/ beside share/), the build tree and the Windows install folder.
QStringList installedFolders(const QString& programFolder);

// The translation file to load for a program in `programFolder` on a desktop in `locale`;
// empty when the window stays in English.
QString chooseFile(const QString& programFolder, const QLocale& locale);

// Loads the chosen file into `translator`. Returns the file's path when it loaded, empty
// otherwise; a file that does not load (damaged, not a translation) leaves the texts
// untranslated.
QString load(QTranslator& translator, const QString& programFolder, const QLocale& locale);

// Qt's own Japanese texts (the buttons of its message boxes, the save dialog), to go with
// the program's translation at `ours`: a copy beside it (the Windows install), else Qt's
// translations folder (Debian's qttranslations5-l10n). Empty when there is none.
QString chooseQtFile(const QString& ours);
// Loads that file into `translator`; its path when it loaded, else empty.
QString loadQt(QTranslator& translator, const QString& ours);

}  // namespace translation
