// Information worker of the Master System: starts the Mega Drive bus, which carries Master
// System cartridges, sets the mapper to bank 0, looks up the CRC-32 of the cartridge's
// first 8 KB in the SMS game table and pre-sets the ROM size.
#pragma once

#include "InfoWorker.h"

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
};
