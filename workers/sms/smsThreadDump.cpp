#include "smsThreadDump.h"

#include "SmsBus.h"
#include "SmsChecksum.h"
#include "SmsHeader.h"
#include "data/ConsoleTable.h"
#include "device/CommandBlock.h"

#include <QByteArray>

namespace {

constexpr qint64 kUnmappedSize = smsbus::kSlots * smsbus::kSlotSize;  // 48 KB: no mapper
constexpr int kBankSlot = 2;
// The Codemasters mapper's registers: the first byte of slots 1 and 2.
constexpr std::uint16_t kCodemastersSlot1 = 0x4000;
constexpr std::uint16_t kCodemastersSlot2 = 0x8000;

}  // namespace

smsThreadDump::smsThreadDump(QObject* parent) : DumpWorker(console::kSms, parent) {
    // The small path reads all three slots; the banked path reads whole 16 KB banks.
    readsWholePieces(smsbus::kSlotSize, kUnmappedSize);
}

bool smsThreadDump::sms_write(std::uint16_t address, std::uint16_t value) {
    device::CommandBlock block = smsbus::writeBlock(address, value);
    return sendCommand(block);
}

bool smsThreadDump::readSlot(int slot, char* destination) {
    readsInto(destination, smsbus::kSlotSize);
    if (!readWindow(smsbus::slotWindow(slot), window_.data(), smsbus::kSlotWindowSize)) {
        return false;
    }
    smsbus::takeCartridgeBytes(window_.constData(), smsbus::kSlotWindowSize, destination);
    return true;
}

bool smsThreadDump::readRom(char* image, qint64 /*from*/, qint64 /*to*/) {
    // The window shows whatever bus the last command started, possibly another console's
    // after an Info of it, or nothing at all after the reader was plugged in: start ours.
    device::CommandBlock start(mdbus::kStartCommand);
    if (!sendCommand(start)) {
        return false;
    }
    chunksBegin(romSize);
    // One window buffer for the whole run; it holds the bus words of one slot at a time.
    window_ = QByteArray(static_cast<int>(smsbus::kSlotWindowSize), '\0');
    const bool complete = readBoard(image);
    window_.clear();
    return complete;
}

bool smsThreadDump::readBoard(char* image) {
    const int bank = static_cast<int>(smsbus::kSlotSize);
    // ROM, not cartridge RAM, in slot 2 and no bank shift (Sega mapper); slot 1 on bank 1
    // through either mapper's register, so that 0x7FE0 shows the Codemasters header if the
    // board has one. Each mapper takes the other's writes as ROM writes, which do nothing.
    if (!sms_write(smsbus::kControlRegister, 0) || !sms_write(smsbus::kSlot1Register, 1) ||
        !sms_write(kCodemastersSlot1, 1)) {
        return false;
    }
    std::uint8_t header[smsheader::kCodemastersHeaderSize];
    if (!readCartridge(smsheader::kCodemastersHeader, header, sizeof header)) {
        return false;
    }
    const smsheader::CodemastersHeader codemasters = smsheader::codemastersHeader(header);
    const int banks = static_cast<int>(bufferSize() / bank);

    if (codemasters.valid) {
        logText(QT_TR_NOOP("Codemasters mapper, by its header at 0x7FE0: banks are read through 0x8000."));
        for (int k = 0; k < banks; ++k) {
            if (!sms_write(kCodemastersSlot2, static_cast<std::uint16_t>(k)) ||
                !readSlot(kBankSlot, image + k * bank) || !chunkDone(k * bank, romSize)) {
                return false;
            }
            imageFilled((k + 1) * static_cast<qint64>(bank));
        }
        return true;
    }

    if (romSize <= kUnmappedSize) {
        // A small board may still carry a Sega mapper, left where the last operation put it:
        // the power-on banks 0, 1, 2 show the ROM linearly (a board without one ignores this).
        if (!sms_write(smsbus::kSlot0Register, 0) || !sms_write(smsbus::kSlot2Register, 2)) {
            return false;
        }
        for (int slot = 0; slot < smsbus::kSlots; ++slot) {
            if (!readSlot(slot, image + slot * bank) || !chunkDone((slot + 1) * bank, romSize)) {
                return false;
            }
            imageFilled((slot + 1) * static_cast<qint64>(bank));
        }
        return true;
    }

    for (int k = 0; k < banks; ++k) {
        if (!sms_write(smsbus::kSlot2Register, static_cast<std::uint16_t>(k)) ||
            !readSlot(kBankSlot, image + k * bank) || !chunkDone(k * bank, romSize)) {
            return false;
        }
        imageFilled((k + 1) * static_cast<qint64>(bank));
    }
    return true;
}

bool smsThreadDump::readCartridge(std::uint16_t address, std::uint8_t* destination, std::size_t count) {
    QByteArray window(static_cast<int>(2 * count), '\0');
    if (!readWindow(2u * address, window.data(), static_cast<std::size_t>(window.size()))) {
        return false;
    }
    smsbus::takeCartridgeBytes(window.constData(), static_cast<std::size_t>(window.size()),
                               reinterpret_cast<char*>(destination));
    return true;
}

ImageChecks smsThreadDump::checkImage(const char* image, qint64 size) const {
    return SmsChecksum::check(image, size);
}
