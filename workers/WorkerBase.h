// Common base of the twelve worker threads: the three signals the operation page listens
// to, the cancel request, and the translation of worker texts with the worker's class
// name as context.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

namespace device {
class CommandBlock;
}

class WorkerBase : public QThread {
    Q_OBJECT
public:
    explicit WorkerBase(QObject* parent = nullptr);

signals:
    void log(QString);
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    void canceled();

protected:
    // `source` translated with this worker's class name as context; where that context has
    // no translation, with the names of the classes it derives from, nearest first. Mark
    // the texts with QT_TR_NOOP where they are written, so that lupdate finds them.
    QString text(const char* source) const;
    // Logs the translated `source` followed by `argument` (not translated).
    void logText(const char* source, const QString& argument = QString());

    bool cancelRequested() const { return cancelRequest_.load(); }
    void clearCancelRequest() { cancelRequest_.store(false); }

    // Logs the four lines of the device-information block.
    void logDeviceInformation();

public:
    // A text from the cartridge or the reader (title, identity, label) as it may be shown:
    // every control character, which a terminal or the log would act on, written as \xNN
    // (\uNNNN above 0xFF). Everything else is kept.
    static QString printable(const QString& text);

protected:
    // Sends one command block; on failure logs what failed and returns false.
    bool sendCommand(device::CommandBlock& block);
    // Reads `count` bytes of the data window at `offset` into `destination` (cleared first);
    // on failure or a short read logs the offset and returns false.
    bool readWindow(std::uint64_t offset, void* destination, std::size_t count);

private:
    std::atomic<bool> cancelRequest_{false};
};
