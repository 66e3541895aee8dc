// Dump worker of the Super Famicom / SNES: reads the ROM in 32 KB chunks with the address
// routine the MMC type chooses (LoROM, 48 Mbit S-DD1, HiROM for HiROM and ExHiROM boards),
// each chunk preceded by its own half select. Boards whose ROM lies behind bank registers
// (S-DD1, SA-1, SPC7110), named by the cartridge's header and not contradicted by its wiring,
// are read through those registers. After the read, the image is cut where the console's
// address decoding shows the ROM's end.
#pragma once

#include "DumpWorker.h"

#include <QStringList>

#include <cstdint>

class SfcHeader;

class sfcThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit sfcThreadDump(QObject* parent = nullptr);

    static constexpr int kChunkBytes = 0x8000;

protected:
    bool readRom(char* image, qint64 from, qint64 to) override;
    ImageChecks checkImage(const char* image, qint64 size) const override;

private:
    // One chunk of kChunkBytes at image offset `offset` into `destination`; false after a
    // logged failure.
    using ChunkReader = bool (sfcThreadDump::*)(std::uint32_t offset, char* destination);
    bool readLoRomChunk(std::uint32_t offset, char* destination);
    bool read48MbitChunk(std::uint32_t offset, char* destination);
    bool readSdd1Chunk(std::uint32_t offset, char* destination);
    bool readHiRomChunk(std::uint32_t offset, char* destination);
    bool readSa1Chunk(std::uint32_t offset, char* destination);
    bool readSpc7110Chunk(std::uint32_t offset, char* destination);

    ChunkReader readerFor(int mapperValue, int size) const;
    // The routine the cartridge's header and wiring call for instead of the panel's, or null.
    ChunkReader boardReader(const SfcHeader& header, bool loRomWiring);
    bool readBus(std::uint32_t address, char* destination, std::size_t count = kChunkBytes);
    bool busWrite(std::uint32_t address, std::uint8_t value);
    // Writes a bank register and reads it back at `readAddress` (the same register, maybe in
    // another bank); false, with the reason logged, when the cartridge did not take the value
    // (the blocks it selects would be wrong).
    bool setBankRegister(std::uint32_t address, std::uint32_t readAddress, std::uint8_t value,
                         std::uint8_t readBackMask);
    // Cuts the image where the ROM ends, unless a known dump has the whole read.
    void keepRom(const char* image);
    QString sizeText(qint64 bytes) const;

    // Lines about the saved image, said after its checks.
    QStringList findings_;
    bool skipRomConfigurationWrite_ = false;
};
