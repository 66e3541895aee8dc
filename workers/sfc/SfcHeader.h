// The Super Famicom internal header as the Info worker decodes it when the game table does
// not know the cartridge: from the top 8 KB of bank 0 (bus 00:E000-00:FFFF), where every
// board shows its header at 00:FFC0. Each rule is a row of a table in SfcHeader.cpp.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class SfcHeader {
public:
    static constexpr std::uint32_t kTopAddress = 0xE000;
    static constexpr int kTopBytes = 0x2000;
    // Header fields as offsets into the top 8 KB.
    static constexpr int kTitle = 0x1FC0;
    static constexpr int kTitleBytes = 21;
    static constexpr int kMapMode = 0x1FD5;
    static constexpr int kChipType = 0x1FD6;
    static constexpr int kRomSizeCode = 0x1FD7;
    static constexpr int kChipSubType = 0x1FBF;
    static constexpr int kComplement = 0x1FDC;
    static constexpr int kChecksum = 0x1FDE;
    // Bus addresses of the single-byte reads that size the battery RAM.
    static constexpr std::uint32_t kRamSizeCodeAddress = 0x00FFD8;
    static constexpr std::uint32_t kDeveloperIdAddress = 0x00FFDA;
    static constexpr std::uint32_t kExpansionRamCodeAddress = 0x00FFBD;
    static constexpr std::uint8_t kExtendedHeaderMarker = 0x33;
    static constexpr qint64 kMbitBytes = 0x20000;

    // `top` holds the 8 KB from 00:E000; missing bytes read as 0xFF.
    explicit SfcHeader(const QByteArray& top);

    std::uint8_t mapMode() const { return mapMode_; }
    std::uint8_t chipType() const { return chipType_; }
    std::uint8_t romSizeCode() const { return romSizeCode_; }

    bool hiRom() const;
    int mapClass() const;
    // ROM size by the first size rule that applies; 0 when the size code means nothing.
    int romMbit() const;
    // True when a chipset rule, not the size code, gives the ROM size.
    bool romSizeByChipRule() const;
    qint64 romBytes() const { return romMbit() * kMbitBytes; }

    // The board family the chipset byte (and, for 0xFx, the sub-type at 00:FFBF) names.
    enum class Board { Plain, Dsp, SuperFx, Obc1, Sa1, Sdd1, Cx4, Spc7110, Unknown };
    Board board() const;
    // Map mode bytes the cartridge standard lists (0x20-0x23, 0x25, 0x2A, 0x30-0x32, 0x35, 0x3A).
    bool mapModeDocumented() const;
    // The checksum at 00:FFDE and its complement at 00:FFDC add up to 0xFFFF.
    bool checksumPairHolds() const;
    // A cartridge's header is there: a documented map mode or a checksum pair that holds.
    // An empty slot (0xFF throughout) or another console's cartridge shows neither; one
    // changed byte of a real header still leaves one of them.
    bool present() const;
    // Size codes 0x07 (1 Mbit, the smallest size offered) to 0x0D (64 Mbit).
    bool romSizeCodeDocumented() const;
    qint64 romSizeCodeBytes() const { return qint64{1024} << (romSizeCode_ & 0x1F); }

    // Super FX carts size their RAM from the extended header or by title.
    bool superFx() const;
    // RAM size code of a Super FX cart, given the developer ID and, when that is the
    // extended-header marker, the expansion RAM size code.
    std::uint8_t superFxRamCode(std::uint8_t developerId, std::uint8_t expansionRamCode) const;

    // The 21 title bytes up to the first zero byte, in the local 8-bit code page.
    QString title() const;

    // Battery RAM in bytes for a RAM size code: 1 KB << code, 0 for 0x00, 0xFF or a size
    // that does not fit in 32 bits.
    static std::uint32_t ramBytes(std::uint8_t code);

private:
    std::uint8_t byteAt(int offset) const;
    // The chipset size rule that applies (a row of the table in SfcHeader.cpp), or null.
    const void* chipRule() const;

    QByteArray top_;
    std::uint8_t mapMode_;
    std::uint8_t chipType_;
    std::uint8_t romSizeCode_;
};
