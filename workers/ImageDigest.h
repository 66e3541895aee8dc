// The digests a saved image is known by: CRC-32, SHA-1 and MD5, taken in one pass over the
// image, a piece at a time, so that each piece is read from memory once for all three.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>

struct ImageDigest {
    std::uint32_t crc32 = 0;
    QByteArray sha1;  // 20 bytes
    QByteArray md5;   // 16 bytes

    static ImageDigest of(const char* data, qint64 size);
};
