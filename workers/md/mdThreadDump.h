// Dump worker of the Mega Drive / Genesis: starts the Mega Drive bus and reads the ROM
// linearly through the data window in 128 KB pieces; ROM past the 4 MB cartridge area comes
// through the last bank window. It reads the whole cartridge area (or up to the battery
// SRAM that a small board shows past its ROM) and decides the ROM size from what it shows.
#pragma once

#include "DumpWorker.h"

class mdThreadDump : public DumpWorker {
    Q_OBJECT
public:
    explicit mdThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(char* image, qint64 from, qint64 to) override;
    bool decidesSize() const override { return true; }
    SizeRange sizeRange(const char* image, qint64 read) const override;
    qint64 largestRead() const override;
    QVector<romsize::Candidate> sizeEvidence(const char* image, qint64 read) const override;
    ImageChecks checkImage(const char* image, qint64 size) const override;

private:
    bool selectLastPage(std::uint16_t page);
};
