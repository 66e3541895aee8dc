/*
 * Makes test images and can bend one to a wanted CRC-32. The patch solver measures how each of 32
 * patch bits changes the checksum, reduces those effects to a basis, and combines the ones that
 * turn the present checksum into the key. It works in place on the caller's bytes.
 */
#include "RomForge.h"

#include "device/Checksums.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/DemoRoms.h"

#include <algorithm>

namespace rig {

namespace {

// Stores the patch low byte first (0x11223344 becomes 44 33 22 11) and leaves it in the data,
// which is how the solver's last call puts its answer in place.
std::uint32_t crcWithPatch(std::uint8_t* data, std::size_t length, std::size_t at, std::uint32_t patch) {
    for (int i = 0; i < 4; ++i) {
        data[at + i] = static_cast<std::uint8_t>(patch >> (8 * i));
    }
    return device::crc32(data, length);
}

}  // namespace

Rom patternRom(std::size_t size, int seed) {
    Rom rom(size);
    for (std::size_t i = 0; i < rom.size(); ++i) {
        // Each page is the one before plus 7: offset 0 holds 0 and offset 256 holds 7 when the
        // seed is 0.
        rom[i] = static_cast<std::uint8_t>((i * 31 + (i >> 8) * 7 + static_cast<std::size_t>(seed)) & 0xFF);
    }
    return rom;
}

QByteArray noiseBytes(qint64 size, quint32 seed) {
    QByteArray bytes(static_cast<int>(size), '\0');
    quint32 state = seed;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a sequence repeat after short
        // periods. Seed 1 gives 0x3C first.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

QByteArray toBytes(const Rom& rom, std::size_t from, std::size_t length) {
    // Clamping the start first keeps the subtraction below from wrapping. From 8 with length 5 in
    // a 10-byte image gives 2 bytes.
    from = std::min(from, rom.size());
    length = std::min(length, rom.size() - from);
    return QByteArray(reinterpret_cast<const char*>(rom.data() + from), static_cast<int>(length));
}

bool forceCrc32(Rom& rom, std::size_t keyLength, std::size_t patchAt, std::uint32_t key) {
    return keyLength <= rom.size() && forceCrc32(rom.data(), keyLength, patchAt, key);
}

bool forceCrc32(std::uint8_t* data, std::size_t length, std::size_t patchAt, std::uint32_t key) {
    if (patchAt + 4 > length) {
        return false;
    }
    // The checksum with the four bytes zeroed; their former content is lost from here on, whatever
    // the result.
    const std::uint32_t base = crcWithPatch(data, length, patchAt, 0);
    // Column b: what patch bit b flips in the CRC. Rows are eliminated with the patch bits
    // that produced them kept alongside.
    std::uint32_t rows[32];
    std::uint32_t sources[32];
    for (int b = 0; b < 32; ++b) {
        rows[b] = crcWithPatch(data, length, patchAt, 1u << b) ^ base;
        sources[b] = 1u << b;
    }
    // Reduced row echelon form: every pivot bit is set in its own row only.
    int pivotRow[32];
    bool used[32] = {};
    for (int bit = 31; bit >= 0; --bit) {
        pivotRow[bit] = -1;
        for (int r = 0; r < 32; ++r) {
            if (!used[r] && ((rows[r] >> bit) & 1u)) {
                pivotRow[bit] = r;
                used[r] = true;
                break;
            }
        }
        if (pivotRow[bit] < 0) {
            continue;
        }
        const int p = pivotRow[bit];
        for (int r = 0; r < 32; ++r) {
            // Rows already used as pivots are cleared too, so that each checksum bit can later be
            // settled on its own.
            if (r != p && ((rows[r] >> bit) & 1u)) {
                rows[r] ^= rows[p];
                sources[r] ^= sources[p];
            }
        }
    }
    // The checksum bits that still have to flip.
    const std::uint32_t want = key ^ base;
    std::uint32_t reached = 0;
    std::uint32_t patch = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (pivotRow[bit] >= 0 && ((want >> bit) & 1u)) {
            reached ^= rows[pivotRow[bit]];
            patch ^= sources[pivotRow[bit]];
        }
    }
    // A wanted bit without a pivot leaves reached different from want, and the final patch is then
    // not written.
    return reached == want && crcWithPatch(data, length, patchAt, patch) == key;
}

std::unique_ptr<emu::Adapter> demoCartridge(const std::string& console, std::size_t size, const std::string& board,
                                            Rom& rom, std::string& error) {
    rom = emu::DemoRoms::build(console, size, board, error);
    // An empty image means the build was refused, so its error is passed on and the factory is not
    // called.
    return rom.empty() ? nullptr : emu::CartridgeFactory::create(console, rom, board, error);
}

}  // namespace rig
