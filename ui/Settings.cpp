#include "Settings.h"

#include "OptionLists.h"
#include "data/ConsoleTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Wide enough for the longest entry ("Disk ROM (Philips/Sony)M"), so that switching
// consoles does not make the panel jump.
constexpr int kComboContentsLength = 24;

const char* const kListNames[] = {"mapper", "romSize", "ramType", "ramSize"};

// The lists each console's Info worker can select, in the order mapper, ROM size, RAM
// type, RAM size.
struct InfoSelections {
    int code;
    bool lists[4];
};
constexpr InfoSelections kInfoSelections[] = {
    {console::kMdGen, {false, true, false, false}}, {console::kSms, {false, true, false, false}},
    {console::kMsx, {true, true, false, false}},    {console::kSfcSnes, {true, true, false, true}},
    {console::kGbGbc, {true, true, false, true}},   {console::kGba, {false, true, true, true}},
};

const char kNotEstablishedTip[] =
    QT_TRANSLATE_NOOP("Settings", "Info could not tell this for the cartridge in the reader: check it before a dump.");

const char kMarkedNote[] =
    QT_TRANSLATE_NOOP("Settings", "Check the settings marked in amber: Info could not tell them for this cartridge.");
const char kRunningNote[] = QT_TRANSLATE_NOOP("Settings", "Info is reading the cartridge...");

const char kTwoSizesTip[] = QT_TRANSLATE_NOOP(
    "Settings",
    "The last dump saved this size, but could not rule out a smaller one: its warning in the log names it.");
const char kTwoSizesNote[] = QT_TRANSLATE_NOOP(
    "Settings", "Check the ROM size marked in amber: the last dump could not rule out a smaller one.");

// A list Info did not establish: the style draws its box in amber (the box's button colour),
// so that it reads as needing attention and never as disabled (grey).
constexpr QRgb kAttention = qRgb(255, 200, 90);
constexpr int kNoteIconSize = 16;
}  // namespace

Settings::Settings(QWidget* parent) : QGroupBox(parent) {
    // An Info worker's requests come from its thread: queued, they are carried out on the
    // GUI thread in the order made (the event and its copied arguments are Qt's own).
    connect(
        this, &Settings::selectionRequested, this,
        [this](int id, int value) { applySelection(static_cast<ListId>(id), value); }, Qt::QueuedConnection);
    connect(this, &Settings::identificationRequested, this, &Settings::beginIdentification, Qt::QueuedConnection);
    connect(this, &Settings::romSizeLeftOpen, this, &Settings::leaveRomSizeOpen, Qt::QueuedConnection);
    connect(this, &Settings::cartridgeNamed, this, &Settings::takeCartridgeName, Qt::QueuedConnection);
    setTitle(tr("Settings"));

    labelColumn_ = new QVBoxLayout;
    comboColumn_ = new QVBoxLayout;
    listRow_ = new QHBoxLayout;
    checkRow_ = new QHBoxLayout;
    outer_ = new QVBoxLayout;

    const char* const labelTexts[kListCount] = {QT_TR_NOOP("MMC TYPE:"), QT_TR_NOOP("ROM SIZE:"),
                                                QT_TR_NOOP("RAM TYPE:"), QT_TR_NOOP("RAM SIZE:")};
    for (int id = 0; id < kListCount; ++id) {
        List& list = lists_[id];
        list.label = new QLabel(tr(labelTexts[id]), this);
        list.label->setObjectName(QString::fromLatin1(kListNames[id]) + QStringLiteral("Label"));
        labelColumn_->addWidget(list.label);
    }
    for (int id = 0; id < kListCount; ++id) {
        List& list = lists_[id];
        list.box = new QComboBox(this);
        list.box->setObjectName(QString::fromLatin1(kListNames[id]) + QStringLiteral("List"));
        list.box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list.box->setMinimumContentsLength(kComboContentsLength);
        list.label->setBuddy(list.box);
        comboColumn_->addWidget(list.box);
    }
    listRow_->addLayout(labelColumn_);
    listRow_->addLayout(comboColumn_, 1);

    checkFirst_ = new QCheckBox(tr("Check file size"), this);
    checkSecond_ = new QCheckBox(tr("Check file size"), this);
    for (QCheckBox* box : {checkFirst_, checkSecond_}) {
        box->setChecked(true);
        checkRow_->addWidget(box);
    }

    // Shown only while a list is marked: what the mark means, without hovering over it.
    noteRow_ = new QWidget(this);
    noteRow_->setObjectName(QStringLiteral("notEstablishedNote"));
    auto* noteLayout = new QHBoxLayout(noteRow_);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteIcon_ = new QLabel(noteRow_);
    noteIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kNoteIconSize, kNoteIconSize));
    noteText_ = new QLabel(noteRow_);
    noteText_->setObjectName(QStringLiteral("noteText"));
    noteText_->setWordWrap(true);
    noteLayout->addWidget(noteIcon_, 0, Qt::AlignTop);
    noteLayout->addWidget(noteText_, 1);
    // Two lines of room, kept while the row shows nothing: the lists, and the log below
    // them, stay where they are whatever the note says, and whether it shows.
    // Measured as the label lays out two lines, Latin and Japanese (whose face may be taller).
    noteText_->setText(QStringLiteral("Ag\u5b57\nAg\u5b57"));
    noteRow_->setFixedHeight(qMax(kNoteIconSize, noteText_->sizeHint().height()));
    QSizePolicy keepRoom = noteRow_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    noteRow_->setSizePolicy(keepRoom);
    noteRow_->hide();

    outer_->addLayout(listRow_);
    outer_->addWidget(noteRow_);
    outer_->addLayout(checkRow_);
    setLayout(outer_);

    setConsole(console::kMdGen);

    // activated(), not currentIndexChanged(): only the user's own choices are slots' work.
    connect(lists_[kMapper].box, QOverload<int>::of(&QComboBox::activated), this, &Settings::setMMCType);
    connect(lists_[kRomSize].box, QOverload<int>::of(&QComboBox::activated), this, &Settings::setRomSize);
    connect(lists_[kRamType].box, QOverload<int>::of(&QComboBox::activated), this, &Settings::setRamType);
    connect(lists_[kRamSize].box, QOverload<int>::of(&QComboBox::activated), this, &Settings::setRamSize);
}

