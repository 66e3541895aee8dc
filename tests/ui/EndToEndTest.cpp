// The window against the emulated reader, end to end: "Info" identifies a Game Boy
// cartridge from its header and pre-sets the settings panel from the worker's thread;
// "Dump" then saves exactly the cartridge's bytes; "Cancel" stops a dump without a file; a
// dump shorter than the cartridge says so in a warning that cannot be missed.
#include "ReaderRig.h"
#include "WindowFixture.h"
#include "device/Checksums.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/GbDemoRom.h"
#include "emulator/demo/MegaDriveDemoRom.h"
#include "workers/InfoWorker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>

#include <chrono>
#include <memory>

using namespace windowtest;

namespace {
constexpr int kMdButton = 0;
constexpr int kGbButton = 4;
constexpr std::uint8_t kMbc1RamBattery = 0x03;
constexpr std::uint8_t kMbc5 = 0x19;
constexpr std::uint8_t kRam8K = 0x02;
// The Mega Drive header's checksum word.
constexpr std::size_t kMdChecksumOffset = 0x18E;

// A Mega Drive cartridge image of `size` bytes; empty when the builder takes no such size.
std::vector<std::uint8_t> mdRom(std::size_t size) {
    std::string error;
    return emu::MegaDriveDemoRom::build(size, "", error);
}

// A log line drawn as any other: no part of it bold or on a highlight.
bool plainBlock(const QTextBlock& block) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextCharFormat format = fragment.fragment().charFormat();
        if (format.fontWeight() > QFont::Normal || format.background().style() != Qt::NoBrush) {
            return false;
        }
    }
    return true;
}

// Runs an Info and waits for its worker to end and its requests to reach the panel.
void runInfo(Window& w, int code) {
    QTest::mouseClick(w.button("infoButton"), Qt::LeftButton);
    QVERIFY(w.idle());
    QVERIFY(w.page->infoWorker(code)->wait(60000));
    QCoreApplication::processEvents();
}
}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void infoPresetsSettingsThenDumpSavesTheCartridge();
    void cancelStopsTheDump();
    void secondReadIsItsOwnPhase();
    void failedCheckWarns();
    void sizeTheListLacksIsDumped();
    void datOfTheUserNamesTheGame();
    void dumpDecisionReachesThePanel_data();
    void dumpDecisionReachesThePanel();
    void secondReadChoice_data();
    void secondReadChoice();

private:
    // `board`: the model's board option, as the emulated reader takes it by mapper name.
    void insert(std::vector<std::uint8_t> rom, const char* console = "gb", const char* board = "");
    // A path for a dump's file in the test's folder.
    QString target(const char* name) const { return folder_.filePath(QLatin1String(name)); }

    std::unique_ptr<rig::ReaderRig> rig_;
    QTemporaryDir folder_;
};

void EndToEndTest::initTestCase() {
    QVERIFY(folder_.isValid());
    // The window's habits go to the test's folder, not to the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.filePath(QStringLiteral("config")));
}

void EndToEndTest::cleanup() {
    rig_.reset();
}

void EndToEndTest::insert(std::vector<std::uint8_t> rom, const char* console, const char* board) {
    std::string error;
    auto adapter = emu::CartridgeFactory::create(console, std::move(rom), board, error);
    QVERIFY2(adapter != nullptr, error.c_str());
    rig_ = std::make_unique<rig::ReaderRig>(std::move(adapter),
                                            rig::ReaderSetup{"/media/reader", "ROMHOLD", "ROMHOLD RDR 1.0"});
}

void EndToEndTest::infoPresetsSettingsThenDumpSavesTheCartridge() {
    const std::vector<std::uint8_t> rom = emu::GbDemoRom::make(256 * 1024, kMbc1RamBattery, kRam8K);
    insert(rom);
    const QString path = target("demo.gb");

    Window w;
    w.showConsole(kGbButton);
    QCOMPARE(w.current("romSizeList"), QStringLiteral("32KB"));

    runInfo(w, 2);
    QVERIFY(logLines(w.log).contains(QStringLiteral("--GB/GBC Cartridge information--")));
    QCOMPARE(w.current("mapperList"), QStringLiteral("MBC1"));
    QCOMPARE(w.current("romSizeList"), QStringLiteral("256KB"));
    QCOMPARE(w.current("ramSizeList"), QStringLiteral("8 Kbytes"));
    QCOMPARE(w.page->settings()->romSize(), 256 * 1024);
    QCOMPARE(w.page->settings()->mmcType(), 1);

    const int before = logLines(w.log).size();
    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    const QStringList lines = logLines(w.log).mid(before);
    QCOMPARE(lines.value(0), QStringLiteral("Reading data from ROM to file:"));
    QVERIFY(lines.contains(QStringLiteral(">Success!")));
    const std::uint32_t crc = device::crc32(rom.data(), rom.size());
    QVERIFY(lines.contains(QStringLiteral("File CRC: 0x") + QString::number(crc, 16)));
    QCOMPARE(w.progress->maximum(), 1);
    QCOMPARE(w.progress->value(), 0);

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QCOMPARE(bytes.size(), static_cast<int>(rom.size()));
    QVERIFY(std::equal(rom.begin(), rom.end(), reinterpret_cast<const std::uint8_t*>(bytes.constData())));
}

