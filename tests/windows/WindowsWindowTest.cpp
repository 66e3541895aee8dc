// The window's own classes on Windows against a mounted reader: the main window with its
// operation page, settings panel and workers, driven as a user drives them. "Info"
// identifies the Game Boy cartridge and sets the panel up from its header; "Dump" then
// saves exactly the cartridge's bytes, and the log says so with the image's CRC. The first
// save dialog opens in the user's documents, not in the working folder (which a Start-menu
// shortcut makes the program's own), and every path in the log is written with Windows'
// separators. Run under Wine by windows_window.sh, which mounts the emulated reader with
// the cartridge of --rom and maps it as a removable drive.
//
// usage: windows_window_test --rom FILE --out FILE [--shot PNG] [--japanese FOLDER]
//   --shot      saves the window as it is after the dump, for a look at it
//   --japanese  a program folder laid out as the installer lays it: on a Japanese desktop
//               its translations make the window's texts and Qt's own (the question's
//               Yes and No) Japanese
// Prints "WINDOWS WINDOW: PASS" only when every check passed.
#include "../Check.h"
#include "app/Translation.h"
#include "device/Checksums.h"
#include "tests/ui/WindowDriver.h"
#include "workers/DumpWorker.h"
#include "workers/InfoWorker.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>
#include <functional>

using namespace windowtest;

