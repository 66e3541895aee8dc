/*
 * Reads the ROM one 16 KB bank at a time, then judges from the bytes read how large it is. For
 * each bank the read loop takes a step from GbBankReader, sends its register writes, reads the
 * window and sends the writes that follow. The size methods use the same MBC value, `mapper`, as
 * the loop, so the reach they compute is that of the route the bytes came through.
 */
#include "gbcThreadDump.h"

#include "GbBankReader.h"
#include "GbBus.h"
#include "GbChecksum.h"
#include "GbRomSize.h"
#include "data/ConsoleTable.h"
#include "device/CommandBlock.h"

namespace {
constexpr int kCartridgeTypeOffset = 0x147;

// MMM01 (types 0x0B-0x0D) shows its menu, the last 32 KB, in every bank until a game's
// mapping is locked in, and nothing documented reaches the rest before that.
bool isMmm01(std::uint8_t cartridgeType) {
    return cartridgeType >= 0x0B && cartridgeType <= 0x0D;
}
}  // namespace

gbcThreadDump::gbcThreadDump(QObject* parent) : MapperDumpWorker(console::kGbGbc, parent) {
    // readRom moves and reads by full banks, so the ranges it gets must end on a bank boundary.
    readsWholePieces(GbBankReader::kBankSize);
}

bool gbcThreadDump::readRom(char* image, qint64 from, qint64 to) {
    device::CommandBlock slotMode(gbbus::kSlotMode);
    device::CommandBlock busStart(gbbus::kBusStart);
    if (!sendCommand(slotMode) || !sendCommand(busStart)) {
        return false;
    }
    const auto write = [this](const GbBankReader::Write& bankWrite) {
        device::CommandBlock block(gbbus::kBusWriteByte);
        block.put16(gbbus::kAddressParameter, bankWrite.address).put8(gbbus::kValueParameter, bankWrite.value);
        return sendCommand(block);
    };

    chunksBegin(to);
    for (qint64 offset = from; offset < to; offset += GbBankReader::kBankSize) {
        const GbBankReader::Step step = GbBankReader::step(mapper, static_cast<std::uint32_t>(offset));
        for (std::size_t i = 0; i < step.beforeCount; ++i) {
            if (!write(step.before[i])) {
                return false;
            }
        }
        // `offset` counts from the start of the ROM, but `image` starts at `from`: with `from`
        // 0x8000, the bank at 0xC000 lands at image + 0x4000.
        char* const bank = image + (offset - from);
        if (!readWindow(step.windowOffset, bank, GbBankReader::kBankSize)) {
            return false;
        }
        // The type byte lies in bank 0, so a read that continues from a higher `from` skips this
        // test.
        if (offset == 0 && isMmm01(static_cast<std::uint8_t>(bank[kCartridgeTypeOffset]))) {
            emit log(text(QT_TR_NOOP("The cartridge is an MMM01 multicart (cartridge type 0x%1): it shows its "
                                     "menu in every bank, and this program can not read it."))
                         .arg(QString::number(static_cast<std::uint8_t>(bank[kCartridgeTypeOffset]), 16)
                                  .rightJustified(2, QLatin1Char('0'))
                                  .toUpper()));
            return false;
        }
        for (std::size_t i = 0; i < step.afterCount; ++i) {
            if (!write(step.after[i])) {
                return false;
            }
        }
        imageFilled(offset + GbBankReader::kBankSize);
        if (!chunkDone(static_cast<int>(offset + GbBankReader::kBankSize), static_cast<int>(to))) {
            return false;
        }
    }
    return true;
}

DumpWorker::SizeRange gbcThreadDump::sizeRange(const char* image, qint64 read) const {
    const qint64 reach = GbRomSize::reach(mapper, image, read);
    return {romsize::powersOfTwo(GbRomSize::kSmallest, reach), reach};
}

// Needs no image, so it takes the widest case: 256 banks (4 MB) for the MBC3 value, though without
// an MBC30 header reach() gives 128 (2 MB).
qint64 gbcThreadDump::largestRead() const {
    return GbRomSize::widest(mapper);
}

QVector<romsize::Candidate> gbcThreadDump::sizeEvidence(const char* image, qint64 read) const {
    return GbRomSize::evidence(image, read, GbRomSize::reach(mapper, image, read));
}

ImageChecks gbcThreadDump::checkImage(const char* image, qint64 size) const {
    return GbChecksum::check(image, size);
}