void EndToEndTest::cancelStopsTheDump() {
    insert(emu::GbDemoRom::make(1024 * 1024, kMbc5));
    // Slow enough that the dump is still reading when Cancel is pressed.
    rig_->reader().setReadDelay(std::chrono::milliseconds(30));
    const QString path = target("cancelled.gb");

    Window w;
    w.showConsole(kGbButton);
    runInfo(w, 2);
    QCOMPARE(w.page->settings()->romSize(), 1024 * 1024);

    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.progress->value() > 1, 60000);
    QVERIFY(w.button("cancelButton")->isEnabled());
    QTest::mouseClick(w.button("cancelButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);

    const QStringList lines = logLines(w.log);
    QVERIFY(lines.contains(QStringLiteral("Dump canceled.")));
    QVERIFY(lines.contains(QStringLiteral(">Operation failure.")));
    QVERIFY(!lines.contains(QStringLiteral(">Success!")));
    QVERIFY(!QFileInfo::exists(path));
}

// A dump no known dump proves is read again: the bar names that phase and counts it anew,
// the log says how the image was proved.
void EndToEndTest::secondReadIsItsOwnPhase() {
    const std::vector<std::uint8_t> rom = mdRom(4 * 1024 * 1024);
    QVERIFY(!rom.empty());
    insert(rom, "md");
    rig_->reader().setReadDelay(std::chrono::milliseconds(20));
    const QString path = target("twice.md");

    Window w;
    w.showConsole(kMdButton);
    runInfo(w, 19);
    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.progress->format().startsWith(QStringLiteral("Verifying: ")), 60000);
    QVERIFY2(w.progress->format().contains(QStringLiteral(" of 4 MB (")), qPrintable(w.progress->format()));
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);

    const QStringList lines = logLines(w.log);
    QVERIFY(lines.contains(QStringLiteral("Proved by two reads: the cartridge gave the same image twice.")));
    QVERIFY(lines.contains(QStringLiteral(">Success!")));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll() == QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size())));
}

void EndToEndTest::failedCheckWarns() {
    // A 4 MB cartridge whose header checksum is wrong, dumped with the size the panel still
    // shows (no Info told it better): the dump reads on to the whole ROM, and warns.
    std::vector<std::uint8_t> rom = mdRom(4 * 1024 * 1024);
    QVERIFY(!rom.empty());
    rom[kMdChecksumOffset] ^= 0x5A;
    insert(rom, "md");
    const QString path = target("unchecked.md");

    Window w;
    w.showConsole(kMdButton);
    QVERIFY(w.page->settings()->romSize() < static_cast<int>(rom.size()));
    const int before = w.lines().size();
    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);

    const QStringList lines = w.lines().mid(before);
    QVERIFY2(!lines.filter(QRegularExpression(QStringLiteral("^Checksum .*FAILED"))).isEmpty(),
             qPrintable(lines.join('\n')));
    // The warning is the last line before the end, which is still a success: the file is kept.
    const int end = lines.indexOf(QStringLiteral(">Success!"));
    QVERIFY2(end > 0, qPrintable(lines.join('\n')));
    QVERIFY2(lines.at(end - 1).startsWith(QStringLiteral("Warning: ")), qPrintable(lines.join('\n')));
    QCOMPARE(QFileInfo(path).size(), qint64(rom.size()));
    // Shown apart from every other line: bold, on a highlight.
    QTextBlock warning = w.log->document()->begin();
    for (int i = 0; i < before + end - 1; ++i) {
        warning = warning.next();
    }
    QCOMPARE(warning.text(), lines.at(end - 1));
    const QTextCharFormat format = warning.begin().fragment().charFormat();
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
    QVERIFY(format.background().style() != Qt::NoBrush);
    QVERIFY(plainBlock(warning.previous()));

    // Only that line: the end of the dump and every later line, also after the user put the
    // cursor into the warning, look like any other.
    w.showConsole(kGbButton);
    QTextCursor intoWarning(warning);
    intoWarning.movePosition(QTextCursor::EndOfBlock);
    w.log->setTextCursor(intoWarning);
    w.page->info(QStringLiteral("a line after a click into the warning"));
    w.page->print_error(1);
    QStringList after;
    for (QTextBlock block = warning.next(); block.isValid(); block = block.next()) {
        after << block.text();
        QVERIFY2(plainBlock(block), qPrintable(QStringLiteral("shown as a warning: \"%1\"").arg(block.text())));
    }
    QCOMPARE(nonBlank(after),
             (QStringList{">Success!", "Select : GB/GBC", "a line after a click into the warning", ">Success!"}));
}

