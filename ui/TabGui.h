// The operation page: the settings panel, the operation buttons, the log and the progress
// bar. It owns the twelve workers (an Info and a Dump worker per console family), starts
// the selected console's worker for "Info" and "Dump", and shows what a running worker
// reports. Idle: every operation button enabled, "Cancel" disabled. Dumping: the reverse,
// until the dump's end code arrives.
#pragma once

#include "DumpProgress.h"
#include "workers/DumpWorker.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace dat {
class DatLibrary;
}  // namespace dat
class Console;
class DumpWorker;
class InfoWorker;
class MapperDumpWorker;
class QActionGroup;
class QHBoxLayout;
class QMenu;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class Settings;
class WorkerBase;

class TabGui : public QWidget {
    Q_OBJECT
public:
    explicit TabGui(QWidget* parent = nullptr);
    // Asks running workers to stop and waits for them, so that none outlives the panel
    // it reports to.
    ~TabGui() override;

    Settings* settings() const { return settings_; }
    int selectedConsole() const { return consoleCode_; }

    // Makes `code` the target of the next operation and sets the settings panel up for it.
    void select_console(int code);

    // Operation buttons disabled, "Cancel" enabled, until print_error().
    void enterDumpingState();
    bool isDumping() const { return dumping_; }
    // What "Cancel" does: asks every worker to stop.
    void cancelOperations();

    // The file name the save dialog suggests for a cartridge named `name` (from Info):
    // the name made safe for a file system, with `extension`. Empty without a name.
    static QString suggestedFileName(const QString& name, const QString& extension);

    // The workers of a console, or nullptr for a code that is no console.
    InfoWorker* infoWorker(int code) const;
    DumpWorker* dumpWorker(int code) const;

    // When a dump reads the cartridge a second time to compare: chosen from the Dump
    // button's context menu, kept across runs; by default only where no known dump proves
    // the image.
    DumpWorker::Verify secondRead() const { return secondRead_; }
    void setSecondRead(DumpWorker::Verify when);

signals:
    // The running dump ended (print_error), whatever its result.
    void dumpEnded();

public slots:
    void setProgress(int ile, int max);
    void info(QString text);
    // The next log line equal to `line` is a dump's warning: it is shown so that it
    // cannot be missed.
    void mark_warning(QString line);
    void print_error(int err);
    void push_info();
    void push_read_rom();
    void push_read_ram();
    void push_write_flash();
    void push_write_ram();

private:
    // The workers and the save-dialog filter of one console family.
    struct Operations {
        int code;
        InfoWorker* info;
        DumpWorker* dump;
        MapperDumpWorker* mapperDump;  // the same object as `dump` when it takes a mapper
        const char* filter;
    };

    void createWorkers();
    void adopt(WorkerBase* worker);
    const Operations* operationsFor(int code) const;
    void setOperationButtonsEnabled(bool enabled);
    // Asks for the dump's file: the suggested name, in the folder of the last dump.
    QString askDumpFile(const Operations& operations);
    // The progress bar's text; empty for the plain percentage.
    void setBarText(const QString& text);
    // The bar as it is between operations: empty, or saying that an Info runs.
    void showIdleBar();
    void infoFinished();
    // The Dump button's context menu: when to read the cartridge a second time.
    void createSecondReadMenu();

    Settings* settings_;
    QVBoxLayout* buttonColumn_;
    QHBoxLayout* topRow_;
    QHBoxLayout* bottomRow_;
    QVBoxLayout* pageLayout_;
    QPushButton* infoButton_;
    QPushButton* dumpButton_;
    QPushButton* flashButton_;
    QPushButton* readRamButton_;
    QPushButton* writeRamButton_;
    Console* log_;
    QProgressBar* progress_;
    QPushButton* cancelButton_;
    // Created once, restarted for every operation, never parented: they are threads, not
    // widgets.
    std::vector<std::unique_ptr<WorkerBase>> workers_;
    // The user's DATs, shared by the Dump workers: read by the first dump that needs them.
    // A dump went into another phase: the bar counts that phase's bytes, speed and time left.
    void dumpPhaseStarted(const QString& name);

    std::shared_ptr<const dat::DatLibrary> dats_;
    std::vector<Operations> operations_;
    int consoleCode_;
    QString pendingWarning_;
    bool dumping_ = false;
    int infosRunning_ = 0;
    DumpProgress dumpProgress_;
    // A later phase of the running dump (its second read), named ahead of the bar's text;
    // empty while the first read runs.
    QString dumpPhase_;
    int dumpPhases_ = 0;
    QElapsedTimer clock_;
    // Where the save dialog opens: the first save folder of the run (SaveFolder.h), then
    // the folder of the last dump.
    QString dumpFolder_;
    DumpWorker::Verify secondRead_ = DumpWorker::Verify::Unproven;
    QMenu* secondReadMenu_ = nullptr;
    QActionGroup* secondReadChoices_ = nullptr;
};
