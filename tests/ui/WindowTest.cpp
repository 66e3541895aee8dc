// The main window and its operation page: the start state, the console buttons on both
// tabs, the end of an operation, progress, and the buttons that start nothing.
#include "WindowFixture.h"
#include "ui/SaveFolder.h"

#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QRegularExpression>

using namespace windowtest;

namespace {
// Everything on the page a do-nothing button could change.
struct PageState {
    QStringList lines;
    QVector<bool> enabled;
    // Range and position of the progress bar. of() fills the struct by position, so the order of
    // the fields here has to match the order of the values there.
    int minimum, maximum, value;
    int console;

    static PageState of(const Window& w) {
        // `enabled` starts empty and is filled below: the five operation buttons in the order of
        // kOperationButtons, then Cancel.
        PageState state{logLines(w.log),          {}, w.progress->minimum(), w.progress->maximum(), w.progress->value(),
                        w.page->selectedConsole()};
        for (const char* name : kOperationButtons) {
            state.enabled << w.button(name)->isEnabled();
        }
        state.enabled << w.button("cancelButton")->isEnabled();
        return state;
    }
    // Compares each field; a field added to the struct has to be added here too, or its changes go
    // unnoticed.
    bool operator==(const PageState& o) const {
        return lines == o.lines && enabled == o.enabled && minimum == o.minimum && maximum == o.maximum &&
               value == o.value && console == o.console;
    }
};

// Checks the same buttons as MainWindow::idle(), but a failure names the button. It also wants the
// progress bar reset to 0 in the range 0 to 1, so a bar still showing a stopped dump does not
// pass.
void verifyIdle(const Window& w) {
    for (const char* name : kOperationButtons) {
        QVERIFY2(w.button(name)->isEnabled(), name);
    }
    QVERIFY(!w.button("cancelButton")->isEnabled());
    QCOMPARE(w.progress->minimum(), 0);
    QCOMPARE(w.progress->maximum(), 1);
    QCOMPARE(w.progress->value(), 0);
}

}  // namespace

// A test that needs a window builds its own, so log lines, selected console and progress do not
// carry over from one test to the next. A slot with a matching _data slot runs once per row, with
// a fresh window each time.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void smallestWindowSqueezesNothing();
    void aboutPage();
    void consoleImages_data();
    void consoleImages();
    void consoleButtons_data();
    void consoleButtons();
    void sameConsoleAgainKeepsChoices();
    void printError_data();
    void printError();
    void setProgress();
    void lineBreakMakesTwoParagraphs();
    void selectConsoleByCode();
    void unusedButtonsDoNothing_data();
    void unusedButtonsDoNothing();
    void dumpDialogCancelled_data();
    void dumpDialogCancelled();
    void firstSaveFolder_data();
    void firstSaveFolder();
    void helpAndVersionWithoutWindow_data();
    void helpAndVersionWithoutWindow();
};

