#include "TabGui.h"

#include "Console.h"
#include "Settings.h"
#include "data/ConsoleTable.h"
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

#include <QFileDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kButtonColumnTopSpace = 20;
}  // namespace

TabGui::TabGui(QWidget* parent) : QWidget(parent) {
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
        worker->wait();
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

void TabGui::adopt(WorkerBase* worker) {
    workers_.emplace_back(worker);
    // Automatic connections: emitted on the worker's thread, they arrive queued, in order.
    connect(worker, &WorkerBase::set_progress, this, &TabGui::setProgress);
    connect(worker, &WorkerBase::error, this, &TabGui::print_error);
    connect(worker, &WorkerBase::log, this, &TabGui::info);
    if (auto* dump = qobject_cast<DumpWorker*>(worker)) {
        connect(dump, &DumpWorker::warning, this, &TabGui::mark_warning);
    }
    connect(cancelButton_, &QPushButton::clicked, worker, &WorkerBase::canceled);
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
    progress_->setMinimum(0);
    progress_->setMaximum(1);
    progress_->setValue(0);
    setOperationButtonsEnabled(true);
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
}

void TabGui::push_read_rom() {
    const Operations* operations = operationsFor(consoleCode_);
    if (operations == nullptr) {
        return;
    }
    const QString fileName =
        QFileDialog::getSaveFileName(this, tr("Read ROM to..."), QStringLiteral("."), tr(operations->filter));
    if (fileName.isEmpty()) {
        return;
    }

    DumpWorker* dump = operations->dump;
    // The page is idle again as soon as the last dump's end code arrives, which its thread
    // sends just before it returns: let it return, or this start would be lost and the
    // page would wait for an end that never comes.
    dump->wait();
    dump->fileName = fileName;
    dump->romSize = settings_->romSize();
    if (operations->mapperDump != nullptr) {
        operations->mapperDump->mapper = settings_->mmcType();
    }
    enterDumpingState();
    dump->start(QThread::NormalPriority);
    info(tr("Reading data from ROM to file:") + QStringLiteral("\n") + fileName);
}

void TabGui::push_read_ram() {}

void TabGui::push_write_flash() {}

void TabGui::push_write_ram() {}
