/*
 * Computes a table-driven CRC-16 and wraps zlib's CRC-32 for buffers of any size_t length. The
 * CRC-16 table is built at compile time, so crc16_xmodem needs one look-up per byte.
 */
#include "Checksums.h"

#include <zlib.h>

#include <array>

namespace device {

namespace {

constexpr std::uint16_t kCrc16Polynomial = 0x1021;

constexpr std::array<std::uint16_t, 256> makeCrc16Table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ kCrc16Polynomial)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
        // Each entry is the CRC of the single byte i: for 1, seven shifts reach 0x8000 and the
        // eighth leaves 0x1021.
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrc16Table = makeCrc16Table();

}  // namespace

std::uint16_t crc16_xmodem(const std::uint8_t* data, std::size_t length) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return crc;
}

std::uint32_t crc32(const void* data, std::size_t length, std::uint32_t previous) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // zlib takes a 32-bit length; feed larger buffers in pieces.
    constexpr std::size_t kPiece = 1u << 30;
    uLong crc = previous;
    while (length > 0) {
        const std::size_t piece = length < kPiece ? length : kPiece;
        // The leading :: selects zlib's function; without it the name would mean this one. With
        // length 0 the loop is skipped and `previous` comes back unchanged.
        crc = ::crc32(crc, bytes, static_cast<uInt>(piece));
        bytes += piece;
        length -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace device
