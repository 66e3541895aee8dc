#include "StuckDataLine.h"

namespace dataline {

std::optional<StuckLine> find(const char* image, qint64 size, int busBytes, bool evenByteHigh) {
    const int lanes = busBytes == 2 ? 2 : 1;
    unsigned ones[2] = {0xFFu, 0xFFu};   // bits set in every byte of the lane
    unsigned zeros[2] = {0xFFu, 0xFFu};  // bits clear in every byte of the lane
    qint64 varied = 0;
    for (qint64 at = 0; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(image[at]);
        const int lane = static_cast<int>(at % lanes);
        ones[lane] &= byte;
        zeros[lane] &= ~byte & 0xFFu;
        varied += (byte != 0x00 && byte != 0xFF) ? 1 : 0;
    }
    if (varied < kLeastVaried) {
        return std::nullopt;
    }
    for (int lane = 0; lane < lanes; ++lane) {
        const unsigned stuck = ones[lane] | zeros[lane];
        for (int bit = 0; bit < 8; ++bit) {
            if ((stuck & (1u << bit)) == 0) {
                continue;
            }
            // The lane's byte carries the upper half of the bus word on odd offsets of a
            // little-endian bus and on even offsets of a big-endian one.
            const bool upper = lanes == 2 && ((lane == 1) != evenByteHigh);
            return StuckLine{bit + (upper ? 8 : 0), (ones[lane] & (1u << bit)) != 0};
        }
    }
    return std::nullopt;
}

}  // namespace dataline
