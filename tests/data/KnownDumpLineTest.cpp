// The line a Dump worker logs after a successful save: which known dump has the saved
// image's CRC-32 and size, or that none has. Images are made to carry the CRC-32 of a
// database entry, so that only the size tells the cases apart.
#include "DumpWorker.h"
#include "GameTables.h"
#include "device/Checksums.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cstring>

using tables::RomDatabase;

Q_DECLARE_METATYPE(QVector<tables::RomDatabase>)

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
    long long readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t) override {
        if (path != "/reader/" + std::string(device::kIdentityFile)) {
            return -1;
        }
        std::memset(buffer, 'K', count);
        return static_cast<long long>(count);
    }
    long long writeNew(const std::string&, const void*, std::size_t count) override {
        return static_cast<long long>(count);
    }
};

std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

// Sets the last four bytes of `image` so that its CRC-32 becomes `target`.
void forceCrc(QByteArray& image, std::uint32_t target) {
    const std::array<std::uint32_t, 256> table = crcTable();
    std::array<std::uint8_t, 256> byTopByte{};
    for (int i = 0; i < 256; ++i) {
        byTopByte[table[static_cast<std::size_t>(i)] >> 24] = static_cast<std::uint8_t>(i);
    }
    const int prefix = image.size() - 4;
    std::uint32_t reg = ~device::crc32(image.constData(), static_cast<std::size_t>(prefix));
    // Walk back from the wanted final register to the table index of each of the four steps.
    std::array<std::uint8_t, 4> index{};
    std::uint32_t back = ~target;
    for (int k = 3; k >= 0; --k) {
        index[static_cast<std::size_t>(k)] = byTopByte[back >> 24];
        back = (back ^ table[index[static_cast<std::size_t>(k)]]) << 8;
    }
    for (int k = 0; k < 4; ++k) {
        const std::uint8_t i = index[static_cast<std::size_t>(k)];
        image[prefix + k] = static_cast<char>((reg ^ i) & 0xFF);
        reg = (reg >> 8) ^ table[i];
    }
}

class ForgedImageDump : public DumpWorker {
public:
    QVector<RomDatabase> databases;
    std::uint32_t crc = 0;

protected:
    bool readRom(QByteArray& image) override {
        for (int i = 0; i < image.size(); ++i) {
            image[i] = static_cast<char>(i * 7);
        }
        forceCrc(image, crc);
        return true;
    }
    QVector<RomDatabase> knownDumpDatabases() const override { return databases; }
};

}  // namespace

class KnownDumpLineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { device::installPlatform(&platform_); }
    void cleanupTestCase() { device::installPlatform(nullptr); }
    void lineAfterCrc_data();
    void lineAfterCrc();

private:
    IdentityOnlyPlatform platform_;
};

void KnownDumpLineTest::lineAfterCrc_data() {
    QTest::addColumn<QVector<RomDatabase>>("databases");
    QTest::addColumn<uint>("crc");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");  // the line after "File CRC: 0x"; empty: none
    const QVector<RomDatabase> md{RomDatabase::MegaDrive};
    const QVector<RomDatabase> gb{RomDatabase::GameBoy, RomDatabase::GameBoyColor};
    QTest::newRow("crc and size of a known dump")
        << md << 0xAEB4B262u << 524288 << "Known dump: 007 Shitou - The Duel (Japan) (En)";
    QTest::newRow("right crc, wrong size") << md << 0xAEB4B262u << 262144 << "No known dump has this CRC-32 and size.";
    QTest::newRow("known only to another console")
        << md << 0x5449CAC0u << 1048576 << "No known dump has this CRC-32 and size.";
    QTest::newRow("color cartridge from GB/GBC")
        << gb << 0x5449CAC0u << 1048576 << "Known dump: 10-Pin Bowling (Europe)";
    QTest::newRow("worker without databases") << QVector<RomDatabase>{} << 0xAEB4B262u << 524288 << QString();
}

void KnownDumpLineTest::lineAfterCrc() {
    QFETCH(QVector<RomDatabase>, databases);
    QFETCH(uint, crc);
    QFETCH(int, size);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ForgedImageDump worker;
    worker.databases = databases;
    worker.crc = crc;
    worker.romSize = size;
    worker.fileName = dir.filePath(QStringLiteral("image.bin"));
    QSignalSpy logs(&worker, &WorkerBase::log);
    QSignalSpy ends(&worker, &WorkerBase::error);
    worker.start();
    QVERIFY(worker.wait(60000));

    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends.at(0).at(0).toInt(), 1);
    QStringList lines;
    for (const QList<QVariant>& args : logs) {
        lines.append(args.at(0).toString());
    }
    const QString crcLine = QStringLiteral("File CRC: 0x") + QString::number(crc, 16);
    const int at = lines.indexOf(crcLine);
    QVERIFY2(at >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    if (expected.isEmpty()) {
        QCOMPARE(at, lines.size() - 1);
    } else {
        QVERIFY(at + 1 < lines.size());
        QCOMPARE(lines.at(at + 1), expected);
    }
}

QTEST_GUILESS_MAIN(KnownDumpLineTest)
#include "KnownDumpLineTest.moc"
