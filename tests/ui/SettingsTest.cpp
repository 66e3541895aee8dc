// The settings panel: every console's four lists (labels, states, texts, values), the
// values stored by the user's choices and by select-by-value, and select-by-value
// requests made from another thread.
#include "ui/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QVector>

#include <functional>

namespace {
// One expected entry of a combo box. Values need not be unique within a list (the SFC mapper list
// holds 0 twice), so only the text or the position tells such entries apart.
struct Option {
    const char* text;
    int value;
};

// Expected state of one list after a console change. The options stand in display order, so a
// position here is also the combo box index, and there must be at least one because consoleSetup()
// reads front().
struct ListSetup {
    const char* label;
    bool enabled;
    QVector<Option> options;
};

// The ids index both kListNames and the expected array in consoleSetup(), and loops run from
// kMapper to kRamSize. They must therefore stay contiguous and in the same order as those arrays.
enum ListId { kMapper, kRomSize, kRamType, kRamSize };
// Object name stems: box() appends "List" and label() appends "Label", so id 1 finds "romSizeList"
// and "romSizeLabel".
const char* const kListNames[] = {"mapper", "romSize", "ramType", "ramSize"};

// A list the console does not use is disabled but not empty: it keeps one entry whose value is 0,
// so reading and selecting by value still have something to work on.
const ListSetup kNotUsed = {"Not Used:", false, {{"NOT USED", 0}}};

// Looks the widget up by object name and yields null when the panel has no such child.
// consoleSetup() checks for that; the other callers dereference the result directly.
QComboBox* box(Settings& settings, int id) {
    return settings.findChild<QComboBox*>(QString::fromLatin1(kListNames[id]) + QStringLiteral("List"));
}

QLabel* label(Settings& settings, int id) {
    return settings.findChild<QLabel*>(QString::fromLatin1(kListNames[id]) + QStringLiteral("Label"));
}

// Reads back the value the panel holds for a list, independent of what the combo box shows, so
// that tests can compare both. Every id other than the three named cases reads the RAM size.
int stored(const Settings& settings, int id) {
    switch (id) {
        case kMapper:
            return settings.mmcType();
        case kRomSize:
            return settings.romSize();
        case kRamType:
            return settings.ramType();
        default:
            return settings.ramSize();
    }
}

// Counterpart of stored() for select-by-value. The request may still be waiting in the event queue
// on return, so callers run settle() before they look at the result.
void requestValue(Settings& settings, int id, int value) {
    switch (id) {
        case kMapper:
            settings.selectMMCType(value);
            break;
        case kRomSize:
            settings.selectRomSize(value);
            break;
        case kRamType:
            settings.selectRamType(value);
            break;
        default:
            settings.selectRamSize(value);
            break;
    }
}

// What the user does: pick an entry in the open list.
void choose(Settings& settings, int id, int index) {
    QComboBox* list = box(settings, id);
    list->setCurrentIndex(index);
    // QComboBox sends activated only for user interaction, never from setCurrentIndex(), so it is
    // emitted by hand. It goes out even when the index was already current, just as when a user
    // picks the same entry again.
    emit list->activated(index);
}

// Lets queued select-by-value requests run.
void settle() {
    // Handles what is already queued for this thread and returns without waiting for more. That is
    // enough for requests made on the same thread, which are posted by the time this runs.
    QCoreApplication::processEvents();
}
}  // namespace

// Lets QVariant carry a ListSetup, which addColumn<ListSetup>() and QFETCH depend on. The macro
// specialises a Qt template, so it has to stand outside the namespace and after the complete type.
Q_DECLARE_METATYPE(ListSetup)

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a test slot with the slot of the same name plus "_data": the data slot fills
    // the table, then the test runs once per row. Renaming one without the other breaks the
    // pairing.
    void consoleSetup_data();
    void consoleSetup();
    void selectByValue_data();
    void selectByValue();
    void foundRomSizeEntry();
    void retractedRomSizeIsNotEstablished();
    void sameConsoleKeepsChoices();
    void selectionsFromAnotherThreadApplyOnGuiThreadInOrder();
};

