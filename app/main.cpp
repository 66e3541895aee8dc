// Kestrin Romhold: one window, no options, no saved state. The command line belongs to
// Qt. A translation next to the program is used when there is one; on a Japanese desktop
// the installed Japanese translation is.
#include "TabDialog.h"
#include "WindowStart.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[]) {
    windowstart::beforeApplication();
    QApplication app(argc, argv);
    QTranslator translator;
    windowstart::setUpApplication(translator);

    TabDialog window;
    window.setWindowFlags(Qt::Window);
    window.show();
    return app.exec();
}
