// The ROM size decision over tables of findings, no reader needed: a cut only on a known
// dump, the open-bus pattern, a mirror or a checksum that only a board's layout matches; a checksum or header size
// never cuts but stands beside the size saved when nothing read rules it out; excluded sizes are never chosen. And the
// image tests the workers gather findings with: fill is one value or a short pattern, never the ROM; a mirror is a
// whole repeat of data that is not fill.
#include "RomForge.h"
#include "RomSizeDecision.h"

#include <QTest>
#include <QVector>

using romsize::Candidate;
using romsize::Evidence;
using romsize::Finding;
using romsize::Past;

// Qt Test carries table rows from the _data slots to the test slots as QVariants, so the candidate
// list and the verdict on what lies past a size must be declared as metatypes. The decision rows
// state which size, cut and second size must come out of a set of findings. The image rows build
// byte arrays from noise and constant fill and state how they must be classed. Two further tests
// call the decision directly, for inputs that leave no size and for sizes laid out in parts. No
// slot keeps state for another, so rows can run alone.
Q_DECLARE_METATYPE(QVector<Candidate>)
Q_DECLARE_METATYPE(romsize::Past)

namespace {

constexpr qint64 kKb = 1024;
constexpr qint64 kMb = 1024 * kKb;

// Every finding gets the same text, so rows differ only in size, kinds and exclusion. Parts stay
// unset; a test that needs them assigns them afterwards.
Candidate sized(qint64 bytes, std::initializer_list<Evidence> kinds, bool excluded = false) {
    Candidate candidate{bytes, excluded, {}};
    for (Evidence kind : kinds) {
        candidate.findings << Finding{kind, QStringLiteral("seen")};
    }
    return candidate;
}

// The same size and seed must give the same bytes: the row with a pattern cut short calls this
// twice and needs the second call to continue the first.
QByteArray rom(qint64 size, quint32 seed = 1) {
    return rig::noiseBytes(size, seed);
}

}  // namespace

// Qt Test pairs a slot with the one of the same name plus _data, so the two must be renamed
// together or the test loses its rows.
class RomSizeDecisionTest : public QObject {
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void noPlausibleSize();
    void partsGoWithTheirSize();
    void past_data();
    void past();
    void fill_data();
    void fill();
};

