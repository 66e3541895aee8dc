// The Master System cartridge's own check on a dumped image: the "TMR SEGA" header's
// checksum over the range its size code names (the export BIOS's check). Many cartridges
// have no such header, which is no fault.
#pragma once

#include "ImageCheck.h"

#include <cstdint>

class SmsChecksum {
public:
    static ImageChecks check(const char* image, qint64 size);

    // The "TMR SEGA" header of the image and its stored checksum; no header when `at` < 0.
    struct Stored {
        qint64 at = -1;
        int sizeCode = 0;
        qint64 range = 0;  // bytes the size code names; 0 for an unknown code
        std::uint16_t checksum = 0;
    };
    static Stored stored(const char* image, qint64 size);

    // Whether the checksum over the range of a `range`-byte cartridge (as a size code names
    // it) is `expected`, in the image's `size` bytes; `computed` is the sum (the matching
    // one where the notes read a range two ways).
    static bool matches(const char* image, qint64 size, qint64 range, std::uint16_t expected, std::uint16_t& computed);
};
