// The Mega Drive / Genesis cartridge header at 0x100-0x1FF, read from the first bytes of
// the ROM: system name, titles, serial, checksum, ROM start and end addresses, and the "RA"
// field that declares backup RAM.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class MdHeader {
public:
    static constexpr int kHeaderStart = 0x100;
    static constexpr int kHeaderEnd = 0x200;

    // `rom` holds at least the first 0x200 bytes.
    explicit MdHeader(const QByteArray& rom);

    bool valid() const { return valid_; }  // "SEGA" at 0x100
    QString systemName() const { return systemName_; }
    QString domesticTitle() const { return domesticTitle_; }
    QString overseasTitle() const { return overseasTitle_; }
    QString serial() const { return serial_; }
    std::uint16_t checksum() const { return checksum_; }
    std::uint32_t romStart() const { return romStart_; }
    std::uint32_t romEnd() const { return romEnd_; }

    // The serial as the No-Intro data writes it: no spaces, no "GM" (or other type) prefix.
    QString normalisedSerial() const;
    // The ROM size the end address names (end + 1), or 0 when the addresses make no sense.
    std::uint32_t sizeHint() const;
    // The header names the Super Street Fighter II board ("SEGA SSF").
    bool namesBankedBoard() const;

    struct BackupRam {
        bool present = false;
        bool battery = false;
        int lanes = 0;  // 0 both, 2 even bytes, 3 odd bytes
        std::uint32_t start = 0;
        std::uint32_t end = 0;
    };
    BackupRam backupRam() const { return backupRam_; }

private:
    bool valid_ = false;
    QString systemName_;
    QString domesticTitle_;
    QString overseasTitle_;
    QString serial_;
    std::uint16_t checksum_ = 0;
    std::uint32_t romStart_ = 0;
    std::uint32_t romEnd_ = 0;
    BackupRam backupRam_;
};
