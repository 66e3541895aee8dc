// The Super Famicom cartridge's own check on a dumped image: the header's checksum and its
// complement against the 16-bit sum of the image, a size that is not a power of two first
// extended the way the board mirrors it. SPC7110 boards sum their ROM otherwise and may fail
// this check.
#pragma once

#include "ImageCheck.h"

class SfcChecksum {
public:
    // `mapType`: the settings panel's SFC map type the image was read with; it says where
    // the header is looked for first.
    static ImageChecks check(const char* image, qint64 size, int mapType);
    // Whether the header's checksum and complement both hold for the first `size` bytes of
    // the image, as check() finds the header.
    static bool matches(const char* image, qint64 size, int mapType);

    // The 16-bit sum of the image mirrored up to the next power of two, with the four
    // checksum bytes of the header at `header` counted as 0xFF, 0xFF, 0x00, 0x00.
    static std::uint16_t imageSum(const char* image, qint64 size, qint64 header);
};
