// Dump worker of the Master System: starts the Mega Drive bus, which carries Master System
// cartridges, and reads the ROM 16 KB at a time. Boards of 48 KB or less are read through
// their three slots as they stand; larger ones bank each 16 KB into slot 2 through 0xFFFF,
// the one slot that every Sega mapper revision banks.
#pragma once

#include "DumpWorker.h"

#include <QByteArray>

#include <cstdint>

class smsThreadDump : public DumpWorker {
    Q_OBJECT
public:
    explicit smsThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(QByteArray& image) override;
    qint64 bufferSize() const override;

private:
    // One bus write of `value` to cartridge address `address`.
    bool sms_write(std::uint16_t address, std::uint16_t value);
    // Reads the 16 KB of slot `slot` into `destination`.
    bool readSlot(int slot, char* destination);

    QByteArray window_;
};
