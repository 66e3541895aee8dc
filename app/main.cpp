// Kestrin Romhold: one window, no options, no saved state. The command line belongs to
// Qt; a translation next to the program is used when there is one.
#include "TabDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyleFactory>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QTranslator translator;
    const QString translation = QCoreApplication::applicationDirPath() + QStringLiteral("/romhold_jpn.qm");
    if (QFileInfo::exists(translation)) {
        // Installed even when the file does not load: texts then stay untranslated.
        (void)translator.load(translation);
        QCoreApplication::installTranslator(&translator);
    }

    TabDialog window;
    window.setWindowFlags(Qt::Window);
    window.show();
    return app.exec();
}
