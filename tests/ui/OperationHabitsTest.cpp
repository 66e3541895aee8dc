// What the window does around a running operation, on the emulated reader: Escape never
// ends the program, closing during a dump asks first; the bar says how much was read, how
// fast and how long is left, that an Info runs, and where a failed dump stopped; the save
// dialog suggests the cartridge's name with the console's extension, in the folder of the
// last dump; a list Info could not establish shows so.
#include "ReaderRig.h"
#include "WindowFixture.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbDemoRom.h"
#include "emulator/demo/MegaDriveDemoRom.h"
#include "ui/DumpProgress.h"
#include "workers/DumpWorker.h"
#include "workers/InfoWorker.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

using namespace windowtest;

namespace {
constexpr int kGbButton = 4;
constexpr int kGbCode = 2;
constexpr std::uint8_t kMbc5 = 0x19;
constexpr int kBank = 0x4000;

// What the save dialog offered when "Dump" was pressed; the dialog is then cancelled.
struct Offer {
    QString file;
    QString filter;
    QString folder;
};

Offer offerOf(Window& w) {
    Offer offer;
    withFileDialog([&] { QTest::mouseClick(w.button("dumpButton"), Qt::LeftButton); },
                   [&](QFileDialog* dialog) {
                       // With no name given, the dialog's selection is its folder.
                       const QFileInfo selected(dialog->selectedFiles().value(0));
                       offer.file = selected.isDir() ? QString() : selected.fileName();
                       offer.filter = dialog->selectedNameFilter();
                       offer.folder = dialog->directory().absolutePath();
                       dialog->reject();
                   });
    return offer;
}

// With ROMHOLD_TEST_SCREENSHOTS set to a folder, saves what `widget` shows there as
// <name>.png, to look at the window as a user sees it (run under Xvfb with -platform xcb).
void snapshot(QWidget* widget, const char* name) {
    const QString folder = qEnvironmentVariable("ROMHOLD_TEST_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QCoreApplication::processEvents();
        widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
}

// Whether a list is drawn in the attention colour: its box, averaged over what the user
// sees of it, is clearly warmer (more red than blue) than the grey of a plain list.
bool amber(QComboBox* list) {
    const QImage image = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qint64 red = 0;
    qint64 blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            red += qRed(image.pixel(x, y));
            blue += qBlue(image.pixel(x, y));
        }
    }
    const qint64 pixels = qint64(image.width()) * image.height();
    return pixels > 0 && (red - blue) / pixels > 40;
}

// A list as established shows it: plain, no tip.
bool established(QComboBox* list) {
    return list->property("established").toBool() && !amber(list) && list->toolTip().isEmpty();
}

// A list Info did not establish: amber with a tip, yet nothing like a disabled list: it can
// be picked from and its text is drawn in the colour of any other list's.
bool marked(QComboBox* list) {
    const QColor normalText = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
    return !list->property("established").toBool() && amber(list) && !list->toolTip().isEmpty() && list->isEnabled() &&
           list->palette().color(QPalette::Active, QPalette::ButtonText) == normalText;
}
}  // namespace

class OperationHabitsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void escapeNeverClosesTheWindow();
    void closeDuringDumpAsks_data();
    void closeDuringDumpAsks();
    void closeQuestionGoesWhenTheDumpEnds();
    void progressText_data();
    void progressText();
    void barDuringDumpAndInfo();
    void failedReadNamesRomAddress_data();
    void failedReadNamesRomAddress();
    void suggestedFileName_data();
    void suggestedFileName();
    void saveDialogFromInfoAndLastFolder();
    void saveNameAfterInfo_data();
    void saveNameAfterInfo();
    void listsInfoDidNotEstablish();
    void panelWhileSlowInfoRuns();

private:
    // A Game Boy cartridge of `size` bytes (MBC5) in the emulated reader.
    void insertGb(int size, const std::string& title = "ROMHOLD DEMO");
    // The reader answers at once from now on: what a test watches while a dump runs is
    // seen, and the rest of the dump (read on to the board's reach, read again) need not
    // crawl.
    void finishFast() { rig_->reader().setReadDelay(std::chrono::milliseconds(0)); }

    std::unique_ptr<rig::ReaderRig> rig_;
    std::vector<std::uint8_t> rom_;
};