void Settings::setConsole(int code) {
    if (code == consoleCode_) {
        return;
    }
    const ConsoleOptions* setup = OptionLists::forConsole(code);
    if (setup == nullptr) {
        return;
    }

    for (QCheckBox* box : {checkFirst_, checkSecond_}) {
        box->setEnabled(false);
        box->setText(tr("Not Used       "));
    }

    struct Row {
        const char* label;
        bool enabled;
        const OptionEntry* entries;
    };
    const Row rows[kListCount] = {
        {setup->mapperLabel, setup->mapperEnabled, setup->mapperList},
        {setup->romSizeLabel, true, setup->romSizeList},
        {setup->ramTypeLabel, setup->ramTypeEnabled, setup->ramTypeList},
        {setup->ramSizeLabel, setup->ramSizeEnabled, setup->ramSizeList},
    };
    for (int id = 0; id < kListCount; ++id) {
        List& list = lists_[id];
        list.label->setText(tr(rows[id].label));
        list.box->setEnabled(rows[id].enabled);
        list.entries = rows[id].entries;
    }

    for (List& list : lists_) {
        list.withFound.clear();
        fill(list, list.entries);
    }
    for (int id = 0; id < kListCount; ++id) {
        lists_[id].value = lists_[id].entries[0].value;
        lists_[id].awaitingInfo = false;
        markEstablished(static_cast<ListId>(id), true);
    }
    forgetCartridge();
    consoleCode_ = code;
}

void Settings::setMMCType(int index) {
    storeChoice(kMapper, index);
}
void Settings::setRomSize(int index) {
    storeChoice(kRomSize, index);
}
void Settings::setRamType(int index) {
    storeChoice(kRamType, index);
}
void Settings::setRamSize(int index) {
    storeChoice(kRamSize, index);
}

void Settings::storeChoice(ListId id, int index) {
    List& list = lists_[id];
    if (index < 0 || index >= options::count(list.entries)) {
        return;
    }
    list.value = list.entries[index].value;
    list.awaitingInfo = false;
    markEstablished(id, true);
}

void Settings::selectRomSize(int value) {
    requestSelection(kRomSize, value);
}
void Settings::selectMMCType(int value) {
    requestSelection(kMapper, value);
}
void Settings::selectRamSize(int value) {
    requestSelection(kRamSize, value);
}
void Settings::selectRamType(int value) {
    requestSelection(kRamType, value);
}

void Settings::requestSelection(ListId id, int value) {
    // Widgets belong to the GUI thread: even a request made there waits its turn behind
    // the requests already queued, so the order of requests is the order applied.
    emit selectionRequested(id, value);
}

void Settings::fill(List& list, const OptionEntry* entries) {
    list.entries = entries;
    list.box->clear();
    const int count = options::count(entries);
    for (int i = 0; i < count; ++i) {
        list.box->addItem(QString::fromLatin1(entries[i].text));
    }
    list.box->setCurrentIndex(0);
}