// Row values are matched to columns by position: console code, then mapper, ROM size, RAM type and
// RAM size. Texts are compared character for character, so the trailing space in one of the MSX
// mapper entries counts.
void SettingsTest::consoleSetup_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<ListSetup>("mapper");
    QTest::addColumn<ListSetup>("romSize");
    QTest::addColumn<ListSetup>("ramType");
    QTest::addColumn<ListSetup>("ramSize");

    QTest::newRow("MD/GEN")
        << 19 << ListSetup{"MMC TYPE:", true, {{"Normal", 0}, {"Supter Street Fighter", 1}, {"Homebrew", 2}}}
        << ListSetup{"ROM SIZE:",
                     true,
                     {{"128 Kbytes", 131072},
                      {"256 Kbytes", 262144},
                      {"384 Kbytes", 393216},
                      {"512 Kbytes", 524288},
                      {"640 Kbytes", 655360},
                      {"768 Kbytes", 786432},
                      {"1024 Kbytes", 1048576},
                      {"1280 Kbytes", 1310720},
                      {"1536 Kbytes", 1572864},
                      {"2048 Kbytes", 2097152},
                      {"2560 Kbytes", 2621440},
                      {"3072 Kbytes", 3145728},
                      {"4096 Kbytes", 4194304},
                      {"5120 Kbytes", 5242880}}}
        << ListSetup{"RAM TYPE:", true, {{"SRAM", 0}, {"EEP", 1}}}
        << ListSetup{"RAM SIZE:", true, {{"16 K", 16384}, {"32 K", 32768}, {"64 K", 65536}, {"128 K", 131072}}};

    // The ROM sizes are not in ascending order here. The first entry, 256 Kbytes, is what a switch
    // to this console must store, and 512 Kbytes is index 3. Sorting the rows would make the test
    // fail.
    QTest::newRow("SMS") << 18 << kNotUsed
                         << ListSetup{"ROM SIZE:",
                                      true,
                                      {{"256 Kbytes", 262144},
                                       {"128 Kbytes", 131072},
                                       {"1024 Kbytes", 1048576},
                                       {"512 Kbytes", 524288},
                                       {"32 Kbytes", 32768},
                                       {"432 Kbytes", 442368},
                                       {"64 Kbytes", 65536},
                                       {"48 Kbytes", 49152},
                                       {"800 Kbytes", 819200},
                                       {"8 Kbytes", 8192},
                                       {"16 Kbytes", 16384}}}
                         << kNotUsed << kNotUsed;

    QTest::newRow("MSX/MSX2") << 20
                              << ListSetup{"MMC TYPE:",
                                           true,
                                           {{"standard (no mapper)", 0},
                                            {"msx-dos 2", 1},
                                            {"konami5 with SCC", 2},
                                            {"konami4 without SCC", 3},
                                            {"Ascii/8kb", 4},
                                            {"Ascii/16kb", 5},
                                            {"Game Master 2 with SRAM", 6},
                                            {"Ascii/8kb with 8kb SRAM ", 7},
                                            {"Ascii/16kb with 2kb SRAM", 8},
                                            {"R-type", 9},
                                            {"Konami mah-jong 2", 10},
                                            {"Panasonic fm-pac", 11},
                                            {"Super Load Runner", 12},
                                            {"Konami Synthesizer", 13},
                                            {"Cross Blaim", 14},
                                            {"Disk ROM (Philips/Sony)M", 15},
                                            {"Korean 80-in-1", 16},
                                            {"Korean 126-in-1", 17}}}
                              << ListSetup{"ROM SIZE:",
                                           true,
                                           {{"8 Kbytes", 8192},
                                            {"16 Kbytes", 16384},
                                            {"32 Kbytes", 32768},
                                            {"48 Kbytes", 49152},
                                            {"64 Kbytes", 65536},
                                            {"128 Kbytes", 131072},
                                            {"256 Kbytes", 262144},
                                            {"384 Kbytes", 393216},
                                            {"512 Kbytes", 524288},
                                            {"1024 Kbytes", 1048576},
                                            {"2048 Kbytes", 2097152}}}
                              << kNotUsed << kNotUsed;

    // Mapper values differ from positions: LOROM is index 0 but value 1, and both homebrew entries
    // hold 0 at indexes 4 and 5. This is the row that shows whether an index is mistaken for a
    // value. Sizes are labelled in Mbit but stored in bytes, so 1 Mbit is 131072.
    QTest::newRow("SFC/SNES") << 15
                              << ListSetup{"MMC TYPE:",
                                           true,
                                           {{"LOROM", 1},
                                            {"HIROM", 2},
                                            {"EX-HIROM", 3},
                                            {"96M ROM", 4},
                                            {"HomebrewSimple", 0},
                                            {"HomebrewMulti", 0}}}
                              << ListSetup{"ROM SIZE:",
                                           true,
                                           {{"1 Mbit", 131072},
                                            {"2 Mbit", 262144},
                                            {"4 Mbit", 524288},
                                            {"8 Mbit", 1048576},
                                            {"12 Mbit", 1572864},
                                            {"16 Mbit", 2097152},
                                            {"20 Mbit", 2621440},
                                            {"24 Mbit", 3145728},
                                            {"32 Mbit", 4194304},
                                            {"40 Mbit", 5242880},
                                            {"48 Mbit", 6291456},
                                            {"96 Mbit", 12582912}}}
                              << kNotUsed
                              << ListSetup{"RAM SIZE:",
                                           true,
                                           {{"NONE", 0},
                                            {"2 Kbytes", 2048},
                                            {"4 Kbytes", 4096},
                                            {"8 Kbytes", 8192},
                                            {"16 Kbytes", 16384},
                                            {"32 Kbytes", 32768},
                                            {"64 Kbytes", 65536},
                                            {"128 Kbytes", 131072}}};

    // The mapper label reads "MBC TYPE:" for this console, where the other consoles with a mapper
    // list use "MMC TYPE:".
    QTest::newRow("GB/GBC")
        << 2
        << ListSetup{"MBC TYPE:",
                     true,
                     {{"NONE", 0}, {"MBC1", 1}, {"MBC2", 2}, {"MBC3", 3}, {"MBC5", 4}, {"MBC1M", 5}, {"HuC1", 6}}}
        << ListSetup{"ROM SIZE:",
                     true,
                     {{"32KB", 32768},
                      {"64KB", 65536},
                      {"128KB", 131072},
                      {"256KB", 262144},
                      {"512KB", 524288},
                      {"1024KB", 1048576},
                      {"2048KB", 2097152},
                      {"4096KB", 4194304},
                      {"8192KB", 8388608}}}
        << kNotUsed
        << ListSetup{"RAM SIZE:",
                     true,
                     {{"NONE", 0},
                      {"512 Bytes", 512},
                      {"8 Kbytes", 8192},
                      {"32 Kbytes", 32768},
                      {"64 Kbytes", 65536},
                      {"128 Kbytes", 131072}}};

    // Each ROM size doubles the one before, so index n holds 1048576 shifted left by n; index 6
    // gives 67108864, well within an int.
    QTest::newRow("GBA") << 3 << kNotUsed
                         << ListSetup{"ROM SIZE:",
                                      true,
                                      {{"8Mbit", 1048576},
                                       {"16Mbit", 2097152},
                                       {"32Mbit", 4194304},
                                       {"64Mbit", 8388608},
                                       {"128Mbit", 16777216},
                                       {"256Mbit", 33554432},
                                       {"512Mbit", 67108864}}}
                         << ListSetup{"RAM TYPE:", true, {{"NONE", 0}, {"SRAM", 1}, {"FLASH", 2}, {"EEP", 3}}}
                         << ListSetup{"RAM SIZE:",
                                      true,
                                      {{"NONE", 0},
                                       {"512 bytes", 512},
                                       {"8 Kbytes", 8192},
                                       {"32 Kbytes", 32768},
                                       {"64 Kbytes", 65536},
                                       {"128 Kbytes", 131072}}};
}

