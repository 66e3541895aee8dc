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
    logText(QT_TR_NOOP("Driver label: "), printable(QString::fromUtf8(device::volume_label().c_str())));
    logText(QT_TR_NOOP("Device firmware: "), printable(QString::fromUtf8(device::device_identity().c_str())));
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
            shown.append(QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0')));
        } else {
            shown.append(QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0')));
        }
    }
    return shown;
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
