#include "smsThreadDump.h"

#include "SmsBus.h"
#include "SmsChecksum.h"
#include "SmsHeader.h"
#include "SmsRomSize.h"
#include "data/ConsoleTable.h"
#include "device/CommandBlock.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr int kBankSlot = 2;
// The Codemasters mapper's registers: the first byte of slots 1 and 2.
constexpr std::uint16_t kCodemastersSlot1 = 0x4000;
constexpr std::uint16_t kCodemastersSlot2 = 0x8000;

}  // namespace

smsThreadDump::smsThreadDump(QObject* parent) : DumpWorker(console::kSms, parent) {
    // The small path reads all three slots; the banked path reads whole 16 KB banks.
    readsWholePieces(smsbus::kSlotSize, smssize::kUnmappedArea);
}

bool smsThreadDump::sms_write(std::uint16_t address, std::uint16_t value) {
    device::CommandBlock block = smsbus::writeBlock(address, value);
    return sendCommand(block);
}

bool smsThreadDump::readSlot(int slot, char* destination, qint64 bytes) {
    readsInto(destination, bytes);
    if (!readWindow(smsbus::slotWindow(slot), window_.data(), smsbus::kSlotWindowSize)) {
        return false;
    }
    smsbus::takeCartridgeBytes(window_.constData(), smsbus::kSlotWindowSize, bank_.data());
    return true;
}

bool smsThreadDump::smallBoard() const {
    return romSize <= smssize::kUnmappedArea;
}

bool smsThreadDump::readRom(char* image, qint64 from, qint64 to) {
    // The window shows whatever bus the last command started, possibly another console's
    // after an Info of it, or nothing at all after the reader was plugged in: start ours.
    device::CommandBlock start(mdbus::kStartCommand);
    if (!sendCommand(start)) {
        return false;
    }
    chunksBegin(to);
    // One window buffer for the whole run; it holds the bus words of one slot at a time.
    window_ = QByteArray(static_cast<int>(smsbus::kSlotWindowSize), '\0');
    bank_ = QByteArray(static_cast<int>(smsbus::kSlotSize), '\0');
    const bool complete = readBoard(image, from, to);
    window_.clear();
    bank_.clear();
    return complete;
}

bool smsThreadDump::readBoard(char* image, qint64 from, qint64 to) {
    const qint64 bank = static_cast<qint64>(smsbus::kSlotSize);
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
    const bool codemasters = smsheader::codemastersHeader(header).valid;
    const bool throughSlots = !codemasters && smallBoard();
    if (codemasters && from == 0 && !secondRead()) {
        logText(QT_TR_NOOP("Codemasters mapper, by its header at 0x7FE0: banks are read through 0x8000."));
    }
    // A small board may still carry a Sega mapper, left where the last operation put it:
    // the power-on banks 0, 1, 2 show the ROM linearly (a board without one ignores this).
    if (throughSlots && (!sms_write(smsbus::kSlot0Register, 0) || !sms_write(smsbus::kSlot2Register, 2))) {
        return false;
    }
    const std::uint16_t bankRegister = codemasters ? kCodemastersSlot2 : smsbus::kSlot2Register;
    for (qint64 k = from / bank; k * bank < to; ++k) {
        const qint64 first = qMax(k * bank, from);
        const qint64 last = qMin((k + 1) * bank, to);
        char* destination = image + (first - from);
        if (!throughSlots && !sms_write(bankRegister, static_cast<std::uint16_t>(k))) {
            return false;
        }
        if (!readSlot(throughSlots ? static_cast<int>(k) : kBankSlot, destination, last - first)) {
            return false;
        }
        std::memcpy(destination, bank_.constData() + (first - k * bank), static_cast<std::size_t>(last - first));
        imageFilled(last);
        if (!chunkDone(static_cast<int>(throughSlots ? last : k * bank), static_cast<int>(to))) {
            return false;
        }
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

qint64 smsThreadDump::largestRead() const {
    return smallBoard() ? smssize::kUnmappedArea : smssize::kMapperArea;
}

DumpWorker::SizeRange smsThreadDump::sizeRange(const char*, qint64) const {
    return {smssize::plausibleSizes(), largestRead()};
}

QVector<romsize::Candidate> smsThreadDump::sizeEvidence(const char* image, qint64 read) const {
    return smssize::evidence(image, read);
}

ImageChecks smsThreadDump::checkImage(const char* image, qint64 size) const {
    return SmsChecksum::check(image, size);
}
