// The Game Boy cartridge's own checks on a dumped image: the header checksum at 0x14D
// (the boot ROM's), the global checksum at 0x14E, and the ROM size the header's size code
// names.
#pragma once

#include "ImageCheck.h"

class GbChecksum {
public:
    static ImageChecks check(const char* image, qint64 size);
};
