// The Game Boy Advance cartridge's own check on a dumped image: the header complement at
// 0xBD (the BIOS refuses a cartridge whose complement is wrong); and the ROM size the game
// table gives for the header's game code.
#pragma once

#include "ImageCheck.h"

class GbaChecksum {
public:
    static ImageChecks check(const char* image, qint64 size);
    // The size every record of the header's game code names; 0 when none or they differ.
    static qint64 tableSize(const char* image, qint64 size);
};
