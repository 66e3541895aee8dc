// The two headers a Master System cartridge may carry, read from cartridge bytes: the
// "TMR SEGA" header (at 0x7FF0, 0x3FF0 or 0x1FF0: product code, version, region and the size
// code, which names a checksum range rather than the ROM size) and the Codemasters header
// at 0x7FE0, which marks the Codemasters mapper.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace smsheader {

constexpr std::uint16_t kCodemastersHeader = 0x7FE0;
constexpr std::size_t kCodemastersHeaderSize = 16;
// Where a BIOS looks for "TMR SEGA", in the order it looks.
constexpr std::uint16_t kSegaHeaders[] = {0x7FF0, 0x3FF0, 0x1FF0};
constexpr std::size_t kSegaHeaderSize = 16;

struct CodemastersHeader {
    bool valid = false;
    int banks = 0;  // 16 KB banks the header counts
};

// `bytes` holds the 16 cartridge bytes from 0x7FE0: valid when the bank count is not 0, the
// date and time are BCD and the checksum word plus its complement make 0x10000.
CodemastersHeader codemastersHeader(const std::uint8_t* bytes);

struct SegaHeader {
    bool valid = false;
    std::uint32_t productCode = 0;  // decimal digits of the BCD code
    int version = 0;
    int regionCode = 0;
    int sizeCode = 0;
    std::uint32_t checksumRange = 0;  // bytes the size code's checksum covers; 0 for unknown codes
};

// `bytes` holds the 16 cartridge bytes of a header place: valid when they start "TMR SEGA".
SegaHeader segaHeader(const std::uint8_t* bytes);

// "SMS export" and the like for a region code; empty for an undocumented one.
const char* regionName(int regionCode);

}  // namespace smsheader
