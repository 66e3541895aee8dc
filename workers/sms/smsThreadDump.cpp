#include "smsThreadDump.h"

#include "SmsBus.h"
#include "device/CommandBlock.h"

#include <QByteArray>

namespace {

constexpr qint64 kUnmappedSize = smsbus::kSlots * smsbus::kSlotSize;  // 48 KB: no mapper
constexpr int kBankSlot = 2;

}  // namespace

smsThreadDump::smsThreadDump(QObject* parent) : DumpWorker(parent) {}

qint64 smsThreadDump::bufferSize() const {
    // The small path reads all three slots; the banked path reads whole 16 KB banks.
    const qint64 banks = (static_cast<qint64>(romSize) + smsbus::kSlotSize - 1) / smsbus::kSlotSize;
    return qMax(kUnmappedSize, banks * static_cast<qint64>(smsbus::kSlotSize));
}

bool smsThreadDump::sms_write(std::uint16_t address, std::uint16_t value) {
    device::CommandBlock block = smsbus::writeBlock(address, value);
    return sendCommand(block);
}

bool smsThreadDump::readSlot(int slot, char* destination) {
    if (!readWindow(smsbus::slotWindow(slot), window_.data(), smsbus::kSlotWindowSize)) {
        return false;
    }
    smsbus::takeCartridgeBytes(window_.constData(), smsbus::kSlotWindowSize, destination);
    return true;
}

bool smsThreadDump::readRom(QByteArray& image) {
    // The window shows whatever bus the last command started, possibly another console's
    // after an Info of it, or nothing at all after the reader was plugged in: start ours.
    device::CommandBlock start(mdbus::kStartCommand);
    if (!sendCommand(start)) {
        return false;
    }
    emit set_progress(1, romSize);
    // One window buffer for the whole run; it holds the bus words of one slot at a time.
    window_ = QByteArray(static_cast<int>(smsbus::kSlotWindowSize), '\0');
    const int bank = static_cast<int>(smsbus::kSlotSize);

    if (romSize <= kUnmappedSize) {
        for (int slot = 0; slot < smsbus::kSlots; ++slot) {
            if (!readSlot(slot, image.data() + slot * bank) || !chunkDone((slot + 1) * bank, romSize)) {
                window_.clear();
                return false;
            }
        }
        window_.clear();
        return true;
    }

    // Bit 3 of the control register would show cartridge RAM in slot 2, its bits 1-0 would
    // shift the bank numbers.
    if (!sms_write(smsbus::kControlRegister, 0)) {
        return false;
    }
    const int banks = static_cast<int>(bufferSize() / bank);
    for (int k = 0; k < banks; ++k) {
        if (!sms_write(smsbus::kSlot2Register, static_cast<std::uint16_t>(k)) ||
            !readSlot(kBankSlot, image.data() + k * bank) || !chunkDone(k * bank, romSize)) {
            window_.clear();
            return false;
        }
    }
    window_.clear();
    return true;
}
