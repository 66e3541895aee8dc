// The window laid out at its starting size, in English and in Japanese: no text of a label,
// button, tab, list, group title or the progress bar needs more room than the style draws it
// in, on both tabs and for every console's settings, with the lists marked as Info leaves
// them when it could not tell them and with the bar's longest texts. Each view is saved as a
// PNG in the build folder (layout/), to be looked at.
//
// Each language runs on a desktop of that language (see CMakeLists.txt), so that the window
// gets the translation and the fonts it gets there. Without a Japanese font the Japanese row
// is skipped and the program exits 77.
#include "WindowFixture.h"
#include "app/Translation.h"
#include "data/ConsoleTable.h"
#include "ui/DumpProgress.h"

#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QTranslator>
#include <QtMath>

#include <cstdio>

using namespace windowtest;

namespace {

const QString kShotFolder = QStringLiteral(ROMHOLD_LAYOUT_SHOTS);

// Set when the Japanese row found no font to draw Japanese with.
bool japaneseFontMissing = false;

bool haveJapaneseFont() {
    return !QFontDatabase().families(QFontDatabase::Japanese).isEmpty();
}

// Collects every text that does not fit, naming the widget, the text and both sizes.
class ClipFinder {
public:
    explicit ClipFinder(QWidget* window) : window_(window) {}

    void checkAllShown() {
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            if (!widget->isVisible()) {
                continue;
            }
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                checkLabel(label);
            } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                checkButton(box, QStyle::SE_CheckBoxContents);
            } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                checkButton(button, QStyle::SE_PushButtonContents);
            } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
                checkList(list);
            } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
                checkTabs(tabs);
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                checkGroup(group);
            } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
                checkBar(bar);
            }
        }
    }

    QStringList faults;

private:
    // `needed` must fit into `room`, and `room` must lie inside what the window shows of
    // the widget (a widget pushed past its parent's edge is clipped however wide it is).
    void fit(QWidget* widget, const QString& text, QSize needed, const QRect& room) {
        const QRegion hidden = QRegion(room) - widget->visibleRegion();
        if (needed.width() <= room.width() && needed.height() <= room.height() && hidden.isEmpty()) {
            return;
        }
        faults << QStringLiteral("%1 %2 \"%3\": needs %4x%5, has %6x%7%8")
                      .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text)
                      .arg(needed.width())
                      .arg(needed.height())
                      .arg(room.width())
                      .arg(room.height())
                      .arg(hidden.isEmpty() ? QString() : QStringLiteral(", partly outside the window"));
    }

    void checkLabel(QLabel* label) {
        const QString text = label->text();
        if (text.isEmpty()) {
            return;
        }
        const int margin = label->margin() + qMax(label->indent(), 0);
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const bool rich =
            label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize needed;
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(text);
            if (label->wordWrap()) {
                document.setTextWidth(room.width());
            }
            needed = QSize(qCeil(label->wordWrap() ? 0 : document.idealWidth()), qCeil(document.size().height()));
        } else if (label->wordWrap()) {
            needed = QSize(
                0,
                label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text).height());
        } else {
            needed = label->fontMetrics().size(Qt::TextShowMnemonic | Qt::TextExpandTabs, text);
        }
        fit(label, text, needed, room);
    }

    void checkButton(QAbstractButton* button, QStyle::SubElement contents) {
        if (button->text().isEmpty()) {
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect room = button->style()->subElementRect(contents, &option, button);
        QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        if (!button->icon().isNull()) {
            needed.rwidth() += button->iconSize().width() + 4;
        }
        fit(button, button->text(), needed, room);
    }

    // Every entry of a list, not only the current one: each can be picked.
    void checkList(QComboBox* list) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        option.iconSize = list->iconSize();
        // The style draws the entry's text one pixel in from each side of the edit field.
        const QRect room = list->style()
                               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                               .adjusted(1, 0, -1, 0);
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->itemText(i);
            fit(list, text, QSize(list->fontMetrics().horizontalAdvance(text), list->fontMetrics().height()), room);
        }
    }

    void checkTabs(QTabBar* tabs) {
        for (int i = 0; i < tabs->count(); ++i) {
            QStyleOptionTab option;
            option.initFrom(tabs);
            option.rect = tabs->tabRect(i);
            option.text = tabs->tabText(i);
            option.icon = tabs->tabIcon(i);
            option.iconSize = tabs->iconSize();
            option.shape = tabs->shape();
            option.documentMode = tabs->documentMode();
            // The style centres the text on the tab and may hand out a taller rectangle than
            // the tab: across, its text room; down, the tab.
            const QRect text = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
            const QRect room(text.left(), option.rect.top(), text.width(), option.rect.height());
            fit(tabs, option.text, tabs->fontMetrics().size(Qt::TextShowMnemonic, option.text), room);
        }
    }

    void checkGroup(QGroupBox* group) {
        if (group->title().isEmpty()) {
            return;
        }
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        // The style sizes the title's rectangle to the ink of the text, not to its advance;
        // what limits it is the box.
        const QRect room =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group) &
            group->rect();
        fit(group, group->title(), group->fontMetrics().boundingRect(group->title()).size(), room);
    }

    void checkBar(QProgressBar* bar) {
        if (!bar->isTextVisible() || bar->text().isEmpty()) {
            return;
        }
        QStyleOptionProgressBar option;
        option.initFrom(bar);
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.progress = bar->value();
        option.text = bar->text();
        option.textVisible = true;
        option.textAlignment = bar->alignment();
        option.orientation = bar->orientation();
        const QRect room = bar->style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, bar);
        fit(bar, bar->text(), bar->fontMetrics().size(0, bar->text()), room);
    }

    QWidget* window_;
};

