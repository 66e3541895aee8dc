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
        bool read = true;  // false: a command or read failed (already logged)
        QString reason;    // empty, or how the cartridge contradicts the header
    };

    bool writeByte(std::uint16_t address, std::uint8_t value);
    // Reads the 0x50 bytes at 0x100 of ROM bank `bank`, through the route of MBC value `mbc`.
    bool readBankHeader(int mbc, unsigned bank, QByteArray& bytes);
    // A 1 MB MBC1 whose bank 0x10 shows a logo and whose multicart wiring shows bank 0 again
    // where plain MBC1 shows bank 0x10.
    bool isMulticart(const QByteArray& header, bool& multicart);
    // `banks` 16 KB banks: the bank just past them (where the controller reaches it) must
    // repeat bank 0's header, the bank half way must not, and the bank after it must not
    // repeat bank 1.
    Evidence checkSize(int mbc, unsigned banks, unsigned maxBanks, const QByteArray& header);
};
