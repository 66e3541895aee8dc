#include "WorkerBase.h"

#include "device/CommandBlock.h"
#include "device/DeviceLink.h"

#include <QCoreApplication>

#include <cstring>

WorkerBase::WorkerBase(QObject* parent) : QThread(parent) {}

void WorkerBase::canceled() {
    cancelRequest_.store(true);
}

QString WorkerBase::text(const char* source) const {
    // The concrete worker's context first. A text written once in a base class can also be
    // translated once, in the context of the class it is written in.
    const QString untranslated = QString::fromUtf8(source);
    for (const QMetaObject* meta = metaObject(); meta != nullptr; meta = meta->superClass()) {
        const QString translated = QCoreApplication::translate(meta->className(), source);
        if (translated != untranslated || meta == &WorkerBase::staticMetaObject) {
            return translated;
        }
    }
    return untranslated;
}

void WorkerBase::logText(const char* source, const QString& argument) {
    emit log(text(source) + argument);
}

void WorkerBase::logDeviceInformation() {
    logText(QT_TR_NOOP("--Device information--"));
    logText(QT_TR_NOOP("Driver label: "), QString::fromUtf8(device::volume_label().c_str()));
    logText(QT_TR_NOOP("Device firmware: "), QString::fromUtf8(device::device_identity().c_str()));
    emit log(QStringLiteral("\r\n"));
}

bool WorkerBase::sendCommand(device::CommandBlock& block) {
    if (device::send_command(block.data(), device::CommandBlock::size()) ==
        static_cast<int>(device::CommandBlock::size())) {
        return true;
    }
    emit log(text(QT_TR_NOOP("Can not send command 0x%1 to the device.")).arg(block.code(), 4, 16, QLatin1Char('0')));
    return false;
}

bool WorkerBase::readWindow(std::uint64_t offset, void* destination, std::size_t count) {
    std::memset(destination, 0, count);
    if (device::read_dump(offset, destination, count) == static_cast<int>(count)) {
        return true;
    }
    emit log(text(QT_TR_NOOP("Can not read %1 bytes from the device at offset 0x%2."))
                 .arg(static_cast<qulonglong>(count))
                 .arg(static_cast<qulonglong>(offset), 0, 16));
    return false;
}
