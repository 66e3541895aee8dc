// A Dump worker with a stub console middle for the tests of the worker skeleton: it reads
// romSize bytes in 4 KB chunks after the MD bus start command, the way a console middle
// does. `skipChunk` leaves one chunk unread, as a map type that reads nothing there.
#pragma once

#include "DumpWorker.h"
#include "device/CommandBlock.h"

#include <QByteArray>

#include <cstdint>

class StubDump : public DumpWorker {
    Q_OBJECT
public:
    static constexpr int kChunk = 0x1000;

    qint64 requestedBuffer = 0;
    int skipChunk = -1;
    ImageChecks checks;

protected:
    ImageChecks checkImage(const char*, qint64) const override { return checks; }
    qint64 bufferSize() const override { return requestedBuffer > 0 ? requestedBuffer : romSize; }

    bool readRom(char* image, qint64, qint64) override {
        device::CommandBlock start(0x0113);
        if (!sendCommand(start)) {
            return false;
        }
        emit set_progress(1, romSize);
        for (int offset = 0; offset < romSize; offset += kChunk) {
            if (offset / kChunk != skipChunk &&
                !readWindow(static_cast<std::uint64_t>(offset), image + offset, kChunk)) {
                return false;
            }
            if (!chunkDone(offset + kChunk, romSize)) {
                return false;
            }
        }
        return true;
    }
};
