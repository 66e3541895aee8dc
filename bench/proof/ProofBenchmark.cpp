// What the proof after a dump costs beside the dump it proves: a 32 MB Game Boy Advance
// dump through the emulated reader (the largest image of any console, and the one whose
// reads cost least, so the proof weighs most there), and, on the same image, each part of
// the proof alone: the CRC-32 that every dump took before (the "old" tail), the CRC-32,
// SHA-1 and MD5 taken together in one pass, the cartridge's check and the known-dump
// look-up. The dump takes its digests while the file is written, so its wall time grows by
// less than the parts' sum; "dump without the proof" is the dump less that sum, plus the
// CRC-32 it took before, which bounds the proof's share from above.
// Usage: romhold-bench-proof [repetitions] [output folder]
#include "GameTables.h"
#include "ImageDigest.h"
#include "bench/harness/EmulatedReaderRig.h"
#include "bench/harness/Sampling.h"
#include "device/Checksums.h"
#include "emulator/cartridges/GbaAdapter.h"
#include "emulator/demo/GbaDemoRom.h"
#include "gba/GbaChecksum.h"
#include "gba/gbaThreadDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
constexpr std::size_t kSize = 0x2000000;
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString base =
        argc > 2 ? QString::fromLocal8Bit(argv[2])
                 : (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath());
    QTemporaryDir dir(base + QStringLiteral("/romhold-bench-XXXXXX"));

    std::string error;
    const std::vector<std::uint8_t> rom = emu::GbaDemoRom::build(kSize, "", error);
    std::unique_ptr<emu::Adapter> adapter = emu::GbaAdapter::fromRom(rom, "", error);
    if (!adapter) {
        std::fprintf(stderr, "no cartridge: %s\n", error.c_str());
        return 1;
    }
    bench::EmulatedReaderRig rig(std::move(adapter));
    gbaThreadDump worker;
    worker.fileName = dir.filePath(QStringLiteral("bench.gba"));
    worker.romSize = static_cast<int>(kSize);
    int lastError = -1;
    QObject::connect(
        &worker, &WorkerBase::error, &worker, [&](int err) { lastError = err; }, Qt::DirectConnection);
    const char* image = reinterpret_cast<const char*>(rom.data());
    const qint64 size = static_cast<qint64>(kSize);
    // Once per process: the GBA game table indexed and the known-dump database read on first use.
    const bench::Sample first = bench::sampleInProcess([&] {
        GbaChecksum::check(image, size);
        return tables::findKnownDump(tables::knownDumpDatabases(3), 0, QByteArray(20, '\0'), size).isEmpty();
    });
    const std::function<bool()> runs[] = {
        [&] {
            lastError = -1;
            worker.start();
            worker.wait();
            return lastError == 1;
        },
        [&] {
            volatile std::uint32_t crc = device::crc32(image, kSize);
            (void)crc;
            return true;
        },
        [&] { return ImageDigest::of(image, size).sha1.size() == 20; },
        [&] { return !GbaChecksum::check(image, size).checksums.isEmpty(); },
        [&] {
            const ImageDigest digest = ImageDigest::of(image, 0);
            return tables::findKnownDump(tables::knownDumpDatabases(3), 0x12345678u, digest.sha1, size).isEmpty();
        },
    };
    const char* names[] = {"dump (32 MB, with the proof)", "CRC-32 alone (the old tail)",
                           "CRC-32 + SHA-1 + MD5, one pass", "cartridge check (GBA complement)", "known-dump look-up"};
    constexpr int kRuns = 5;
    std::vector<bench::Contender> contenders;
    for (const std::function<bool()>& run : runs) {
        contenders.push_back([&run] { return bench::sampleInProcess(run); });
    }
    const std::vector<bench::Series> timings = bench::interleave(contenders, repetitions);
    QFile file(worker.fileName);
    const bool identical =
        file.open(QIODevice::ReadOnly) && file.readAll() == QByteArray(image, static_cast<int>(kSize));

    std::printf("%-36s %12s %12s\n", "", "wall", "processor");
    bool allGood = identical;
    for (int i = 0; i < kRuns; ++i) {
        allGood = allGood && timings[i].ok();
        std::printf("%-36s %9s ms %9s ms%s\n", names[i], bench::ms(timings[i].wallMedian()).c_str(),
                    bench::ms(timings[i].cpuMedian()).c_str(), timings[i].ok() ? "" : "  FAILED");
    }
    const double dump = timings[0].wallMedian();
    const double added =
        timings[2].wallMedian() + timings[3].wallMedian() + timings[4].wallMedian() - timings[1].wallMedian();
    const double before = dump - added;
    std::printf(
        "proof beyond the old CRC-32, run alone: %s ms, %.1f%% of a dump without it (%s ms); the dump takes\n"
        "its digests while the file is written, so this bounds its share from above\n",
        bench::ms(added).c_str(), before > 0 ? 100.0 * added / before : 0.0, bench::ms(before).c_str());
    std::printf("first use in a process (GBA game table indexed, known dumps read): %s ms wall, %s ms processor\n",
                bench::ms(first.wall).c_str(), bench::ms(first.cpu).c_str());
    std::printf("medians of %d interleaved runs each; file %s in %s\n", repetitions, identical ? "identical" : "WRONG",
                qPrintable(base));
    return allGood ? 0 : 1;
}
