// The filler of demo ROM images: pseudo-random bytes drawn afresh for every 8 KB block from
// the block's number and a per-console seed, so no two blocks of an image (or of two
// consoles' images) are alike and every byte depends on where it lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

class DemoPattern {
public:
    static constexpr std::size_t kBlockSize = 0x2000;

    // Fills image[from, to) with the bytes that belong at those offsets.
    static void fill(std::vector<std::uint8_t>& image, std::size_t from, std::size_t to, std::uint32_t seed);

    // The byte that fill() puts at `offset`.
    static std::uint8_t byteAt(std::size_t offset, std::uint32_t seed);

    // Writes `text` at `offset`, then pads with `pad` up to `width` bytes (text cut to width).
    static void putText(std::vector<std::uint8_t>& image, std::size_t offset, const char* text, std::size_t width,
                        std::uint8_t pad);
};

}  // namespace emu
