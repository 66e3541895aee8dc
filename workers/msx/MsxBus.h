// The MSX bus as the reader offers it: its two commands and the facts both MSX workers
// rely on. Window offsets 0x0000-0xFFFF are the addresses of the cartridge slot.
#pragma once

#include "device/CommandBlock.h"

#include <cstddef>
#include <cstdint>

namespace msx {

constexpr std::uint16_t kBusStart = 0x0114;
constexpr std::uint16_t kBusWriteByte = 0x0314;
constexpr std::size_t kWriteAddressOffset = 4;  // 32-bit little-endian slot address
constexpr std::size_t kWriteValueOffset = 12;   // the byte written

constexpr std::size_t kBlockSize = 0x2000;
// CRC-32 of 8 KB of 0xFF: nothing answered in that range.
constexpr std::uint32_t kBlankBlockCrc = 0xB4293435;

// The bus write byte command: one memory write of `value` at slot `address`.
inline device::CommandBlock writeCommand(std::uint16_t address, std::uint8_t value) {
    device::CommandBlock block(kBusWriteByte);
    block.put32(kWriteAddressOffset, address);
    block.put8(kWriteValueOffset, value);
    return block;
}

}  // namespace msx
