#include "StuckDataLine.h"

#include <cstdint>
#include <cstring>

namespace dataline {

namespace {

constexpr int kWord = 8;

int variedBytes(const unsigned char* bytes, int count) {
    int varied = 0;
    for (int i = 0; i < count; ++i) {
        varied += (bytes[i] != 0x00 && bytes[i] != 0xFF) ? 1 : 0;
    }
    return varied;
}

}  // namespace

std::optional<StuckLine> find(const char* image, qint64 size, int busBytes, bool evenByteHigh) {
    const int lanes = busBytes == 2 ? 2 : 1;
    // Eight bytes at a time: byte i of each word is the byte at an offset i modulo 8, which
    // is on lane i modulo 2. Once every line has moved and enough bytes vary, nothing is
    // stuck, and the rest of the image need not be looked at.
    std::uint64_t ones = ~std::uint64_t{0};   // bits set in every byte at that place
    std::uint64_t zeros = ~std::uint64_t{0};  // bits clear in every byte at that place
    qint64 varied = 0;
    qint64 at = 0;
    for (; at + kWord <= size; at += kWord) {
        std::uint64_t word;
        std::memcpy(&word, image + at, kWord);
        ones &= word;
        zeros &= ~word;
        if (varied < kLeastVaried) {
            varied += variedBytes(reinterpret_cast<const unsigned char*>(image + at), kWord);
        } else if ((ones | zeros) == 0) {
            return std::nullopt;
        }
    }
    unsigned char setEverywhere[kWord];
    unsigned char clearEverywhere[kWord];
    std::memcpy(setEverywhere, &ones, kWord);
    std::memcpy(clearEverywhere, &zeros, kWord);
    for (int i = 0; at + i < size; ++i) {
        const auto byte = static_cast<unsigned char>(image[at + i]);
        setEverywhere[i] &= byte;
        clearEverywhere[i] &= static_cast<unsigned char>(~byte);
        varied += (byte != 0x00 && byte != 0xFF) ? 1 : 0;
    }
    if (varied < kLeastVaried) {
        return std::nullopt;
    }
    unsigned laneOnes[2] = {0xFFu, 0xFFu};
    unsigned laneZeros[2] = {0xFFu, 0xFFu};
    for (int i = 0; i < kWord; ++i) {
        laneOnes[i % lanes] &= setEverywhere[i];
        laneZeros[i % lanes] &= clearEverywhere[i];
    }
    for (int lane = 0; lane < lanes; ++lane) {
        const unsigned stuck = laneOnes[lane] | laneZeros[lane];
        for (int bit = 0; bit < 8; ++bit) {
            if ((stuck & (1u << bit)) == 0) {
                continue;
            }
            // The lane's byte carries the upper half of the bus word on odd offsets of a
            // little-endian bus and on even offsets of a big-endian one.
            const bool upper = lanes == 2 && ((lane == 1) != evenByteHigh);
            return StuckLine{bit + (upper ? 8 : 0), (laneOnes[lane] & (1u << bit)) != 0};
        }
    }
    return std::nullopt;
}

}  // namespace dataline
