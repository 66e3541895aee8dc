#include "TabGui.h"

#include "Console.h"
#include "SaveFolder.h"
#include "Settings.h"
#include "data/ConsoleTable.h"
#include "data/DatLibrary.h"
#include "workers/DumpWorker.h"
#include "workers/InfoWorker.h"
#include "workers/gb/gbcThreadDump.h"
#include "workers/gb/gbcThreadInfo.h"
#include "workers/gba/gbaThreadDump.h"
#include "workers/gba/gbaThreadInfo.h"
#include "workers/md/mdThreadDump.h"
#include "workers/md/mdThreadInfo.h"
#include "workers/msx/msxThreadDump.h"
#include "workers/msx/msxThreadInfo.h"
#include "workers/sfc/sfcThreadDump.h"
#include "workers/sfc/sfcThreadInfo.h"
#include "workers/sms/smsThreadDump.h"
#include "workers/sms/smsThreadInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>

namespace {
constexpr int kButtonColumnTopSpace = 20;
// Closing the program: how often a worker still running is looked at, and how long a call
// to the reader may have gone unanswered before the program ends without the worker.
constexpr unsigned long kCloseWaitMs = 100;
constexpr std::chrono::milliseconds kUnansweredAtClose{1000};
// A file name longer than this is cut: some file systems take no more than 255 bytes.
constexpr int kLongestFileName = 120;
const char kPercentFormat[] = "%p%";

// The second read's choices, as the menu offers them and the user's settings keep them.
struct SecondReadChoice {
    DumpWorker::Verify when;
    const char* key;
    const char* text;
};
const SecondReadChoice kSecondReadChoices[] = {
    {DumpWorker::Verify::Always, "always", QT_TRANSLATE_NOOP("TabGui", "Read every dump a second time to compare")},
    {DumpWorker::Verify::Unproven, "unproven",
     QT_TRANSLATE_NOOP("TabGui", "Read a second time only where no known dump proves the image")},
    {DumpWorker::Verify::Never, "never", QT_TRANSLATE_NOOP("TabGui", "Never read a second time")},
};
const char kSecondReadKey[] = "dump/secondRead";

QSettings userSettings() {
    return QSettings(QStringLiteral("romhold"), QStringLiteral("romhold"));
}

// ".md" of "MD Rom (*.md)".
QString extensionOf(const QString& filter) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(\\*(\\.[^) ]+)\\)")).match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// "game.md" has an extension, "Mr. Do" has none.
bool hasExtension(const QString& fileName) {
    return QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{1,4}$")).match(QFileInfo(fileName).fileName()).hasMatch();
}
}  // namespace

