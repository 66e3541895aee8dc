// The Japanese translation as the window uses it: which file is chosen for which desktop,
// a damaged file that leaves the window in English, and the window itself in Japanese,
// down to a worker's lines of an Info on the emulated reader.
#include "ReaderRig.h"
#include "WindowFixture.h"
#include "app/Translation.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/GbDemoRom.h"
#include "workers/InfoWorker.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

using namespace windowtest;

namespace {
const QLocale kJapanese(QLocale::Japanese, QLocale::Japan);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
constexpr int kGbButton = 4;

// A file at `relative` below `root` with `content`.
void put(const QDir& root, const QString& relative, const QByteArray& content) {
    QVERIFY(root.mkpath(QFileInfo(root.filePath(relative)).path()));
    QFile file(root.filePath(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray builtTranslation() {
    QFile file(QStringLiteral(ROMHOLD_TRANSLATION_QM));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The translator installed while it lives.
class Installed {
public:
    explicit Installed(const QString& file) {
        loaded_ = translator_.load(file);
        QCoreApplication::installTranslator(&translator_);
    }
    ~Installed() { QCoreApplication::removeTranslator(&translator_); }
    bool loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};
}  // namespace

class TranslationTest : public QObject {
    Q_OBJECT
private slots:
    void chooseFile_data();
    void chooseFile();
    void damagedFileLeavesTheWindowInEnglish();
    void windowInJapanese();
    void englishWithoutTranslation();
};

void TranslationTest::chooseFile_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("chosen");

    const QString beside = QStringLiteral("bin/romhold_jpn.qm");
    const QString installed = QStringLiteral("share/romhold/translations/romhold_jpn.qm");
    const QString windows = QStringLiteral("bin/translations/romhold_jpn.qm");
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
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    for (const QString& file : files) {
        put(root, file, builtTranslation());
    }
    const QString expected = chosen.isEmpty() ? QString() : QDir::cleanPath(root.filePath(chosen));
    QCOMPARE(translation::chooseFile(root.filePath(QStringLiteral("bin")), locale), expected);
}

void TranslationTest::damagedFileLeavesTheWindowInEnglish() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    put(QDir(folder.path()), QStringLiteral("romhold_jpn.qm"), QByteArray("not a translation\0\x01\x02", 20));
    QTranslator translator;
    QVERIFY(translation::load(translator, folder.path(), kJapanese).isEmpty());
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
    Installed japanese(QStringLiteral(ROMHOLD_TRANSLATION_QM));
    QVERIFY(japanese.loaded());

    std::string error;
    auto adapter = emu::CartridgeFactory::create("gb", emu::GbDemoRom::make(256 * 1024, 0x03, 0x02), "", error);
    QVERIFY2(adapter != nullptr, error.c_str());
    rig::ReaderRig reader(std::move(adapter));

    Window w;
    w.showConsole(kGbButton);
    QVERIFY(w.dialog.windowTitle().startsWith(QStringLiteral("Kestrin Romhold クライアント ビルド - ")));
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("バージョン情報"));
    QCOMPARE(w.button("infoButton")->text(), QStringLiteral("情報"));
    QCOMPARE(w.button("dumpButton")->text(), QStringLiteral("ダンプ"));
    QCOMPARE(w.button("cancelButton")->text(), QStringLiteral("キャンセル"));
    const QList<QLabel*> labels = w.page->settings()->findChildren<QLabel*>();
    QStringList shown;
    for (const QLabel* label : labels) {
        shown << label->text();
    }
    QVERIFY2(shown.contains(QStringLiteral("ROMサイズ：")), qPrintable(shown.join(QLatin1Char('|'))));

    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.page->infoWorker(2)->wait(60000));
    QCoreApplication::processEvents();
    const QStringList lines = logLines(w.log);
    QVERIFY2(lines.contains(QStringLiteral("--デバイス情報--")), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(QStringLiteral("--ゲームボーイ/ゲームボーイカラー カートリッジ情報--")),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

void TranslationTest::englishWithoutTranslation() {
    QTranslator translator;
    QVERIFY(translation::load(translator, QDir::tempPath() + QStringLiteral("/no-such-folder"), kEnglish).isEmpty());
    Window w;
    QVERIFY(w.dialog.windowTitle().startsWith(QStringLiteral("Kestrin Romhold client build - ")));
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("About"));
    QCOMPARE(w.button("infoButton")->text(), QStringLiteral("Info"));
}

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
