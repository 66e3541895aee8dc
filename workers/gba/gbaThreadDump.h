// Dump worker of the Game Boy Advance: starts the GBA bus and reads the ROM in 32 KB
// pieces, each after a ROM read command carrying the piece's address.
#pragma once

#include "DumpWorker.h"

class gbaThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit gbaThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(QByteArray& image) override;
    ImageChecks checkImage(const char* image, qint64 size) const override;
    // Whole pieces: a size that is not a multiple of 32 KB still reads its last piece whole.
    qint64 bufferSize() const override;
};
