// Dump worker of the Game Boy and Game Boy Color: starts the GB bus and reads the ROM in
// 16 KB banks, switching banks through the cartridge's controller as its MBC value asks
// (GbBankReader). It reads on to what the controller reaches, and the size saved is the
// one the image shows (GbRomSize).
#pragma once

#include "DumpWorker.h"

class gbcThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit gbcThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(char* image, qint64 from, qint64 to) override;
    bool decidesSize() const override { return true; }
    SizeRange sizeRange(const char* image, qint64 read) const override;
    qint64 largestRead() const override;
    QVector<romsize::Candidate> sizeEvidence(const char* image, qint64 read) const override;
    ImageChecks checkImage(const char* image, qint64 size) const override;
};
