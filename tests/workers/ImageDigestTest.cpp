// The digests of an image taken on their own thread while it is filled: whatever order and
// size the parts are declared final in, they are those of the whole image, taken by Qt and
// zlib in one go, and the file written along holds the image exactly; a file that stops
// taking bytes is told; a hasher dropped before the end stops without a result; an image
// found to end before the size it was begun with has the digests, and the file, of the
// part up to its end; the digests kept at marked points are those of the image up to there,
// and none is made up for a point not marked or not ready.
#include "ImageDigest.h"
#include "RomForge.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTest>
#include <QVector>

#include <zlib.h>

namespace {

// A file that takes `room` bytes and no more, as a full disk does.
class FullFile : public QIODevice {
public:
    explicit FullFile(qint64 room) : room_(room) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    qint64 taken = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override {
        const qint64 put = qMin(size, room_ - taken);
        if (put < size) {
            setErrorString(QStringLiteral("No space left on device"));
        }
        taken += put;
        return put > 0 ? put : -1;
    }

private:
    qint64 room_;
};

QByteArray pattern(int size) {
    return rig::noiseBytes(size, 0x12345678u);
}

}  // namespace

class ImageDigestTest : public QObject {
    Q_OBJECT
private slots:
    void digestsWhileFilled_data();
    void digestsWhileFilled();
    void fileThatFills();
    void droppedBeforeTheEnd();
    void endsEarlier_data();
    void endsEarlier();
    void keptAtMarks_data();
    void keptAtMarks();
};

void ImageDigestTest::digestsWhileFilled_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QVector<qint64>>("steps");  // each ready() in turn; finish() follows

    const int size = 3 * 1024 * 1024 + 17;
    QTest::newRow("nothing said before the end") << size << QVector<qint64>{};
    QTest::newRow("window reads of 32 KB") << size << [] {
        QVector<qint64> steps;
        for (qint64 at = 0x8000; at < 3 * 1024 * 1024; at += 0x8000) {
            steps << at;
        }
        return steps;
    }();
    QTest::newRow("odd parts, one byte past a batch") << size << QVector<qint64>{1, 4097, 1048577, 2097153, size};
    QTest::newRow("less than said before is ignored") << size << QVector<qint64>{2000000, 100, 1500000, 2500000};
    QTest::newRow("more than the image is the image") << size << QVector<qint64>{qint64(size) * 2};
    QTest::newRow("one byte") << 1 << QVector<qint64>{1};
}

void ImageDigestTest::digestsWhileFilled() {
    QFETCH(int, size);
    QFETCH(QVector<qint64>, steps);

    const QByteArray image = pattern(size);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ImageHasher hasher(image.constData(), size, &file);
    for (const qint64 step : steps) {
        hasher.ready(step);
    }
    const ImageDigest digest = hasher.finish();
    QVERIFY(hasher.written());
    QVERIFY(file.data() == image);
    QCOMPARE(digest.sha1, QCryptographicHash::hash(image, QCryptographicHash::Sha1));
    QCOMPARE(digest.md5, QCryptographicHash::hash(image, QCryptographicHash::Md5));
    QCOMPARE(digest.crc32, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(image.constData()), uInt(size))));
    const ImageDigest whole = ImageDigest::of(image.constData(), size);
    QCOMPARE(whole.sha1, digest.sha1);
    QCOMPARE(whole.md5, digest.md5);
    QCOMPARE(whole.crc32, digest.crc32);
}

void ImageDigestTest::fileThatFills() {
    const QByteArray image = pattern(3 * 1024 * 1024);
    FullFile file(1024 * 1024 + 5);
    ImageHasher hasher(image.constData(), image.size(), &file);
    hasher.ready(2 * 1024 * 1024);
    const ImageDigest digest = hasher.finish();
    QVERIFY(!hasher.written());
    QCOMPARE(file.errorString(), QStringLiteral("No space left on device"));
    // The digests are still those of the whole image.
    QCOMPARE(digest.md5, QCryptographicHash::hash(image, QCryptographicHash::Md5));
}

