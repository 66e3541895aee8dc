// Information worker of the Game Boy and Game Boy Color: reads the cartridge header, shows
// it, and checks what it says against the cartridge before pre-setting the dump: the
// controller a documented cartridge type names (a 1 MB MBC1 with a second logo at bank 0x10
// is a multicart), and the ROM size against where the banks start to repeat bank 0.
#pragma once

#include "InfoWorker.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class gbcThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit gbcThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;

private:
    struct Evidence {
        bool read = true;    // false: a command or read failed (already logged)
        QString reason;      // empty, or how the cartridge contradicts the header
        unsigned banks = 0;  // where the header's size is wrong: the banks the cartridge shows
    };

    bool writeByte(std::uint16_t address, std::uint8_t value);
    // Reads `count` bytes from `start` in ROM bank `bank`, through the route of MBC value `mbc`.
    bool readBank(int mbc, unsigned bank, std::uint32_t start, int count, QByteArray& bytes);
    // Reads the 0x50 bytes at 0x100 of ROM bank `bank`.
    bool readBankHeader(int mbc, unsigned bank, QByteArray& bytes);
    // Where bank `banks` does not show bank 0 again: the first larger power of two that does,
    // or all the controller reaches (0 for none the checksum confirms).
    bool sizeAbove(int mbc, unsigned banks, unsigned maxBanks, const QByteArray& bank0, unsigned& found);
    // Where bank `half` shows bank 0 again: the smallest power of two that does.
    bool sizeBelow(int mbc, unsigned half, const QByteArray& bank0, unsigned& found);
    // Reads the first `banks` banks whole; `confirmed` when the global checksum matches over them.
    bool checksumConfirms(int mbc, unsigned banks, bool& confirmed);
    // A 1 MB MBC1 whose bank 0x10 shows a logo and whose multicart wiring shows bank 0 again
    // where plain MBC1 shows bank 0x10.
    bool isMulticart(const QByteArray& header, bool& multicart);
    // `banks` 16 KB banks: the bank just past them (where the controller reaches it) must
    // repeat bank 0's header, and the bank half way must not. Where either fails, the size
    // where the banks do repeat is taken when the global checksum over that many banks
    // confirms it; a sample that looks like another bank's is never taken alone, as banks
    // may begin with the same code.
    Evidence checkSize(int mbc, unsigned banks, unsigned maxBanks, const QByteArray& header);
};
