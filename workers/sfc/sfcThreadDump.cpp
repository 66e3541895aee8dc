#include "sfcThreadDump.h"

#include "GameTables.h"
#include "ImageDigest.h"
#include "SfcChecksum.h"
#include "SfcCommand.h"
#include "SfcHeader.h"
#include "SfcRomSize.h"
#include "data/ConsoleTable.h"
#include "device/Checksums.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t k16Mbit = 0x200000;
constexpr std::uint32_t k32Mbit = 0x400000;
constexpr int k48Mbit = 0x600000;
constexpr std::uint32_t kMegabyte = 0x100000;
constexpr std::uint32_t kBusAddressMask = 0xFFFFFF;
// The most of the ROM space each plain board's address lines reach (LoROM: 128 banks of
// 32 KB; HiROM: A0-A21; ExHiROM: A22 from A23 inverted).
constexpr qint64 kLoRomReach = 0x400000;
constexpr qint64 kHiRomReach = 0x400000;
constexpr qint64 kExHiRomReach = 0x800000;

// LoROM: chunk k is bank k's upper half, which every LoROM board decodes as ROM (the lower
// half of banks 0x70-0x7D is battery RAM on MAD-1 boards).
constexpr std::uint32_t kLoRomBankStride = 0x10000;
constexpr std::uint32_t kLoRomUpperHalf = 0x8000;
// Written once before the first chunk past 16 Mbit.
constexpr std::uint32_t kRomConfigurationAddress = 0x007F52;

// S-DD1: 0x4804 selects the 1 MB block shown in banks 0xC0-0xCF; it reads back & 0x8F.
// The 48 Mbit routine reads it back through bank 0x80, in the half its chunks use.
constexpr std::uint32_t kSdd1BlockRegister = 0x004804;
constexpr std::uint32_t kSdd1BlockRegisterHigh = 0x804804;
constexpr std::uint8_t kSdd1ReadBackMask = 0x8F;
constexpr std::uint32_t kBlockWindowAddress = 0xC00000;

// SA-1: Super MMC registers 0x2220-0x2223 pick the 1 MB blocks of banks 0xC0-0xFF.
constexpr std::uint32_t kSa1FirstMmcRegister = 0x002220;
constexpr std::uint32_t kSa1BlocksShown = 4;

// SPC7110: program ROM (the first 1 MB) in banks 0xC0-0xCF; 0x4831 picks the data ROM block
// of banks 0xD0-0xDF and reads back & 0x07.
constexpr std::uint32_t kSpc7110DataRegister = 0x004831;
constexpr std::uint8_t kSpc7110ReadBackMask = 0x07;
constexpr std::uint32_t kSpc7110DataWindow = 0xD00000;

// HiROM: the first 4 MB from banks 0xC0-0xFF, the rest from its own bus address
// (banks 0x40-0x7F for 4-8 MB).
constexpr std::uint32_t kHiRomFirstBanks = 0xC00000;

// Bank 0's lower half: a board without A15 on its ROM (plain LoROM) shows the header there.
constexpr std::uint32_t kLowerHeaderAddress = 0x007FC0;
constexpr int kHeaderTailBytes = 0x40;
// Bank 0xC0 offset 0xFFC0: ROM 0xFFC0 on HiROM and ExHiROM boards alike, where HiROM has its
// header and ExHiROM does not.
constexpr std::uint32_t kHighHeaderAddress = 0xC0FFC0;

}  // namespace

sfcThreadDump::sfcThreadDump(QObject* parent) : MapperDumpWorker(console::kSfcSnes, parent) {
    readsWholePieces(kChunkBytes);
}

bool sfcThreadDump::readBus(std::uint32_t address, char* destination, std::size_t count) {
    auto half = SfcCommand::halfSelect(SfcCommand::halfOf(address));
    return sendCommand(half) && readWindow(SfcCommand::windowOffsetOf(address), destination, count);
}

bool sfcThreadDump::busWrite(std::uint32_t address, std::uint8_t value) {
    auto write = SfcCommand::busWriteByte(address, value);
    return sendCommand(write);
}

