// Makes the program's icon for the desktop's hicolor theme from the console image it is
// drawn from: one PNG per usual size, scaled smoothly; and, when asked, the same sizes in
// one Windows icon file (images/romhold.ico is made this way).
// Usage: romhold_make_icons <image.png> <output folder> [<icon.ico>]
//   writes <output>/<N>x<N>/apps/romhold.png for every size, and <icon.ico> when given
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <vector>

namespace {
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void appendLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// An icon file of PNG-compressed images: the header, one directory entry per image, then
// the images, each as a whole PNG file.
QByteArray iconFile(const std::vector<QByteArray>& pngs, const std::vector<int>& sizes) {
    QByteArray out;
    appendLe(out, 0, 2);  // reserved
    appendLe(out, 1, 2);  // an icon, not a cursor
    appendLe(out, static_cast<quint32>(pngs.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const quint32 side = sizes[i] >= 256 ? 0 : static_cast<quint32>(sizes[i]);  // 0 means 256
        appendLe(out, side, 1);
        appendLe(out, side, 1);
        appendLe(out, 0, 1);   // no palette
        appendLe(out, 0, 1);   // reserved
        appendLe(out, 1, 2);   // colour planes
        appendLe(out, 32, 2);  // bits per pixel
        appendLe(out, static_cast<quint32>(pngs[i].size()), 4);
        appendLe(out, offset, 4);
        offset += static_cast<quint32>(pngs[i].size());
    }
    for (const QByteArray& png : pngs) {
        out.append(png);
    }
    return out;
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <image.png> <output folder> [<icon.ico>]\n", argv[0]);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    std::vector<QByteArray> pngs;
    std::vector<int> sizes;
    for (int size : kSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        const QImage icon = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !icon.save(folder + QStringLiteral("/romhold.png"))) {
            std::fprintf(stderr, "cannot write the %dx%d icon in %s\n", size, size, argv[2]);
            return 1;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
        pngs.push_back(png);
        sizes.push_back(size);
    }
    if (argc == 4) {
        QFile ico(QString::fromLocal8Bit(argv[3]));
        const QByteArray bytes = iconFile(pngs, sizes);
        if (!ico.open(QIODevice::WriteOnly) || ico.write(bytes) != bytes.size() || !ico.flush()) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
    }
    return 0;
}
