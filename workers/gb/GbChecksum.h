// The Game Boy cartridge's own checks on a dumped image: the header checksum at 0x14D
// (the boot ROM's) and the global checksum at 0x14E.
#pragma once

#include "ImageCheck.h"

class GbChecksum {
public:
    static ImageChecks check(const char* image, qint64 size);
    // The global checksum stored at 0x14E equals the sum of the first `size` bytes
    // (`size` at least the header's end).
    static bool globalMatches(const char* image, qint64 size);
};
