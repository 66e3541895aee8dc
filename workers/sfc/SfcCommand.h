// The three command blocks of the Super Famicom bus. Window offset X after a half select
// with half h shows bus address h × 0x800000 + X.
#pragma once

#include "device/CommandBlock.h"

#include <cstdint>

class SfcCommand {
public:
    static constexpr std::uint16_t kBusStart = 0x010F;
    static constexpr std::uint16_t kBusWriteByte = 0x030F;
    static constexpr std::uint16_t kHalfSelect = 0x040F;
    static constexpr std::uint32_t kHalfBytes = 0x800000;

    static device::CommandBlock busStart() { return device::CommandBlock(kBusStart); }
    // half 1 = bus 0x800000-0xFFFFFF, 0 = bus 0x000000-0x7FFFFF.
    static device::CommandBlock halfSelect(int half);
    static device::CommandBlock busWriteByte(std::uint32_t address, std::uint8_t value);

    static int halfOf(std::uint32_t address) { return (address & kHalfBytes) ? 1 : 0; }
    static std::uint32_t windowOffsetOf(std::uint32_t address) { return address & (kHalfBytes - 1); }
};
