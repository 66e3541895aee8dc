/*
 * Builds a command block byte by byte, so its layout does not depend on the host's byte order. The
 * constructor writes the code through put16, and each put returns the block so that parameters can
 * be chained. Bytes 0, 510 and 511 are overwritten when send_command stamps the block.
 */
#include "CommandBlock.h"

namespace device {

namespace {
constexpr std::size_t kCodeOffset = 1;
}

CommandBlock::CommandBlock(std::uint16_t code) {
    put16(kCodeOffset, code);
}

// Parameters are little-endian; a field that would run past the block is dropped whole
// rather than written in part.
CommandBlock& CommandBlock::put8(std::size_t offset, std::uint8_t value) {
    if (offset < bytes_.size()) {
        bytes_[offset] = value;
    }
    return *this;
}

CommandBlock& CommandBlock::put16(std::size_t offset, std::uint16_t value) {
    // Offset 510 still fits, since 510 + 2 = 512; 511 does not.
    if (offset + 2 <= bytes_.size()) {
        bytes_[offset] = static_cast<std::uint8_t>(value);
        bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return *this;
}

CommandBlock& CommandBlock::put24(std::size_t offset, std::uint32_t value) {
    if (offset + 3 <= bytes_.size()) {
        for (std::size_t i = 0; i < 3; ++i) {
            // 0x123456 is stored as 56 34 12; bits above the low 24 are ignored.
            bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    return *this;
}

CommandBlock& CommandBlock::put32(std::size_t offset, std::uint32_t value) {
    if (offset + 4 <= bytes_.size()) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    return *this;
}

std::uint16_t CommandBlock::code() const {
    return static_cast<std::uint16_t>(bytes_[kCodeOffset] | (bytes_[kCodeOffset + 1] << 8));
}

}  // namespace device
