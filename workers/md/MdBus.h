// Commands and data-window layout of the reader's Mega Drive bus, shared by the Mega Drive
// workers and the Master System workers, whose cartridges travel on the same bus.
#pragma once

#include "device/CommandBlock.h"

#include <cstddef>
#include <cstdint>

namespace mdbus {

// Start: afterwards data window offset X holds cartridge byte X.
constexpr std::uint16_t kStartCommand = 0x0113;
// Write: bytes 3-6 bus byte address, bytes 7-8 the value 1, bytes 9-10 the value written,
// all little-endian.
constexpr std::uint16_t kWriteCommand = 0x0613;
constexpr std::size_t kWriteAddressOffset = 3;
constexpr std::size_t kWriteCountOffset = 7;
constexpr std::size_t kWriteValueOffset = 9;

// The cartridge area of the bus; ROM beyond it is reached through the bank registers of the
// Super Street Fighter II board, eight 512 KB windows of which the last is set at 0xA130FF.
constexpr std::uint64_t kCartridgeArea = 0x400000;
constexpr std::uint64_t kBankPageSize = 0x80000;
constexpr std::uint32_t kLastBankRegister = 0xA130FF;
constexpr std::uint64_t kLastBankWindow = 0x380000;
constexpr std::uint16_t kLastBankResetPage = 7;

// SRAM control: bit 0 set shows the battery SRAM instead of ROM from 2 MB up on boards whose
// ROM reaches past 2 MB; it must be clear while that ROM is read.
constexpr std::uint32_t kSramControlRegister = 0xA130F1;
constexpr std::uint64_t kSramSharedArea = 0x200000;

inline device::CommandBlock writeBlock(std::uint32_t busAddress, std::uint16_t value) {
    device::CommandBlock block(kWriteCommand);
    block.put32(kWriteAddressOffset, busAddress);
    block.put16(kWriteCountOffset, 1);
    block.put16(kWriteValueOffset, value);
    return block;
}

}  // namespace mdbus
