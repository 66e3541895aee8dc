// One 512-byte command block as callers build it: zeros, the 16-bit command code at
// offset 1 (low byte = bus code, high byte = operation) and little-endian parameters.
// send_command stamps the marker and the checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace device {

class CommandBlock {
public:
    explicit CommandBlock(std::uint16_t code);

    CommandBlock& put8(std::size_t offset, std::uint8_t value);
    CommandBlock& put16(std::size_t offset, std::uint16_t value);
    CommandBlock& put24(std::size_t offset, std::uint32_t value);
    CommandBlock& put32(std::size_t offset, std::uint32_t value);

    std::uint16_t code() const;
    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    static constexpr std::size_t size() { return 512; }

private:
    std::array<std::uint8_t, 512> bytes_{};
};

}  // namespace device
