// Information worker of the Mega Drive / Genesis: starts the Mega Drive bus, looks up the
// CRC-32 of the cartridge's first 8 KB in the MD game table, logs what the table knows and
// pre-sets the ROM size. A cartridge the table does not know is identified from itself: its
// header at 0x100, and the ROM size where the address space starts to repeat the ROM,
// cross-checked with the header's end address.
#pragma once

#include "InfoWorker.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class mdThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit mdThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;

private:
    struct Size {
        bool read = true;          // false: a command or read failed (already logged)
        std::uint64_t exact = 0;   // the size the evidence settles, or 0
        std::uint64_t above = 0;   // else: the ROM is larger than this ...
        std::uint64_t atMost = 0;  // ... and at most this (0: nothing shown)
        QString where;             // what showed it
    };

    void identifyFromCartridge(const QByteArray& head);
    bool busWrite(std::uint32_t address, std::uint16_t value);
    // `count` bytes of the bus from `address`; with `page` >= 0, the last 512 KB window is set
    // to that page first and `address` is taken within the page.
    bool readBus(std::uint64_t address, int count, QByteArray& bytes, int page = -1);
    Size measure(const QByteArray& head, const class MdHeader& header);
    Size measureBanked(const QByteArray& head);
};