// Checks one console in three stages: the state right after the switch, then each entry picked by
// hand, then each value requested by number. A failed QVERIFY or QCOMPARE leaves the function, so
// later lines may rely on earlier checks.
void SettingsTest::consoleSetup() {
    QFETCH(int, code);
    QFETCH(ListSetup, mapper);
    QFETCH(ListSetup, romSize);
    QFETCH(ListSetup, ramType);
    QFETCH(ListSetup, ramSize);
    // The order must follow ListId, because the loop below uses the id as the index.
    const ListSetup expected[] = {mapper, romSize, ramType, ramSize};

    Settings settings;
    // Reached from another console, so that nothing of the start set-up can pass for it.
    settings.setConsole(code == 3 ? 15 : 3);
    settings.setConsole(code);
    QCOMPARE(settings.consoleCode(), code);

    for (QCheckBox* check : settings.findChildren<QCheckBox*>()) {
        QCOMPARE(check->text(), QStringLiteral("Not Used       "));
        QVERIFY(!check->isEnabled());
        QVERIFY(check->isChecked());
    }
    // The loop above would pass on an empty result, so the count makes sure that both check boxes
    // were really examined.
    QCOMPARE(settings.findChildren<QCheckBox*>().size(), 2);

    for (int id = kMapper; id <= kRamSize; ++id) {
        const ListSetup& list = expected[id];
        // Kept as a QByteArray so that the failure messages below can append an entry number or a
        // value to the list's name.
        const QByteArray name = kListNames[id];
        QComboBox* combo = box(settings, id);
        QVERIFY2(combo != nullptr, name);
        QCOMPARE(label(settings, id)->text(), QString::fromLatin1(list.label));
        QVERIFY2(combo->isEnabled() == list.enabled, name);
        QStringList texts;
        for (const Option& option : list.options) {
            texts << QString::fromLatin1(option.text);
        }
        // Collecting the shown texts first lets one comparison cover the number of entries, their
        // order and their wording.
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) {
            shown << combo->itemText(i);
        }
        QCOMPARE(shown, texts);
        QCOMPARE(combo->currentIndex(), 0);
        // The stored value must follow the first entry and not simply be zero: after a switch to
        // SFC the mapper is 1 for LOROM.
        QCOMPARE(stored(settings, id), list.options.front().value);

        // Every entry chosen by hand stores its own value.
        for (int i = 0; i < list.options.size(); ++i) {
            choose(settings, id, i);
            QVERIFY2(stored(settings, id) == list.options[i].value, name + " entry " + QByteArray::number(i));
        }
        // Every value selected by value lands on the first entry holding it.
        for (int i = list.options.size() - 1; i >= 0; --i) {
            // Finds the lowest index with the same value. The search needs no bound, since entry i
            // itself matches at the latest. For the SFC mapper, i = 5 has value 0 and the search
            // stops at 4.
            int first = 0;
            while (list.options[first].value != list.options[i].value) {
                ++first;
            }
            // Moves off the target first, so that landing on it proves the request did something:
            // from the last entry if the target is index 0, otherwise from index 0. A list with a
            // single entry cannot move and just has to stay put.
            choose(settings, id, first == 0 ? list.options.size() - 1 : 0);
            requestValue(settings, id, list.options[i].value);
            settle();
            QVERIFY2(combo->currentIndex() == first, name + " value " + QByteArray::number(list.options[i].value));
            QCOMPARE(stored(settings, id), list.options[i].value);
        }
    }
}

