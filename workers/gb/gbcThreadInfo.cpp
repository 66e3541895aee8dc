#include "gbcThreadInfo.h"

#include "GbHeader.h"
#include "SettingsSelector.h"
#include "device/CommandBlock.h"

#include <QByteArray>

namespace {
constexpr std::uint16_t kSlotMode = 0x02F0;
constexpr std::uint16_t kBusStart = 0x0102;
constexpr int kHeaderReadSize = 8192;
}  // namespace

gbcThreadInfo::gbcThreadInfo(QObject* parent) : InfoWorker(parent) {}

void gbcThreadInfo::identify() {
    device::CommandBlock slotMode(kSlotMode);
    device::CommandBlock busStart(kBusStart);
    if (!sendCommand(slotMode) || !sendCommand(busStart)) {
        return;
    }
    QByteArray header(kHeaderReadSize, '\0');
    if (!readWindow(0, header.data(), static_cast<std::size_t>(header.size()))) {
        return;
    }

    if (!GbHeader::logoMatches(header)) {
        logText("Can not detect gameboy logo.");
        logText("Maybe it's not a standard cartridge.");
        emit log(QStringLiteral("\r\n"));
    }
    logText("--GB/GBC Cartridge information--");
    logText("Title: ", GbHeader::title(header));

    const auto byteAt = [&header](std::size_t offset) { return static_cast<std::uint8_t>(header.at(int(offset))); };
    const int mbc = GbHeader::mbcValue(byteAt(GbHeader::kCartridgeTypeOffset));
    if (owner != nullptr) {
        owner->selectMMCType(mbc);
    }

    const int romSize = GbHeader::romSize(byteAt(GbHeader::kRomSizeOffset));
    logText("ROM SIZE: ", QString::number(romSize / 1024) + text(" KB"));
    if (owner != nullptr) {
        owner->selectRomSize(romSize);
    }

    const GbHeader::RamSize ram = GbHeader::ramSize(byteAt(GbHeader::kRamSizeOffset));
    logText("RAM SIZE: ", QString::number(ram.shown) + text(ram.unit));
    if (owner != nullptr) {
        owner->selectRamSize(ram.bytes);
    }
}
