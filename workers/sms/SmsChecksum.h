// The Master System cartridge's own check on a dumped image: the "TMR SEGA" header's
// checksum over the range its size code names (the export BIOS's check), and the ROM size
// the game table gives. Many cartridges have no such header, which is no fault.
#pragma once

#include "ImageCheck.h"

class SmsChecksum {
public:
    static ImageChecks check(const char* image, qint64 size);
};
