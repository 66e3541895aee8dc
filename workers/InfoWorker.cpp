/*
 * Runs one identification from open to close and condenses the flags it raised into a single
 * outcome. run() resets the flags, opens the device and calls the subclass's identify(), which
 * reports through noCartridge() and signatureMissing() and names the cartridge to the owner as it
 * goes. The flags are weighed only after the device is closed, so a subclass may raise them in any
 * order.
 */
#include "InfoWorker.h"

#include "RomSizeDecision.h"
#include "device/DeviceLink.h"

InfoWorker::InfoWorker(QObject* parent) : WorkerBase(parent) {}

void InfoWorker::run() {
    clearCancelRequest();
    noCartridge_.store(false);
    signatureMissing_.store(false);
    dataOnBus_.store(false);
    outcome_.store(Outcome::NoDevice);
    if (owner != nullptr) {
        owner->identificationStarted();
    }
    device::DeviceSession session;
    if (!openDevice(session)) {
        outcome_.store(cancelRequested() ? Outcome::Canceled : Outcome::NoDevice);
        return;
    }
    logDeviceInformation();
    identify();
    closeDevice();

    Outcome outcome = Outcome::Completed;
    // The order matters: a canceled or failed read can leave the flags half set, so both are ruled
    // out before the flags are taken as word on the slot.
    if (cancelRequested()) {
        outcome = Outcome::Canceled;
    } else if (deviceFailed()) {
        outcome = Outcome::Failed;
    } else if (noCartridge_.load() || (signatureMissing_.load() && !dataOnBus_.load())) {
        outcome = Outcome::NoCartridge;
    } else if (signatureMissing_.load()) {
        outcome = Outcome::NoValidHeader;
        emit log(
            tr("A cartridge answers: there is data on the bus, but no valid header. Its ROM size is not "
               "taken from what Info read; a dump with the ROM size set by hand reads it as it is."));
    }
    // What the bus showed is told, but no dump goes on its word.
    if (outcome == Outcome::NoValidHeader && owner != nullptr) {
        owner->romSizeNotEstablished();
    }
    outcome_.store(outcome);
}

QString InfoWorker::canceledText() const {
    return tr("Info canceled.");
}

void InfoWorker::noCartridge() {
    noCartridge_.store(true);
}

void InfoWorker::signatureMissing(bool dataOnBus) {
    signatureMissing_.store(true);
    // Data seen once in a run stays seen: a later call with false does not take it back.
    if (dataOnBus) {
        dataOnBus_.store(true);
    }
}

bool InfoWorker::busShowsData(std::initializer_list<QByteArray> looked) {
    for (const QByteArray& bytes : looked) {
        if (!romsize::isFill(bytes.constData(), bytes.size())) {
            return true;
        }
    }
    return false;
}

void InfoWorker::nameCartridge(const QString& name, SettingsSelector::NameSource source, const QString& extension) {
    const QString trimmed = name.trimmed();
    if (owner != nullptr && !trimmed.isEmpty()) {
        owner->nameCartridge(trimmed, source, extension);
    }
}

void InfoWorker::nameByChecksum(const char* console, std::uint32_t crc) {
    // Padded to eight lower-case hex digits, so a checksum of 0x1a2b for "msx" gives
    // "msx-00001a2b".
    nameCartridge(QStringLiteral("%1-%2").arg(QLatin1String(console)).arg(crc, 8, 16, QLatin1Char('0')),
                  SettingsSelector::NameSource::Checksum);
}
