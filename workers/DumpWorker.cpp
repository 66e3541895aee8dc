#include "DumpWorker.h"

#include "device/Checksums.h"
#include "device/DeviceLink.h"

#include <QSaveFile>

#include <climits>
#include <memory>
#include <new>

namespace {
// QByteArray holds at most INT_MAX bytes, its terminating zero and header included.
constexpr qint64 kLargestBuffer = INT_MAX - 64;

// The console code of each console's Dump worker.
struct DumpWorkerConsole {
    const char* className;
    int consoleCode;
};

constexpr DumpWorkerConsole kDumpWorkerConsoles[] = {
    {"mdThreadDump", 0x13},  {"smsThreadDump", 0x12}, {"msxThreadDump", 0x14},
    {"sfcThreadDump", 0x0F}, {"gbcThreadDump", 0x02}, {"gbaThreadDump", 0x03},
};
}  // namespace

DumpWorker::DumpWorker(QObject* parent) : WorkerBase(parent) {}

void DumpWorker::run() {
    clearCancelRequest();
    // The device is held from find_device to the last read; the save needs it no more.
    auto session = std::make_unique<device::DeviceSession>();
    if (!device::find_device(device::device_root())) {
        logText(QT_TR_NOOP("Can not open dump device."));
        finish(false);
        return;
    }
    if (romSize <= 0) {
        logText(QT_TR_NOOP("Invalid ROM size: "), QString::number(romSize));
        finish(false);
        return;
    }

    QByteArray image;
    const qint64 size = qMax<qint64>(bufferSize(), romSize);
    if (size > kLargestBuffer) {
        logText(QT_TR_NOOP("Not enough memory for the dump buffer, bytes: "), QString::number(size));
        finish(false);
        return;
    }
    try {
        image = QByteArray(static_cast<int>(size), '\0');
    } catch (const std::bad_alloc&) {
        logText(QT_TR_NOOP("Not enough memory for the dump buffer, bytes: "), QString::number(size));
        finish(false);
        return;
    }

    const bool complete = readRom(image);
    session.reset();
    if (!complete) {
        finish(false);
        return;
    }
    finish(save(image));
}

bool DumpWorker::chunkDone(int ile, int max) {
    emit set_progress(ile, max);
    if (cancelRequested()) {
        logText(QT_TR_NOOP("Dump canceled."));
        return false;
    }
    return true;
}

bool DumpWorker::save(const QByteArray& image) {
    // Written beside the target and renamed over it only once complete and flushed.
    QSaveFile file(fileName);
    const bool saved =
        file.open(QIODevice::WriteOnly) && file.write(image.constData(), romSize) == romSize && file.commit();
    if (!saved) {
        logText(QT_TR_NOOP("Save file error."), fileName);
        return false;
    }
    const std::uint32_t crc = device::crc32(image.constData(), static_cast<std::size_t>(romSize));
    logText(QT_TR_NOOP("Save file success."), fileName);
    logText(QT_TR_NOOP("File CRC: 0x"), QString::number(crc, 16));
    logKnownDump(crc);
    reportSavedImage(image.constData(), romSize, crc);
    return true;
}

void DumpWorker::reportSavedImage(const char*, qint64, std::uint32_t) {}

QVector<tables::RomDatabase> DumpWorker::knownDumpDatabases() const {
    const char* name = metaObject()->className();
    for (const DumpWorkerConsole& console : kDumpWorkerConsoles) {
        if (qstrcmp(name, console.className) == 0) {
            return tables::knownDumpDatabases(console.consoleCode);
        }
    }
    return {};
}

void DumpWorker::logKnownDump(std::uint32_t crc) {
    const QVector<tables::RomDatabase> databases = knownDumpDatabases();
    if (databases.isEmpty()) {
        return;
    }
    const QString name = tables::findKnownDump(databases, crc, romSize);
    if (name.isEmpty()) {
        logText(QT_TR_NOOP("No known dump has this CRC-32 and size."));
    } else {
        logText(QT_TR_NOOP("Known dump: "), name);
    }
}

void DumpWorker::finish(bool success) {
    emit set_progress(1, 1);
    emit error(success ? 1 : 0);
}

MapperDumpWorker::MapperDumpWorker(QObject* parent) : DumpWorker(parent) {}
