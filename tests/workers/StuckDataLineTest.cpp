// The data line that never moves across an image, looked for eight bytes at a time: on an
// 8-bit bus and on both lanes of a 16-bit one of either byte order, with the one byte that
// moves the line anywhere in the image, in its last bytes (past the last whole eight)
// included, and on images with too few bytes that are not fill to tell.
#include "StuckDataLine.h"

#include <QTest>

#include <vector>

namespace {

using Image = std::vector<char>;

// Bytes that move every line: a counter.
Image counting(std::size_t size) {
    Image image(size);
    for (std::size_t i = 0; i < size; ++i) {
        image[i] = static_cast<char>(i * 37 + (i >> 8));
    }
    return image;
}

// Holds bit `bit` at `value` in every byte at offsets `lane` modulo `lanes`.
Image holding(Image image, int bit, bool value, int lanes = 1, int lane = 0) {
    for (std::size_t i = static_cast<std::size_t>(lane); i < image.size(); i += static_cast<std::size_t>(lanes)) {
        image[i] = static_cast<char>(value ? (image[i] | (1 << bit)) : (image[i] & ~(1 << bit)));
    }
    return image;
}

// Moves the line back at one offset: nothing is stuck then.
Image movedAt(Image image, std::size_t at, int bit) {
    image[at] = static_cast<char>(image[at] ^ (1 << bit));
    return image;
}

}  // namespace

Q_DECLARE_METATYPE(Image)

class StuckDataLineTest : public QObject {
    Q_OBJECT
private slots:
    void find_data();
    void find();
};

void StuckDataLineTest::find_data() {
    QTest::addColumn<Image>("image");
    QTest::addColumn<int>("busBytes");
    QTest::addColumn<bool>("evenByteHigh");
    QTest::addColumn<int>("line");  // -1: none found
    QTest::addColumn<bool>("value");

    const std::size_t size = 0x10000;
    QTest::newRow("every line moves") << counting(size) << 1 << false << -1 << false;
    QTest::newRow("D5 low") << holding(counting(size), 5, false) << 1 << false << 5 << false;
    QTest::newRow("D0 high") << holding(counting(size), 0, true) << 1 << false << 0 << true;
    QTest::newRow("D3 low, moved once early")
        << movedAt(holding(counting(size), 3, false), 3, 3) << 1 << false << -1 << false;
    QTest::newRow("D3 low, moved once in the middle")
        << movedAt(holding(counting(size), 3, false), size / 2 + 5, 3) << 1 << false << -1 << false;
    QTest::newRow("D3 low, moved once in the last bytes")
        << movedAt(holding(counting(size + 5), 3, false), size + 4, 3) << 1 << false << -1 << false;
    QTest::newRow("D3 low in an image whose size is no multiple of eight")
        << holding(counting(size + 5), 3, false) << 1 << false << 3 << false;
    QTest::newRow("16-bit, little-endian: odd bytes' D2 high is D10")
        << holding(counting(size), 2, true, 2, 1) << 2 << false << 10 << true;
    QTest::newRow("16-bit, little-endian: even bytes' D2 high is D2")
        << holding(counting(size), 2, true, 2, 0) << 2 << false << 2 << true;
    QTest::newRow("16-bit, big-endian: even bytes' D7 low is D15")
        << holding(counting(size), 7, false, 2, 0) << 2 << true << 15 << false;
    QTest::newRow("16-bit: one lane stuck, on an 8-bit bus no line is")
        << holding(counting(size), 7, false, 2, 0) << 1 << false << -1 << false;
    Image fill(size, static_cast<char>(0xFF));
    for (std::size_t i = 0; i < 4000; ++i) {
        fill[i * 8] = static_cast<char>(0x40);  // D0 and every other line but D6 low
    }
    QTest::newRow("too few bytes that are not fill") << fill << 1 << false << -1 << false;
}

void StuckDataLineTest::find() {
    QFETCH(Image, image);
    QFETCH(int, busBytes);
    QFETCH(bool, evenByteHigh);
    QFETCH(int, line);
    QFETCH(bool, value);

    const std::optional<dataline::StuckLine> stuck =
        dataline::find(image.data(), static_cast<qint64>(image.size()), busBytes, evenByteHigh);
    QCOMPARE(stuck.has_value(), line >= 0);
    if (stuck) {
        QCOMPARE(stuck->line, line);
        QCOMPARE(stuck->value, value);
    }
}

QTEST_APPLESS_MAIN(StuckDataLineTest)
#include "StuckDataLineTest.moc"