void OperationHabitsTest::cleanup() {
    rig_.reset();
}

void OperationHabitsTest::insertGb(int size, const std::string& title) {
    rom_ = emu::GbDemoRom::make(static_cast<std::size_t>(size), kMbc5, 0x00, title);
    std::string error;
    auto adapter = emu::CartridgeFactory::create("gb", rom_, "", error);
    QVERIFY2(adapter != nullptr, error.c_str());
    rig_ = std::make_unique<rig::ReaderRig>(std::move(adapter));
}

void OperationHabitsTest::escapeNeverClosesTheWindow() {
    insertGb(1024 * 1024);
    rig_->reader().setReadDelay(std::chrono::milliseconds(20));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("escape.gb"));

    Window w;
    w.showConsole(kGbButton);
    QVERIFY(QTest::qWaitForWindowExposed(&w.dialog));
    QTest::keyClick(&w.dialog, Qt::Key_Escape);
    QVERIFY(w.dialog.isVisible());

    choose(w.list("romSizeList"), 5);  // 1024KB
    choose(w.list("mapperList"), 4);   // MBC5
    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.progress->value() > kBank, 20000);
    // Escape right after the save dialog, on the window and on the page's widgets.
    QTest::keyClick(&w.dialog, Qt::Key_Escape);
    QTest::keyClick(w.log, Qt::Key_Escape);
    QTest::keyClick(w.list("romSizeList"), Qt::Key_Escape);
    QVERIFY(w.dialog.isVisible());
    QVERIFY(w.dumping());

    finishFast();
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    QVERIFY(w.lines().contains(QStringLiteral(">Success!")));
    snapshot(&w.dialog, "dump-done");
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll() == QByteArray(reinterpret_cast<const char*>(rom_.data()), int(rom_.size())));
}

void OperationHabitsTest::closeDuringDumpAsks_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("No: the dump goes on and saves") << false;
    QTest::newRow("Yes: the dump is cancelled, no file") << true;
}

void OperationHabitsTest::closeDuringDumpAsks() {
    QFETCH(bool, confirm);
    insertGb(1024 * 1024);
    rig_->reader().setReadDelay(std::chrono::milliseconds(20));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("closed.gb"));

    Window w;
    w.showConsole(kGbButton);
    choose(w.list("romSizeList"), 5);
    choose(w.list("mapperList"), 4);
    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.progress->value() > kBank, 20000);

    QVERIFY(withMessageBox([&] { w.dialog.close(); }, confirm ? QMessageBox::Yes : QMessageBox::No));
    QCOMPARE(w.dialog.isVisible(), !confirm);
    finishFast();
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    const QStringList lines = w.lines();
    if (confirm) {
        QVERIFY(lines.contains(QStringLiteral("Dump canceled.")));
        QVERIFY(!QFileInfo::exists(path));
    } else {
        QVERIFY(lines.contains(QStringLiteral(">Success!")));
        QCOMPARE(QFileInfo(path).size(), qint64(rom_.size()));
    }

    // Idle, closing asks nothing.
    w.dialog.show();
    QVERIFY(!withMessageBox([&] { w.dialog.close(); }, QMessageBox::No));
    QVERIFY(!w.dialog.isVisible());
}

