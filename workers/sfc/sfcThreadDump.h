// Dump worker of the Super Famicom / SNES: reads the ROM in 32 KB chunks with the address
// routine the MMC type chooses (LoROM, 48 Mbit S-DD1, HiROM for HiROM and ExHiROM boards),
// each chunk preceded by its own half select. Boards whose ROM lies behind bank registers
// (S-DD1, SA-1, SPC7110), named by the cartridge's header and not contradicted by its wiring,
// are read through those registers. The ROM size is decided from the image: on a board
// without a coprocessor the read goes on to the most the board's address lines reach, and
// what shows past each size a board can hold (a repeat of the ROM as the console's address
// decoding makes it, fill, or more ROM) weighs with the header's checksum and size.
#pragma once

#include "DumpWorker.h"

#include <QByteArray>

#include <cstdint>

class SfcHeader;

class sfcThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit sfcThreadDump(QObject* parent = nullptr);

    static constexpr int kChunkBytes = 0x8000;

protected:
    bool readRom(char* destination, qint64 from, qint64 to) override;
    ImageChecks checkImage(const char* image, qint64 size) const override;

    bool decidesSize() const override { return true; }
    SizeRange sizeRange(const char* image, qint64 read) const override;
    qint64 largestRead() const override;
    QVector<romsize::Candidate> sizeEvidence(const char* image, qint64 read) const override;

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
    // Starts the bus and chooses the routine (and what the board's address lines reach)
    // from the MMC type, the cartridge's header and its wiring; false after a logged failure.
    bool prepare();
    // The routine the cartridge's header and wiring call for instead of the panel's, or null.
    ChunkReader boardReader(const SfcHeader& header, bool loRomWiring);
    // Reads the chunks that hold image bytes [from, to) into `destination` (image offset
    // `from`); a chunk only partly in the range goes through a buffer of its own.
    bool readChunks(char* destination, qint64 from, qint64 to);
    bool readBus(std::uint32_t address, char* destination, std::size_t count = kChunkBytes);
    bool busWrite(std::uint32_t address, std::uint8_t value);
    // Writes a bank register and reads it back at `readAddress` (the same register, maybe in
    // another bank); false, with the reason logged, when the cartridge did not take the value
    // (the blocks it selects would be wrong).
    bool setBankRegister(std::uint32_t address, std::uint32_t readAddress, std::uint8_t value,
                         std::uint8_t readBackMask);
    // Selects ROM block `block` through a bank register, unless this read already did.
    bool selectBlock(int block, std::uint32_t address, std::uint32_t readAddress, std::uint8_t readBackMask);
    // The sizes the header and the game table name, with what names them.
    QVector<romsize::Finding> namedSizes(qint64 size) const;

    ChunkReader reader_ = nullptr;
    bool skipRomConfigurationWrite_ = false;
    // Within one readRom(): the 0x7F52 write was made, and the ROM block a bank register shows.
    bool romConfigurationWritten_ = false;
    int selectedBlock_ = -1;
    // The most of the ROM space the board's own address lines reach, 0 when past the first
    // stop the board shows what no document gives (a coprocessor decodes it).
    qint64 boardReach_ = 0;
    // The 8 KB from 00:E000, holding the header; empty when the routine reads none.
    QByteArray top_;
};