void WindowTest::startState() {
    Window w;
    const QString prefix = QStringLiteral("Kestrin Romhold client build - ");
    QVERIFY(w.dialog.windowTitle().startsWith(prefix));
    // The rest of the title has the form of the compiler's __DATE__: month, day, year. A one-digit
    // day is padded with a space there, hence the class "[ 0-9]" for its first place.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}$"))
                .match(w.dialog.windowTitle().mid(prefix.size()))
                .hasMatch());
    QVERIFY(w.dialog.minimumWidth() >= 400);
    QVERIFY(w.dialog.minimumHeight() >= 300);
    // The window carries the program's own icon, rendered for each size rather than scaled
    // from one, and no console's picture.
    // (Compared premultiplied, as a pixmap holds them: the edges' partly clear pixels.)
    for (int size : {16, 32, 48, 256}) {
        // Both images are brought to the same format before they are compared, as equal pixels in
        // different formats would not count as equal.
        const QImage icon =
            w.dialog.windowIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage drawn = QImage(QStringLiteral(":/images/icon/romhold-%1.png").arg(size));
        // A missing resource loads as a null image; this reports it by size before the comparison
        // fails less clearly.
        QVERIFY2(!drawn.isNull(), qPrintable(QStringLiteral("no icon rendered at %1").arg(size)));
        QCOMPARE(icon, drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    const QImage large = w.dialog.windowIcon().pixmap(256, 256).toImage().convertToFormat(QImage::Format_ARGB32);
    for (const char* console : {"md", "sms", "msx", "sfc", "gb", "gba"}) {
        // Scaled to the icon's size and converted to its format, because images that differ in
        // either are unequal anyway and the check would then prove nothing.
        const QImage picture = QImage(QStringLiteral(":/images/%1.png").arg(QLatin1String(console)));
        QVERIFY2(large != picture.scaled(large.size()).convertToFormat(QImage::Format_ARGB32), console);
    }

    QCOMPARE(w.tabs->count(), 2);
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("MD/GEN"));
    QVERIFY(!w.tabs->tabIcon(0).isNull());
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("About"));
    QCOMPARE(w.tabs->currentIndex(), 0);
    // The cast gives both sides of QCOMPARE the same pointer type.
    QCOMPARE(w.tabs->widget(0), static_cast<QWidget*>(w.page));

    // In the order of the button numbers: consoleButton0 is "MD/GEN", consoleButton5 is "GBA".
    const char* const labels[] = {"MD/GEN", "SMS", "MSX/MSX2", "SFC/SNES", "GB/GBC", "GBA"};
    for (int i = 0; i < 6; ++i) {
        QToolButton* button = w.consoleButton(i);
        QVERIFY(button != nullptr);
        QCOMPARE(button->toolTip(), QString::fromLatin1(labels[i]));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The button shows an icon only, so its name is carried by the tool tip checked above.
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize(), QSize(36, 36));
    }
    // The buttons sit in one row, in table order, left to right.
    w.dialog.show();
    // Positions are compared only once the window is exposed; before that the layout may not have
    // placed the buttons.
    QVERIFY(QTest::qWaitForWindowExposed(&w.dialog));
    for (int i = 1; i < 6; ++i) {
        QVERIFY(w.consoleButton(i - 1)->x() < w.consoleButton(i)->x());
        QCOMPARE(w.consoleButton(i - 1)->y(), w.consoleButton(i)->y());
    }

    // The start text ends with an empty paragraph, which logLines() returns as an empty string.
    QCOMPARE(logLines(w.log), (QStringList{"Please select a console", "Default is MD", ""}));
    QVERIFY(w.log->isReadOnly());
    // Its lines are laid out in columns.
    QVERIFY2(QFontInfo(w.log->font()).fixedPitch(), qPrintable(QFontInfo(w.log->font()).family()));
    verifyIdle(w);
    // 19 is the code of MD/GEN. The page and its settings panel each report a code; they agree
    // here, but selectConsoleByCode() shows a case where they differ.
    QCOMPARE(w.page->selectedConsole(), 19);
    QCOMPARE(w.page->settings()->consoleCode(), 19);
}

void WindowTest::smallestWindowSqueezesNothing() {
    Window w;
    w.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.dialog));
    // Far below what the layout allows, so the window stops at its minimum size. The check after
    // the events are handled makes sure the widgets are measured at that size.
    w.dialog.resize(1, 1);
    QCoreApplication::processEvents();
    QCOMPARE(w.dialog.size(), w.dialog.minimumSize());
    for (QWidget* widget : w.page->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QAbstractButton*>(widget) != nullptr ||
            qobject_cast<QProgressBar*>(widget) != nullptr) {
            // minimumSizeHint() is what the widget itself needs to show its content. Lists,
            // buttons and the progress bar are measured, since a layout squeezed too far would cut
            // their text.
            const QSize needed = widget->minimumSizeHint();
            QVERIFY2(widget->height() >= needed.height() && widget->width() >= needed.width(),
                     qPrintable(widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className()));
        }
    }
}