void ImageDigestTest::droppedBeforeTheEnd() {
    const QByteArray image = pattern(2 * 1024 * 1024);
    for (const qint64 ready : {qint64(0), qint64(1024 * 1024 + 1)}) {
        ImageHasher hasher(image.constData(), image.size());
        hasher.ready(ready);
        // Destroyed here: its thread must end though the image was never all final.
    }
}

void ImageDigestTest::endsEarlier_data() {
    QTest::addColumn<qint64>("readyBefore");
    QTest::addColumn<qint64>("end");

    QTest::newRow("all of it ready, then the end") << qint64(1024 * 1024) << qint64(1024 * 1024);
    QTest::newRow("the end said first") << qint64(0) << qint64(512 * 1024 + 3);
    QTest::newRow("part ready, the end beyond it") << qint64(4096) << qint64(1024 * 1024 + 1);
    QTest::newRow("an end below what is ready is what is ready") << qint64(2 * 1024 * 1024) << qint64(1024);
}

void ImageDigestTest::endsEarlier() {
    QFETCH(qint64, readyBefore);
    QFETCH(qint64, end);

    const QByteArray image = pattern(4 * 1024 * 1024);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ImageHasher hasher(image.constData(), image.size(), &file);
    hasher.ready(readyBefore);
    hasher.resize(end);
    const ImageDigest digest = hasher.finish();
    const QByteArray part = image.left(static_cast<int>(qMax(readyBefore, end)));
    QVERIFY(hasher.written());
    QVERIFY(file.data() == part);
    QCOMPARE(digest.sha1, QCryptographicHash::hash(part, QCryptographicHash::Sha1));
    QCOMPARE(digest.md5, QCryptographicHash::hash(part, QCryptographicHash::Md5));
}

void ImageDigestTest::keptAtMarks_data() {
    QTest::addColumn<QVector<qint64>>("marks");
    QTest::addColumn<qint64>("ready");  // before the digests at `asked` are asked for
    QTest::addColumn<qint64>("asked");
    QTest::addColumn<bool>("kept");

    const qint64 mb = 1024 * 1024;
    QTest::newRow("a mark, ready past it") << QVector<qint64>{mb / 2, mb} << 3 * mb << mb << true;
    QTest::newRow("a mark, ready just to it (a sleeping thread is woken)")
        << QVector<qint64>{mb / 2} << mb / 2 << mb / 2 << true;
    QTest::newRow("a mark at the end") << QVector<qint64>{4 * mb} << 4 * mb << 4 * mb << true;
    QTest::newRow("not marked") << QVector<qint64>{mb} << 2 * mb << mb + 2 << false;
    QTest::newRow("marked, not ready") << QVector<qint64>{2 * mb} << mb << 2 * mb << false;
}

void ImageDigestTest::keptAtMarks() {
    QFETCH(QVector<qint64>, marks);
    QFETCH(qint64, ready);
    QFETCH(qint64, asked);
    QFETCH(bool, kept);

    const QByteArray image = pattern(4 * 1024 * 1024);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ImageHasher hasher(image.constData(), image.size(), &file);
    hasher.markAt(marks);
    for (qint64 at = 4096; at <= ready; at += 4096) {
        hasher.ready(at);
    }
    const std::optional<ImageDigest> digest = hasher.digestAt(asked);
    QCOMPARE(digest.has_value(), kept);
    if (digest) {
        const QByteArray part = image.left(static_cast<int>(asked));
        QCOMPARE(digest->sha1, QCryptographicHash::hash(part, QCryptographicHash::Sha1));
        QCOMPARE(digest->md5, QCryptographicHash::hash(part, QCryptographicHash::Md5));
        QCOMPARE(digest->crc32, static_cast<std::uint32_t>(
                                    crc32(0, reinterpret_cast<const Bytef*>(part.constData()), uInt(part.size()))));
    }
    // The whole image's digests and file are as ever.
    const ImageDigest whole = hasher.finish();
    QCOMPARE(whole.sha1, QCryptographicHash::hash(image, QCryptographicHash::Sha1));
    QVERIFY(file.data() == image);
}

QTEST_GUILESS_MAIN(ImageDigestTest)
#include "ImageDigestTest.moc"
