// Renders each console drawing (images/<name>.svg) to the 256 x 256 PNG that the program
// compiles in. Usage: romhold_image_renderer <images folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {
constexpr int kImageSize = 256;
// Each name gives both paths in the folder: "md" reads md.svg and writes md.png beside it,
// replacing an older one.
const char* const kNames[] = {"md", "sms", "msx", "sfc", "gb", "gba"};
}  // namespace

int main(int argc, char* argv[]) {
    // Built before the argument check because Qt takes its own options, such as -platform, out of
    // argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <images folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    for (const char* name : kNames) {
        const QString svg = folder + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".svg");
        const QString png = folder + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".png");
        QSvgRenderer renderer(svg);
        // A drawing that fails is counted and skipped, so one run reports every bad file.
        if (!renderer.isValid()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(svg));
            ++failures;
            continue;
        }
        QImage image(kImageSize, kImageSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; without this, areas the drawing leaves bare
        // would show garbage.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no target rectangle, the drawing is scaled to fill the whole image.
        renderer.render(&painter);
        painter.end();
        if (!image.save(png)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
