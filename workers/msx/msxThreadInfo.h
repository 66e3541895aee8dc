// Information worker of the MSX / MSX2 cartridge slot: finds the first 8 KB that answer (at
// 0x4000, else at 0x8000), looks their CRC-32 up in the MSX game table and pre-sets the
// dump's ROM size and mapper. MSX ROMs carry no header that names their board, so for a
// cartridge the table does not know, the slot probe finds what it can from the cartridge
// itself and says where each finding came from.
#pragma once

#include "InfoWorker.h"

#include <cstdint>

class MsxSlotProbe;

namespace tables {
struct MsxGame;
}

class msxThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit msxThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;

    // The first table record with this key, or nullptr.
    virtual const tables::MsxGame* findGame(std::uint32_t key) const;

private:
    void report(const tables::MsxGame& game);
    void reportUnknown();
    // Logs the probe's findings and pre-sets what it established.
    void reportEvidence(MsxSlotProbe& probe);
    bool writeByte(std::uint16_t address, std::uint8_t value);
};