void WindowTest::aboutPage() {
    Window w;
    QWidget* about = w.tabs->widget(1);
    auto* group = about->findChild<QGroupBox*>();
    QVERIFY(group != nullptr);
    QCOMPARE(group->title(), QStringLiteral("Kestrin Cartridge Driver/Dumper"));

    // The labels come in the order they were added to the group as children, and the indexes below
    // rely on it.
    const QList<QLabel*> labels = group->findChildren<QLabel*>();
    // The six lines of the product, then the version of this build under its name.
    QCOMPARE(labels.size(), 7);
    QCOMPARE(labels[6]->text(), QStringLiteral("Version " ROMHOLD_VERSION));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$"))
                .match(QStringLiteral(ROMHOLD_VERSION))
                .hasMatch());
    auto* layout = group->layout();
    // Child order and layout order differ: the version is the last child, yet its place in the
    // layout comes directly after the product name, labels[1].
    QCOMPARE(layout->indexOf(labels[6]), layout->indexOf(labels[1]) + 1);
    QVERIFY(labels[0]->text().startsWith(QStringLiteral("* Squirrel 3.1 stable ")));
    QVERIFY(labels[0]->text().contains(QStringLiteral("\n\n* Qt 5.7.1 ")));
    QCOMPARE(labels[1]->text(), QStringLiteral("Kestrin Cartridge Dumper"));
    // One line break, so this label has exactly two lines.
    QCOMPARE(labels[2]->text().count(QLatin1Char('\n')), 1);

    const char* const prefixes[] = {"Web site: <a href=\"https://", "Support BBS : <a href=\"https://",
                                    "Email: <a href=\"mailto:"};
    for (int i = 0; i < 3; ++i) {
        // Labels 3, 4 and 5 are the links, in the order of `prefixes`. Only the start of each is
        // compared, up to the scheme.
        QLabel* link = labels[3 + i];
        QVERIFY2(link->text().startsWith(QLatin1String(prefixes[i])), qPrintable(link->text()));
        // With this set, Qt opens a clicked link itself; without it a click would only emit a
        // signal.
        QVERIFY(link->openExternalLinks());
    }
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!labels[i]->openExternalLinks());
    }
}

void WindowTest::consoleImages_data() {
    QTest::addColumn<QString>("path");
    for (const char* name : {"md", "sms", "msx", "sfc", "gb", "gba"}) {
        QTest::newRow(name) << QStringLiteral(":/images/%1.png").arg(QLatin1String(name));
    }
}

void WindowTest::consoleImages() {
    QFETCH(QString, path);
    const QImage image(path);
    // Also catches a missing picture, which loads as a null image of size 0 x 0.
    QCOMPARE(image.size(), QSize(256, 256));
}

void WindowTest::consoleButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("label");
    // The code does not follow from the button's number: button 3 has code 15, while code 3
    // belongs to button 5.
    QTest::addColumn<int>("code");
    QTest::newRow("MD/GEN") << 0 << "MD/GEN" << 19;
    QTest::newRow("SMS") << 1 << "SMS" << 18;
    QTest::newRow("MSX/MSX2") << 2 << "MSX/MSX2" << 20;
    QTest::newRow("SFC/SNES") << 3 << "SFC/SNES" << 15;
    QTest::newRow("GB/GBC") << 4 << "GB/GBC" << 2;
    QTest::newRow("GBA") << 5 << "GBA" << 3;
}

void WindowTest::consoleButtons() {
    QFETCH(int, button);
    QFETCH(QString, label);
    QFETCH(int, code);

    Window w;
    // Start from another console, so that the press visibly changes something.
    const int other = button == 3 ? 5 : 3;
    QTest::mouseClick(w.consoleButton(other), Qt::LeftButton);
    QTest::mouseClick(w.consoleButton(button), Qt::LeftButton);
    QCOMPARE(w.tabs->tabText(0), label);
    QCOMPARE(logLines(w.log).last(), QStringLiteral("Select : ") + label);
    QCOMPARE(w.page->selectedConsole(), code);
    QCOMPARE(w.page->settings()->consoleCode(), code);
    // Equal cache keys mean that the tab carries the button's own icon and not merely a similar
    // picture. The key is used again below to see that the tab's icon stays.
    const qint64 iconKey = w.tabs->tabIcon(0).cacheKey();
    QCOMPARE(iconKey, w.consoleButton(button)->icon().cacheKey());

    // On the About tab the buttons change nothing.
    w.tabs->setCurrentIndex(1);
    const QStringList lines = logLines(w.log);
    // Presses the other console, because pressing the selected one again would leave title, icon
    // and code as they are even if the press were obeyed.
    QTest::mouseClick(w.consoleButton(other), Qt::LeftButton);
    QCOMPARE(w.tabs->tabText(0), label);
    QCOMPARE(w.tabs->tabIcon(0).cacheKey(), iconKey);
    QCOMPARE(logLines(w.log), lines);
    QCOMPARE(w.page->selectedConsole(), code);
    QCOMPARE(w.page->settings()->consoleCode(), code);
    QCOMPARE(w.tabs->currentIndex(), 1);
}

