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
    // After the header decode: the map and ROM size established from the cartridge where the
    // board has no coprocessor, and what stays not known; one line per finding.
    void reportFindings(const SfcHeader& header, const QByteArray& top);
    // Reads `count` bytes at a bus address; false after a logged failure.
    bool readBus(std::uint32_t address, QByteArray& bytes, int count);
    // The smallest power-of-two distance at which the 1 KB ending at the header repeats
    // (`romBase` + distance, as `busOf` places ROM addresses on the bus); `largest` * 2 when it
    // does not repeat up to `largest`; 0 after a failed read.
    qint64 repeatDistance(const QByteArray& sample, qint64 romBase, qint64 smallest, qint64 largest,
                          std::uint32_t (*busOf)(qint64 romAddress));
    QString sizeText(qint64 bytes) const;
    // Selects a size in bytes, unless it is larger than any list entry can be.
    void selectSizes(qint64 romBytes, qint64 ramBytes);
    // A coprocessor board whose header names no size by the chipset's own rule: the ROM size
    // from where the ROM repeats as the board itself shows it, checked against the size
    // code; one line.
    void reportBoardSize(const SfcHeader& header, const QByteArray& top);
    // Puts the board's block registers on their power-on values, so that its ROM view is
    // the one probed; false after a logged failure.
    bool resetBlocks(const SfcHeader& header);
};