// Each row starts from a chosen entry, because a request that matches nothing must leave that
// entry and its value as they were. The ids are cast to int since Qt Test requires the streamed
// type to equal the column type.
void SettingsTest::selectByValue_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedStored");

    // Starts on HomebrewMulti (index 5), which already holds 0. The request must still move to
    // index 4, and only the text shows it, as the stored value is 0 either way.
    QTest::newRow("SFC mapper 0 is the simple homebrew") << 15 << int(kMapper) << 5 << 0 << "HomebrewSimple" << 0;
    QTest::newRow("SFC mapper 4") << 15 << int(kMapper) << 0 << 4 << "96M ROM" << 4;
    QTest::newRow("MD ROM size 3 MB") << 19 << int(kRomSize) << 0 << 3145728 << "3072 Kbytes" << 3145728;
    // Index 2 is 128KB, and it stays: the size is refused rather than added or rounded to the
    // nearest entry.
    QTest::newRow("GB has no 3 MB ROM") << 2 << int(kRomSize) << 2 << 3145728 << "128KB" << 131072;
    QTest::newRow("GB RAM size not in list") << 2 << int(kRamSize) << 3 << 2048 << "32 Kbytes" << 32768;
    QTest::newRow("GBA RAM type flash") << 3 << int(kRamType) << 0 << 2 << "FLASH" << 2;
    QTest::newRow("GBA RAM type out of range") << 3 << int(kRamType) << 1 << -1 << "SRAM" << 1;
    // Being disabled bars the user, not the select-by-value calls.
    QTest::newRow("SMS disabled mapper list still selects") << 18 << int(kMapper) << 0 << 0 << "NOT USED" << 0;
    QTest::newRow("SMS disabled list, no match") << 18 << int(kRamType) << 0 << 7 << "NOT USED" << 0;
    // Zero divides evenly by 16 KB, so the rule for whole blocks alone would let it through; it
    // has to be refused separately.
    QTest::newRow("end marker value 0 is no entry") << 19 << int(kRomSize) << 2 << 0 << "384 Kbytes" << 393216;
    // 3407872 is 208 blocks of 16384 bytes and 3328 times 1024, which is where the new entry's
    // label comes from.
    QTest::newRow("MD ROM size the list lacks gets an entry")
        << 19 << int(kRomSize) << 0 << 3407872 << "3328 Kbytes" << 3407872;
    QTest::newRow("MD ROM size of no whole 16 KB") << 19 << int(kRomSize) << 2 << 1000 << "384 Kbytes" << 393216;
    // 0x2004000 is 32 MB plus one 16 KB block. It passes the block rule, so only the upper limit
    // can refuse it.
    QTest::newRow("MD ROM size past 32 MB") << 19 << int(kRomSize) << 2 << 0x2004000 << "384 Kbytes" << 393216;
    // 1327104 is 81 blocks of 16 KB, so for this console a whole number of blocks is not
    // sufficient.
    QTest::newRow("SFC takes no size no board holds") << 15 << int(kRomSize) << 0 << 1327104 << "1 Mbit" << 131072;
    // Below 1 Mbit the label changes unit: 32768 bytes are 262144 bits, shown as 256 Kbit.
    QTest::newRow("SFC ROM of 32 KB gets an entry") << 15 << int(kRomSize) << 3 << 32768 << "256 Kbit" << 32768;
    // 655360 is 524288 + 131072, that is five times 131072, hence "5 Mbit".
    QTest::newRow("SFC ROM of 5 Mbit (4 + 1) gets an entry")
        << 15 << int(kRomSize) << 0 << 655360 << "5 Mbit" << 655360;
    // The limit concerns added entries only. The list's own 96 Mbit entry is 12 MB, and
    // consoleSetup() selects it by value.
    QTest::newRow("SFC takes no size past 8 MB") << 15 << int(kRomSize) << 0 << 0x1000000 << "1 Mbit" << 131072;
}