// The texts the bar shows besides its percentage: a dump running (the longest form, with
// speed and time left), a dump stopped, and an Info running.
QStringList barTexts() {
    constexpr qint64 kTotal = 32 * 1024 * 1024;
    constexpr qint64 kRead = 12897485;
    DumpProgress progress;
    progress.start(0);
    progress.update(0, kTotal, 0);
    progress.update(kRead, kTotal, 1000000);
    return {progress.runningText(), progress.stoppedText(), QCoreApplication::translate("TabGui", "Info running...")};
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void findsClippedText_data();
    void findsClippedText();
    void noTextClipped_data();
    void noTextClipped();
};

// The check itself, on one widget of each kind it looks at, with a text that fits and one
// that does not, and a widget pushed past its window's edge.
enum class Kind { Label, RichLabel, WrappedLabel, PushButton, CheckBox, List, Tab, GroupTitle, Bar };
Q_DECLARE_METATYPE(Kind)

void LayoutTest::findsClippedText_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("clipped");

    const QString fits = QStringLiteral("Info");
    const QString tooLong = QStringLiteral("Information about the cartridge in the reader");
    const QPoint inside(0, 0);
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {
        {"label", Kind::Label},       {"rich label", Kind::RichLabel},   {"wrapped label", Kind::WrappedLabel},
        {"button", Kind::PushButton}, {"check box", Kind::CheckBox},     {"list entry", Kind::List},
        {"tab", Kind::Tab},           {"group title", Kind::GroupTitle}, {"bar text", Kind::Bar},
    };
    for (const auto& kind : kinds) {
        QTest::addRow("%s fits", kind.name) << kind.kind << fits << inside << false;
        QTest::addRow("%s too long", kind.name) << kind.kind << tooLong << inside << true;
    }
    QTest::newRow("button past the window's edge") << Kind::PushButton << fits << QPoint(150, 0) << true;
    QTest::newRow("label below the window's edge") << Kind::Label << fits << QPoint(0, 90) << true;
}

