#include "gbcThreadDump.h"

#include "GbBankReader.h"
#include "GbBus.h"
#include "GbChecksum.h"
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
    readsWholePieces(GbBankReader::kBankSize);
}

bool gbcThreadDump::readRom(char* image, qint64 /*from*/, qint64 /*to*/) {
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

    chunksBegin(romSize);
    for (qint64 offset = 0; offset < romSize; offset += GbBankReader::kBankSize) {
        const GbBankReader::Step step = GbBankReader::step(mapper, static_cast<std::uint32_t>(offset));
        for (std::size_t i = 0; i < step.beforeCount; ++i) {
            if (!write(step.before[i])) {
                return false;
            }
        }
        if (!readWindow(step.windowOffset, image + offset, GbBankReader::kBankSize)) {
            return false;
        }
        if (offset == 0 && isMmm01(static_cast<std::uint8_t>(image[kCartridgeTypeOffset]))) {
            emit log(text(QT_TR_NOOP("The cartridge is an MMM01 multicart (cartridge type 0x%1): it shows its "
                                     "menu in every bank, and this program can not read it."))
                         .arg(QString::number(static_cast<std::uint8_t>(image[kCartridgeTypeOffset]), 16)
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
        if (!chunkDone(static_cast<int>(offset + GbBankReader::kBankSize), romSize)) {
            return false;
        }
    }
    return true;
}

ImageChecks gbcThreadDump::checkImage(const char* image, qint64 size) const {
    return GbChecksum::check(image, size);
}