// A Mega Drive board of 2.5 MB (two chips, the smaller one repeated after the larger): Info
// finds the size, the panel adds it to its list, and the dump saves exactly the cartridge.
void EndToEndTest::sizeTheListLacksIsDumped() {
    const std::vector<std::uint8_t> rom = mdRom(0x280000);
    QVERIFY(!rom.empty());
    insert(rom, "md", "rows");
    const QString path = target("found.md");

    Window w;
    w.showConsole(kMdButton);
    runInfo(w, 19);
    QVERIFY2(!w.lines().filter(QRegularExpression(QStringLiteral("^ROM size 2560 KB "))).isEmpty(),
             qPrintable(w.lines().join('\n')));
    QCOMPARE(w.current("romSizeList"), QStringLiteral("2560 Kbytes"));
    QCOMPARE(w.page->settings()->romSize(), 0x280000);

    QVERIFY(dumpTo(w, path));
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    QVERIFY(w.lines().contains(QStringLiteral(">Success!")));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll() == QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size())));
}

// A DAT in the folder "dats" of the user's data location: the window's first dump says it
// read it, and names the cartridge from it.
void EndToEndTest::datOfTheUserNamesTheGame() {
    const std::vector<std::uint8_t> rom = emu::GbDemoRom::make(256 * 1024, kMbc1RamBattery, kRam8K);
    insert(rom);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString dats = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("dats");
    QVERIFY2(dats.startsWith(home.path()), qPrintable(dats));
    QVERIFY(QDir().mkpath(dats));
    const QByteArray image(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size()));
    QFile dat(QDir(dats).filePath("gb.dat"));
    QVERIFY(dat.open(QIODevice::WriteOnly));
    dat.write(
        "<?xml version=\"1.0\"?>\n<datafile><header><name>Nintendo - Game Boy</name><version>1</version>"
        "<date>2024-01-02</date></header><game name=\"Demo (World)\"><rom name=\"demo.gb\" size=\"262144\" "
        "crc=\"" +
        QByteArray::number(device::crc32(rom.data(), rom.size()), 16).rightJustified(8, '0') + "\" sha1=\"" +
        QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex() + "\"/></game></datafile>\n");
    dat.close();

    Window w;
    qputenv("XDG_DATA_HOME", dataHome);
    w.showConsole(kGbButton);
    runInfo(w, 2);
    QVERIFY(dumpTo(w, target("named.gb")));
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    const QStringList lines = w.lines();
    QVERIFY2(lines.contains("DAT read: Nintendo - Game Boy 1 (2024-01-02), 1 dump(s), from " +
                            QDir::toNativeSeparators(dat.fileName())),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("Known dump: Demo (World) (Nintendo - Game Boy 1)"), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral(">Success!")));
}

Q_DECLARE_METATYPE(DumpWorker::Verify)

void EndToEndTest::dumpDecisionReachesThePanel_data() {
    QTest::addColumn<int>("romSize");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("established");

    // Two chips in a row: the repeat of the second proves the size.
    QTest::newRow("decided by a mirror") << 0x60000 << "rows"
                                         << "384 Kbytes" << true;
    // The notes' 3 MB board, known to nobody: 4 MB saved, 3 MB stands beside it.
    QTest::newRow("two sizes stand") << 0x300000 << "top"
                                     << "4096 Kbytes" << false;
}

