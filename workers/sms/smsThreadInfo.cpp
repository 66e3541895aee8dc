#include "smsThreadInfo.h"

#include "SettingsSelector.h"
#include "SmsBus.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"

#include <QByteArray>

namespace {

constexpr std::size_t kKeyBytes = 8192;  // the table's key covers the first 8 KB

struct RegisterWrite {
    std::uint16_t address;
    std::uint16_t value;
};

// ROM (not cartridge RAM), no bank shift, bank 0 everywhere. Boards without a mapper
// ignore the writes.
constexpr RegisterWrite kBankZero[] = {
    {smsbus::kControlRegister, 0}, {smsbus::kSlot0Register, 0}, {smsbus::kSlot1Register, 0},
    {smsbus::kSlot2Register, 0},   {smsbus::kSlot2Register, 0},
};

}  // namespace

smsThreadInfo::smsThreadInfo(QObject* parent) : InfoWorker(parent) {}

bool smsThreadInfo::sms_write(std::uint16_t address, std::uint16_t value) {
    device::CommandBlock block = smsbus::writeBlock(address, value);
    return sendCommand(block);
}

void smsThreadInfo::identify() {
    device::CommandBlock start(mdbus::kStartCommand);
    if (!sendCommand(start)) {
        return;
    }
    for (const RegisterWrite& write : kBankZero) {
        if (!sms_write(write.address, write.value)) {
            return;
        }
    }
    // Slot 0 shows the first 8 KB on every board: fixed first 1 KB, then bank 0. Slot 1
    // would show ROM 0x4000 on boards of 48 KB or less, and bank 1 on mappers that bank
    // slot 2 only.
    const std::size_t windowBytes = 2 * kKeyBytes;
    QByteArray window(static_cast<int>(windowBytes), '\0');
    if (!readWindow(smsbus::slotWindow(0), window.data(), windowBytes)) {
        return;
    }
    QByteArray head(static_cast<int>(kKeyBytes), '\0');
    smsbus::takeCartridgeBytes(window.constData(), windowBytes, head.data());
    const std::uint32_t key = device::crc32(head.constData(), kKeyBytes);

    const tables::SmsGame* game = tables::findSmsGame(key);
    if (game != nullptr && game->romSize != 0) {
        logText("Find game: ", game->title);
        emit log(text("Please set ROM SIZE to ") + QString::number(game->romSize / 1024) +
                 text(" Kbytes to dump ROM."));
        if (owner != nullptr) {
            owner->selectRomSize(static_cast<int>(game->romSize));
        }
        return;
    }
    logText("Can not auto detect cartridge information");
    logText("Please set ROM SIZE by yourself to dump the ROM");
    emit log(QStringLiteral("\r\n"));
}
