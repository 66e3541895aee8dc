// Kestrin Romhold: one window, no options, no saved state. The command line belongs to
// Qt. A translation next to the program is used when there is one; on a Japanese desktop
// the installed Japanese translation is.
#include "TabDialog.h"
#include "Translation.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QTranslator translator;
    if (!translation::load(translator, QCoreApplication::applicationDirPath(), QLocale::system()).isEmpty()) {
        QCoreApplication::installTranslator(&translator);
    }

    TabDialog window;
    window.setWindowFlags(Qt::Window);
    window.show();
    return app.exec();
}
