#include "sfcThreadDump.h"

#include "GameTables.h"
#include "SfcChecksum.h"
#include "SfcCommand.h"
#include "data/ConsoleTable.h"

#include <algorithm>

namespace {

constexpr std::uint32_t k16Mbit = 0x200000;
constexpr std::uint32_t k32Mbit = 0x400000;
constexpr int k48Mbit = 0x600000;
constexpr std::uint32_t kMegabyte = 0x100000;
constexpr std::uint32_t kBusAddressMask = 0xFFFFFF;

// LoROM: chunk k is bank k's upper half, which every LoROM board decodes as ROM (the lower
// half of banks 0x70-0x7D is battery RAM on MAD-1 boards).
constexpr std::uint32_t kLoRomBankStride = 0x10000;
constexpr std::uint32_t kLoRomUpperHalf = 0x8000;
// Written once before the first chunk past 16 Mbit.
constexpr std::uint32_t kRomConfigurationAddress = 0x007F52;

// 48 Mbit (S-DD1): 0x004804 selects the 1 MB block shown in banks 0xC0-0xCF.
constexpr std::uint32_t kBlockRegisterAddress = 0x004804;
constexpr std::uint32_t kBlockWindowAddress = 0xC00000;

// HiROM: the first 4 MB from banks 0xC0-0xFF, the rest from its own bus address
// (banks 0x40-0x7F for 4-8 MB, 0x80-0xBF for 8-12 MB).
constexpr std::uint32_t kHiRomFirstBanks = 0xC00000;

}  // namespace

sfcThreadDump::sfcThreadDump(QObject* parent) : MapperDumpWorker(console::kSfcSnes, parent) {}

// Whole chunks always fit, whatever size was chosen; only romSize bytes are saved.
qint64 sfcThreadDump::bufferSize() const {
    return (qint64(romSize) + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
}

bool sfcThreadDump::readBus(std::uint32_t address, char* destination) {
    auto half = SfcCommand::halfSelect(SfcCommand::halfOf(address));
    return sendCommand(half) && readWindow(SfcCommand::windowOffsetOf(address), destination, kChunkBytes);
}

bool sfcThreadDump::busWrite(std::uint32_t address, std::uint8_t value) {
    auto write = SfcCommand::busWriteByte(address, value);
    return sendCommand(write);
}

bool sfcThreadDump::readLoRomChunk(std::uint32_t offset, char* destination) {
    if (offset == k16Mbit && !(busWrite(kRomConfigurationAddress, 0x00) && busWrite(kRomConfigurationAddress, 0x01))) {
        return false;
    }
    const std::uint32_t bankStart = offset / kChunkBytes * kLoRomBankStride;
    return readBus((bankStart & kBusAddressMask) + kLoRomUpperHalf, destination);
}

bool sfcThreadDump::read48MbitChunk(std::uint32_t offset, char* destination) {
    if (offset % kMegabyte == 0 && !busWrite(kBlockRegisterAddress, static_cast<std::uint8_t>(offset / kMegabyte))) {
        return false;
    }
    return readBus(kBlockWindowAddress + offset % kMegabyte, destination);
}

bool sfcThreadDump::readHiRomChunk(std::uint32_t offset, char* destination) {
    return readBus(offset < k32Mbit ? offset + kHiRomFirstBanks : offset, destination);
}

sfcThreadDump::ChunkReader sfcThreadDump::readerFor(int mapperValue, int size) const {
    switch (mapperValue) {
        case tables::SfcMapLoRom:
            return size == k48Mbit ? &sfcThreadDump::read48MbitChunk : &sfcThreadDump::readLoRomChunk;
        case tables::SfcMapHiRom:
        case tables::SfcMapExHiRom:
        case tables::SfcMap96MRom:
            return &sfcThreadDump::readHiRomChunk;
        default:
            return nullptr;
    }
}

bool sfcThreadDump::readRom(QByteArray& image) {
    auto start = SfcCommand::busStart();
    if (!sendCommand(start)) {
        return false;
    }
    const ChunkReader reader = readerFor(mapper, romSize);
    if (!reader) {
        logText("Unknow mapper:", QString::number(mapper));
        return false;
    }
    emit set_progress(1, romSize);
    for (std::uint32_t offset = 0; offset < static_cast<std::uint32_t>(romSize); offset += kChunkBytes) {
        if (!(this->*reader)(offset, image.data() + offset)) {
            return false;
        }
        if (!chunkDone(std::min<int>(static_cast<int>(offset) + kChunkBytes, romSize), romSize)) {
            return false;
        }
    }
    return true;
}

ImageChecks sfcThreadDump::checkImage(const char* image, qint64 size) const {
    return SfcChecksum::check(image, size, mapper);
}