// The user asks to close during a dump and leaves the question open; the dump ends: the
// question goes with it, nothing is cancelled, the file is saved and the window stays.
void OperationHabitsTest::closeQuestionGoesWhenTheDumpEnds() {
    insertGb(256 * 1024);
    rig_->reader().setReadDelay(std::chrono::milliseconds(20));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("asked.gb"));

    Window w;
    w.showConsole(kGbButton);
    choose(w.list("romSizeList"), 3);  // 256KB
    choose(w.list("mapperList"), 4);   // MBC5
    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.progress->value() > kBank, 20000);

    bool asked = false;
    QVERIFY(withModal<QMessageBox>([&] { w.dialog.close(); },
                                   [&](QMessageBox* question) {
                                       asked = true;
                                       QVERIFY(w.dumping());
                                       // Unanswered; should it outlive the dump, the test ends.
                                       QTimer::singleShot(60000, question, [question] {
                                           question->button(QMessageBox::No)->click();
                                           QFAIL("the question stayed after the dump");
                                       });
                                       finishFast();
                                   }));
    QVERIFY(asked);
    QVERIFY(w.idle());
    QVERIFY(w.dialog.isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    const QStringList lines = w.lines();
    QVERIFY(lines.contains(QStringLiteral(">Success!")));
    QVERIFY(!lines.contains(QStringLiteral("Dump canceled.")));
    QCOMPARE(QFileInfo(path).size(), qint64(rom_.size()));
}

void OperationHabitsTest::progressText_data() {
    QTest::addColumn<qint64>("read");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("elapsed");  // milliseconds since the first report
    QTest::addColumn<QString>("text");

    QTest::newRow("first report: nothing read, nothing measured")
        << qint64(1) << qint64(4 << 20) << qint64(0) << "0 bytes of 4 MB (0%)";
    QTest::newRow("too early to measure") << qint64(0x8000) << qint64(1 << 20) << qint64(300) << "32 KB of 1 MB (3%)";
    QTest::newRow("a quarter in 2 s: 6 s left")
        << qint64(1 << 20) << qint64(4 << 20) << qint64(2000) << "1 MB of 4 MB (25%), 512 KB/s, 0:06 left";
    QTest::newRow("fractions of a megabyte")
        << qint64(0x318000) << qint64(0x400000) << qint64(10000) << "3.1 MB of 4 MB (77%), 316.8 KB/s, 0:03 left";
    QTest::newRow("slow: minutes left") << qint64(0x20000) << qint64(0x800000) << qint64(16000)
                                        << "128 KB of 8 MB (1%), 8 KB/s, 16:48 left";
    QTest::newRow("very slow: hours left")
        << qint64(0x2000) << qint64(0x2000000) << qint64(8000) << "8 KB of 32 MB (0%), 1 KB/s, 9:06:00 left";
    QTest::newRow("all read") << qint64(0x40000) << qint64(0x40000) << qint64(1000)
                              << "256 KB of 256 KB (100%), 256 KB/s, 0:00 left";
}

void OperationHabitsTest::progressText() {
    QFETCH(qint64, read);
    QFETCH(qint64, total);
    QFETCH(qint64, elapsed);
    QFETCH(QString, text);

    DumpProgress progress;
    progress.start(5000);
    progress.update(1, total, 5000);  // the skeleton's report before the first chunk
    progress.update(read, total, 5000 + elapsed);
    QCOMPARE(progress.runningText(), text);
    QCOMPARE(progress.stoppedText(), QStringLiteral("Stopped at ") + text.section(QStringLiteral(", "), 0, 0));
}

void OperationHabitsTest::barDuringDumpAndInfo() {
    insertGb(512 * 1024);
    rig_->reader().setReadDelay(std::chrono::milliseconds(40));
    QTemporaryDir folder;

    Window w;
    w.showConsole(kGbButton);
    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QCOMPARE(w.progress->text(), QStringLiteral("Info running..."));
    snapshot(&w.dialog, "info-running");
    QVERIFY(w.page->infoWorker(kGbCode)->wait(20000));
    QTRY_COMPARE(w.progress->text(), QStringLiteral("0%"));
    QCOMPARE(w.current("romSizeList"), QStringLiteral("512KB"));

    QVERIFY(dumpTo(w, folder.filePath(QStringLiteral("bar.gb"))));
    QTRY_VERIFY_WITH_TIMEOUT(w.progress->value() >= 4 * kBank, 20000);
    const QRegularExpression running(
        QStringLiteral("^[0-9]+ KB of 512 KB \\([0-9]+%\\)(, [0-9.]+ KB/s, 0:[0-9]{2} left)?$"));
    QVERIFY2(running.match(w.progress->text()).hasMatch(), qPrintable(w.progress->text()));
    // Once measured, the speed and the time left show.
    QTRY_VERIFY_WITH_TIMEOUT(w.progress->text().contains(QStringLiteral(" left")), 20000);
    snapshot(&w.dialog, "dump-running");
    finishFast();
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    QCOMPARE(w.progress->maximum(), 1);
    QCOMPARE(w.progress->value(), 0);
}