void WindowTest::sameConsoleAgainKeepsChoices() {
    Window w;
    QTest::mouseClick(w.consoleButton(3), Qt::LeftButton);
    auto* ramSize = w.page->settings()->findChild<QComboBox*>(QStringLiteral("ramSizeList"));
    ramSize->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice only. It is
    // emitted by hand, as choose() in WindowDriver.h does.
    emit ramSize->activated(2);

    QTest::mouseClick(w.consoleButton(3), Qt::LeftButton);
    const QStringList lines = logLines(w.log);
    // Both presses write their line to the log although the second changes no console.
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"Select : SFC/SNES", "Select : SFC/SNES"}));
    QCOMPARE(ramSize->currentText(), QStringLiteral("4 Kbytes"));
    // The third entry, "4 Kbytes", is still in force as 4 * 1024 = 4096. Rebuilding the lists on
    // the second press would have lost it.
    QCOMPARE(w.page->settings()->ramSize(), 4096);
}

void WindowTest::printError_data() {
    // 0 means failure and 1 success, the reverse of a process's exit code.
    QTest::addColumn<int>("err");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<bool>("keepsProgress");
    QTest::newRow("failure: the bar shows where the dump stopped")
        << 0 << QStringList{">Operation failure.", "<hr>"} << true;
    QTest::newRow("success") << 1 << QStringList{">Success!", "<hr>"} << false;
    QTest::newRow("other value: rule only") << 2 << QStringList{"<hr>"} << false;
    QTest::newRow("negative: rule only") << -1 << QStringList{"<hr>"} << false;
}

void WindowTest::printError() {
    QFETCH(int, err);
    QFETCH(QStringList, added);
    QFETCH(bool, keepsProgress);

    Window w;
    w.page->enterDumpingState();
    // Some progress has to be on the bar first, or the failure row could not show that it is kept,
    // nor the others that it is reset.
    w.page->setProgress(7, 10);
    for (const char* name : kOperationButtons) {
        QVERIFY2(!w.button(name)->isEnabled(), name);
    }
    QVERIFY(w.button("cancelButton")->isEnabled());

    const QStringList before = logLines(w.log);
    w.page->print_error(err);
    const QStringList after = logLines(w.log);
    // What was in the log before has to stay as it was; only the lines after it are compared with
    // the row.
    QCOMPARE(after.mid(0, before.size()), before);
    // The rule sits between the empty paragraphs Qt gives it; only the rest counts.
    QStringList shown;
    for (const QString& line : after.mid(before.size())) {
        if (!line.trimmed().isEmpty()) {
            shown << line;
        }
    }
    QCOMPARE(shown, added);
    if (keepsProgress) {
        QCOMPARE(w.progress->maximum(), 10);
        QCOMPARE(w.progress->value(), 7);
        // 7 of 10 gives the 70%.
        QCOMPARE(w.progress->text(), QStringLiteral("Stopped at 7 bytes of 10 bytes (70%)"));
        // After a failure the bar is left standing, so it is reset by hand here. verifyIdle() then
        // passes only if print_error() has released the buttons.
        w.page->setProgress(0, 1);
    }
    verifyIdle(w);
}