bool sfcThreadDump::setBankRegister(std::uint32_t address, std::uint32_t readAddress, std::uint8_t value,
                                    std::uint8_t readBackMask) {
    char readBack = 0;
    if (!busWrite(address, value) || !readBus(readAddress, &readBack, 1)) {
        return false;
    }
    if ((static_cast<std::uint8_t>(readBack) & readBackMask) == (value & readBackMask)) {
        return true;
    }
    emit log(text(QT_TR_NOOP("The bank register at 0x%1 reads 0x%2 after 0x%3 was written: the cartridge did not "
                             "select that ROM block, so the image would not be its ROM."))
                 .arg(address, 6, 16, QLatin1Char('0'))
                 .arg(static_cast<std::uint8_t>(readBack), 2, 16, QLatin1Char('0'))
                 .arg(value, 2, 16, QLatin1Char('0')));
    return false;
}

bool sfcThreadDump::selectBlock(int block, std::uint32_t address, std::uint32_t readAddress,
                                std::uint8_t readBackMask) {
    if (block == selectedBlock_) {
        return true;
    }
    if (!setBankRegister(address, readAddress, static_cast<std::uint8_t>(block), readBackMask)) {
        return false;
    }
    selectedBlock_ = block;
    return true;
}

bool sfcThreadDump::readLoRomChunk(std::uint32_t offset, char* destination) {
    if (offset >= k16Mbit && !skipRomConfigurationWrite_ && !romConfigurationWritten_) {
        if (!(busWrite(kRomConfigurationAddress, 0x00) && busWrite(kRomConfigurationAddress, 0x01))) {
            return false;
        }
        romConfigurationWritten_ = true;
    }
    const std::uint32_t bankStart = offset / kChunkBytes * kLoRomBankStride;
    return readBus((bankStart & kBusAddressMask) + kLoRomUpperHalf, destination);
}

bool sfcThreadDump::read48MbitChunk(std::uint32_t offset, char* destination) {
    if (!selectBlock(static_cast<int>(offset / kMegabyte), kSdd1BlockRegister, kSdd1BlockRegisterHigh,
                     kSdd1ReadBackMask)) {
        return false;
    }
    return readBus(kBlockWindowAddress + offset % kMegabyte, destination);
}

bool sfcThreadDump::readSdd1Chunk(std::uint32_t offset, char* destination) {
    if (!selectBlock(static_cast<int>(offset / kMegabyte), kSdd1BlockRegister, kSdd1BlockRegister, kSdd1ReadBackMask)) {
        return false;
    }
    return readBus(kBlockWindowAddress + offset % kMegabyte, destination);
}

bool sfcThreadDump::readHiRomChunk(std::uint32_t offset, char* destination) {
    return readBus(offset < k32Mbit ? offset + kHiRomFirstBanks : offset, destination);
}

bool sfcThreadDump::readSa1Chunk(std::uint32_t offset, char* destination) {
    const std::uint32_t shown = kSa1BlocksShown * kMegabyte;
    const int group = static_cast<int>(offset / shown);
    if (group != selectedBlock_) {
        const std::uint32_t first = offset / shown * kSa1BlocksShown;
        for (std::uint32_t i = 0; i < kSa1BlocksShown; ++i) {
            if (!busWrite(kSa1FirstMmcRegister + i, static_cast<std::uint8_t>(first + i))) {
                return false;
            }
        }
        selectedBlock_ = group;
    }
    return readBus(kBlockWindowAddress + offset % shown, destination);
}

