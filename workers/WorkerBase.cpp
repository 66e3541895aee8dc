/*
 * Carries a worker's traffic with the reader. The calls that find, claim, command and read it run
 * between beginCall() and endCall(), so the stall watch can report one that does not return and a
 * failed command or read is remembered for the run. openDevice() must come first: it makes the
 * watch and turns watching on, and without it the calls run unwatched. Cancel arrives from other
 * threads through one atomic state, which the worker looks at between calls, since nothing here
 * can interrupt a call.
 */
#include "WorkerBase.h"

#include "StallWatch.h"
#include "device/CommandBlock.h"
#include "device/DeviceLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace {
// How often a worker waiting for another program's use of the reader looks again.
constexpr unsigned long kClaimRetryMs = 100;
}  // namespace

WorkerBase::WorkerBase(QObject* parent) : QThread(parent) {}

// Defined here, where StallWatch is a complete type: the header only declares it, and the
// unique_ptr needs its destructor.
WorkerBase::~WorkerBase() = default;

bool WorkerBase::requestCancel() {
    int state = kRunning;
    // A failed exchange puts the current value into `state`. A second Cancel therefore still
    // answers true, while a run past its point of no return answers false.
    return cancelState_.compare_exchange_strong(state, kCancelRequested) || state == kCancelRequested;
}

bool WorkerBase::passPointOfNoReturn() {
    int state = kRunning;
    // Competes with requestCancel() for the same atomic, so just one of the two can move it away
    // from kRunning.
    return cancelState_.compare_exchange_strong(state, kPastNoReturn) || state == kPastNoReturn;
}

bool WorkerBase::inReaderCallFor(std::chrono::milliseconds least) const {
    // Null until the first openDevice(), in which case no call counts as running.
    StallWatch* watch = sharedWatch_.load();
    return watch != nullptr && watch->runningFor(least);
}

bool WorkerBase::stalledInReaderCall() const {
    return inReaderCallFor(StallWatch::threshold());
}

QString WorkerBase::notAnsweringText() {
    // Divided as a double, so that a threshold of 250 ms reads 0.25 s and not 0.
    return tr("The reader is not answering (no answer for %1 s); still waiting for it.")
        .arg(StallWatch::threshold().count() / 1000.0);
}

void WorkerBase::canceled() {
    // The request is made whether or not there is a stall. Past the point of no return the line is
    // left out, because the operation then does not end on Cancel.
    if (requestCancel() && stalledInReaderCall()) {
        emit log(tr("Cancel: the reader is not answering; the operation ends as soon as it answers."));
    }
}

void WorkerBase::clearCancelRequest() {
    // This also undoes kPastNoReturn, without which a later run of the same worker could not be
    // canceled.
    cancelState_.store(kRunning);
    cancelLogged_.store(false);
    deviceFailed_.store(false);
}

QString WorkerBase::canceledText() const {
    return tr("Canceled.");
}

bool WorkerBase::stopOnCancel() {
    if (!cancelRequested()) {
        return false;
    }
    // exchange() returns the old flag, so repeated checks while the operation unwinds log the line
    // once per run.
    if (!cancelLogged_.exchange(true)) {
        logText(canceledText());
    }
    return true;
}

bool WorkerBase::openDevice(device::DeviceSession& session) {
    // One watch for the worker's life: a worker that runs again (the window's do) starts no
    // new thread for it. Finding the reader asks it too, so the watch starts before.
    if (!watch_) {
        // The callback runs on the watch's thread while this worker is blocked in its call, so it
        // must not touch state that belongs to the worker's thread.
        watch_ = std::make_unique<StallWatch>([this] { emit log(notAnsweringText()); });
        sharedWatch_.store(watch_.get());
    }
    // Set before findDevice(), because beginCall() and endCall() do nothing while it is false. It
    // is taken back when any step fails.
    watching_ = true;
    if (!findDevice() || stopOnCancel() || !claimDevice(session)) {
        watching_ = false;
        return false;
    }
    return true;
}

bool WorkerBase::findDevice() {
    beginCall();
    const bool found = device::find_device(device::device_root());
    // Passes true even when no reader was found: deviceFailed() speaks of commands and reads, not
    // of the search or the claim.
    endCall(true);
    if (!found) {
        logText(tr("Can not open dump device."));
        return false;
    }
    const std::string root = device::device_root();
    logText(tr("Reader: "), shownPath(QString::fromStdString(root)));
    QStringList others;
    for (const std::string& other : device::other_readers()) {
        others << shownPath(QString::fromStdString(other));
    }
    if (!others.isEmpty()) {
        logText(tr("Another reader is present and is not used: "), others.join(QStringLiteral(", ")));
    }
    return true;
}

