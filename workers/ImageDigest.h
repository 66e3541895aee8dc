// The digests a saved image is known by: CRC-32, SHA-1 and MD5, taken in one pass over the
// image, a piece at a time, so that each piece is read from memory once for all three.
#pragma once

#include <QByteArray>
#include <QPair>
#include <QVector>
#include <QtGlobal>

class QIODevice;

#include <cstdint>
#include <memory>
#include <optional>

struct ImageDigest {
    std::uint32_t crc32 = 0;
    QByteArray sha1;  // 20 bytes
    QByteArray md5;   // 16 bytes

    static ImageDigest of(const char* data, qint64 size);
    // Of the image made of the ranges (offset, bytes) of `data`, in the order given.
    static ImageDigest ofRanges(const char* data, const QVector<QPair<qint64, qint64>>& ranges);
};

// Takes the digests of an image on a thread of its own while the image is still being
// filled: the part from its start that is final is handed over as it grows, so that the
// digests are done soon after the last byte arrives. Each part digested can also be
// written, the same bytes, to the file the image is saved in, so that the file is written
// while the rest is read.
class ImageHasher {
public:
    // `data` must stay in place, unchanged wherever ready() has said so, until finish()
    // returns or the hasher is destroyed. `file`, when given, is written with the whole
    // image from where it stands, in order, by the hasher's thread only, until finish()
    // returns or the hasher is destroyed.
    ImageHasher(const char* data, qint64 size, QIODevice* file = nullptr);
    // Stops the thread without a result.
    ~ImageHasher();
    ImageHasher(const ImageHasher&) = delete;
    ImageHasher& operator=(const ImageHasher&) = delete;

    // The first `bytes` of the image are final (never less than said before).
    void ready(qint64 bytes);
    // The image is `bytes` long after all (no less than said ready): it ended earlier than
    // the size it was begun with.
    void resize(qint64 bytes);
    // Points at which the thread keeps the digests of the image so far (digestAt()); points
    // it has passed already are left out.
    void markAt(const QVector<qint64>& points);
    // The digests of the first `bytes` of the image, where a point was marked there and the
    // image is ready that far; waits for the thread to pass it. None otherwise.
    std::optional<ImageDigest> digestAt(qint64 bytes);
    // The digests of the whole image, all of it now final; waits for the thread.
    ImageDigest finish();
    // After finish(): whether all of the image went to the file (when there is one; the
    // file's errorString() says why not).
    bool written() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