void OperationHabitsTest::failedReadNamesRomAddress_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("romSizeEntry");
    QTest::addColumn<int>("readsBefore");
    QTest::addColumn<QString>("failure");  // the line of the failed call
    QTest::addColumn<QString>("barText");

    QTest::newRow("GB/GBC, 1 MB: the bank command fails")
        << "gb" << kGbButton << 5 << 49
        << "Can not send command 0x0d02 to the device, at ROM address 0xc4000, 76% read."
        << "Stopped at 784 KB of 1 MB (76%)";
    // The Mega Drive reports a 128 KB chunk only once the next one is read; the bar still stops
    // at the address of the line.
    QTest::newRow("MD/GEN, 4 MB: a read fails")
        << "md" << 0 << 12 << 12
        << "Can not read 131072 bytes from the device at offset 0x180000, at ROM address 0x180000, 37% read."
        << "Stopped at 1.5 MB of 4 MB (37%)";
}

// The reader is pulled out mid-dump: the log and the bar give one figure for where the dump
// stopped, and the log says what to check.
void OperationHabitsTest::failedReadNamesRomAddress() {
    QFETCH(QString, console);
    QFETCH(int, button);
    QFETCH(int, romSizeEntry);
    QFETCH(int, readsBefore);
    QFETCH(QString, failure);
    QFETCH(QString, barText);

    if (console == QLatin1String("gb")) {
        insertGb(1024 * 1024);
    } else {
        std::string error;
        rom_ = emu::MegaDriveDemoRom::build(4 * 1024 * 1024, "", error);
        auto adapter = emu::CartridgeFactory::create("md", rom_, "", error);
        QVERIFY2(adapter != nullptr, error.c_str());
        rig_ = std::make_unique<rig::ReaderRig>(std::move(adapter));
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("failed.rom"));

    Window w;
    w.showConsole(button);
    choose(w.list("romSizeList"), romSizeEntry);
    if (console == QLatin1String("gb")) {
        choose(w.list("mapperList"), 4);
    }
    rig_->reader().vanishAfterReads(static_cast<std::size_t>(readsBefore));
    const int before = w.lines().size();
    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);

    const QStringList lines = nonBlank(w.lines().mid(before));
    const int at = lines.indexOf(failure);
    QVERIFY2(at > 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines.mid(at + 1),
             (QStringList{"Check that the cartridge is seated in the reader and that the reader is plugged in.",
                          ">Operation failure.", "<hr>"}));
    QVERIFY(!QFileInfo::exists(path));
    // The bar stays where the dump stopped: the address of the line, of the same total.
    const QRegularExpression address(QStringLiteral("at ROM address 0x([0-9a-f]+)"));
    QCOMPARE(w.progress->value(), address.match(failure).captured(1).toInt(nullptr, 16));
    QCOMPARE(w.progress->text(), barText);
    snapshot(&w.dialog, "dump-failed");
}