// The entry for a size Info found sits in order among the list's own, stays while the
// user picks from the list, and goes when a size of the list is selected by value again or
// the console changes.
void SettingsTest::foundRomSizeEntry() {
    Settings settings;
    settings.setConsole(19);
    QComboBox* list = box(settings, kRomSize);
    // Baseline for the counts below: at most one added entry may exist, so the list holds either
    // this number or one more.
    const int listed = list->count();
    settings.selectRomSize(3407872);
    settle();
    QCOMPARE(list->count(), listed + 1);
    QCOMPARE(list->itemText(list->currentIndex() - 1), QStringLiteral("3072 Kbytes"));
    QCOMPARE(list->itemText(list->currentIndex() + 1), QStringLiteral("4096 Kbytes"));
    QVERIFY(settings.romSizeEstablished());

    // Another size found replaces it.
    settings.selectRomSize(0x1C4000);
    // 0x1C4000 is 1851392 bytes, or 1808 times 1024. It belongs between 1536 and 2048 Kbytes, so
    // the replacement also moves to another position.
    settle();
    QCOMPARE(list->count(), listed + 1);
    QCOMPARE(list->currentText(), QStringLiteral("1808 Kbytes"));
    QCOMPARE(settings.romSize(), 0x1C4000);

    // The added entry sits at index 9 and 2048 Kbytes follows at 10. Stepping forward and back by
    // hand only works if the first pick leaves the added entry in place.
    choose(settings, kRomSize, list->currentIndex() + 1);
    QCOMPARE(settings.romSize(), 2097152);
    choose(settings, kRomSize, list->currentIndex() - 1);
    QCOMPARE(settings.romSize(), 0x1C4000);

    // Unlike a pick by hand, selecting a listed size by value drops the added entry, so the count
    // returns to the baseline.
    settings.selectRomSize(1048576);
    settle();
    QCOMPARE(list->count(), listed);
    QCOMPARE(list->currentText(), QStringLiteral("1024 Kbytes"));
    QCOMPARE(settings.romSize(), 1048576);

    settings.selectRomSize(3407872);
    settle();
    // The detour through another console is needed, since setting the current console again keeps
    // the lists as they are (see sameConsoleKeepsChoices()).
    settings.setConsole(15);
    settings.setConsole(19);
    QCOMPARE(list->count(), listed);
    QCOMPARE(settings.romSize(), 131072);
}

void SettingsTest::selectByValue() {
    QFETCH(int, code);
    QFETCH(int, list);
    QFETCH(int, startIndex);
    QFETCH(int, value);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedStored);

    Settings settings;
    settings.setConsole(code);
    choose(settings, list, startIndex);
    requestValue(settings, list, value);
    settle();
    // Compares the text and not the index, because an added entry shifts the indexes of those
    // after it.
    QCOMPARE(box(settings, list)->currentText(), expectedText);
    QCOMPARE(stored(settings, list), expectedStored);
}