void RomSizeDecisionTest::decide_data() {
    QTest::addColumn<QVector<Candidate>>("candidates");
    QTest::addColumn<qint64>("read");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<qint64>("alsoStanding");

    // An alsoStanding of 0 means no second size. It is written qint64{0} because Qt Test checks a
    // value's type against its column at run time, and a plain 0 is an int.
    QTest::newRow("nothing but the read")
        << QVector<Candidate>{sized(1 * kMb, {}), sized(4 * kMb, {})} << 4 * kMb << 4 * kMb << false << qint64{0};
    // Data that repeats after 1 MB also repeats after 2 MB, so both carry the mirror and the
    // smaller must win. The header finding sits on the chosen size itself and so adds no second
    // size.
    QTest::newRow("a mirror cuts") << QVector<Candidate>{sized(1 * kMb, {Evidence::Mirror, Evidence::Header}),
                                                         sized(2 * kMb, {Evidence::Mirror}), sized(4 * kMb, {})}
                                   << 4 * kMb << 1 * kMb << true << qint64{0};
    QTest::newRow("the open-bus pattern cuts")
        << QVector<Candidate>{sized(8 * kMb, {Evidence::OpenBus}), sized(16 * kMb, {Evidence::OpenBus}),
                              sized(32 * kMb, {})}
        << 32 * kMb << 8 * kMb << true << qint64{0};
    // Two findings agree on 32 KB, yet all 48 KB read are kept and 32 KB is only reported beside
    // them.
    QTest::newRow("a checksum alone never cuts")
        << QVector<Candidate>{sized(32 * kKb, {Evidence::Checksum, Evidence::Header}), sized(48 * kKb, {})} << 48 * kKb
        << 48 * kKb << false << 32 * kKb;
    QTest::newRow("a header alone never cuts")
        << QVector<Candidate>{sized(1 * kMb, {Evidence::Header}), sized(2 * kMb, {})} << 2 * kMb << 2 * kMb << false
        << 1 * kMb;
    QTest::newRow("a blank end stands but never cuts")
        << QVector<Candidate>{sized(128 * kKb, {Evidence::Blank}), sized(256 * kKb, {})} << 256 * kKb << 256 * kKb
        << false << 128 * kKb;
    // The known dump wins at 2 MB although 1 MB is smaller and has a matching checksum, which is
    // then not reported either.
    QTest::newRow("a known dump cuts past a mirror and ends the doubt")
        << QVector<Candidate>{sized(1 * kMb, {Evidence::Checksum}), sized(2 * kMb, {Evidence::KnownDump}),
                              sized(4 * kMb, {})}
        << 4 * kMb << 2 * kMb << true << qint64{0};
    // The larger size comes first in the list, so taking the first match instead of the smallest
    // would fail here.
    QTest::newRow("the smallest known dump")
        << QVector<Candidate>{sized(2 * kMb, {Evidence::KnownDump}), sized(1 * kMb, {Evidence::KnownDump})} << 2 * kMb
        << 1 * kMb << true << qint64{0};
    QTest::newRow("a known dump of a size the read rules out is not taken")
        << QVector<Candidate>{sized(8 * kMb, {Evidence::KnownDump}, true), sized(16 * kMb, {})} << 16 * kMb << 16 * kMb
        << false << qint64{0};
    QTest::newRow("an excluded size never stands")
        << QVector<Candidate>{sized(96 * kKb, {Evidence::Checksum, Evidence::Header}, true),
                              sized(128 * kKb, {Evidence::Mirror}), sized(4 * kMb, {})}
        << 4 * kMb << 128 * kKb << true << qint64{0};
    // The header's 768 KB is smaller, but the checksum's 896 KB is the one reported: a checksum
    // outranks a header for the second size.
    QTest::newRow("beside a mirror, the size the checksum names")
        << QVector<Candidate>{sized(768 * kKb, {Evidence::Header}), sized(896 * kKb, {Evidence::Checksum}),
                              sized(1 * kMb, {Evidence::Mirror}), sized(4 * kMb, {})}
        << 4 * kMb << 1 * kMb << true << 896 * kKb;
    QTest::newRow("of sizes the checksum names alike, the smallest stands")
        << QVector<Candidate>{sized(1 * kMb, {Evidence::Checksum}), sized(2 * kMb, {Evidence::Checksum}),
                              sized(3 * kMb, {Evidence::Checksum}), sized(4 * kMb, {})}
        << 4 * kMb << 4 * kMb << false << 1 * kMb;
    // The layout finding makes the difference: 1088 KB is cut here, while in the next row 3 MB
    // with a checksum alone merely stands beside the 4 MB read.
    QTest::newRow("a checksum that only the layout of a size matches cuts")
        << QVector<Candidate>{sized(1088 * kKb, {Evidence::Layout, Evidence::Checksum}), sized(4 * kMb, {})} << 4 * kMb
        << 1088 * kKb << true << qint64{0};
    QTest::newRow("a layout whose checksum the bus order matches too stands")
        << QVector<Candidate>{sized(3 * kMb, {Evidence::Checksum}), sized(4 * kMb, {Evidence::Checksum})} << 4 * kMb
        << 4 * kMb << false << 3 * kMb;
    // The mirror at 2 MB would cut if it counted, but only 1 MB was read.
    QTest::newRow("candidates above the read are not read")
        << QVector<Candidate>{sized(1 * kMb, {}), sized(2 * kMb, {Evidence::Mirror})} << 1 * kMb << 1 * kMb << false
        << qint64{0};
}

void RomSizeDecisionTest::decide() {
    QFETCH(QVector<Candidate>, candidates);
    QFETCH(qint64, read);
    QFETCH(qint64, size);
    QFETCH(bool, cut);
    QFETCH(qint64, alsoStanding);

    const romsize::Decision decision = romsize::decide(candidates, read);
    QCOMPARE(decision.bytes, size);
    QCOMPARE(decision.cut, cut);
    QCOMPARE(decision.alsoStanding, alsoStanding);
    // Without a cut, decidedBy is left unchecked. With one, the first QVERIFY leaves the test if
    // it is unset, which guards the dereference after it.
    if (cut) {
        QVERIFY(decision.decidedBy);
        QVERIFY(romsize::endsRom(decision.decidedBy->evidence));
    }
}

// Zero is the answer when the only size is excluded, when it lies above the read, and when the
// list is empty: the length read is no fallback by itself.
void RomSizeDecisionTest::noPlausibleSize() {
    QCOMPARE(romsize::decide({sized(1 * kMb, {}, true)}, 1 * kMb).bytes, qint64{0});
    QCOMPARE(romsize::decide({sized(2 * kMb, {})}, 1 * kMb).bytes, qint64{0});
    QCOMPARE(romsize::decide({}, 1 * kMb).bytes, qint64{0});
}

