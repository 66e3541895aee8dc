// Saves what the X display shows as a PNG file, for a look at a window another program
// drew there: the whole screen, or one window given by its X id (as xwininfo names it).
// Fails when the picture is one flat colour (nothing drawn).
// usage: romhold_screen_grab FILE.png [WINDOW_ID]   (the display is $DISPLAY)
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FILE.png [WINDOW_ID]\n", argv[0]);
        return 2;
    }
    WId window = 0;
    if (argc == 3) {
        bool number = false;
        window = static_cast<WId>(QString::fromLocal8Bit(argv[2]).toULongLong(&number, 0));
        if (!number) {
            std::fprintf(stderr, "not a window id: %s\n", argv[2]);
            return 2;
        }
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    const QImage image = screen->grabWindow(window).toImage();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot grab the screen into %s\n", argv[1]);
        return 1;
    }
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) {
                return 0;
            }
        }
    }
    std::fprintf(stderr, "the picture is one flat colour\n");
    return 1;
}
