// A data line that never changes across a whole image: every byte (on a 16-bit bus, every
// byte of one lane) has the same value in one bit. ROM code and data move every line all
// the time, so on an image with enough bytes that are not fill this is no chance but a
// contact that does not touch, or a broken trace.
#pragma once

#include <QtGlobal>

#include <optional>

namespace dataline {

struct StuckLine {
    // The data line: D0-D7 on an 8-bit bus; D0-D15 on a 16-bit one.
    int line = 0;
    bool value = false;
};

// Bytes that are not 0x00 or 0xFF an image must hold before a line that never moves counts
// as stuck rather than as what the ROM holds.
constexpr qint64 kLeastVaried = 4096;

// The stuck line of the `size` bytes at `image`, read through a bus `busBytes` wide (1 or
// 2); `evenByteHigh`: on a 16-bit bus, the even byte carries D8-D15 (big-endian buses).
std::optional<StuckLine> find(const char* image, qint64 size, int busBytes = 1, bool evenByteHigh = false);

}  // namespace dataline
