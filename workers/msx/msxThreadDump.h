// Dump worker of the MSX / MSX2 cartridge slot: ROMs up to 32 KB are read where they
// answer; larger ones 16 KB at a time, each chunk banked in by the selected mapper's own
// register writes and read where that mapper shows it. On the boards whose bank register
// reaches past one size (MsxRomSize) it reads on to that reach and saves the size the
// image shows.
#pragma once

#include "DumpWorker.h"

#include <cstdint>

class msxThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit msxThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(char* image, qint64 from, qint64 to) override;
    // Boards whose bank register reaches further than one size decide it from the image.
    bool decidesSize() const override;
    SizeRange sizeRange(const char* image, qint64 read) const override;
    qint64 largestRead() const override;
    QVector<romsize::Candidate> sizeEvidence(const char* image, qint64 read) const override;
    // Names the bytes where the selected board shows registers instead of ROM.
    ImageChecks checkImage(const char* image, qint64 size) const override;

private:
    bool readSmall(char* image);
    bool readWholeSlot(char* image);
    // `mapperValue` has a routine.
    bool readBanked(char* image, int mapperValue, qint64 from, qint64 to);
    // The bank writes of the mapper's routine that show 16 KB page `page` in its window.
    bool bankIn(int mapperValue, int page);
    bool writeByte(std::uint16_t address, std::uint8_t value);
};