// A size Info selected and then found not to hold is shown as not established.
void SettingsTest::retractedRomSizeIsNotEstablished() {
    Settings settings;
    settings.setConsole(15);
    // Opens the Info run that identificationFinished() closes. The retraction below falls between
    // the two, which is what delays its effect.
    settings.identificationStarted();
    settings.selectRomSize(1048576);
    settle();
    QVERIFY(settings.romSizeEstablished());
    settings.romSizeNotEstablished();
    settle();
    // Marked once the Info has ended, not while it still runs.
    QVERIFY(settings.romSizeEstablished());
    settings.identificationFinished();
    // No settle() comes before this check, so the mark has to be in place when
    // identificationFinished() returns.
    QVERIFY(!settings.romSizeEstablished());
}

void SettingsTest::sameConsoleKeepsChoices() {
    Settings settings;
    settings.setConsole(15);
    // One value is set by hand and one by request, so that both ways of choosing are shown to
    // survive a repeated setConsole().
    choose(settings, kRamSize, 2);
    settings.selectRomSize(4194304);
    settle();

    settings.setConsole(15);
    QCOMPARE(box(settings, kRamSize)->currentText(), QStringLiteral("4 Kbytes"));
    QCOMPARE(settings.ramSize(), 4096);
    QCOMPARE(box(settings, kRomSize)->currentText(), QStringLiteral("32 Mbit"));
    QCOMPARE(settings.romSize(), 4194304);

    // Going through another console refills the lists, and both choices fall back to their first
    // entries: NONE for the RAM and 1 Mbit for the ROM.
    settings.setConsole(2);
    settings.setConsole(15);
    QCOMPARE(box(settings, kRamSize)->currentText(), QStringLiteral("NONE"));
    QCOMPARE(settings.ramSize(), 0);
    QCOMPARE(settings.romSize(), 131072);
}

void SettingsTest::selectionsFromAnotherThreadApplyOnGuiThreadInOrder() {
    Settings settings;
    settings.setConsole(15);

    // One recorded index change: which list, its new index, and whether it happened on the thread
    // that owns the panel.
    struct Applied {
        int list;
        int index;
        bool onGuiThread;
    };
    // There is no lock. The worker has ended before this is read, so even a list changed on the
    // worker thread would have made its append by then.
    QVector<Applied> applied;
    QThread* const guiThread = QThread::currentThread();
    for (int id = kMapper; id <= kRamSize; ++id) {
        // Connected after setConsole(), so index changes from filling the lists are not recorded.
        connect(
            box(settings, id), QOverload<int>::of(&QComboBox::currentIndexChanged), &settings,
            [&applied, id, guiThread](int index) {
                applied.push_back({id, index, QThread::currentThread() == guiThread});
            },
            // Direct: the slot runs on whichever thread changes the list.
            Qt::DirectConnection);
    }

    // The calls an SFC Info makes, plus a size named twice: the later one must win.
    QThread* worker = QThread::create([&settings] {
        settings.selectRomSize(1048576);
        settings.selectRamSize(8192);
        settings.selectMMCType(2);
        // 999 is neither in the list nor a whole number of blocks, so it changes no index and
        // leaves no record.
        settings.selectRomSize(999);
        settings.selectRomSize(4194304);
    });
    worker->start();
    // Waiting here blocks the GUI thread's event loop, so the queued requests pile up and none is
    // applied until QTRY_COMPARE below processes events. The thread object may be deleted only
    // once the thread has finished.
    QVERIFY(worker->wait(10000));
    delete worker;
    // Five calls give four records, because the 999 request sends no change signal.
    QTRY_COMPARE(applied.size(), 4);

    // Indexes, not values: 1048576 is entry 3, RAM size 8192 is entry 3, mapper value 2 is entry
    // 1, and 4194304 is entry 8. The first ROM size must appear too, so requests may not be merged
    // into the last one.
    const Applied expected[] = {{kRomSize, 3, true}, {kRamSize, 3, true}, {kMapper, 1, true}, {kRomSize, 8, true}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(applied[i].list, expected[i].list);
        QCOMPARE(applied[i].index, expected[i].index);
        QVERIFY(applied[i].onGuiThread);
    }
    QCOMPARE(settings.romSize(), 4194304);
    QCOMPARE(settings.ramSize(), 8192);
    QCOMPARE(settings.mmcType(), 2);
}

// Supplies main() with the application object that must exist before a test creates widgets.
QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