void OperationHabitsTest::suggestedFileName_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("names");  // what Info told, in order: "table:Name", "header:Name[:.ext]"
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("filter");

    QTest::newRow("MD/GEN, from the game table")
        << 0 << QStringList{"table:Sonic The Hedgehog 2"} << "Sonic The Hedgehog 2.md"
        << "MD Rom (*.md)";
    QTest::newRow("SMS") << 1 << QStringList{"table:Alex Kidd in Miracle World"} << "Alex Kidd in Miracle World.sms"
                         << "SMS Rom (*.sms)";
    QTest::newRow("MSX/MSX2") << 2 << QStringList{"table:Eagle Fighter"} << "Eagle Fighter.rom"
                              << "MSX Rom (*.rom)";
    QTest::newRow("SFC/SNES, header title only")
        << 3 << QStringList{"header:SUPER MARIOWORLD"} << "SUPER MARIOWORLD.sfc"
        << "SFC Rom (*.sfc)";
    QTest::newRow("SFC/SNES, the table's name wins over the header's")
        << 3 << QStringList{"header:ZELDA", "table:The Legend of Zelda: A Link to the Past"}
        << "The Legend of Zelda - A Link to the Past.sfc"
        << "SFC Rom (*.sfc)";
    QTest::newRow("GB/GBC, a Game Boy cartridge") << 4 << QStringList{"header:TETRIS"} << "TETRIS.gb"
                                                  << "GB Rom (*.gb)";
    QTest::newRow("GB/GBC, a Game Boy Color cartridge")
        << 4 << QStringList{"header:POKEMON SLV:.gbc"} << "POKEMON SLV.gbc"
        << "GBC Rom (*.gbc)";
    QTest::newRow("GBA, the first of several table matches")
        << 5 << QStringList{"table:Pokemon - Ruby Version", "table:Pokemon - Ruby Version (Rev 1)"}
        << "Pokemon - Ruby Version.gba"
        << "GBA Rom (*.gba)";
    QTest::newRow("unsafe characters") << 0 << QStringList{"table:  ../AC/DC? \"Live\" <1990>*|  "}
                                       << "_AC_DC_ _Live_ _1990___.md"
                                       << "MD Rom (*.md)";
    QTest::newRow("MSX/MSX2, no known dump and no title: console and CRC-32")
        << 2 << QStringList{"checksum:msx-7f14981a"} << "msx-7f14981a.rom"
        << "MSX Rom (*.rom)";
    QTest::newRow("a header's title wins over a checksum's name")
        << 5 << QStringList{"checksum:gba-00000001", "header:ROMHOLD DEMO", "checksum:gba-00000002"}
        << "ROMHOLD DEMO.gba"
        << "GBA Rom (*.gba)";
    QTest::newRow("nothing found: no name") << 0 << QStringList{} << ""
                                            << "MD Rom (*.md)";
}

void OperationHabitsTest::suggestedFileName() {
    QFETCH(int, button);
    QFETCH(QStringList, names);
    QFETCH(QString, file);
    QFETCH(QString, filter);

    Window w;
    w.showConsole(button);
    Settings* settings = w.page->settings();
    settings->identificationStarted();
    for (const QString& told : names) {
        const QStringList parts = told.split(QLatin1Char(':'));
        const bool table = parts.value(0) == QLatin1String("table");
        const QString name = table ? told.section(QLatin1Char(':'), 1) : parts.value(1);
        const SettingsSelector::NameSource source = table ? SettingsSelector::NameSource::GameTable
                                                    : parts.value(0) == QLatin1String("header")
                                                        ? SettingsSelector::NameSource::Header
                                                        : SettingsSelector::NameSource::Checksum;
        settings->nameCartridge(name, source, table ? QString() : parts.value(2));
    }
    QCoreApplication::processEvents();

    const Offer offer = offerOf(w);
    QCOMPARE(offer.file, file);
    QCOMPARE(offer.filter, filter);

    // Another console forgets the name.
    w.showConsole(button == 0 ? 1 : 0);
    QCOMPARE(offerOf(w).file, QString());
}

void OperationHabitsTest::saveNameAfterInfo_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("file");  // a pattern
    QTest::addColumn<QStringList>("infoLines");

    QTest::newRow("MD/GEN: the header's title") << "md" << 0 << 0x80000 << "^ROMHOLD DEMO\\.md$" << QStringList{};
    QTest::newRow("SMS: no title, console and CRC-32")
        << "sms" << 1 << 0x20000 << "^sms-[0-9a-f]{8}\\.sms$" << QStringList{};
    QTest::newRow("MSX/MSX2: no title, console and CRC-32")
        << "msx" << 2 << 0x8000 << "^msx-[0-9a-f]{8}\\.rom$" << QStringList{};
    QTest::newRow("SFC/SNES: the header's title") << "sfc" << 3 << 0x80000 << "^ROMHOLD DEMO\\.sfc$" << QStringList{};
    QTest::newRow("GB/GBC: the header's title") << "gb" << 4 << 0x40000 << "^ROMHOLD DEMO\\.gb$" << QStringList{};
    QTest::newRow("GBA: the header's title, told with its game code")
        << "gba" << 5 << 0x100000 << "^ROMHOLD DEMO\\.gba$"
        << QStringList{"Header title: ROMHOLD DEMO", "Game code: RHDE"};
}

