// Dump worker of the Master System: starts the Mega Drive bus, which carries Master System
// cartridges, and reads the ROM 16 KB at a time. A board with the Codemasters header at
// 0x7FE0 banks each 16 KB into slot 2 through its register at 0x8000. Otherwise boards of
// 48 KB or less are read through their three slots, after setting a Sega mapper (if any)
// to its power-on banks; larger ones bank each 16 KB into slot 2 through 0xFFFF, the one
// slot that every Sega mapper revision banks.
#pragma once

#include "DumpWorker.h"

#include <QByteArray>

#include <cstdint>

class smsThreadDump : public DumpWorker {
    Q_OBJECT
public:
    explicit smsThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(char* image, qint64 from, qint64 to) override;
    ImageChecks checkImage(const char* image, qint64 size) const override;

private:
    // One bus write of `value` to cartridge address `address`.
    bool sms_write(std::uint16_t address, std::uint16_t value);
    // Reads the 16 KB of slot `slot` into `destination`.
    bool readSlot(int slot, char* destination);
    // Reads `count` cartridge bytes from cartridge address `address`.
    bool readCartridge(std::uint16_t address, std::uint8_t* destination, std::size_t count);
    // Everything after the bus start.
    bool readBoard(char* image);

    QByteArray window_;
};
