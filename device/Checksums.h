// The two checksums of the device link: CRC-16/XMODEM over command blocks and the
// CRC-32 of zlib over cartridge data and saved files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace device {

// Polynomial 0x1021, initial value 0, no reflection, no final exclusive-or.
std::uint16_t crc16_xmodem(const std::uint8_t* data, std::size_t length);

// IEEE 802.3 / zlib CRC-32; 0 for no bytes. `previous` is the CRC-32 of the bytes before
// `data`, for a CRC taken piece by piece.
std::uint32_t crc32(const void* data, std::size_t length, std::uint32_t previous = 0);

}  // namespace device
