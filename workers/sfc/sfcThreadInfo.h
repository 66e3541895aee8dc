// Info worker of the Super Famicom / SNES: reads the top 8 KB of bank 0, looks the cartridge
// up in the game table by their CRC-32 and, when the table does not know it, decodes the
// internal header. Pre-selects ROM size, RAM size and MMC type for the dump.
#pragma once

#include "InfoWorker.h"

#include <QByteArray>

#include <cstdint>

class SfcHeader;

class sfcThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit sfcThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;

private:
    // Reads one byte at a bus address of the lower half; false after a logged failure.
    bool readBusByte(std::uint32_t address, std::uint8_t& value);
    // The RAM size code by the header's rules; false after a logged failure.
    bool readRamSizeCode(const SfcHeader& header, std::uint8_t& code);
    void decodeHeader(const QByteArray& top);
    // Selects a size in bytes, unless it is larger than any list entry can be.
    void selectSizes(qint64 romBytes, qint64 ramBytes);
};
