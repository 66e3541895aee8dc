// SHA-1 of an image, fed piece by piece. Where the processor has the SHA instructions
// (x86 since about 2017) the blocks go through them, several times faster than the
// portable routine; everywhere else, and for any result, Qt's QCryptographicHash is the
// reference this must match.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QtGlobal>

#include <cstdint>

class Sha1 {
public:
    Sha1();
    void add(const char* data, qint64 size);
    // The 20-byte digest of everything added; add nothing after it.
    QByteArray result();

    // Whether this processor takes the fast route.
    static bool hasShaInstructions();

private:
    bool fast_;
    QCryptographicHash portable_{QCryptographicHash::Sha1};
    std::uint32_t state_[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    unsigned char pending_[64] = {};
    int pendingBytes_ = 0;
    std::uint64_t length_ = 0;
};