void WindowTest::setProgress() {
    Window w;
    // The bar takes the counts as they are, not as a percentage. The second call shrinks the range
    // from 0x80000 to 1, and the value has to follow into it.
    w.page->setProgress(0x40000, 0x80000);
    QCOMPARE(w.progress->maximum(), 0x80000);
    QCOMPARE(w.progress->value(), 0x40000);
    w.page->setProgress(1, 1);
    QCOMPARE(w.progress->maximum(), 1);
    QCOMPARE(w.progress->value(), 1);
}

void WindowTest::lineBreakMakesTwoParagraphs() {
    Window w;
    const QStringList before = logLines(w.log);
    w.page->info(QStringLiteral("Game title\nYear 1991"));
    // logLines() gives one string per paragraph. A line break kept inside a single paragraph would
    // come back as one string and fail here.
    QCOMPARE(logLines(w.log), before + QStringList({"Game title", "Year 1991"}));
}

void WindowTest::selectConsoleByCode() {
    Window w;
    // The argument is a console's code, not a button's number: 3 is the GBA, whereas button 3 is
    // SFC/SNES.
    w.page->select_console(3);
    QCOMPARE(logLines(w.log).last(), QStringLiteral("Select : GBA"));
    QCOMPARE(w.page->settings()->consoleCode(), 3);

    // No console has code 99: no line, the panel keeps its lists, the code is remembered.
    const QStringList lines = logLines(w.log);
    w.page->select_console(99);
    QCOMPARE(logLines(w.log), lines);
    QCOMPARE(w.page->selectedConsole(), 99);
    // The panel still has the GBA's code 3 while the page reports 99, so the two must not be taken
    // for the same value.
    QCOMPARE(w.page->settings()->consoleCode(), 3);
}

void WindowTest::unusedButtonsDoNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("dumping");
    for (const char* name : {"flashButton", "readRamButton", "writeRamButton"}) {
        // Two rows for each of the three buttons: enabled in the idle state, disabled while
        // dumping.
        QTest::addRow("%s idle", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s dumping", name) << QString::fromLatin1(name) << true;
    }
}

void WindowTest::unusedButtonsDoNothing() {
    QFETCH(QString, button);
    QFETCH(bool, dumping);

    Window w;
    w.dialog.show();
    for (int console = 0; console < 6; ++console) {
        QTest::mouseClick(w.consoleButton(console), Qt::LeftButton);
        if (dumping) {
            w.page->enterDumpingState();
        }
        // Taken after the console was pressed and the state entered, since both may change the
        // page; what differs later comes from the tested button alone.
        const PageState before = PageState::of(w);
        // The temporary byte array lives until the end of this statement, long enough for button()
        // to read the name.
        QPushButton* pushed = w.button(button.toLatin1().constData());
        if (pushed->isEnabled()) {
            QTest::mouseClick(pushed, Qt::LeftButton);
        } else {
            // A disabled button ignores the mouse. Emitting the signal directly still reaches
            // whatever is connected to it, so the dumping rows test more than the button being
            // disabled.
            emit pushed->clicked(false);
        }
        // Lets queued work run first, so that a late effect would be seen by the two checks below.
        QCoreApplication::processEvents();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(PageState::of(w) == before);
    }
}

void WindowTest::dumpDialogCancelled_data() {
    QTest::addColumn<int>("button");
    // In the order the dialog offers them; GB/GBC is the one console with two.
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("MD/GEN") << 0 << QStringList{"MD Rom (*.md)"};
    QTest::newRow("SMS") << 1 << QStringList{"SMS Rom (*.sms)"};
    QTest::newRow("MSX/MSX2") << 2 << QStringList{"MSX Rom (*.rom)"};
    QTest::newRow("SFC/SNES") << 3 << QStringList{"SFC Rom (*.sfc)"};
    QTest::newRow("GB/GBC") << 4 << QStringList{"GB Rom (*.gb)", "GBC Rom (*.gbc)"};
    QTest::newRow("GBA") << 5 << QStringList{"GBA Rom (*.gba)"};
}

