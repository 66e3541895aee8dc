#include "WindowStart.h"

#include "Translation.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTranslator>

namespace windowstart {

void beforeApplication() {
    // Loading the GL stack (Mesa with its compiler) took half the time to the first paint.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
}

void setUpApplication(QTranslator& translator) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!translation::load(translator, QCoreApplication::applicationDirPath(), QLocale::system()).isEmpty()) {
        QCoreApplication::installTranslator(&translator);
    }
}

}  // namespace windowstart
