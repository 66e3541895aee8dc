// The Japanese translation as the window uses it: which file is chosen for which desktop,
// a damaged file that leaves the window in English, and the window itself in Japanese,
// down to a worker's lines of an Info on the emulated reader.
#include "ReaderRig.h"
#include "WindowFixture.h"
#include "app/Translation.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/GbDemoRom.h"
#include "workers/InfoWorker.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

using namespace windowtest;

namespace {
const QLocale kJapanese(QLocale::Japanese, QLocale::Japan);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
// An index into the console buttons, so showConsole() presses consoleButton4. It is not the
// console's code, which is 2 for GB/GBC.
constexpr int kGbButton = 4;

// A file at `relative` below `root` with `content`.
void put(const QDir& root, const QString& relative, const QByteArray& content) {
    // A failed check in a helper returns from the helper only: the test counts as failed, but its
    // caller carries on.
    QVERIFY(root.mkpath(QFileInfo(root.filePath(relative)).path()));
    QFile file(root.filePath(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// An empty array means the file could not be opened. windowInJapanese() checks for that first, so
// a missing build product fails under its own path and not as an untranslated text.
QByteArray builtTranslation() {
    QFile file(QStringLiteral(ROMHOLD_TRANSLATION_QM));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The translator installed while it lives.
class Installed {
public:
    // The translator is installed whether or not load() worked, so a test that depends on the
    // translation has to check loaded().
    explicit Installed(const QString& file) {
        loaded_ = translator_.load(file);
        QCoreApplication::installTranslator(&translator_);
    }
    // Runs before translator_ is destroyed, and keeps the Japanese texts from reaching the tests
    // that follow in the same process.
    ~Installed() { QCoreApplication::removeTranslator(&translator_); }
    bool loaded() const { return loaded_; }

private:
    // The application keeps a pointer to this object and no copy, so it has to live as long as it
    // is installed.
    QTranslator translator_;
    bool loaded_ = false;
};
}  // namespace

// The tests share one application object. Installed translators and the default locale are global
// to it, so a test that changes them has to put them back before the next one runs.
class TranslationTest : public QObject {
    Q_OBJECT
private slots:
    void chooseFile_data();
    void chooseFile();
    void damagedFileLeavesTheWindowInEnglish();
    void windowInJapanese();
    void englishWithoutTranslation();
    void chooseQtFile_data();
    void chooseQtFile();
    void qtOwnTextsInJapanese();
    void japaneseLogKeepsItsLineHeight();
};

void TranslationTest::chooseFile_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QLocale>("locale");
    // Relative to the test's temporary folder; empty means that no file may be chosen.
    QTest::addColumn<QString>("chosen");

    const QString beside = QStringLiteral("bin/romhold_jpn.qm");
    const QString installed = QStringLiteral("share/romhold/translations/romhold_jpn.qm");
    const QString windows = QStringLiteral("bin/translations/romhold_jpn.qm");
    // A file beside the program is taken whatever the desktop's language; the installed one in the
    // row "installed, English desktop" is not.
    QTest::newRow("beside the program, English desktop") << QStringList{beside} << kEnglish << beside;
    QTest::newRow("beside the program wins over the installed one")
        << QStringList{beside, installed} << kJapanese << beside;
    QTest::newRow("installed, Japanese desktop") << QStringList{installed} << kJapanese << installed;
    QTest::newRow("installed beside in translations/, Japanese desktop")
        << QStringList{windows} << kJapanese << windows;
    QTest::newRow("installed, English desktop") << QStringList{installed} << kEnglish << QString();
    QTest::newRow("none, Japanese desktop") << QStringList{} << kJapanese << QString();
}

void TranslationTest::chooseFile() {
    QFETCH(QStringList, files);
    QFETCH(QLocale, locale);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir root(folder.path());
    // chooseFile() is given this folder as the program's, so it has to exist even in rows that put
    // no file into it.
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    for (const QString& file : files) {
        put(root, file, builtTranslation());
    }
    // Paths are compared as text, so the result has to come back without ".." parts. An empty
    // `chosen` is kept empty, because filePath() of an empty name would give the temporary folder
    // itself.
    const QString expected = chosen.isEmpty() ? QString() : QDir::cleanPath(root.filePath(chosen));
    QCOMPARE(translation::chooseFile(root.filePath(QStringLiteral("bin")), locale), expected);
}

void TranslationTest::damagedFileLeavesTheWindowInEnglish() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The length is given because the content holds a zero byte: 17 characters of text and three
    // more bytes make 20. Without it the array would end at the zero, after 17.
    put(QDir(folder.path()), QStringLiteral("romhold_jpn.qm"), QByteArray("not a translation\0\x01\x02", 20));
    QTranslator translator;
    QVERIFY(translation::load(translator, folder.path(), kJapanese).isEmpty());
    // Installed although loading failed, to show that nothing of the damaged file is left in the
    // translator to reach the window.
    QCoreApplication::installTranslator(&translator);
    {
        Window w;
        QVERIFY(w.dialog.windowTitle().startsWith(QStringLiteral("Kestrin Romhold client build - ")));
        QCOMPARE(w.button("dumpButton")->text(), QStringLiteral("Dump"));
    }
    QCoreApplication::removeTranslator(&translator);
}

void TranslationTest::windowInJapanese() {
    QVERIFY2(!builtTranslation().isEmpty(), ROMHOLD_TRANSLATION_QM);
    // Has to come before the window, whose texts are looked up while it is built, and is destroyed
    // after it.
    Installed japanese(QStringLiteral(ROMHOLD_TRANSLATION_QM));
    QVERIFY(japanese.loaded());

    std::string error;
    // A null adapter means failure, with the reason in `error`.
    auto adapter = emu::CartridgeFactory::create("gb", emu::GbDemoRom::make(256 * 1024, 0x03, 0x02), "", error);
    QVERIFY2(adapter != nullptr, error.c_str());
    // Takes over the adapter. Declared before the window, so the emulated reader outlives the
    // window and its workers.
    rig::ReaderRig reader(std::move(adapter));

    Window w;
    w.showConsole(kGbButton);
    QVERIFY(w.dialog.windowTitle().startsWith(QStringLiteral("Kestrin Romhold クライアント ビルド - ")));
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("バージョン情報"));
    QCOMPARE(w.button("infoButton")->text(), QStringLiteral("情報"));
    QCOMPARE(w.button("dumpButton")->text(), QStringLiteral("ダンプ"));
    QCOMPARE(w.button("cancelButton")->text(), QStringLiteral("キャンセル"));
    // The label is looked for by its text among all labels of the panel; a failure prints the
    // texts found, joined by "|".
    const QList<QLabel*> labels = w.page->settings()->findChildren<QLabel*>();
    QStringList shown;
    for (const QLabel* label : labels) {
        shown << label->text();
    }
    QVERIFY2(shown.contains(QStringLiteral("ROMサイズ：")), qPrintable(shown.join(QLatin1Char('|'))));

    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.page->infoWorker(2)->wait(60000));
    // wait() blocks this thread and with it the event loop, so whatever the worker queued for the
    // window is delivered only here. Reading the log before this could miss lines.
    QCoreApplication::processEvents();
    const QStringList lines = logLines(w.log);
    QVERIFY2(lines.contains(QStringLiteral("--デバイス情報--")), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(QStringLiteral("--ゲームボーイ/ゲームボーイカラー カートリッジ情報--")),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

void TranslationTest::englishWithoutTranslation() {
    QTranslator translator;
    // The folder does not exist: load() has to report no file by an empty name. The translator is
    // not installed, so the window below shows its source texts.
    QVERIFY(translation::load(translator, QDir::tempPath() + QStringLiteral("/no-such-folder"), kEnglish).isEmpty());
    Window w;
    QVERIFY(w.dialog.windowTitle().startsWith(QStringLiteral("Kestrin Romhold client build - ")));
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("About"));
    QCOMPARE(w.button("infoButton")->text(), QStringLiteral("Info"));
}

void TranslationTest::chooseQtFile_data() {
    QTest::addColumn<bool>("beside");  // a copy of Qt's translation beside the program's
    QTest::addColumn<bool>("ours");    // the program's translation was chosen
    QTest::addColumn<QString>("chosen");

    const QString system =
        QDir(QLibraryInfo::location(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_ja.qm"));
    // The expected value depends on the machine: where Qt's folder has no Japanese file, the row
    // expects an empty result.
    const QString systemChosen = QFileInfo::exists(system) ? QDir::cleanPath(system) : QString();
    // "beside" is a marker. The temporary folder is not known yet when the rows are made, so
    // chooseQtFile() replaces it with the full path.
    QTest::newRow("beside the program's wins") << true << true << "beside";
    QTest::newRow("else Qt's translations folder") << false << true << systemChosen;
    // Qt's texts follow the program's: a copy lying ready is left alone when the window itself
    // stays in English.
    QTest::newRow("none without the program's") << true << false << QString();
}

void TranslationTest::chooseQtFile() {
    QFETCH(bool, beside);
    QFETCH(bool, ours);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    const QDir root(folder.path());
    put(root, QStringLiteral("translations/romhold_jpn.qm"), builtTranslation());
    if (beside) {
        // Holds the program's translation under Qt's file name, which is enough here because only
        // the chosen path is compared.
        put(root, QStringLiteral("translations/qtbase_ja.qm"), builtTranslation());
    }
    // The program's file is on disk in each row; only this argument tells whether it was chosen.
    const QString oursFile = ours ? root.filePath(QStringLiteral("translations/romhold_jpn.qm")) : QString();
    if (chosen == QLatin1String("beside")) {
        chosen = QDir::cleanPath(root.filePath(QStringLiteral("translations/qtbase_ja.qm")));
    }
    QCOMPARE(translation::chooseQtFile(oursFile), chosen);
}

// The window's dialogs carry Qt's texts: the close question's buttons and the save dialog.
void TranslationTest::qtOwnTextsInJapanese() {
    Installed ours(QStringLiteral(ROMHOLD_TRANSLATION_QM));
    QTranslator qt;
    // Skipping returns from the test at this point, before `qt` is installed; `ours` is removed by
    // its destructor.
    if (translation::loadQt(qt, QStringLiteral(ROMHOLD_TRANSLATION_QM)).isEmpty()) {
        QSKIP("Qt's Japanese translation is not installed (Debian: qttranslations5-l10n)");
    }
    QCoreApplication::installTranslator(&qt);
    const auto inJapanese = [](const QString& text) {
        for (const QChar c : text) {
            // U+3040 is where the Hiragana block starts; katakana and the common kanji lie above
            // it, Latin letters and "&" below. One such character is enough, as a label may keep a
            // Latin shortcut, as in "はい(&Y)".
            if (c.unicode() >= 0x3040) {
                return true;
            }
        }
        return false;
    };

    QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(inJapanese(question.button(QMessageBox::Yes)->text()),
             qPrintable(question.button(QMessageBox::Yes)->text()));
    QVERIFY2(inJapanese(question.button(QMessageBox::No)->text()),
             qPrintable(question.button(QMessageBox::No)->text()));

    Window w;
    w.showConsole(kGbButton);
    QVERIFY(withFileDialog([&] { QTest::mouseClick(w.button("dumpButton"), Qt::LeftButton); },
                           [&](QFileDialog* dialog) {
                               // These are the object names of labels inside Qt's own file dialog;
                               // a native dialog would not have them.
                               for (const char* name : {"fileNameLabel", "fileTypeLabel", "lookInLabel"}) {
                                   auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
                                   QVERIFY2(label != nullptr && inJapanese(label->text()), name);
                               }
                               // Ends the dialog's event loop; the mouse click that opened it
                               // returns only after that.
                               dialog->reject();
                           }));
    QCoreApplication::removeTranslator(&qt);
}

// The log's face has Japanese of its own: a line in Japanese is as high as one in Latin.
void TranslationTest::japaneseLogKeepsItsLineHeight() {
    const QLocale before;
    QLocale::setDefault(kJapanese);
    {
        Window w;
        w.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.dialog));
        // QFontInfo tells the face really in use, which can differ from the family the font asks
        // for.
        const QString family = QFontInfo(w.log->font()).family();
        if (!family.contains(QLatin1String("CJK"))) {
            // QSKIP returns from the test, so the default locale is put back here as well as at
            // the end.
            QLocale::setDefault(before);
            QSKIP("no fixed-pitch face with Japanese is installed (Debian: fonts-noto-cjk)");
        }
        w.page->info(QStringLiteral("ROM SIZE: 256KB"));
        w.page->info(QStringLiteral("リーダー：/media/reader"));
        w.page->info(QStringLiteral("ROM SIZE: 512KB"));
        // The last two paragraphs are compared: "ROM SIZE: 512KB" and, before it, the line mixing
        // kana with a Latin path. If another face had to supply the kana, its greater height could
        // stretch that line and upset the log's even spacing.
        const QTextBlock last = w.log->document()->lastBlock();
        const qreal latin = w.log->document()->documentLayout()->blockBoundingRect(last).height();
        const qreal mixed = w.log->document()->documentLayout()->blockBoundingRect(last.previous()).height();
        QCOMPARE(mixed, latin);
    }
    QLocale::setDefault(before);
}

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
