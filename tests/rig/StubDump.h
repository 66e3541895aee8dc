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

    // `consoleCode` chooses the known dumps, as a console's worker does.
    // Read once unless a test asks for the second read: the skeleton's other behaviours are
    // told by one pass.
    explicit StubDump(int consoleCode = 0) : DumpWorker(consoleCode) { verify = Verify::Never; }

    qint64 requestedBuffer = 0;
    int skipChunk = -1;
    ImageChecks checks;
    // Takes part in the size decision (with nothing but the size read as its candidate).
    bool decides = false;

protected:
    ImageChecks checkImage(const char*, qint64) const override { return checks; }
    qint64 bufferSize() const override { return requestedBuffer > 0 ? requestedBuffer : romSize; }

    bool decidesSize() const override { return decides; }

    bool readRom(char* destination, qint64 from, qint64 to) override {
        device::CommandBlock start(0x0113);
        if (!sendCommand(start)) {
            return false;
        }
        chunksBegin(to);
        for (qint64 offset = from; offset < to; offset += kChunk) {
            if (offset / kChunk != skipChunk &&
                !readWindow(static_cast<std::uint64_t>(offset), destination + (offset - from), kChunk)) {
                return false;
            }
            if (!chunkDone(static_cast<int>(offset + kChunk), static_cast<int>(to))) {
                return false;
            }
        }
        return true;
    }
};
