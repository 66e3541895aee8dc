#include "gbaThreadDump.h"

#include "GbaChecksum.h"
#include "data/ConsoleTable.h"
#include "device/CommandBlock.h"

namespace {
constexpr std::uint16_t kSlotMode = 0x03F0;
constexpr std::uint16_t kBusStart = 0x0103;
constexpr std::uint16_t kRomRead = 0x0603;
constexpr std::size_t kAddressParameter = 4;
// One read command per piece, and every piece inside one 128 KB span, where the cartridge's
// 16-bit address counter cannot wrap.
constexpr qint64 kPieceSize = 32768;
}  // namespace

gbaThreadDump::gbaThreadDump(QObject* parent) : MapperDumpWorker(console::kGba, parent) {}

qint64 gbaThreadDump::bufferSize() const {
    return (qint64{romSize} + kPieceSize - 1) / kPieceSize * kPieceSize;
}

bool gbaThreadDump::readRom(QByteArray& image) {
    device::CommandBlock slotMode(kSlotMode);
    device::CommandBlock busStart(kBusStart);
    if (!sendCommand(slotMode) || !sendCommand(busStart)) {
        return false;
    }
    emit set_progress(1, romSize);
    for (qint64 offset = 0; offset < romSize; offset += kPieceSize) {
        device::CommandBlock romRead(kRomRead);
        romRead.put32(kAddressParameter, static_cast<std::uint32_t>(offset));
        if (!sendCommand(romRead) || !readWindow(0, image.data() + offset, kPieceSize)) {
            return false;
        }
        imageFilled(offset + kPieceSize);
        if (!chunkDone(static_cast<int>(offset + kPieceSize), romSize)) {
            return false;
        }
    }
    return true;
}

ImageChecks gbaThreadDump::checkImage(const char* image, qint64 size) const {
    return GbaChecksum::check(image, size);
}