// A dump with the size the panel still shows (no Info): the panel then shows the size the
// dump decided, plain where the evidence decided it, amber where a smaller size stands too.
void EndToEndTest::dumpDecisionReachesThePanel() {
    QFETCH(int, romSize);
    QFETCH(QString, board);
    QFETCH(QString, shown);
    QFETCH(bool, established);

    insert(mdRom(static_cast<std::size_t>(romSize)), "md", board.toLatin1().constData());
    Window w;
    w.showConsole(kMdButton);
    w.page->setSecondRead(DumpWorker::Verify::Never);
    QCOMPARE(w.current("romSizeList"), QStringLiteral("128 Kbytes"));
    QVERIFY(dumpTo(w, target(QTest::currentDataTag()) + QStringLiteral(".md")));
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    QVERIFY2(w.lines().contains(QStringLiteral(">Success!")), qPrintable(w.lines().join('\n')));

    QComboBox* list = w.list("romSizeList");
    QCOMPARE(list->currentText(), shown);
    QCOMPARE(w.page->settings()->romSize(), shown.section(' ', 0, 0).toInt() * 1024);
    QCOMPARE(w.page->settings()->romSizeEstablished(), established);
    QCOMPARE(list->property("established").toBool(), established);
    QCOMPARE(list->toolTip().isEmpty(), established);
    QWidget* note = w.page->settings()->findChild<QWidget*>(QStringLiteral("notEstablishedNote"));
    QVERIFY(note != nullptr);
    QCOMPARE(note->isVisible(), !established);

    // The next console set-up forgets it, as it forgets an Info's marks.
    w.showConsole(kGbButton);
    w.showConsole(kMdButton);
    QVERIFY(w.page->settings()->romSizeEstablished());
}

void EndToEndTest::secondReadChoice_data() {
    QTest::addColumn<QString>("choice");  // the menu entry picked
    QTest::addColumn<DumpWorker::Verify>("when");
    QTest::addColumn<bool>("known");  // a DAT of the user's knows the cartridge
    QTest::addColumn<int>("passes");

    QTest::newRow("never") << "never" << DumpWorker::Verify::Never << false << 1;
    QTest::newRow("always, on a known dump") << "always" << DumpWorker::Verify::Always << true << 2;
    QTest::newRow("unproven, on a known dump") << "unproven" << DumpWorker::Verify::Unproven << true << 1;
    QTest::newRow("unproven, on an unknown one") << "unproven" << DumpWorker::Verify::Unproven << false << 2;
}

// The second read as chosen from the Dump button's context menu: the reader's log shows a
// pass over the ROM per read (each begins at its address 0), and the choice is kept for the
// next start of the window.
void EndToEndTest::secondReadChoice() {
    QFETCH(QString, choice);
    QFETCH(DumpWorker::Verify, when);
    QFETCH(bool, known);
    QFETCH(int, passes);

    const std::vector<std::uint8_t> rom = mdRom(128 * 1024);
    insert(rom, "md");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    if (known) {
        const QString dats = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("dats");
        QVERIFY(QDir().mkpath(dats));
        const QByteArray image(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size()));
        QFile dat(QDir(dats).filePath("md.dat"));
        QVERIFY(dat.open(QIODevice::WriteOnly));
        dat.write(
            "<?xml version=\"1.0\"?>\n<datafile><header><name>Sega - Mega Drive - Genesis</name><version>1"
            "</version></header><game name=\"Demo (World)\"><rom name=\"demo.md\" size=\"131072\" crc=\"" +
            QByteArray::number(device::crc32(rom.data(), rom.size()), 16).rightJustified(8, '0') + "\" sha1=\"" +
            QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex() + "\"/></game></datafile>\n");
    }
    {
        Window w;
        qputenv("XDG_DATA_HOME", dataHome);
        w.showConsole(kMdButton);
        // Another choice first, so that the menu is what changes it.
        w.page->setSecondRead(when == DumpWorker::Verify::Never ? DumpWorker::Verify::Always
                                                                : DumpWorker::Verify::Never);
        QPushButton* dump = w.button("dumpButton");
        bool picked = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* action =
                menu != nullptr ? menu->findChild<QAction*>(QStringLiteral("secondRead_") + choice) : nullptr;
            if (action == nullptr) {
                if (menu != nullptr) {
                    menu->close();
                }
                return;
            }
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            picked = true;
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, dump->rect().center(),
                                dump->mapToGlobal(dump->rect().center()));
        QApplication::sendEvent(dump, &click);
        QVERIFY(picked);
        QCOMPARE(w.page->secondRead(), when);
        QCOMPARE(w.current("romSizeList"), QStringLiteral("128 Kbytes"));

        rig_->reader().clearEvents();
        const QString path = target(QTest::currentDataTag()) + QStringLiteral(".md");
        QVERIFY(dumpTo(w, path));
        QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
        const QStringList lines = w.lines();
        QVERIFY2(lines.contains(QStringLiteral(">Success!")), qPrintable(lines.join('\n')));
        int starts = 0;
        for (const auto& read : rig_->reads()) {
            starts += read.first == 0 ? 1 : 0;
        }
        QVERIFY2(starts == passes, qPrintable(QStringLiteral("%1 passes").arg(starts)));
        QCOMPARE(lines.contains(QStringLiteral("Reading the cartridge a second time to compare.")), passes == 2);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == QByteArray(reinterpret_cast<const char*>(rom.data()), static_cast<int>(rom.size())));
    }
    Window again;
    QCOMPARE(again.page->secondRead(), when);
}

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
