#include "WindowStart.h"

#include "TabDialog.h"
#include "Translation.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTranslator>

namespace windowstart {

namespace {

// Before the application object exists: the window draws no OpenGL, so the X11 platform
// is told to load no OpenGL stack (unless the user chose one).
void beforeApplication() {
    // Loading the GL stack (Mesa with its compiler) took half the time to the first paint.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
}

void setUpApplication(QTranslator& translator, QTranslator& qtTranslator) {
    // The name the user's data location (its DATs) is found by, the terminal program's too.
    QCoreApplication::setApplicationName(QStringLiteral("romhold"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString ours = translation::load(translator, QCoreApplication::applicationDirPath(), QLocale::system());
    if (ours.isEmpty()) {
        return;
    }
    QCoreApplication::installTranslator(&translator);
    // The window's own dialogs have Qt's texts too (Yes and No, the save dialog).
    if (!translation::loadQt(qtTranslator, ours).isEmpty()) {
        QCoreApplication::installTranslator(&qtTranslator);
    }
}

}  // namespace

int run(int& argc, char** argv, const std::function<void(TabDialog&)>& beforeShow) {
    beforeApplication();
    QApplication app(argc, argv);
    QTranslator translator;
    QTranslator qtTranslator;
    setUpApplication(translator, qtTranslator);

    TabDialog window;
    window.setWindowFlags(Qt::Window);
    if (beforeShow) {
        beforeShow(window);
    }
    window.show();
    return app.exec();
}

}  // namespace windowstart