bool sfcThreadDump::readSpc7110Chunk(std::uint32_t offset, char* destination) {
    const std::uint32_t megabyte = offset / kMegabyte;
    if (megabyte == 0) {
        return readBus(kBlockWindowAddress + offset, destination);
    }
    if (!selectBlock(static_cast<int>(megabyte - 1), kSpc7110DataRegister, kSpc7110DataRegister,
                     kSpc7110ReadBackMask)) {
        return false;
    }
    return readBus(kSpc7110DataWindow + offset % kMegabyte, destination);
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

sfcThreadDump::ChunkReader sfcThreadDump::boardReader(const SfcHeader& header, bool loRomWiring) {
    // A board that shows its header in bank 0's lower half has no coprocessor between the
    // bus and the ROM, whatever its header claims.
    if (loRomWiring) {
        return nullptr;
    }
    switch (header.board()) {
        case SfcHeader::Board::Sdd1:
            logText(QT_TR_NOOP("Board: S-DD1, from the header's chipset byte; read through its bank registers."));
            return &sfcThreadDump::readSdd1Chunk;
        case SfcHeader::Board::Sa1:
            logText(QT_TR_NOOP("Board: SA-1, from the header's chipset byte; read through its bank registers."));
            return &sfcThreadDump::readSa1Chunk;
        case SfcHeader::Board::Spc7110:
            logText(QT_TR_NOOP("Board: SPC7110, from the header's chipset byte; read through its bank registers."));
            return &sfcThreadDump::readSpc7110Chunk;
        default:
            break;
    }
    return nullptr;
}

bool sfcThreadDump::prepare() {
    reader_ = nullptr;
    boardReach_ = 0;
    top_.clear();
    skipRomConfigurationWrite_ = false;
    auto start = SfcCommand::busStart();
    if (!sendCommand(start)) {
        return false;
    }
    ChunkReader reader = readerFor(mapper, romSize);
    if (!reader) {
        logText(QT_TR_NOOP("Unknow mapper:"), QString::number(mapper));
        return false;
    }
    if (mapper == tables::SfcMap96MRom) {
        logText(
            QT_TR_NOOP("96 Mbit cartridges are not read: how their boards decode the bus is not known, so "
                       "the image could not be shown to be the ROM."));
        return false;
    }
    if (reader != &sfcThreadDump::read48MbitChunk) {
        QByteArray top(SfcHeader::kTopBytes, '\0');
        QByteArray lower(kHeaderTailBytes, '\0');
        if (!readBus(SfcHeader::kTopAddress, top.data(), static_cast<std::size_t>(top.size())) ||
            !readBus(kLowerHeaderAddress, lower.data(), static_cast<std::size_t>(lower.size()))) {
            return false;
        }
        const SfcHeader header(top);
        const bool loRomWiring = lower == top.right(kHeaderTailBytes);
        ChunkReader board = boardReader(header, loRomWiring);
        // 0x7F52 is RAM, not a register, on boards that decode RAM at 0x6000-0x7FFF.
        const SfcHeader::Board family = header.board();
        skipRomConfigurationWrite_ = !loRomWiring && family != SfcHeader::Board::Cx4 &&
                                     family != SfcHeader::Board::Plain && family != SfcHeader::Board::Dsp;
        top_ = top;
        // Only a board without a coprocessor shows, past its ROM, what its address lines make
        // of it (a coprocessor decodes the bus itself, and no document says what it shows).
        const bool plain = !board && header.present() && family == SfcHeader::Board::Plain;
        if (plain && reader == &sfcThreadDump::readLoRomChunk && loRomWiring) {
            boardReach_ = kLoRomReach;
        } else if (plain && reader == &sfcThreadDump::readHiRomChunk && !loRomWiring) {
            QByteArray high(kHeaderTailBytes, '\0');
            if (!readBus(kHighHeaderAddress, high.data(), static_cast<std::size_t>(high.size()))) {
                return false;
            }
            boardReach_ = high == top.right(kHeaderTailBytes) ? kHiRomReach : kExHiRomReach;
        }
        if (board) {
            reader = board;
        }
    }
    reader_ = reader;
    return true;
}

bool sfcThreadDump::readRom(char* destination, qint64 from, qint64 to) {
    if (((from == 0 && !secondRead()) || !reader_) && !prepare()) {
        return false;
    }
    chunksBegin(to);
    return readChunks(destination, from, to);
}

bool sfcThreadDump::readChunks(char* destination, qint64 from, qint64 to) {
    romConfigurationWritten_ = false;
    selectedBlock_ = -1;
    QByteArray partial;
    for (qint64 chunk = from / kChunkBytes * kChunkBytes; chunk < to; chunk += kChunkBytes) {
        const qint64 first = std::max(chunk, from);
        const qint64 last = std::min(chunk + kChunkBytes, to);
        char* target = destination + (first - from);
        const auto offset = static_cast<std::uint32_t>(chunk);
        if (first == chunk && last == chunk + kChunkBytes) {
            if (!(this->*reader_)(offset, target)) {
                return false;
            }
        } else {
            partial.resize(kChunkBytes);
            if (!(this->*reader_)(offset, partial.data())) {
                return false;
            }
            std::memcpy(target, partial.constData() + (first - chunk), static_cast<std::size_t>(last - first));
        }
        if (!chunkDone(static_cast<int>(last), static_cast<int>(to))) {
            return false;
        }
        imageFilled(last);
    }
    return true;
}

DumpWorker::SizeRange sfcThreadDump::sizeRange(const char*, qint64 read) const {
    const qint64 largest = std::max(boardReach_, read);
    QVector<qint64> sizes = SfcRomSize::plausible(largest);
    // Where the read stopped first stands as a size too: a known dump may have it.
    if (!sizes.contains(read)) {
        sizes.insert(std::upper_bound(sizes.begin(), sizes.end(), read), read);
    }
    return {sizes, largest};
}

qint64 sfcThreadDump::largestRead() const {
    return kExHiRomReach;
}

QVector<romsize::Finding> sfcThreadDump::namedSizes(qint64 size) const {
    QVector<romsize::Finding> findings;
    if (top_.isEmpty()) {
        return findings;
    }
    const SfcHeader header(top_);
    if (header.present() && header.romBytes() == size) {
        const QString byte = QStringLiteral("0x%1");
        findings << romsize::Finding{romsize::Evidence::Header,
                                     header.romSizeByChipRule()
                                         ? text(QT_TR_NOOP("the header's chipset %1 names this size"))
                                               .arg(byte.arg(header.chipType(), 2, 16, QLatin1Char('0')))
                                         : text(QT_TR_NOOP("the header's size code %1 names this size"))
                                               .arg(byte.arg(header.romSizeCode(), 2, 16, QLatin1Char('0')))};
    }
    const std::uint32_t key = device::crc32(top_.constData(), static_cast<std::size_t>(top_.size()));
    const tables::SfcGame* game = tables::findSfcGame(key);
    if (game && game->romSize == size) {
        findings << romsize::Finding{romsize::Evidence::Header,
                                     text(QT_TR_NOOP("the game table's row for %1 names this size")).arg(game->title)};
    }
    return findings;
}

QVector<romsize::Candidate> sfcThreadDump::sizeEvidence(const char* image, qint64 read) const {
    QVector<romsize::Candidate> candidates;
    for (qint64 size : sizeRange(image, read).plausible) {
        if (size > read) {
            break;
        }
        if (SfcRomSize::blankSecondChip(image, size)) {
            continue;
        }
        romsize::Candidate candidate{size, false, {}};
        const romsize::Past past = SfcRomSize::past(image, size, read);
        if (past == romsize::Past::Rom) {
            // More ROM follows: nothing said of this size counts.
            candidate.excluded = true;
            candidates << candidate;
            continue;
        }
        if (past == romsize::Past::Mirror) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Mirror,
                text(QT_TR_NOOP("what was read past it repeats the ROM as the console's address decoding "
                                "mirrors it"))};
        }
        if (SfcChecksum::matches(image, size, mapper)) {
            candidate.findings << romsize::Finding{romsize::Evidence::Checksum,
                                                   text(QT_TR_NOOP("the header's checksum and its complement match"))};
        }
        candidate.findings << namedSizes(size);
        candidates << candidate;
    }
    return candidates;
}

ImageChecks sfcThreadDump::checkImage(const char* image, qint64 size) const {
    return SfcChecksum::check(image, size, mapper);
}
