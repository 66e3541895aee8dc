#include "RomForge.h"

#include "device/Checksums.h"

namespace romforge {

namespace {

std::uint32_t crcWithPatch(std::vector<std::uint8_t>& data, std::size_t keyLength, std::size_t at,
                           std::uint32_t patch) {
    for (int i = 0; i < 4; ++i) {
        data[at + i] = static_cast<std::uint8_t>(patch >> (8 * i));
    }
    return device::crc32(data.data(), keyLength);
}

}  // namespace

bool forceCrc32(std::vector<std::uint8_t>& data, std::size_t keyLength, std::size_t patchAt, std::uint32_t key) {
    if (patchAt + 4 > keyLength || keyLength > data.size()) {
        return false;
    }
    const std::uint32_t base = crcWithPatch(data, keyLength, patchAt, 0);
    // Column b: what patch bit b flips in the CRC. Rows are eliminated with the patch bits
    // that produced them kept alongside.
    std::uint32_t rows[32];
    std::uint32_t sources[32];
    for (int b = 0; b < 32; ++b) {
        rows[b] = crcWithPatch(data, keyLength, patchAt, 1u << b) ^ base;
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
            if (r != p && ((rows[r] >> bit) & 1u)) {
                rows[r] ^= rows[p];
                sources[r] ^= sources[p];
            }
        }
    }
    const std::uint32_t want = key ^ base;
    std::uint32_t reached = 0;
    std::uint32_t patch = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (pivotRow[bit] >= 0 && ((want >> bit) & 1u)) {
            reached ^= rows[pivotRow[bit]];
            patch ^= sources[pivotRow[bit]];
        }
    }
    return reached == want && crcWithPatch(data, keyLength, patchAt, patch) == key;
}

}  // namespace romforge
