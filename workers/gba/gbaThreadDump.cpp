#include "gbaThreadDump.h"

#include "GbaBus.h"
#include "GbaChecksum.h"
#include "GbaRomEnd.h"
#include "ImageDigest.h"
#include "data/ConsoleTable.h"
#include "device/CommandBlock.h"

namespace {
// One read command per piece, and every piece inside one 128 KB span, where the cartridge's
// 16-bit address counter cannot wrap.
constexpr qint64 kPieceSize = 32768;
}  // namespace

gbaThreadDump::gbaThreadDump(QObject* parent) : MapperDumpWorker(console::kGba, parent) {
    readsWholePieces(kPieceSize);
}

bool gbaThreadDump::readRom(char* image, qint64 /*from*/, qint64 /*to*/) {
    device::CommandBlock slotMode(gbabus::kSlotMode);
    device::CommandBlock busStart(gbabus::kBusStart);
    if (!sendCommand(slotMode) || !sendCommand(busStart)) {
        return false;
    }
    chunksBegin(romSize);
    for (qint64 offset = 0; offset < romSize; offset += kPieceSize) {
        device::CommandBlock romRead(gbabus::kRomRead);
        romRead.put32(gbabus::kAddressParameter, static_cast<std::uint32_t>(offset));
        if (!sendCommand(romRead) || !readWindow(0, image + offset, kPieceSize)) {
            return false;
        }
        imageFilled(offset + kPieceSize);
        if (!chunkDone(static_cast<int>(offset + kPieceSize), romSize)) {
            return false;
        }
    }
    // An empty slot reads as the open bus from address 0 on, each halfword its own address.
    if (GbaRomEnd::isOpenBus(image, 0, romSize)) {
        logText(
            QT_TR_NOOP("Every halfword the reader gave is its own address, the open bus of an empty slot: no "
                       "cartridge answered. Nothing was saved."));
        return false;
    }
    keepRom(image);
    return true;
}

QString gbaThreadDump::sizeText(qint64 bytes) const {
    return text(QT_TR_NOOP("%1 Mbit")).arg(bytes / 0x20000);
}

void gbaThreadDump::keepRom(const char* image) {
    findings_.clear();
    const GbaRomEnd::End end = GbaRomEnd::find(image, romSize);
    if (end.evidence == GbaRomEnd::Evidence::None) {
        return;
    }
    const std::optional<QString> whole = findKnownDump(ImageDigest::of(image, romSize), romSize);
    if (whole && !whole->isEmpty()) {
        return;
    }
    keepFirst(static_cast<int>(end.size));
    const char* how = end.evidence == GbaRomEnd::Evidence::Mirror
                          ? QT_TR_NOOP(
                                "ROM size %1 from the cartridge: the ROM repeats, then the open bus shows, "
                                "from %1 on; the %2 read past it are not saved.")
                      : end.evidence == GbaRomEnd::Evidence::Eeprom
                          ? QT_TR_NOOP(
                                "ROM size %1 from the cartridge: the EEPROM answers or the open bus shows from "
                                "%1 on; the %2 read past it are not saved.")
                          : QT_TR_NOOP(
                                "ROM size %1 from the cartridge: the open bus shows from %1 on; the %2 read "
                                "past it are not saved.");
    findings_ << text(how).arg(sizeText(end.size), sizeText(romSize - end.size));
}

ImageChecks gbaThreadDump::checkImage(const char* image, qint64 size) const {
    ImageChecks checks = GbaChecksum::check(image, size);
    checks.notes << findings_;
    const GbaSaveString::Found save = GbaSaveString::find(image, size);
    if (save.id.isEmpty()) {
        checks.notes << text(QT_TR_NOOP("Save memory: no library string names one in the ROM."));
    } else {
        checks.notes << text(QT_TR_NOOP("Save memory: %1, from the library string %2 in the ROM."))
                            .arg(text(save.memory), QString::fromLatin1(save.id));
    }
    return checks;
}