// Info on a cartridge of each console, none of them a known dump: the save dialog offers a
// name all the same.
void OperationHabitsTest::saveNameAfterInfo() {
    QFETCH(QString, console);
    QFETCH(int, button);
    QFETCH(int, size);
    QFETCH(QString, file);
    QFETCH(QStringList, infoLines);

    std::string error;
    rom_ = emu::DemoRoms::build(console.toStdString(), static_cast<std::size_t>(size), "", error);
    QVERIFY2(!rom_.empty(), error.c_str());
    auto adapter = emu::CartridgeFactory::create(console.toStdString(), rom_, "", error);
    QVERIFY2(adapter != nullptr, error.c_str());
    rig_ = std::make_unique<rig::ReaderRig>(std::move(adapter));

    Window w;
    w.showConsole(button);
    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.page->infoWorker(w.page->selectedConsole())->wait(60000));
    QCoreApplication::processEvents();
    QTRY_VERIFY(!w.page->settings()->identifying());
    const QStringList lines = w.lines();
    for (const QString& line : infoLines) {
        QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
    }
    const QString offered = offerOf(w).file;
    QVERIFY2(QRegularExpression(file).match(offered).hasMatch(), qPrintable(offered));
}

void OperationHabitsTest::saveDialogFromInfoAndLastFolder() {
    insertGb(256 * 1024, "TINY TOON");
    QTemporaryDir folder;

    Window w;
    w.showConsole(kGbButton);
    QCOMPARE(offerOf(w).folder, QDir::current().absolutePath());
    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.page->infoWorker(kGbCode)->wait(20000));
    QCoreApplication::processEvents();
    QVERIFY(withFileDialog([&] { QTest::mouseClick(w.button("dumpButton"), Qt::LeftButton); },
                           [&](QFileDialog* dialog) {
                               QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                                        QStringLiteral("TINY TOON.gb"));
                               snapshot(dialog, "save-dialog");
                               dialog->reject();
                           }));

    // A name typed without an extension gets the chosen filter's.
    QVERIFY(withFileDialog([&] { QTest::mouseClick(w.button("dumpButton"), Qt::LeftButton); },
                           [&](QFileDialog* dialog) {
                               dialog->selectNameFilter(QStringLiteral("GBC Rom (*.gbc)"));
                               answerFileDialog(dialog, folder.filePath(QStringLiteral("Mr. Do")));
                           }));
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    const QString saved = folder.filePath(QStringLiteral("Mr. Do.gbc"));
    QCOMPARE(w.page->dumpWorker(kGbCode)->fileName, saved);
    QCOMPARE(QFileInfo(saved).size(), qint64(rom_.size()));

    // The next dump of this run starts in that folder.
    QCOMPARE(offerOf(w).folder, QFileInfo(folder.path()).absoluteFilePath());
}

