#include "InfoWorker.h"

#include "device/DeviceLink.h"

InfoWorker::InfoWorker(QObject* parent) : WorkerBase(parent) {}

void InfoWorker::run() {
    clearCancelRequest();
    noCartridge_.store(false);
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
    if (cancelRequested()) {
        outcome = Outcome::Canceled;
    } else if (deviceFailed()) {
        outcome = Outcome::Failed;
    } else if (noCartridge_.load()) {
        outcome = Outcome::NoCartridge;
    }
    outcome_.store(outcome);
}

QString InfoWorker::canceledText() const {
    return tr("Info canceled.");
}

void InfoWorker::noCartridge() {
    noCartridge_.store(true);
}

void InfoWorker::nameCartridge(const QString& name, SettingsSelector::NameSource source, const QString& extension) {
    const QString trimmed = name.trimmed();
    if (owner != nullptr && !trimmed.isEmpty()) {
        owner->nameCartridge(trimmed, source, extension);
    }
}

void InfoWorker::nameByChecksum(const char* console, std::uint32_t crc) {
    nameCartridge(QStringLiteral("%1-%2").arg(QLatin1String(console)).arg(crc, 8, 16, QLatin1Char('0')),
                  SettingsSelector::NameSource::Checksum);
}
