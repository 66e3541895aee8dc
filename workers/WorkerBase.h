// Common base of the twelve worker threads: the three signals the operation page listens
// to, the cancel request, the translation of worker texts with the worker's class name as
// context, and the opening of the reader for an operation: found, named in the log, held
// against other programs, and watched for calls that do not return.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace device {
class CommandBlock;
class DeviceSession;
}  // namespace device
class StallWatch;

class WorkerBase : public QThread {
    Q_OBJECT
public:
    explicit WorkerBase(QObject* parent = nullptr);
    ~WorkerBase() override;

    // Off: an operation whose reader another program is using fails at once rather than
    // wait for it.
    bool waitForReader = true;

    // Asks the running operation to stop. True when it stops (or none runs); false when it
    // is already past its point of no return (a dump whose file is being put in place) and
    // ends as it would have without the request.
    bool requestCancel();

    // Whether the worker is inside a call to the reader that has not returned for `least`
    // (by default the stall threshold) or longer: it can do nothing, not even stop, until
    // the reader answers.
    bool inReaderCallFor(std::chrono::milliseconds least) const;
    bool stalledInReaderCall() const;

    // The line said when the reader has not answered a call for the stall threshold.
    static QString notAnsweringText();

signals:
    void log(QString);
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    // Cancel: requestCancel(). During a stall it says that the operation ends when the reader
    // answers.
    void canceled();

protected:
    // `source` translated with this worker's class name as context: the texts of a console's
    // worker and of the helpers it reads them from, marked with QT_TR_NOOP in the worker or
    // QT_TRANSLATE_NOOP with the worker's name where they are written, so that lupdate
    // finds them there. The base classes translate their own texts with tr().
    QString text(const char* source) const;
    // Logs the translated `source` followed by `argument` (not translated).
    void logText(const char* source, const QString& argument = QString());
    // Logs `translated` followed by `argument` (not translated).
    void logText(const QString& translated, const QString& argument = QString());

    bool cancelRequested() const { return cancelState_.load() == kCancelRequested; }
    // At the start of a run: no cancel request, no failed call yet.
    void clearCancelRequest();
    // True when Cancel was pressed: the operation must stop. Logs canceledText() the
    // first time.
    bool stopOnCancel();
    // The line that says the operation stopped on Cancel.
    virtual QString canceledText() const;
    // From here on the operation completes whatever comes: a later Cancel no longer stops it.
    // False when Cancel came first: the operation must then stop.
    bool passPointOfNoReturn();

    // Finds the reader (its root path in the log, and any other reader the scan saw), and
    // claims it against other programs for the session, waiting while one of them uses it
    // unless waitForReader is off. False, with the reason logged, when the operation must
    // end. Watches every later call to the reader until closeDevice().
    bool openDevice(device::DeviceSession& session);
    void closeDevice();

    // Logs the four lines of the device-information block.
    void logDeviceInformation();

public:
    // A text from the cartridge or the reader (title, identity, label) as it may be shown:
    // every control character, which a terminal or the log would act on, written as \xNN
    // (\uNNNN above 0xFF). Everything else is kept.
    static QString printable(const QString& text);
    // A path as the user's system writes it (backslashes on Windows), printable.
    static QString shownPath(const QString& path);

protected:
    // Sends one command block; on failure logs what failed and returns false.
    bool sendCommand(device::CommandBlock& block);
    // Reads `count` bytes of the data window at `offset` into `destination`; on failure or
    // a short read logs the offset and returns false, and `destination` is then undefined.
    bool readWindow(std::uint64_t offset, void* destination, std::size_t count);
    // Whether a command or read of this run failed.
    bool deviceFailed() const { return deviceFailed_.load(); }

    // Where in the ROM an operation stands, for its failure lines: the ROM offset and how
    // much of the ROM was read, in percent. `offset` is negative when unknown.
    struct RomPlace {
        qint64 offset = -1;
        int percent = 0;
    };
    // The place of a read into `destination` (nullptr: of a command). Unknown by default.
    virtual RomPlace romPlace(const void* destination) const;
    // Told of every complete read of the data window.
    virtual void windowRead(const void* destination, std::size_t count);
    // A call to the reader failed at `place` (offset -1: no place in the ROM); its line is
    // logged. Nothing by default.
    virtual void stoppedAt(const RomPlace& place);

private:
    // The two steps of openDevice(): finding the reader and naming it, and claiming it.
    bool findDevice();
    bool claimDevice(device::DeviceSession& session);
    // After the line of a failed call: where it stopped, and what the user can check.
    void callFailed(const RomPlace& place);
    // Around every call to the reader: the stall watch, and the record of failed calls.
    void beginCall();
    void endCall(bool succeeded);

    // Running, then either Cancel requested or past the point of no return, never both.
    static constexpr int kRunning = 0;
    static constexpr int kCancelRequested = 1;
    static constexpr int kPastNoReturn = 2;
    std::atomic<int> cancelState_{kRunning};
    std::atomic<bool> cancelLogged_{false};
    std::atomic<bool> deviceFailed_{false};
    std::unique_ptr<StallWatch> watch_;
    // watch_ once made, for other threads.
    std::atomic<StallWatch*> sharedWatch_{nullptr};
    bool watching_ = false;  // between openDevice() and closeDevice(), on the worker's thread
};