void LayoutTest::findsClippedText() {
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QFETCH(QPoint, at);
    QFETCH(bool, clipped);

    QWidget window;
    window.setFixedSize(200, 100);
    QWidget* widget = nullptr;
    switch (kind) {
        case Kind::Label:
            widget = new QLabel(text, &window);
            break;
        case Kind::RichLabel:
            widget = new QLabel(QStringLiteral("<a href=\"https://example.org\">%1</a>").arg(text), &window);
            break;
        case Kind::WrappedLabel: {
            // Too long, it wraps to more lines than the label is high.
            auto* label = new QLabel(text.size() > 4 ? QString(text + QLatin1Char(' ')).repeated(3) : text, &window);
            label->setWordWrap(true);
            widget = label;
            break;
        }
        case Kind::PushButton:
            widget = new QPushButton(text, &window);
            break;
        case Kind::CheckBox:
            widget = new QCheckBox(text, &window);
            break;
        case Kind::List: {
            auto* list = new QComboBox(&window);
            list->addItems({QStringLiteral("1"), text});
            widget = list;
            break;
        }
        case Kind::Tab: {
            auto* tabs = new QTabBar(&window);
            tabs->setExpanding(false);
            tabs->setElideMode(Qt::ElideRight);
            tabs->addTab(text);
            widget = tabs;
            break;
        }
        case Kind::GroupTitle:
            widget = new QGroupBox(text, &window);
            break;
        case Kind::Bar: {
            auto* bar = new QProgressBar(&window);
            bar->setValue(0);
            bar->setFormat(text);
            widget = bar;
            break;
        }
    }
    // Room for one line of text; a tab bar as high as its tabs.
    const int height = kind == Kind::Tab ? widget->sizeHint().height() : 30;
    widget->setGeometry(QRect(at, QSize(100, height)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ClipFinder finder(&window);
    finder.checkAllShown();
    QVERIFY2(finder.faults.isEmpty() != clipped, qPrintable(finder.faults.join(QLatin1Char('\n'))));
}

void LayoutTest::noTextClipped_data() {
    QTest::addColumn<bool>("japanese");
    QTest::newRow("English") << false;
    QTest::newRow("Japanese") << true;
}

void LayoutTest::noTextClipped() {
    QFETCH(bool, japanese);
    // The desktop's language decides, as it does for the program; it also decides which
    // fonts fontconfig gives the window. CTest runs each row on a desktop of its language.
    if ((QLocale::system().language() == QLocale::Japanese) != japanese) {
        QSKIP("this row runs on a desktop of the other language");
    }
    if (japanese && !haveJapaneseFont()) {
        japaneseFontMissing = true;
        QSKIP("no font with Japanese characters is installed (Debian: fonts-noto-cjk)");
    }
    // The translation the program itself would load here.
    QTranslator translator;
    const QString loaded = translation::load(translator, QStringLiteral(ROMHOLD_PROGRAM_DIR), QLocale::system());
    QCOMPARE(loaded.isEmpty(), !japanese);
    if (!loaded.isEmpty()) {
        QCoreApplication::installTranslator(&translator);
    }
    const QString language = japanese ? QStringLiteral("japanese") : QStringLiteral("english");
    QVERIFY(QDir().mkpath(kShotFolder));

    {
        Window w;
        w.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.dialog));
        const QSize startSize = w.dialog.size();
        QStringList faults;
        const auto look = [&](const QString& view) {
            QCoreApplication::processEvents();
            if (w.dialog.size() != startSize) {
                faults << view + QStringLiteral(": the window grew from its starting size");
            }
            ClipFinder finder(&w.dialog);
            finder.checkAllShown();
            for (const QString& fault : finder.faults) {
                faults << view + QStringLiteral(": ") + fault;
            }
        };

        for (int i = 0; i < ConsoleTable::kSize; ++i) {
            QTest::mouseClick(w.consoleButton(i), Qt::LeftButton);
            const QString console =
                QString::fromLatin1(ConsoleTable::entry(i).label).replace(QLatin1Char('/'), QLatin1Char('-'));
            look(console);
            // While an Info runs, with the note that says so; then as an Info that could not
            // tell the lists leaves them: marked, with the note that says what to do.
            w.page->settings()->identificationStarted();
            QCoreApplication::processEvents();
            look(console + QStringLiteral(" Info running"));
            w.page->settings()->identificationFinished();
            look(console + QStringLiteral(" marked"));
            w.dialog.grab().save(QStringLiteral("%1/%2-%3.png").arg(kShotFolder, language, console.toLower()));
        }
        const QString format = w.progress->format();
        const QStringList texts = barTexts();
        for (int i = texts.size() - 1; i >= 0; --i) {
            w.progress->setFormat(texts[i]);
            look(QStringLiteral("bar"));
        }
        // The running dump's text, the longest, is the one shown last.
        w.dialog.grab().save(QStringLiteral("%1/%2-bar.png").arg(kShotFolder, language));
        w.progress->setFormat(format);

        w.tabs->setCurrentIndex(1);
        look(QStringLiteral("About"));
        w.dialog.grab().save(QStringLiteral("%1/%2-about.png").arg(kShotFolder, language));

        for (const QString& fault : faults) {
            qWarning("%s", qPrintable(fault));
        }
        QVERIFY2(faults.isEmpty(), "texts are clipped (listed above)");
    }
    QCoreApplication::removeTranslator(&translator);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LayoutTest test;
    const int failed = QTest::qExec(&test, argc, argv);
    if (failed == 0 && japaneseFontMissing) {
        std::printf("Skipped: no font with Japanese characters is installed (Debian: fonts-noto-cjk).\n");
        return 77;
    }
    return failed;
}

#include "LayoutTest.moc"
