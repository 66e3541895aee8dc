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

void setUpApplication(QTranslator& translator) {
    // The name the user's data location (its DATs) is found by, the terminal program's too.
    QCoreApplication::setApplicationName(QStringLiteral("romhold"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!translation::load(translator, QCoreApplication::applicationDirPath(), QLocale::system()).isEmpty()) {
        QCoreApplication::installTranslator(&translator);
    }
}

}  // namespace

int run(int& argc, char** argv, const std::function<void(TabDialog&)>& beforeShow) {
    beforeApplication();
    QApplication app(argc, argv);
    QTranslator translator;
    setUpApplication(translator);

    TabDialog window;
    window.setWindowFlags(Qt::Window);
    if (beforeShow) {
        beforeShow(window);
    }
    window.show();
    return app.exec();
}

}  // namespace windowstart
