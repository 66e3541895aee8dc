// Makes a synthetic ROM hit a real game-table row: patches four bytes of the key range so
// that the CRC-32 of the range equals the row's key. The CRC is affine in the patched bits,
// so the patch is the solution of a 32 x 32 linear system over GF(2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace romforge {

// Patches data[patchAt, patchAt + 4) so that crc32(data[0, keyLength)) == key.
// patchAt + 4 must not exceed keyLength. Returns false if no patch exists (never for a
// 32-bit patch inside the range, as the CRC is invertible).
bool forceCrc32(std::vector<std::uint8_t>& data, std::size_t keyLength, std::size_t patchAt, std::uint32_t key);

}  // namespace romforge