int Settings::addFoundRomSize(int value) {
    OptionEntry entry{};
    const ConsoleOptions* setup = OptionLists::forConsole(consoleCode_);
    if (setup == nullptr || !OptionLists::romSizeEntry(consoleCode_, value, entry)) {
        return -1;
    }
    List& list = lists_[kRomSize];
    list.withFound = OptionLists::withEntry(setup->romSizeList, entry);
    fill(list, list.withFound.data());
    return options::findValue(list.entries, value);
}

void Settings::applySelection(ListId id, int value) {
    List& list = lists_[id];
    const ConsoleOptions* setup = OptionLists::forConsole(consoleCode_);
    if (id == kRomSize && !list.withFound.empty() && setup != nullptr &&
        options::findValue(setup->romSizeList, value) >= 0) {
        // A size of the list again: the entry of the last cartridge's goes.
        list.withFound.clear();
        fill(list, setup->romSizeList);
    }
    int index = options::findValue(list.entries, value);
    if (index < 0 && id == kRomSize) {
        index = addFoundRomSize(value);
    }
    if (index < 0) {
        return;
    }
    list.box->setCurrentIndex(index);
    list.value = value;
    list.awaitingInfo = false;
    markEstablished(id, true);
}

void Settings::identificationStarted() {
    emit identificationRequested();
}

void Settings::beginIdentification() {
    forgetCartridge();
    identifying_ = true;
    for (const InfoSelections& console : kInfoSelections) {
        if (console.code != consoleCode_) {
            continue;
        }
        for (int id = 0; id < kListCount; ++id) {
            lists_[id].awaitingInfo = console.lists[id];
        }
    }
    showNote();
}

void Settings::romSizeNotEstablished() {
    emit romSizeLeftOpen();
}

void Settings::leaveRomSizeOpen() {
    if (identifying_) {
        lists_[kRomSize].awaitingInfo = true;
    } else {
        markEstablished(kRomSize, false);
    }
}

void Settings::identificationFinished() {
    if (!identifying_) {
        return;
    }
    identifying_ = false;
    for (int id = 0; id < kListCount; ++id) {
        if (lists_[id].awaitingInfo) {
            lists_[id].awaitingInfo = false;
            markEstablished(static_cast<ListId>(id), false);
        }
    }
    showNote();
}

void Settings::nameCartridge(const QString& name, NameSource source, const QString& extension) {
    emit cartridgeNamed(name, static_cast<int>(source), extension);
}

void Settings::takeCartridgeName(const QString& name, int source, const QString& extension) {
    // The first name of an Info stays, unless one of a better source comes after it: a game
    // table's, then a header's, then one made of a checksum.
    const bool better = source < static_cast<int>(cartridgeNameSource_);
    if (!cartridgeName_.isEmpty() && !better) {
        return;
    }
    cartridgeName_ = name;
    cartridgeNameSource_ = static_cast<NameSource>(source);
    cartridgeExtension_ = extension;
}

void Settings::forgetCartridge() {
    cartridgeName_.clear();
    cartridgeNameSource_ = NameSource::Checksum;
    cartridgeExtension_.clear();
}

void Settings::markEstablished(ListId id, bool established) {
    mark(id, established ? nullptr : kNotEstablishedTip);
}

void Settings::mark(ListId id, const char* tip) {
    List& list = lists_[id];
    const bool established = tip == nullptr;
    if (list.markTip == tip && list.box->property("established").isValid()) {
        return;
    }
    list.established = established;
    list.markTip = tip;
    list.box->setProperty("established", established);
    // Still the value a dump takes, but nobody has confirmed it for this cartridge: the
    // box turns amber and says so in its tip; its text stays as readable as any other's.
    QPalette palette;
    if (!established) {
        palette.setColor(QPalette::Button, QColor(kAttention));
    }
    list.box->setPalette(palette);
    list.box->setToolTip(established ? QString() : tr(tip));

    showNote();
}

void Settings::showDumpedRomSize(int code, int bytes, bool standing) {
    if (code != consoleCode_) {
        return;
    }
    applySelection(kRomSize, bytes);
    if (standing && lists_[kRomSize].value == bytes) {
        mark(kRomSize, kTwoSizesTip);
    }
}

void Settings::showNote() {
    bool infoMarked = false;
    bool dumpMarked = false;
    for (const List& each : lists_) {
        infoMarked = infoMarked || each.markTip == kNotEstablishedTip;
        dumpMarked = dumpMarked || each.markTip == kTwoSizesTip;
    }
    const bool show = identifying_ || infoMarked || dumpMarked;
    if (show) {
        noteText_->setText(identifying_ ? tr(kRunningNote) : infoMarked ? tr(kMarkedNote) : tr(kTwoSizesNote));
        noteIcon_->setVisible(!identifying_);
    }
    noteRow_->setVisible(show);
}