void OperationHabitsTest::listsInfoDidNotEstablish() {
    insertGb(256 * 1024);
    Window w;
    w.showConsole(kGbButton);
    QComboBox* romSize = w.list("romSizeList");
    QComboBox* mapper = w.list("mapperList");
    QComboBox* ramSize = w.list("ramSizeList");
    QWidget* note = w.page->settings()->findChild<QWidget*>(QStringLiteral("notEstablishedNote"));
    QVERIFY(note != nullptr);
    QVERIFY(established(romSize));
    QVERIFY(!note->isVisible());

    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.page->infoWorker(kGbCode)->wait(20000));
    QCoreApplication::processEvents();
    QCOMPARE(romSize->currentText(), QStringLiteral("256KB"));
    QVERIFY(established(romSize) && established(mapper) && established(ramSize));
    QVERIFY(w.page->settings()->romSizeEstablished());
    QVERIFY(!note->isVisible());

    // The next cartridge's Info tells nothing: the last one's size is kept but marked, and
    // the line under the lists says what the mark means.
    rig_->reader().vanish();
    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.page->infoWorker(kGbCode)->wait(20000));
    QCoreApplication::processEvents();
    QVERIFY(w.lines().contains(QStringLiteral("Can not open dump device.")));
    QCOMPARE(romSize->currentText(), QStringLiteral("256KB"));
    QCOMPARE(w.page->settings()->romSize(), 256 * 1024);
    QVERIFY(marked(romSize) && marked(mapper) && marked(ramSize));
    QVERIFY(note->isVisible());
    snapshot(&w.dialog, "not-established");
    QVERIFY(!w.page->settings()->romSizeEstablished());
    // Lists Info never selects stay as they were.
    QVERIFY(established(w.list("ramTypeList")));

    // The user's choice establishes a list; the note stays while another is marked.
    choose(romSize, 3);
    QVERIFY(established(romSize));
    QVERIFY(marked(mapper));
    QVERIFY(note->isVisible());
    choose(mapper, 0);
    choose(ramSize, 0);
    QVERIFY(!note->isVisible());

    // So does a new console set-up.
    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.page->infoWorker(kGbCode)->wait(20000));
    QCoreApplication::processEvents();
    QVERIFY(marked(mapper));
    w.showConsole(0);
    w.showConsole(kGbButton);
    QVERIFY(established(mapper) && established(ramSize));
    QVERIFY(!note->isVisible());
}

// On a slow reader Info takes seconds: the whole time the panel says that it runs, marks
// nothing amber (Info has not ended, so nothing is known not to be established), and the
// log below does not move, neither then nor when Info ends.
void OperationHabitsTest::panelWhileSlowInfoRuns() {
    insertGb(512 * 1024);
    rig_->reader().setReadDelay(std::chrono::milliseconds(60));
    Window w;
    w.showConsole(kGbButton);
    QVERIFY(QTest::qWaitForWindowExposed(&w.dialog));
    QWidget* note = w.page->settings()->findChild<QWidget*>(QStringLiteral("notEstablishedNote"));
    auto* noteText = w.page->settings()->findChild<QLabel*>(QStringLiteral("noteText"));
    QVERIFY(note != nullptr && noteText != nullptr);
    const QRect logPlace = w.log->geometry();
    const char* const infoLists[] = {"mapperList", "romSizeList", "ramSizeList"};

    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    InfoWorker* worker = w.page->infoWorker(kGbCode);
    int looks = 0;
    while (!worker->isFinished()) {
        QTest::qWait(20);
        if (worker->isFinished()) {
            break;
        }
        ++looks;
        for (const char* name : infoLists) {
            QVERIFY2(established(w.list(name)), name);
        }
        QVERIFY(note->isVisible());
        QCOMPARE(noteText->text(), QStringLiteral("Info is reading the cartridge..."));
        QCOMPARE(w.log->geometry(), logPlace);
        if (looks == 5) {
            snapshot(&w.dialog, "info-running-panel");
        }
    }
    QVERIFY2(looks >= 5, "the Info was too fast to be watched");
    QTRY_VERIFY(!w.page->settings()->identifying());
    QCOMPARE(w.current("romSizeList"), QStringLiteral("512KB"));
    for (const char* name : infoLists) {
        QVERIFY2(established(w.list(name)), name);
    }
    QVERIFY(!note->isVisible());
    QCOMPARE(w.log->geometry(), logPlace);

    // An Info that ends without telling the size marks it, and only then.
    rig_->reader().vanish();
    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(worker->wait(20000));
    QTRY_VERIFY(marked(w.list("romSizeList")));
    QCOMPARE(noteText->text(),
             QStringLiteral("Check the settings marked in amber: Info could not tell them for this cartridge."));
    QCOMPARE(w.log->geometry(), logPlace);
}

QTEST_MAIN(OperationHabitsTest)
#include "OperationHabitsTest.moc"