bool WorkerBase::claimDevice(device::DeviceSession& session) {
    const std::string root = device::device_root();
    bool waiting = false;
    for (;;) {
        // Taking the lock opens the reader's root folder: a call to the reader.
        beginCall();
        const device::DeviceSession::Claim claim = session.claim(root);
        endCall(true);
        if (claim == device::DeviceSession::Claim::Held) {
            break;
        }
        if (claim == device::DeviceSession::Claim::Failed) {
            // Without the system's lock the reader is still this program's alone.
            logText(tr("Can not lock the reader against other programs; going on."));
            break;
        }
        if (!waitForReader) {
            logText(tr("The reader is in use by another program."));
            return false;
        }
        // The loop comes round about every 100 ms; the flag keeps the waiting line to one.
        if (!waiting) {
            logText(tr("The reader is in use by another program; waiting."));
            waiting = true;
        }
        if (stopOnCancel()) {
            return false;
        }
        QThread::msleep(kClaimRetryMs);
    }
    // Cancel may have come during the claim call, so false can also follow a claim that succeeded.
    return !stopOnCancel();
}

void WorkerBase::closeDevice() {
    // The watch and its thread are kept for the next run, so the pointer in sharedWatch_ stays
    // valid for other threads.
    watching_ = false;
}

void WorkerBase::beginCall() {
    if (watching_) {
        watch_->begin();
    }
}

void WorkerBase::endCall(bool succeeded) {
    if (watching_) {
        watch_->end();
    }
    if (!succeeded) {
        // Stays set until clearCancelRequest(); a later call that succeeds does not clear it.
        deviceFailed_.store(true);
    }
}

QString WorkerBase::text(const char* source) const {
    // metaObject() is virtual, so the context is the derived worker's class and not WorkerBase.
    return QCoreApplication::translate(metaObject()->className(), source);
}

void WorkerBase::logText(const char* source, const QString& argument) {
    emit log(text(source) + argument);
}

void WorkerBase::logText(const QString& translated, const QString& argument) {
    emit log(translated + argument);
}

void WorkerBase::logDeviceInformation() {
    logText(tr("--Device information--"));
    logText(tr("Driver label: "), printable(QString::fromUtf8(device::volume_label().c_str())));
    logText(tr("Device firmware: "), printable(QString::fromUtf8(device::device_identity().c_str())));
    emit log(QStringLiteral("\r\n"));
}

QString WorkerBase::printable(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // C0, DEL, C1, and the line and paragraph separators that end a line where they stand.
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
        if (!control) {
            shown.append(c);
        } else if (u <= 0xFF) {
            // Padded to two digits: a line feed becomes \x0a and an escape \x1b.
            shown.append(QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0')));
        } else {
            // Reached only by U+2028 and U+2029, as the other control characters end at 0x9F.
            shown.append(QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0')));
        }
    }
    return shown;
}

QString WorkerBase::shownPath(const QString& path) {
    return printable(QDir::toNativeSeparators(path));
}

bool WorkerBase::sendCommand(device::CommandBlock& block) {
    beginCall();
    // A count other than the whole block is a failure, including a partly sent one.
    const bool sent = device::send_command(block.data(), device::CommandBlock::size()) ==
                      static_cast<int>(device::CommandBlock::size());
    endCall(sent);
    if (!sent) {
        const QString code = QStringLiteral("%1").arg(block.code(), 4, 16, QLatin1Char('0'));
        const RomPlace place = romPlace(nullptr);
        if (place.offset < 0) {
            emit log(tr("Can not send command 0x%1 to the device.").arg(code));
        } else {
            emit log(tr("Can not send command 0x%1 to the device, at ROM address 0x%2, %3% read.")
                         .arg(code)
                         .arg(place.offset, 0, 16)
                         .arg(place.percent));
        }
        // Comes after the failure line, so that the log gives the error first and the advice last.
        callFailed(place);
        return false;
    }
    // A call that took long may come back after Cancel: stop at once.
    return !stopOnCancel();
}

bool WorkerBase::readWindow(std::uint64_t offset, void* destination, std::size_t count) {
    beginCall();
    const bool read = device::read_dump(offset, destination, count) == static_cast<int>(count);
    endCall(read);
    if (!read) {
        const RomPlace place = romPlace(destination);
        if (place.offset < 0) {
            emit log(tr("Can not read %1 bytes from the device at offset 0x%2.")
                         .arg(static_cast<qulonglong>(count))
                         .arg(static_cast<qulonglong>(offset), 0, 16));
        } else {
            emit log(tr("Can not read %1 bytes from the device at offset 0x%2, at ROM address 0x%3, %4% read.")
                         .arg(static_cast<qulonglong>(count))
                         .arg(static_cast<qulonglong>(offset), 0, 16)
                         .arg(place.offset, 0, 16)
                         .arg(place.percent));
        }
        callFailed(place);
        return false;
    }
    // Told before the cancel check: a window that arrived whole is counted even when Cancel makes
    // this return false.
    windowRead(destination, count);
    return !stopOnCancel();
}

WorkerBase::RomPlace WorkerBase::romPlace(const void*) const {
    return {};
}

void WorkerBase::windowRead(const void*, std::size_t) {}

void WorkerBase::stoppedAt(const RomPlace&) {}

void WorkerBase::callFailed(const RomPlace& place) {
    // Runs before the advice, so anything an override logs stands between the failure line and it.
    stoppedAt(place);
    emit log(tr("Check that the cartridge is seated in the reader and that the reader is plugged in."));
}
