// The line a Dump worker logs after a successful save: which known dump has the saved
// image's SHA-1 and size, or that none has. Images are made to carry the CRC-32 and size of
// a database entry, so that only the SHA-1 tells them from it.
#include "DumpWorker.h"
#include "GameTables.h"
#include "ImageDigest.h"
#include "RomForge.h"
#include "TableParsers.h"
#include "device/Checksums.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstring>

namespace {

// A reader whose identity file answers; nothing else is read by these dumps.
class IdentityOnlyPlatform : public device::Platform {
public:
    std::vector<std::string> drives() const override { return {"/reader"}; }
    bool isRemovable(const std::string&) const override { return true; }
    bool volumeLabel(const std::string&, std::string& label) const override {
        label = "READER";
        return true;
    }
    std::string joinPath(const std::string& root, const std::string& fileName) const override {
        return root + "/" + fileName;
    }
    // Only the identity file can be read, and the offset is ignored: the whole buffer becomes 'K',
    // so the identity holds no zero byte that could end it early. Any other path fails with -1, so
    // a dump that tried to fetch image data from the reader would not get it here.
    long long readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t) override {
        if (path != "/reader/" + std::string(device::kIdentityFile)) {
            return -1;
        }
        std::memset(buffer, 'K', count);
        return static_cast<long long>(count);
    }
    // Reports every byte as written and keeps none, so commands appear to reach the reader.
    long long writeNew(const std::string&, const void*, std::size_t count) override {
        return static_cast<long long>(count);
    }
};

// Replaces only where the image comes from and, on request, which database is asked. Saving,
// digesting and logging stay with DumpWorker, which is what the test observes.
class ForgedImageDump : public DumpWorker {
public:
    explicit ForgedImageDump(int consoleCode) : DumpWorker(consoleCode) {}
    // The CRC-32 the image is made to have. readRom and both lookups use it during the run, so it
    // must be set before start().
    std::uint32_t crc = 0;
    // Instead of the console's databases, one whose only entry is this image.
    bool ownDatabase = false;

protected:
    // Fills the image from 0 to the end position with a pattern that repeats every 256 bytes, then
    // gives up the last four bytes to reach crc. The end must be at least 4, or to - 4 would turn
    // into a huge unsigned offset; the smallest row uses 65536.
    bool readRom(char* image, qint64, qint64 to) override {
        for (qint64 i = 0; i < to; ++i) {
            image[i] = static_cast<char>(i * 7);
        }
        // The last four bytes make the CRC-32.
        return rig::forceCrc32(reinterpret_cast<std::uint8_t*>(image), static_cast<std::size_t>(to),
                               static_cast<std::size_t>(to - 4), crc);
    }
    // The own database takes its SHA-1 from the digest itself, so that part matches by
    // construction. A hit still needs the image's real CRC-32 to equal crc and its size to equal
    // romSize, which shows that the forging worked.
    std::optional<QString> findKnownDump(const ImageDigest& digest, qint64 size) const override {
        if (!ownDatabase) {
            return DumpWorker::findKnownDump(digest, size);
        }
        // For the 65536-byte row the text is the header line and then 12345678, the SHA-1 in hex,
        // 65536 and the title, separated by tabs.
        const tables::KnownDumps database("crc32\tsha1\tsize\tname\n" + QByteArray::number(crc, 16) + '\t' +
                                          digest.sha1.toHex() + '\t' + QByteArray::number(romSize) +
                                          "\tTest Cartridge (World)\n");
        return database.find(digest.crc32, digest.sha1, size);
    }
    // Has to agree with findKnownDump about which database is in use. For the own database the
    // CRC-32 alone decides and the size is left to the full lookup.
    bool mayBeKnownDump(std::uint32_t crc32, qint64 size) const override {
        return ownDatabase ? crc32 == crc : DumpWorker::mayBeKnownDump(crc32, size);
    }
};

}  // namespace

class KnownDumpLineTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first row. The platform is a member, so it outlives every worker, and
    // cleanupTestCase takes the pointer back before the member is destroyed.
    void initTestCase() { device::installPlatform(&platform_); }
    void cleanupTestCase() { device::installPlatform(nullptr); }
    void lineAfterCrc_data();
    void lineAfterCrc();

private:
    IdentityOnlyPlatform platform_;
};

// Column names and types must match the QFETCH calls in lineAfterCrc, since Qt Test looks them up
// by name and checks the type at run time.
void KnownDumpLineTest::lineAfterCrc_data() {
    QTest::addColumn<int>("consoleCode");
    QTest::addColumn<bool>("ownDatabase");
    QTest::addColumn<uint>("crc");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");  // the line after "File CRC: 0x"; empty: none
    const QString none = QStringLiteral("No known dump has this SHA-1 and size.");
    QTest::newRow("CRC-32 and size of a known dump, another SHA-1") << 0x13 << false << 0xAEB4B262u << 524288 << none;
    // Same CRC-32 as the row above but half its size, 262144 instead of 524288, so the line must
    // not depend on the CRC-32 alone.
    QTest::newRow("right crc, wrong size") << 0x13 << false << 0xAEB4B262u << 262144 << none;
    QTest::newRow("colour cartridge's CRC-32 from GB/GBC") << 0x02 << false << 0x5449CAC0u << 1048576 << none;
    QTest::newRow("a database that has this image's SHA-1")
        << 0x13 << true << 0x12345678u << 65536 << "Known dump: Test Cartridge (World)";
    // Console code 0 with the CRC-32 and size of the first row: the same image must now give no
    // line about known dumps at all, not the "none" line.
    QTest::newRow("worker without databases") << 0 << false << 0xAEB4B262u << 524288 << QString();
}

void KnownDumpLineTest::lineAfterCrc() {
    QFETCH(int, consoleCode);
    QFETCH(bool, ownDatabase);
    QFETCH(uint, crc);
    QFETCH(int, size);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ForgedImageDump worker(consoleCode);
    worker.ownDatabase = ownDatabase;
    worker.crc = crc;
    worker.romSize = size;
    worker.fileName = dir.filePath(QStringLiteral("image.bin"));
    // The spies must be connected before start(), or signals sent early in the run would be
    // missed. Their contents are read only after wait() has returned.
    QSignalSpy logs(&worker, &WorkerBase::log);
    QSignalSpy ends(&worker, &WorkerBase::error);
    worker.start();
    // A worker that hangs fails the row after 60 seconds instead of blocking the whole test.
    QVERIFY(worker.wait(60000));

    QCOMPARE(ends.size(), 1);
    // The run reports its end through the error signal, once, and 1 is the code a completed save
    // gives here. Without this check a failed dump would show up only as a missing log line.
    QCOMPARE(ends.at(0).at(0).toInt(), 1);
    QStringList lines;
    for (const QList<QVariant>& args : logs) {
        lines.append(args.at(0).toString());
    }
    // The number is in lower case without leading zeros, so 0xAEB4B262 is looked for as "File CRC:
    // 0xaeb4b262". Finding it also proves that the saved image has the forged CRC-32.
    const QString crcLine = QStringLiteral("File CRC: 0x") + QString::number(crc, 16);
    const int at = lines.indexOf(crcLine);
    QVERIFY2(at >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    // Keeps lines.at(at + 1) below within the list.
    QVERIFY(at + 1 < lines.size());
    if (expected.isEmpty()) {
        // With no line expected, the SHA-1 line must follow directly; this catches an extra line
        // of any wording.
        QVERIFY2(lines.at(at + 1).startsWith(QStringLiteral("SHA-1: ")), qPrintable(lines.at(at + 1)));
    } else {
        QCOMPARE(lines.at(at + 1), expected);
    }
}

QTEST_GUILESS_MAIN(KnownDumpLineTest)
#include "KnownDumpLineTest.moc"
