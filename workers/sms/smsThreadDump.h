// Dump worker of the Master System: starts the Mega Drive bus, which carries Master System
// cartridges, and reads the ROM 16 KB at a time. A board with the Codemasters header at
// 0x7FE0 banks each 16 KB into slot 2 through its register at 0x8000. Otherwise boards of
// 48 KB or less are read through their three slots, after setting a Sega mapper (if any)
// to its power-on banks; larger ones bank each 16 KB into slot 2 through 0xFFFF, the one
// slot that every Sega mapper revision banks. It reads all 48 KB of a small board, and the
// 1 MB the Sega mapper's bank bits reach on a larger one, and decides the ROM size from what
// they show.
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
    bool decidesSize() const override { return true; }
    SizeRange sizeRange(const char* image, qint64 read) const override;
    qint64 largestRead() const override;
    QVector<romsize::Candidate> sizeEvidence(const char* image, qint64 read) const override;
    ImageChecks checkImage(const char* image, qint64 size) const override;

private:
    // One bus write of `value` to cartridge address `address`.
    bool sms_write(std::uint16_t address, std::uint16_t value);
    // Reads the 16 KB of slot `slot` into bank_, for the `bytes` image bytes at `destination`.
    bool readSlot(int slot, char* destination, qint64 bytes);
    // Reads `count` cartridge bytes from cartridge address `address`.
    bool readCartridge(std::uint16_t address, std::uint8_t* destination, std::size_t count);
    // Everything after the bus start: image bytes [from, to) into `image`.
    bool readBoard(char* image, qint64 from, qint64 to);
    // A board of 48 KB or less is read through its three slots; a larger one bank by bank.
    bool smallBoard() const;

    QByteArray window_;
    QByteArray bank_;
};
