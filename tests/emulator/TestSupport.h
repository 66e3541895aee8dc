// Small helpers for the emulator's plain C++ tests: the checks (Check.h), and command blocks
// built as a host would send them.
#pragma once

#include "Check.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace emutest {

inline std::string hex(unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", value);
    return text;
}

// CRC-16/XMODEM with a 256-entry table, as hosts compute it.
inline std::uint16_t crc16(const std::uint8_t* data, std::size_t length) {
    static const auto table = [] {
        std::array<std::uint16_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            std::uint16_t c = static_cast<std::uint16_t>(i << 8);
            for (int b = 0; b < 8; ++b) {
                c = (c & 0x8000) ? static_cast<std::uint16_t>((c << 1) ^ 0x1021) : static_cast<std::uint16_t>(c << 1);
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return crc;
}

using Block = std::array<std::uint8_t, 512>;

// A stamped block: marker, code, little-endian parameters at their block offsets, checksum.
class BlockBuilder {
public:
    explicit BlockBuilder(std::uint16_t code) {
        bytes_[1] = static_cast<std::uint8_t>(code & 0xFF);
        bytes_[2] = static_cast<std::uint8_t>(code >> 8);
    }
    BlockBuilder& put(std::size_t at, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return *this;
    }
    Block stamped() const {
        Block block = bytes_;
        block[0] = 0x5A;
        const std::uint16_t crc = crc16(block.data(), 510);
        block[510] = static_cast<std::uint8_t>(crc >> 8);
        block[511] = static_cast<std::uint8_t>(crc & 0xFF);
        return block;
    }

private:
    Block bytes_{};
};

inline Block stamped(std::uint16_t code) {
    return BlockBuilder(code).stamped();
}

// The Mega Drive bus write: bus byte address, the word count 1, the 16-bit value.
inline Block mdWrite(std::uint32_t address, std::uint16_t value) {
    return BlockBuilder(0x0613).put(3, address, 4).put(7, 1, 2).put(9, value, 2).stamped();
}

}  // namespace emutest
