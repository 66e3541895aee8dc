#include "TabGui.h"

#include "Console.h"
#include "Settings.h"
#include "app/ConsoleTable.h"
#include "workers/WorkerBase.h"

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

TabGui::~TabGui() = default;

void TabGui::createWorkers() {}

void TabGui::adopt(WorkerBase* worker) {
    (void)worker;
}

const TabGui::Operations* TabGui::operationsFor(int code) const {
    for (const Operations& operations : operations_) {
        if (operations.code == code) {
            return &operations;
        }
    }
    return nullptr;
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
    log_->appendLine(text);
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

void TabGui::push_info() {}

void TabGui::push_read_rom() {}

void TabGui::push_read_ram() {}

void TabGui::push_write_flash() {}

void TabGui::push_write_ram() {}
