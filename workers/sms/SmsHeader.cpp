/*
 * Decodes the two cartridge headers from 16 bytes the caller has already read, so the caller must
 * make sure that many are there. The other fields mean something only when valid is set. An
 * unknown size or region code does not make a header invalid: it leaves the range 0 or the name
 * empty.
 */
#include "SmsHeader.h"

#include <cstring>

namespace smsheader {

namespace {

// Both nibbles must be decimal digits: 0x59 passes, 0x5A does not.
bool isBcd(std::uint8_t value) {
    return (value & 0x0F) <= 9 && (value >> 4) <= 9;
}

int fromBcd(std::uint8_t value) {
    return (value >> 4) * 10 + (value & 0x0F);
}

struct SizeCode {
    int code;
    std::uint32_t romSize;
};

// The size nibble and the ROM size whose checksum range it names.
constexpr SizeCode kSizeCodes[] = {
    {0xA, 0x2000},  {0xB, 0x4000},  {0xC, 0x8000},  {0xD, 0xC000},   {0xE, 0x10000},
    {0xF, 0x20000}, {0x0, 0x40000}, {0x1, 0x80000}, {0x2, 0x100000},
};

struct Region {
    int code;
    const char* name;
};

constexpr Region kRegions[] = {
    {0x3, "SMS Japan"}, {0x4, "SMS export"}, {0x5, "GG Japan"}, {0x6, "GG export"}, {0x7, "GG international"},
};

}  // namespace

CodemastersHeader codemastersHeader(const std::uint8_t* bytes) {
    CodemastersHeader header;
    for (int i = 1; i <= 5; ++i) {
        if (!isBcd(bytes[i])) {
            return header;
        }
    }
    const unsigned sum = bytes[6] | bytes[7] << 8;
    const unsigned complement = bytes[8] | bytes[9] << 8;
    header.banks = bytes[0];
    // The addition is wider than 16 bits, so the carry survives: 0x1234 + 0xEDCC is 0x10000. A sum
    // of 0 can never pass, as its complement would not fit in two bytes.
    header.valid = header.banks != 0 && sum + complement == 0x10000;
    return header;
}

SegaHeader segaHeader(const std::uint8_t* bytes) {
    SegaHeader header;
    if (std::memcmp(bytes, "TMR SEGA", 8) != 0) {
        return header;
    }
    header.valid = true;
    // Four BCD digits little-endian at +0xC, further leading digits in the high nibble of +0xE.
    header.productCode =
        static_cast<std::uint32_t>((bytes[14] >> 4) * 10000 + fromBcd(bytes[13]) * 100 + fromBcd(bytes[12]));
    // Byte 14 is shared: 0x21 adds 20000 to the product code and gives version 1.
    header.version = bytes[14] & 0x0F;
    header.regionCode = bytes[15] >> 4;
    header.sizeCode = bytes[15] & 0x0F;
    for (const SizeCode& size : kSizeCodes) {
        if (size.code == header.sizeCode) {
            header.checksumRange = size.romSize;
        }
    }
    return header;
}

const char* regionName(int regionCode) {
    for (const Region& region : kRegions) {
        if (region.code == regionCode) {
            return region.name;
        }
    }
    return "";
}

}  // namespace smsheader
