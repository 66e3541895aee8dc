// Skeleton of a Dump worker: holds the device for the whole run, finds it, gives the
// console's readRom() a zeroed buffer, and saves the image only when every command and
// read succeeded. The file is written beside the target and renamed over it once
// complete, so a failed save never leaves a partial file or harms an existing one.
#pragma once

#include "GameTables.h"
#include "WorkerBase.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

class DumpWorker : public WorkerBase {
    Q_OBJECT
public:
    explicit DumpWorker(QObject* parent = nullptr);

    QString fileName;
    int romSize = 0;

protected:
    void run() final;

    // The console's middle steps: start commands, set_progress (1, romSize) before the
    // first chunk, then the chunks. `image` holds bufferSize() zero bytes. Returns false
    // when the dump must end without a file (the reason already logged).
    virtual bool readRom(QByteArray& image) = 0;

    // Bytes to allocate; the first romSize of them are saved.
    virtual qint64 bufferSize() const { return romSize; }

    // Emits set_progress (ile, max) for a chunk just read. Returns false, after logging
    // "Dump canceled.", when Cancel was pressed: the dump must then stop.
    bool chunkDone(int ile, int max);

    // Called after the "File CRC: 0x" line of a successful save with the saved bytes;
    // further result lines about the saved image go here.
    virtual void reportSavedImage(const char* data, qint64 size, std::uint32_t crc);

    // The whole-ROM databases a saved image is looked up in, for the "Known dump: " line.
    // By default those of the console whose Dump worker this is (found by class name);
    // none for any other class, which then logs no such line.
    virtual QVector<tables::RomDatabase> knownDumpDatabases() const;

private:
    // Logs which known dump has the saved image's CRC-32 and size, or that none has.
    void logKnownDump(std::uint32_t crc);
    // Writes the first romSize bytes and logs the result lines; false when not saved.
    bool save(const QByteArray& image);
    // set_progress (1, 1), then error with 1 or 0.
    void finish(bool success);
};

// Dump workers that are also handed the settings panel's mapper (MSX, SFC, GB, GBA).
class MapperDumpWorker : public DumpWorker {
    Q_OBJECT
public:
    explicit MapperDumpWorker(QObject* parent = nullptr);

    int mapper = 0;
};
