// Commands of the reader's Game Boy bus, shared by the Game Boy workers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gbbus {

constexpr std::uint16_t kSlotMode = 0x02F0;
constexpr std::uint16_t kBusStart = 0x0102;
// Byte write: bytes 3-4 the cartridge address, byte 5 the value.
constexpr std::uint16_t kBusWriteByte = 0x0D02;
constexpr std::size_t kAddressParameter = 3;
constexpr std::size_t kValueParameter = 5;

}  // namespace gbbus
