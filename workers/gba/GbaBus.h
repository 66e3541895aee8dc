// Commands of the reader's Game Boy Advance bus, shared by the Game Boy Advance workers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gbabus {

constexpr std::uint16_t kSlotMode = 0x03F0;
constexpr std::uint16_t kBusStart = 0x0103;
// ROM read: bytes 4-7 the ROM byte address the data window starts at.
constexpr std::uint16_t kRomRead = 0x0603;
constexpr std::size_t kAddressParameter = 4;

}  // namespace gbabus
