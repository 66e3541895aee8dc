// The window's own classes on Windows against a mounted reader: the main window with its
// operation page, settings panel and workers, driven as a user drives them. "Info"
// identifies the Game Boy cartridge and sets the panel up from its header; "Dump" then
// saves exactly the cartridge's bytes, and the log says so with the image's CRC. Run under
// Wine by windows_window.sh, which mounts the emulated reader with the cartridge of
// --rom and maps it as a removable drive.
//
// usage: windows_window_test --rom FILE --out FILE
// Prints "WINDOWS WINDOW: PASS" only when every check passed.
#include "device/Checksums.h"
#include "tests/ui/WindowDriver.h"
#include "workers/DumpWorker.h"
#include "workers/InfoWorker.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontInfo>

#include <cstdio>
#include <functional>

using namespace windowtest;

namespace {

constexpr int kGbButton = 4;
constexpr int kGbCode = 2;
constexpr int kWaitMs = 60000;

int failures = 0;

void check(bool ok, const QString& what, const QStringList& log = {}) {
    if (!ok) {
        ++failures;
        std::printf("FAILED: %s\n", qPrintable(what));
        if (!log.isEmpty()) {
            std::printf("  the log:\n    %s\n", qPrintable(log.join(QStringLiteral("\n    "))));
        }
    }
}

// Runs the event loop until `done` holds; false when it did not within the wait.
bool waitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The save dialog as a Qt widget, so that the test can answer it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int romAt = arguments.indexOf(QStringLiteral("--rom"));
    const int outAt = arguments.indexOf(QStringLiteral("--out"));
    if (romAt < 0 || outAt < 0 || romAt + 1 >= arguments.size() || outAt + 1 >= arguments.size()) {
        std::fprintf(stderr, "usage: windows_window_test --rom FILE --out FILE\n");
        return 2;
    }
    QFile romFile(arguments.at(romAt + 1));
    if (!romFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(romFile.fileName()));
        return 2;
    }
    const QByteArray rom = romFile.readAll();
    const QString out = arguments.at(outAt + 1);
    QFile::remove(out);

    MainWindow w;
    w.dialog.show();
    QTabWidget* tabs = w.tabs;
    TabGui* page = w.page;
    QToolButton* consoleButton = w.consoleButton(kGbButton);
    QPushButton* infoButton = w.button("infoButton");
    QPushButton* dumpButton = w.button("dumpButton");
    if (tabs == nullptr || page == nullptr || w.log == nullptr || consoleButton == nullptr || infoButton == nullptr ||
        dumpButton == nullptr) {
        std::printf("FAILED: the window lacks its tabs, page, log or buttons\n");
        return 1;
    }
    check(tabs->currentIndex() == 0 && tabs->currentWidget()->isAncestorOf(page),
          QStringLiteral("the window opens on the operation page"));
    check(!w.lines().join(QString()).trimmed().isEmpty(), QStringLiteral("the log shows its first lines"));
    const QFontInfo logFont(w.log->font());
    check(logFont.fixedPitch(), QStringLiteral("the log's face is fixed-pitch (it is %1)").arg(logFont.family()));

    consoleButton->click();
    check(page->selectedConsole() == kGbCode, QStringLiteral("the Game Boy button selects the Game Boy"));

    // Info: the worker identifies the cartridge and the panel takes its findings.
    infoButton->click();
    check(page->infoWorker(kGbCode)->wait(kWaitMs), QStringLiteral("Info ends"));
    QCoreApplication::processEvents();
    const QStringList infoLog = w.lines();
    check(infoLog.contains(QStringLiteral("--GB/GBC Cartridge information--")),
          QStringLiteral("Info shows the cartridge information"), infoLog);
    check(page->settings()->romSize() == rom.size(),
          QStringLiteral("Info sets the ROM size to the cartridge's %1 bytes (shows %2)")
              .arg(rom.size())
              .arg(page->settings()->romSize()),
          infoLog);

    // Dump: the whole cartridge into the file, proven by its CRC in the log.
    const int before = infoLog.size();
    bool named = false;
    check(withFileDialog([&] { dumpButton->click(); },
                         [&](QFileDialog* dialog) { named = saveFileDialogAs(dialog, out); }) &&
              named,
          QStringLiteral("Dump asks where to save"));
    check(waitFor([&] { return !page->isDumping() && page->dumpWorker(kGbCode)->isFinished(); }),
          QStringLiteral("the dump ends"));
    QCoreApplication::processEvents();
    const QStringList dumpLog = w.lines().mid(before);
    const std::uint32_t crc =
        device::crc32(reinterpret_cast<const std::uint8_t*>(rom.constData()), static_cast<std::size_t>(rom.size()));
    check(dumpLog.contains(QStringLiteral(">Success!")), QStringLiteral("the dump succeeds"), dumpLog);
    check(dumpLog.contains(QStringLiteral("File CRC: 0x") + QString::number(crc, 16)),
          QStringLiteral("the log shows the image's CRC"), dumpLog);
    QFile saved(out);
    check(saved.open(QIODevice::ReadOnly) && saved.readAll() == rom,
          QStringLiteral("the saved image is the cartridge byte for byte"));

    if (failures != 0) {
        std::printf("WINDOWS WINDOW: %d check(s) failed\n", failures);
        return 1;
    }
    std::printf("WINDOWS WINDOW: PASS\n");
    return 0;
}
