/*
 * Fills in the operands of the two commands that take any, each at a fixed offset in the block;
 * bus start takes none and is built in the header.
 */
#include "SfcCommand.h"

namespace {
constexpr std::size_t kHalfOffset = 3;
constexpr std::size_t kAddressOffset = 3;
constexpr std::size_t kValueOffset = 7;
}  // namespace

device::CommandBlock SfcCommand::halfSelect(int half) {
    device::CommandBlock block(kHalfSelect);
    block.put8(kHalfOffset, static_cast<std::uint8_t>(half));
    return block;
}

device::CommandBlock SfcCommand::busWriteByte(std::uint32_t address, std::uint8_t value) {
    device::CommandBlock block(kBusWriteByte);
    block.put24(kAddressOffset, address);
    block.put8(kValueOffset, value);
    return block;
}
