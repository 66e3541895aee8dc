// Information worker of the Master System: starts the Mega Drive bus, which carries Master
// System cartridges, sets the mapper to bank 0, looks up the CRC-32 of the cartridge's
// first 8 KB in the SMS game table and pre-sets the ROM size. A cartridge the table does not
// know is identified from itself: its headers ("TMR SEGA", Codemasters) and the size where
// the banks paged into slot 2 start to repeat bank 0.
#pragma once

#include "InfoWorker.h"

#include <QByteArray>

#include <cstdint>

class smsThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit smsThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;

private:
    // One bus write of `value` to cartridge address `address`.
    bool sms_write(std::uint16_t address, std::uint16_t value);
    // Reads `count` cartridge bytes from cartridge address `address`.
    bool readCartridge(std::uint16_t address, QByteArray& bytes, int count);
    // Headers and size by evidence, with one log line for each finding.
    void identifyFromCartridge(const QByteArray& head);
    // The first 1 KB of slot 2 after writing `bank` to `bankRegister`.
    bool slot2Start(std::uint16_t bankRegister, int bank, QByteArray& bytes);
};