namespace {

constexpr int kGbButton = 4;
constexpr int kGbCode = 2;
constexpr int kWaitMs = 60000;

// The case's name, with the window's log where it tells what the program did.
std::string described(const QString& what, const QStringList& log = {}) {
    std::string text = what.toStdString();
    if (!log.isEmpty()) {
        text += "; the log:\n    " + log.join(QStringLiteral("\n    ")).toStdString();
    }
    return text;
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

// The translations of a program in `folder` on a Japanese desktop: ours and Qt's own load,
// and a question of the window reads in Japanese, its buttons too.
void checkJapanese(const QString& folder) {
    QTranslator ours;
    QTranslator qt;
    const QString oursFile = translation::load(ours, folder, QLocale(QLocale::Japanese, QLocale::Japan));
    CHECK(!oursFile.isEmpty(), described(QStringLiteral("the program's translation loads from %1").arg(folder)));
    const QString qtFile = translation::loadQt(qt, oursFile);
    CHECK(!qtFile.isEmpty(), described(QStringLiteral("Qt's own translation loads beside %1").arg(oursFile)));
    QCoreApplication::installTranslator(&ours);
    QCoreApplication::installTranslator(&qt);
    QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    const QString yes = question.button(QMessageBox::Yes)->text();
    const QString no = question.button(QMessageBox::No)->text();
    CHECK(yes.contains(QStringLiteral("はい")) && no.contains(QStringLiteral("いいえ")),
          described(QStringLiteral("the question's buttons read Japanese (they read %1 and %2)").arg(yes, no)));
    const QString dump = QCoreApplication::translate("TabGui", "Dump");
    CHECK(dump != QLatin1String("Dump"), described(QStringLiteral("the window's texts read Japanese")));
    QCoreApplication::removeTranslator(&qt);
    QCoreApplication::removeTranslator(&ours);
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
    const int shotAt = arguments.indexOf(QStringLiteral("--shot"));
    const QString shot = shotAt >= 0 ? arguments.value(shotAt + 1) : QString();
    const int japaneseAt = arguments.indexOf(QStringLiteral("--japanese"));
    const QString japanese = japaneseAt >= 0 ? arguments.value(japaneseAt + 1) : QString();

    MainWindow w;
    w.dialog.show();
    QTabWidget* tabs = w.tabs;
    TabGui* page = w.page;
    QToolButton* consoleButton = w.consoleButton(kGbButton);
    QPushButton* infoButton = w.button("infoButton");
    QPushButton* dumpButton = w.button("dumpButton");
    if (tabs == nullptr || page == nullptr || w.log == nullptr || consoleButton == nullptr || infoButton == nullptr ||
        dumpButton == nullptr) {
        CHECK(false, "the window has its tabs, page, log and buttons");
        return check::finish("windows_window");
    }
    CHECK(tabs->currentIndex() == 0 && tabs->currentWidget()->isAncestorOf(page),
          described(QStringLiteral("the window opens on the operation page")));
    CHECK(!w.lines().join(QString()).trimmed().isEmpty(), described(QStringLiteral("the log shows its first lines")));
    const QFontInfo logFont(w.log->font());
    CHECK(logFont.fixedPitch(),
          described(QStringLiteral("the log's face is fixed-pitch (it is %1)").arg(logFont.family())));

    consoleButton->click();
    CHECK(page->selectedConsole() == kGbCode, described(QStringLiteral("the Game Boy button selects the Game Boy")));

    // Info: the worker identifies the cartridge and the panel takes its findings.
    infoButton->click();
    CHECK(page->infoWorker(kGbCode)->wait(kWaitMs), described(QStringLiteral("Info ends")));
    QCoreApplication::processEvents();
    const QStringList infoLog = w.lines();
    CHECK(infoLog.contains(QStringLiteral("--GB/GBC Cartridge information--")),
          described(QStringLiteral("Info shows the cartridge information"), infoLog));
    CHECK(page->settings()->romSize() == rom.size(),
          described(QStringLiteral("Info sets the ROM size to the cartridge's %1 bytes (shows %2)")
                        .arg(rom.size())
                        .arg(page->settings()->romSize()),
                    infoLog));

    // Dump: the whole cartridge into the file, proven by its CRC in the log.
    const int before = infoLog.size();
    bool named = false;
    QString offered;
    CHECK(withFileDialog([&] { dumpButton->click(); },
                         [&](QFileDialog* dialog) {
                             offered = dialog->directory().absolutePath();
                             named = saveFileDialogAs(dialog, out);
                         }) &&
              named,
          described(QStringLiteral("Dump asks where to save")));
    const QString documents = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    CHECK(QFileInfo(documents).isDir(),
          described(QStringLiteral("the user has a documents folder, %1").arg(documents)));
    CHECK(QDir::cleanPath(offered) == documents && documents != QDir::currentPath(),
          described(QStringLiteral("the first save dialog opens in the documents folder %1, not in the working "
                                   "folder %2 (it opened in %3)")
                        .arg(documents, QDir::currentPath(), offered)));
    CHECK(waitFor([&] { return !page->isDumping() && page->dumpWorker(kGbCode)->isFinished(); }),
          described(QStringLiteral("the dump ends")));
    QCoreApplication::processEvents();
    const QStringList dumpLog = w.lines().mid(before);
    const std::uint32_t crc =
        device::crc32(reinterpret_cast<const std::uint8_t*>(rom.constData()), static_cast<std::size_t>(rom.size()));
    CHECK(dumpLog.contains(QStringLiteral(">Success!")), described(QStringLiteral("the dump succeeds"), dumpLog));
    CHECK(dumpLog.contains(QStringLiteral("File CRC: 0x") + QString::number(crc, 16)),
          described(QStringLiteral("the log shows the image's CRC"), dumpLog));
    QFile saved(out);
    CHECK(saved.open(QIODevice::ReadOnly) && saved.readAll() == rom,
          described(QStringLiteral("the saved image is the cartridge byte for byte")));

    // The file as the user gave it, and as Windows writes paths: no forward slash in it.
    const QString shown = QDir::toNativeSeparators(out);
    const int target = dumpLog.indexOf(QStringLiteral("Reading data from ROM to file:"));
    CHECK(target >= 0 && dumpLog.value(target + 1) == shown,
          described(QStringLiteral("the log names the target file as %1").arg(shown), dumpLog));
    CHECK(dumpLog.contains(QStringLiteral("Save file success.") + shown),
          described(QStringLiteral("the log names the saved file as %1").arg(shown), dumpLog));
    const QString forward = QDir::fromNativeSeparators(out);
    for (const QString& line : infoLog + dumpLog) {
        CHECK(!line.contains(forward) && !line.contains(QStringLiteral(":/")),
              described(QStringLiteral("no path in the log has forward slashes: %1").arg(line)));
    }
    if (!shot.isEmpty()) {
        CHECK(w.dialog.grab().save(shot), described(QStringLiteral("the window is saved as %1").arg(shot)));
    }

    if (!japanese.isEmpty()) {
        checkJapanese(japanese);
    }

    const int result = check::finish("windows_window");
    if (result == 0) {
        std::printf("WINDOWS WINDOW: PASS\n");
    }
    return result;
}