TabGui::TabGui(QWidget* parent) : QWidget(parent), dumpFolder_(savefolder::first(savefolder::ofThisRun())) {
    settings_ = new Settings(this);

    buttonColumn_ = new QVBoxLayout;
    topRow_ = new QHBoxLayout;
    bottomRow_ = new QHBoxLayout;
    pageLayout_ = new QVBoxLayout;

    infoButton_ = new QPushButton(tr("Info"), this);
    dumpButton_ = new QPushButton(tr("Dump"), this);
    flashButton_ = new QPushButton(tr("Flash"), this);
    readRamButton_ = new QPushButton(tr("Read SRAM"), this);
    writeRamButton_ = new QPushButton(tr("Write SRAM"), this);
    log_ = new Console(this);
    progress_ = new QProgressBar(this);
    cancelButton_ = new QPushButton(tr("Cancel"), this);

    infoButton_->setObjectName(QStringLiteral("infoButton"));
    dumpButton_->setObjectName(QStringLiteral("dumpButton"));
    flashButton_->setObjectName(QStringLiteral("flashButton"));
    readRamButton_->setObjectName(QStringLiteral("readRamButton"));
    writeRamButton_->setObjectName(QStringLiteral("writeRamButton"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    log_->setObjectName(QStringLiteral("log"));
    progress_->setObjectName(QStringLiteral("progress"));

    buttonColumn_->addSpacing(kButtonColumnTopSpace);
    for (QPushButton* button : {infoButton_, dumpButton_, flashButton_, readRamButton_, writeRamButton_}) {
        buttonColumn_->addWidget(button);
    }
    // Keeps the buttons together at the top when the panel beside them is taller.
    buttonColumn_->addStretch();
    topRow_->addWidget(settings_);
    topRow_->addLayout(buttonColumn_);
    bottomRow_->addWidget(progress_, 1);
    bottomRow_->addWidget(cancelButton_);
    pageLayout_->addLayout(topRow_);
    // The log takes the height the window gives; the trailing stretch only matters when
    // the log cannot grow.
    pageLayout_->addWidget(log_, 1);
    pageLayout_->addLayout(bottomRow_);
    pageLayout_->addStretch(0);
    setLayout(pageLayout_);

    progress_->setRange(0, 1);
    progress_->setValue(0);
    setOperationButtonsEnabled(true);

    consoleCode_ = console::kMdGen;

    createWorkers();
    createSecondReadMenu();

    connect(infoButton_, &QPushButton::clicked, this, &TabGui::push_info);
    connect(dumpButton_, &QPushButton::clicked, this, &TabGui::push_read_rom);
    connect(readRamButton_, &QPushButton::clicked, this, &TabGui::push_read_ram);
    connect(flashButton_, &QPushButton::clicked, this, &TabGui::push_write_flash);
    connect(writeRamButton_, &QPushButton::clicked, this, &TabGui::push_write_ram);

    info(tr("Please select a console"));
    info(tr("Default is MD\r\n"));
}

TabGui::~TabGui() {
    // A worker still running would report to a page and a panel that no longer exist.
    for (const auto& worker : workers_) {
        worker->canceled();
    }
    for (const auto& worker : workers_) {
        // A worker inside a call the reader does not answer cannot stop until it answers,
        // which may be never: the program ends without it. Its unfinished image goes with
        // the process, and no target has been touched.
        while (!worker->wait(kCloseWaitMs)) {
            if (worker->inReaderCallFor(kUnansweredAtClose)) {
                std::_Exit(EXIT_SUCCESS);
            }
        }
    }
}

void TabGui::createWorkers() {
    auto* sfcInfo = new sfcThreadInfo;
    adopt(sfcInfo);
    auto* sfcDump = new sfcThreadDump;
    adopt(sfcDump);
    auto* gbcInfo = new gbcThreadInfo;
    adopt(gbcInfo);
    auto* gbcDump = new gbcThreadDump;
    adopt(gbcDump);
    auto* gbaInfo = new gbaThreadInfo;
    adopt(gbaInfo);
    auto* gbaDump = new gbaThreadDump;
    adopt(gbaDump);
    auto* smsInfo = new smsThreadInfo;
    adopt(smsInfo);
    auto* smsDump = new smsThreadDump;
    adopt(smsDump);
    auto* msxInfo = new msxThreadInfo;
    adopt(msxInfo);
    auto* msxDump = new msxThreadDump;
    adopt(msxDump);
    auto* mdInfo = new mdThreadInfo;
    adopt(mdInfo);
    auto* mdDump = new mdThreadDump;
    adopt(mdDump);

    operations_ = {
        {console::kMdGen, mdInfo, mdDump, nullptr, QT_TR_NOOP("MD Rom (*.md)")},
        {console::kSms, smsInfo, smsDump, nullptr, QT_TR_NOOP("SMS Rom (*.sms)")},
        {console::kMsx, msxInfo, msxDump, msxDump, QT_TR_NOOP("MSX Rom (*.rom)")},
        {console::kSfcSnes, sfcInfo, sfcDump, sfcDump, QT_TR_NOOP("SFC Rom (*.sfc)")},
        {console::kGbGbc, gbcInfo, gbcDump, gbcDump, QT_TR_NOOP("GB Rom (*.gb);;GBC Rom (*.gbc)")},
        {console::kGba, gbaInfo, gbaDump, gbaDump, QT_TR_NOOP("GBA Rom (*.gba)")},
    };
}

void TabGui::createSecondReadMenu() {
    const QString kept = userSettings().value(QLatin1String(kSecondReadKey)).toString();
    secondReadMenu_ = new QMenu(this);
    secondReadMenu_->setObjectName(QStringLiteral("secondReadMenu"));
    secondReadChoices_ = new QActionGroup(secondReadMenu_);
    for (const SecondReadChoice& choice : kSecondReadChoices) {
        QAction* action = secondReadMenu_->addAction(tr(choice.text));
        action->setObjectName(QStringLiteral("secondRead_") + QLatin1String(choice.key));
        action->setCheckable(true);
        secondReadChoices_->addAction(action);
        if (kept == QLatin1String(choice.key)) {
            secondRead_ = choice.when;
        }
        connect(action, &QAction::triggered, this, [this, when = choice.when] { setSecondRead(when); });
    }
    for (int i = 0; i < secondReadChoices_->actions().size(); ++i) {
        secondReadChoices_->actions().at(i)->setChecked(kSecondReadChoices[i].when == secondRead_);
    }
    // A right click on "Dump": the button, its text and the page stay as they are.
    dumpButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    dumpButton_->setToolTip(tr("Right-click to choose when a dump reads the cartridge a second time."));
    connect(dumpButton_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { secondReadMenu_->exec(dumpButton_->mapToGlobal(at)); });
}

void TabGui::setSecondRead(DumpWorker::Verify when) {
    secondRead_ = when;
    for (int i = 0; i < secondReadChoices_->actions().size(); ++i) {
        const SecondReadChoice& choice = kSecondReadChoices[i];
        secondReadChoices_->actions().at(i)->setChecked(choice.when == when);
        if (choice.when == when) {
            userSettings().setValue(QLatin1String(kSecondReadKey), QLatin1String(choice.key));
        }
    }
}

void TabGui::adopt(WorkerBase* worker) {
    workers_.emplace_back(worker);
    // Automatic connections: emitted on the worker's thread, they arrive queued, in order.
    connect(worker, &WorkerBase::set_progress, this, &TabGui::setProgress);
    connect(worker, &WorkerBase::error, this, &TabGui::print_error);
    connect(worker, &WorkerBase::log, this, &TabGui::info);
    if (auto* dump = qobject_cast<DumpWorker*>(worker)) {
        connect(dump, &DumpWorker::warning, this, &TabGui::mark_warning);
        connect(dump, &DumpWorker::phase, this, &TabGui::dumpPhaseStarted);
        // Queued like an Info's requests: the decision reaches the panel on the GUI thread,
        // before the dump's end.
        connect(
            dump, &DumpWorker::romSizeDecided, settings_,
            [this, dump](int bytes, bool standing) {
                settings_->showDumpedRomSize(dump->consoleCode(), bytes, standing);
            },
            Qt::QueuedConnection);
        if (!dats_) {
            dats_ = std::make_shared<const dat::DatLibrary>(QStringList(), dat::DatLibrary::standardFolders());
        }
        dump->useDats(dats_);
    }
    connect(cancelButton_, &QPushButton::clicked, worker, &WorkerBase::canceled);
    if (qobject_cast<InfoWorker*>(worker) != nullptr) {
        connect(worker, &QThread::finished, this, &TabGui::infoFinished);
    }
}

const TabGui::Operations* TabGui::operationsFor(int code) const {
    for (const Operations& operations : operations_) {
        if (operations.code == code) {
            return &operations;
        }
    }
    return nullptr;
}

InfoWorker* TabGui::infoWorker(int code) const {
    const Operations* operations = operationsFor(code);
    return operations != nullptr ? operations->info : nullptr;
}

DumpWorker* TabGui::dumpWorker(int code) const {
    const Operations* operations = operationsFor(code);
    return operations != nullptr ? operations->dump : nullptr;
}

void TabGui::select_console(int code) {
    if (const ConsoleEntry* entry = ConsoleTable::findByCode(code)) {
        info(QStringLiteral("Select : ") + QString::fromLatin1(entry->label));
    }
    settings_->setConsole(code);
    consoleCode_ = code;
}

void TabGui::enterDumpingState() {
    setOperationButtonsEnabled(false);
    dumping_ = true;
    if (!clock_.isValid()) {
        clock_.start();
    }
    dumpProgress_.start(clock_.elapsed());
    dumpPhase_.clear();
    dumpPhases_ = 0;
    progress_->setRange(0, 1);
    progress_->setValue(0);
    setBarText(QString());
}

void TabGui::cancelOperations() {
    for (const auto& worker : workers_) {
        worker->canceled();
    }
}

void TabGui::setOperationButtonsEnabled(bool enabled) {
    for (QPushButton* button : {infoButton_, dumpButton_, flashButton_, readRamButton_, writeRamButton_}) {
        button->setEnabled(enabled);
    }
    cancelButton_->setEnabled(!enabled);
}

void TabGui::setProgress(int ile, int max) {
    progress_->setMinimum(0);
    progress_->setMaximum(max);
    progress_->setValue(ile);
    // (1, 1) is the end of a dump, not an amount read.
    if (dumping_ && max > 1) {
        dumpProgress_.update(ile, max, clock_.elapsed());
        const QString text = dumpProgress_.runningText();
        setBarText(dumpPhase_.isEmpty() ? text : tr("%1: %2").arg(dumpPhase_, text));
    }
}

void TabGui::dumpPhaseStarted(const QString& name) {
    if (!dumping_) {
        return;
    }
    // The first phase is the dump itself; a later one is said, and measured on its own.
    if (dumpPhases_++ > 0) {
        dumpPhase_ = name;
        dumpProgress_.start(clock_.elapsed());
    }
}

void TabGui::setBarText(const QString& text) {
    // The texts hold no %p, %v or %m, which the bar would read as its own fields.
    progress_->setFormat(text.isEmpty() ? QString::fromLatin1(kPercentFormat) : text);
}

void TabGui::showIdleBar() {
    progress_->setMinimum(0);
    progress_->setMaximum(1);
    progress_->setValue(0);
    setBarText(infosRunning_ > 0 ? tr("Info running...") : QString());
}

void TabGui::infoFinished() {
    infosRunning_ = qMax(0, infosRunning_ - 1);
    // The worker's requests to the panel were queued before this: all of them are done.
    if (infosRunning_ == 0) {
        settings_->identificationFinished();
    }
    if (!dumping_ && infosRunning_ == 0 && progress_->maximum() == 1) {
        showIdleBar();
    }
}

void TabGui::info(QString text) {
    if (!pendingWarning_.isNull() && text == pendingWarning_) {
        pendingWarning_.clear();
        log_->appendWarning(text);
        return;
    }
    log_->appendLine(text);
}

void TabGui::mark_warning(QString line) {
    pendingWarning_ = line;
}

void TabGui::print_error(int err) {
    if (err == 0) {
        info(tr(">Operation failure."));
    } else if (err == 1) {
        info(tr(">Success!"));
    }
    info(QStringLiteral("<hr><br>"));
    // A dump that failed or was cancelled keeps showing how far it got, until the next
    // operation starts.
    const bool stopped = err == 0 && dumping_ && dumpProgress_.known();
    const bool wasDumping = dumping_;
    dumping_ = false;
    if (stopped) {
        progress_->setMinimum(0);
        progress_->setMaximum(static_cast<int>(dumpProgress_.total()));
        progress_->setValue(static_cast<int>(dumpProgress_.read()));
        setBarText(dumpProgress_.stoppedText());
    } else {
        showIdleBar();
    }
    setOperationButtonsEnabled(true);
    if (wasDumping) {
        emit dumpEnded();
    }
}

void TabGui::push_info() {
    const Operations* operations = operationsFor(consoleCode_);
    if (operations == nullptr) {
        return;
    }
    InfoWorker* worker = operations->info;
    // A run still in progress keeps going; its fields are not touched under it.
    if (worker->isRunning()) {
        return;
    }
    worker->owner = settings_;
    worker->start(QThread::NormalPriority);
    ++infosRunning_;
    if (!dumping_) {
        showIdleBar();
    }
}

void TabGui::push_read_rom() {
    const Operations* operations = operationsFor(consoleCode_);
    if (operations == nullptr) {
        return;
    }
    const QString fileName = askDumpFile(*operations);
    if (fileName.isEmpty()) {
        return;
    }
    dumpFolder_ = QFileInfo(fileName).absolutePath();

    DumpWorker* dump = operations->dump;
    // The page is idle again as soon as the last dump's end code arrives, which its thread
    // sends just before it returns: let it return, or this start would be lost and the
    // page would wait for an end that never comes.
    dump->wait();
    dump->fileName = fileName;
    dump->romSize = settings_->romSize();
    dump->verify = secondRead_;
    if (operations->mapperDump != nullptr) {
        operations->mapperDump->mapper = settings_->mmcType();
    }
    enterDumpingState();
    dump->start(QThread::NormalPriority);
    info(tr("Reading data from ROM to file:") + QStringLiteral("\n") + WorkerBase::shownPath(fileName));
}

QString TabGui::askDumpFile(const Operations& operations) {
    const QString filter = tr(operations.filter);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    // The extension Info named when it is one of this console's; else the first filter's.
    int chosen = 0;
    for (int i = 0; i < filters.size(); ++i) {
        if (extensionOf(filters[i]) == settings_->cartridgeExtension()) {
            chosen = i;
        }
    }

    QFileDialog dialog(this, tr("Read ROM to..."), dumpFolder_, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectNameFilter(filters.value(chosen));
    dialog.setDefaultSuffix(extensionOf(filters.value(chosen)).mid(1));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& selected) { dialog.setDefaultSuffix(extensionOf(selected).mid(1)); });
    const QString suggested = suggestedFileName(settings_->cartridgeName(), extensionOf(filters.value(chosen)));
    if (!suggested.isEmpty()) {
        dialog.selectFile(suggested);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }

    QString fileName = dialog.selectedFiles().constFirst();
    // The dialog's own suffix rule takes "Mr. Do" for a name with an extension, and a
    // dialog of the desktop may not add one at all.
    if (!fileName.isEmpty() && !hasExtension(fileName)) {
        fileName += extensionOf(dialog.selectedNameFilter());
        if (QFileInfo::exists(fileName) &&
            QMessageBox::question(
                this, tr("Read ROM to..."),
                tr("%1 already exists.\nDo you want to replace it?").arg(WorkerBase::shownPath(fileName)),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            return QString();
        }
    }
    return fileName;
}

QString TabGui::suggestedFileName(const QString& name, const QString& extension) {
    QString safe = name.simplified();
    safe.replace(QStringLiteral(": "), QStringLiteral(" - "));
    // Characters no file system of the desktops takes, and control characters.
    for (QChar& c : safe) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            QStringLiteral("/\\:*?\"<>|").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    safe = safe.left(kLongestFileName).simplified();
    // No hidden file, and nothing Windows would cut off at the end.
    while (safe.startsWith(QLatin1Char('.'))) {
        safe.remove(0, 1);
    }
    while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' '))) {
        safe.chop(1);
    }
    return safe.isEmpty() ? QString() : safe + extension;
}

void TabGui::push_read_ram() {}

void TabGui::push_write_flash() {}

void TabGui::push_write_ram() {}
