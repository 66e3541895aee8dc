// A Master System cartridge as the reader's Mega Drive bus carries it: cartridge byte A is
// the second byte of the bus word at 2A (window offset 2A + 1), and a bus write at 2A writes
// cartridge address A. So one 32 KB window read carries one 16 KB slot in its odd bytes.
#pragma once

#include "device/CommandBlock.h"
#include "md/MdBus.h"

#include <cstddef>
#include <cstdint>

namespace smsbus {

constexpr std::size_t kSlotSize = 0x4000;
constexpr std::size_t kSlotWindowSize = 2 * kSlotSize;
constexpr int kSlots = 3;

// Sega mapper registers (write-only). 0xFFFC bit 3 puts cartridge RAM over slot 2 and bits
// 1-0 shift every bank number; 0xFFFD-0xFFFF select the banks of slots 0, 1 and 2. Some
// mapper revisions bank slot 2 alone.
constexpr std::uint16_t kControlRegister = 0xFFFC;
constexpr std::uint16_t kSlot0Register = 0xFFFD;
constexpr std::uint16_t kSlot1Register = 0xFFFE;
constexpr std::uint16_t kSlot2Register = 0xFFFF;

// Data window offset of the first byte of slot `slot` (cartridge address slot * 16 KB).
constexpr std::uint64_t slotWindow(int slot) {
    return static_cast<std::uint64_t>(slot) * kSlotWindowSize;
}

// The bus write that stores `value` at cartridge address `address`.
inline device::CommandBlock writeBlock(std::uint16_t address, std::uint16_t value) {
    return mdbus::writeBlock(2u * address, value);
}

// Copies the cartridge bytes (the odd bytes) of `count` window bytes into `destination`.
inline void takeCartridgeBytes(const char* window, std::size_t count, char* destination) {
    for (std::size_t i = 1; i < count; i += 2) {
        destination[i / 2] = window[i];
    }
}

}  // namespace smsbus
