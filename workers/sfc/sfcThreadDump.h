// Dump worker of the Super Famicom / SNES: reads the ROM in 32 KB chunks with the address
// routine the MMC type chooses (LoROM, 48 Mbit S-DD1, HiROM for HiROM, ExHiROM and 96 Mbit
// boards), each chunk preceded by its own half select.
#pragma once

#include "DumpWorker.h"

#include <cstdint>

class sfcThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit sfcThreadDump(QObject* parent = nullptr);

    static constexpr int kChunkBytes = 0x8000;

protected:
    bool readRom(QByteArray& image) override;
    ImageChecks checkImage(const char* image, qint64 size) const override;
    qint64 bufferSize() const override;

private:
    // One chunk of kChunkBytes at image offset `offset` into `destination`; false after a
    // logged failure.
    using ChunkReader = bool (sfcThreadDump::*)(std::uint32_t offset, char* destination);
    bool readLoRomChunk(std::uint32_t offset, char* destination);
    bool read48MbitChunk(std::uint32_t offset, char* destination);
    bool readHiRomChunk(std::uint32_t offset, char* destination);

    ChunkReader readerFor(int mapperValue, int size) const;
    bool readBus(std::uint32_t address, char* destination);
    bool busWrite(std::uint32_t address, std::uint8_t value);
};
