/*
 * Computes each filler byte from its offset and the seed alone, with no running state, so any
 * range can be filled or checked by itself and in any order.
 */
#include "emulator/demo/DemoPattern.h"

#include <cstring>

namespace emu {

namespace {

std::uint32_t mix(std::uint32_t x) {
    // Murmur3 finaliser: neighbouring inputs give unrelated outputs.
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

}  // namespace

std::uint8_t DemoPattern::byteAt(std::size_t offset, std::uint32_t seed) {
    // Offset 0x2005 is byte 5 of block 1. Hashing block + 1 avoids mix(0), which is 0.
    const auto block = static_cast<std::uint32_t>(offset / kBlockSize);
    const auto within = static_cast<std::uint32_t>(offset % kBlockSize);
    const std::uint32_t blockKey = mix(seed * 0x9E3779B9u ^ mix(block + 1));
    return static_cast<std::uint8_t>(mix(blockKey ^ (within * 0x27D4EB2Du)) >> 24);
}

void DemoPattern::fill(std::vector<std::uint8_t>& image, std::size_t from, std::size_t to, std::uint32_t seed) {
    for (std::size_t offset = from; offset < to && offset < image.size(); ++offset) {
        image[offset] = byteAt(offset, seed);
    }
}

// No terminator is written. The caller must keep offset + width within the image, since nothing is
// clipped here, unlike in fill().
void DemoPattern::putText(std::vector<std::uint8_t>& image, std::size_t offset, const char* text, std::size_t width,
                          std::uint8_t pad) {
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < width; ++i) {
        image[offset + i] = i < length ? static_cast<std::uint8_t>(text[i]) : pad;
    }
}

}  // namespace emu
