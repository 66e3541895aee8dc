// The operation page: the settings panel, the operation buttons, the log and the progress
// bar. It owns the twelve workers (an Info and a Dump worker per console family), starts
// the selected console's worker for "Info" and "Dump", and shows what a running worker
// reports. Idle: every operation button enabled, "Cancel" disabled. Dumping: the reverse,
// until the dump's end code arrives.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class Console;
class DumpWorker;
class InfoWorker;
class MapperDumpWorker;
class QHBoxLayout;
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

    // The workers of a console, or nullptr for a code that is no console.
    InfoWorker* infoWorker(int code) const;
    DumpWorker* dumpWorker(int code) const;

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
    std::vector<Operations> operations_;
    int consoleCode_;
    QString pendingWarning_;
};
