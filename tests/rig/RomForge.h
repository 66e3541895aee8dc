// Synthetic cartridge images for tests: a byte pattern that differs at every offset, the
// conversions to Qt's byte arrays, and a patch that makes a range hit a game-table key.
//
// The patch sets four bytes of the key range so that the CRC-32 of the range equals the
// key. The CRC is affine in the patched bits, so the patch is the solution of a 32 x 32
// linear system over GF(2).
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emu {
class Adapter;
}

namespace rig {

using Rom = std::vector<std::uint8_t>;

// `size` bytes of a pattern whose 256-byte pages repeat only every 64 KB; `seed` shifts it.
Rom patternRom(std::size_t size, int seed = 0);

// The demo cartridge of `console` on `board` (the demo builders' and the cartridge factory's
// names), its ROM in `rom`; null, with the reason in `error`, where either refuses it.
std::unique_ptr<emu::Adapter> demoCartridge(const std::string& console, std::size_t size, const std::string& board,
                                            Rom& rom, std::string& error);

QByteArray toBytes(const Rom& rom, std::size_t from = 0, std::size_t length = std::size_t(-1));

// `size` bytes that repeat nowhere (a linear congruential sequence from `seed`): no part of
// them is fill, and no block is another's mirror.
QByteArray noiseBytes(qint64 size, quint32 seed = 1);

// Patches data[patchAt, patchAt + 4) so that crc32(data[0, length)) == key. patchAt + 4
// must not exceed length. Returns false if no patch exists (never for a 32-bit patch inside
// the range, as the CRC is invertible).
bool forceCrc32(std::uint8_t* data, std::size_t length, std::size_t patchAt, std::uint32_t key);
// The same on rom[0, keyLength); false also when keyLength exceeds the image.
bool forceCrc32(Rom& rom, std::size_t keyLength, std::size_t patchAt, std::uint32_t key);

}  // namespace rig
