#include "ImageDigest.h"

#include "device/Checksums.h"

#include <QCryptographicHash>

namespace {
// Small enough to stay in the cache between the three passes over it.
constexpr qint64 kPiece = 64 * 1024;
}  // namespace

ImageDigest ImageDigest::of(const char* data, qint64 size) {
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    QCryptographicHash md5(QCryptographicHash::Md5);
    ImageDigest digest;
    for (qint64 at = 0; at < size; at += kPiece) {
        const int length = static_cast<int>(qMin(kPiece, size - at));
        digest.crc32 = device::crc32(data + at, static_cast<std::size_t>(length), digest.crc32);
        sha1.addData(data + at, length);
        md5.addData(data + at, length);
    }
    digest.sha1 = sha1.result();
    digest.md5 = md5.result();
    return digest;
}
