// Makes the program's icon for the desktop's hicolor theme from the console image it is
// drawn from: one PNG per usual size, scaled smoothly.
// Usage: romhold_make_icons <image.png> <output folder>; writes <output>/<N>x<N>/apps/romhold.png
#include <QDir>
#include <QImage>

#include <cstdio>

namespace {
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <image.png> <output folder>\n", argv[0]);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    for (int size : kSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        const QImage icon = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !icon.save(folder + QStringLiteral("/romhold.png"))) {
            std::fprintf(stderr, "cannot write the %dx%d icon in %s\n", size, size, argv[2]);
            return 1;
        }
    }
    return 0;
}