void WindowTest::dumpDialogCancelled() {
    QFETCH(int, button);
    QFETCH(QStringList, filters);

    Window w;
    w.showConsole(button);
    // Taken after the console was chosen, because that choice adds a line to the log.
    const PageState before = PageState::of(w);

    QStringList offered;
    QString caption;
    QString directory;
    QVERIFY2(withFileDialog([&] { QTest::mouseClick(w.button("dumpButton"), Qt::LeftButton); },
                            [&](QFileDialog* dialog) {
                                // The values are copied out and compared after the dialog has
                                // closed. A failed check in here would return before reject() and
                                // leave the dialog open.
                                offered = dialog->nameFilters();
                                caption = dialog->windowTitle();
                                directory = dialog->directory().absolutePath();
                                dialog->reject();
                            }),
             "no file dialog opened");
    QCOMPARE(offered, filters);
    QCOMPARE(caption, QStringLiteral("Read ROM to..."));
    QCOMPARE(directory, QDir::current().absolutePath());
    QCoreApplication::processEvents();
    // Cancelling leaves no trace: no log line, no changed button, the same progress and console.
    QVERIFY(PageState::of(w) == before);
}

void WindowTest::firstSaveFolder_data() {
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("working");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("first");

    const QString programs = QStringLiteral("C:/Program Files/Kestrin Romhold");
    const QString documents = QStringLiteral("C:/Users/ann/Documents");
    const QString home = QStringLiteral("/home/ann");
    // Windows: the shortcut's folder is the program's, whether or not this user may write there.
    QTest::newRow("Windows, the program's folder") << true << programs << false << documents << documents;
    // Same result as the row above with `writable` turned around: on Windows the working folder is
    // not used either way.
    QTest::newRow("Windows, a writable folder") << true << programs << true << documents << documents;
    // An empty documents folder means there is none, and the home folder is the last resort.
    QTest::newRow("Windows without documents") << true << programs << false << QString() << home;
    // Elsewhere the folder the user started the program in.
    QTest::newRow("terminal folder") << false << "/home/ann/dumps" << true << "/home/ann/Documents"
                                     << "/home/ann/dumps";
    QTest::newRow("a folder the user cannot write") << false << "/" << false << "/home/ann/Documents"
                                                    << "/home/ann/Documents";
    QTest::newRow("neither writable nor documents") << false << "/usr/bin" << false << QString() << home;
}

void WindowTest::firstSaveFolder() {
    QFETCH(bool, windows);
    QFETCH(QString, working);
    QFETCH(bool, writable);
    QFETCH(QString, documents);
    QFETCH(QString, first);

    // The places are passed in as plain values and not asked from the system, so the Windows rows
    // run on any platform.
    savefolder::Places places;
    places.windows = windows;
    places.working = working;
    places.workingWritable = writable;
    places.documents = documents;
    places.home = QStringLiteral("/home/ann");
    QCOMPARE(savefolder::first(places), first);
}

void WindowTest::helpAndVersionWithoutWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("--version") << QStringList{"--version"} << "romhold " ROMHOLD_VERSION;
    QTest::newRow("-v") << QStringList{"-v"} << "romhold " ROMHOLD_VERSION;
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: romhold [Qt options]";
    // An option meant for Qt in front must not hide the request for help.
    QTest::newRow("-h after a Qt option") << QStringList{"-reverse", "-h"} << "Usage: romhold [Qt options]";
}

// Answered on standard output and nothing else, with no display to open a window on.
void WindowTest::helpAndVersionWithoutWindow() {
#ifndef ROMHOLD_PROGRAM
    // Shows the test as skipped where ROMHOLD_PROGRAM is not defined, so that it does not pass
    // without having run anything.
    QSKIP("the window program is not built");
#else
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a test run may set it to a platform that needs no display, and the
    // program could then open a window unnoticed.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ROMHOLD_PROGRAM), arguments);
    // Also false when the program could not be started, so a wrong path fails here and not in the
    // checks on its output.
    QVERIFY(program.waitForFinished(20000));
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Qt complains on standard error when it finds no display, so an empty one also shows that the
    // program answered before trying to open one.
    QCOMPARE(program.readAllStandardError(), QByteArray());
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(output.section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY(output.endsWith(QLatin1Char('\n')));
#endif
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
