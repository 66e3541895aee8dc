// The Mega Drive cartridge's own check on a dumped image: the checksum at 0x18E against
// the sum of the big-endian words from 0x200 to the end of the ROM.
#pragma once

#include "ImageCheck.h"

class MdChecksum {
public:
    static ImageChecks check(const char* image, qint64 size);
};