// A size whose ROM the board lays out in parts keeps them, decided or standing.
void RomSizeDecisionTest::partsGoWithTheirSize() {
    // Each part is an offset and a length: 2 MB from 0 and 1 MB from 3 MB make a 3 MB ROM whose
    // last byte lies at the end of the 4 MB read.
    const QVector<romsize::Part> top{{0, 2 * kMb}, {3 * kMb, 1 * kMb}};
    Candidate laidOut = sized(3 * kMb, {Evidence::Checksum});
    laidOut.parts = top;
    const romsize::Decision standing = romsize::decide({laidOut, sized(4 * kMb, {Evidence::Checksum})}, 4 * kMb);
    QCOMPARE(standing.bytes, 4 * kMb);
    QVERIFY(standing.parts.isEmpty());
    QCOMPARE(standing.alsoStanding, 3 * kMb);
    QCOMPARE(standing.alsoStandingParts, top);

    // The same candidate now becomes the decided size, so its parts must move from
    // alsoStandingParts to parts.
    laidOut.findings << Finding{Evidence::KnownDump, QStringLiteral("seen")};
    const romsize::Decision known = romsize::decide({sized(4 * kMb, {}), laidOut}, 4 * kMb);
    QCOMPARE(known.bytes, 3 * kMb);
    QCOMPARE(known.parts, top);
    QCOMPARE(romsize::partsOf(laidOut), top);
    // A size without a layout counts as one part from 0 over its whole length.
    QCOMPARE(romsize::partsOf(sized(4 * kMb, {})), (QVector<romsize::Part>{{0, 4 * kMb}}));
}

void RomSizeDecisionTest::past_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Past>("past");

    const QByteArray code = rom(64 * kKb);
    const QByteArray blank(64 * kKb, '\xFF');
    QTest::newRow("mirrored four times") << code + code + code + code << 64 * kKb << Past::Mirror;
    // One whole repeat is followed by only 4 KB of the next, which must still match as far as it
    // goes.
    QTest::newRow("mirrored, the last repeat cut short")
        << code + code + code.left(4 * kKb) << 64 * kKb << Past::Mirror;
    QTest::newRow("nothing read past") << code << 64 * kKb << Past::Nothing;
    QTest::newRow("0xFF past the ROM") << code + blank + blank << 64 * kKb << Past::Fill;
    QTest::newRow("0x00 past the ROM") << code + QByteArray(128 * kKb, '\0') << 64 * kKb << Past::Fill;
    // From 32 KB on, the 0xFF blocks equal each other but not the ROM before them, so this is fill
    // and no mirror.
    QTest::newRow("padding repeats itself, not the ROM")
        << code.left(32 * kKb) + QByteArray(32 * kKb, '\xFF') + QByteArray(64 * kKb, '\xFF') << 32 * kKb << Past::Fill;
    QTest::newRow("more ROM past the size") << rom(128 * kKb) << 64 * kKb << Past::Rom;
    // The first 4 KB past the size match the ROM and the other 60 KB do not, so comparing only the
    // start would wrongly find a mirror.
    QTest::newRow("a second image with the same start")
        << code + code.left(4 * kKb) + rom(60 * kKb, 7) << 64 * kKb << Past::Rom;
    // The repeat is exact, but blank data repeats at any size and proves none, hence a verdict
    // apart from Mirror.
    QTest::newRow("a blank ROM repeated") << blank + blank << 64 * kKb << Past::MirrorOfFill;
    QTest::newRow("a 256-byte fill word repeated")
        << code.left(256).repeated(256) + code.left(256).repeated(256) << 64 * kKb << Past::MirrorOfFill;
}

void RomSizeDecisionTest::past() {
    QFETCH(QByteArray, image);
    QFETCH(qint64, size);
    QFETCH(Past, past);
    // Arguments are the data, the size in question and the length read. The size is a power of two
    // in every row.
    QCOMPARE(romsize::pastPowerOfTwo(image.constData(), size, image.size()), past);
}

void RomSizeDecisionTest::fill_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("fill");

    QTest::newRow("0xFF") << QByteArray(100000, '\xFF') << true;
    QTest::newRow("0x00") << QByteArray(100000, '\0') << true;
    QTest::newRow("a two-byte word") << QByteArrayLiteral("\x4E\x71").repeated(50000) << true;
    // Together with the 8 KB row of the same 64 KB total, this brackets the longest pattern that
    // counts as fill: 4 KB does, 8 KB does not.
    QTest::newRow("a 4 KB pattern") << rom(4 * kKb).repeated(16) << true;
    QTest::newRow("a pattern cut short at the end") << rom(256).repeated(100) + rom(256).left(17) << true;
    QTest::newRow("a pattern too long to be fill") << rom(8 * kKb).repeated(8) << false;
    // The last of 100001 bytes differs, so a check that samples or stops early would fail.
    QTest::newRow("one odd byte at the end") << QByteArray(100000, '\xFF') + QByteArray(1, '\x00') << false;
    QTest::newRow("code") << rom(64 * kKb) << false;
}

void RomSizeDecisionTest::fill() {
    QFETCH(QByteArray, data);
    QFETCH(bool, fill);
    QCOMPARE(romsize::isFill(data.constData(), data.size()), fill);
}

QTEST_GUILESS_MAIN(RomSizeDecisionTest)
#include "RomSizeDecisionTest.moc"
