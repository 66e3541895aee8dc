#include "mdThreadDump.h"

#include "MdBus.h"
#include "MdChecksum.h"
#include "MdHeader.h"
#include "MdRomSize.h"
#include "data/ConsoleTable.h"
#include "device/CommandBlock.h"

namespace {
constexpr qint64 kChunkSize = 0x20000;
constexpr std::uint64_t kNoPage = ~std::uint64_t{0};
constexpr qint64 kArea = static_cast<qint64>(mdbus::kCartridgeArea);
}  // namespace

mdThreadDump::mdThreadDump(QObject* parent) : DumpWorker(console::kMdGen, parent) {}

bool mdThreadDump::selectLastPage(std::uint16_t page) {
    device::CommandBlock block = mdbus::writeBlock(mdbus::kLastBankRegister, page);
    return sendCommand(block);
}

bool mdThreadDump::readRom(char* image, qint64 from, qint64 to) {
    // The window shows whatever bus the last command started, possibly another console's
    // after an Info of it, or nothing at all after the reader was plugged in: start ours.
    device::CommandBlock start(mdbus::kStartCommand);
    if (!sendCommand(start)) {
        return false;
    }
    // From 2 MB up a board may show its SRAM instead of ROM, as a game or an earlier run left
    // the SRAM control register.
    if (static_cast<std::uint64_t>(to) > mdbus::kSramSharedArea) {
        device::CommandBlock romOnly = mdbus::writeBlock(mdbus::kSramControlRegister, 0);
        if (!sendCommand(romOnly)) {
            return false;
        }
    }
    chunksBegin(to);
    // Boards over 4 MB page their last window through 0xA130FF; it is set before every use,
    // since an earlier run may have left another page there.
    const bool paged = to > kArea;
    std::uint64_t page = kNoPage;
    for (qint64 offset = from; offset < to; offset += kChunkSize) {
        // A size that is no multiple of 128 KB still gets its last bytes.
        const qint64 count = qMin(kChunkSize, to - offset);
        std::uint64_t windowOffset = static_cast<std::uint64_t>(offset);
        if (paged && windowOffset >= mdbus::kLastBankWindow) {
            const std::uint64_t wanted = windowOffset / mdbus::kBankPageSize;
            if (wanted != page) {
                if (!selectLastPage(static_cast<std::uint16_t>(wanted))) {
                    return false;
                }
                page = wanted;
            }
            windowOffset = mdbus::kLastBankWindow + windowOffset % mdbus::kBankPageSize;
        }
        if (!readWindow(windowOffset, image + (offset - from), static_cast<std::size_t>(count))) {
            return false;
        }
        imageFilled(offset + count);
        if (!chunkDone(static_cast<int>(offset), static_cast<int>(to))) {
            return false;
        }
    }
    // Leave the board as it powers on, so the window is linear again for what follows.
    if (page != kNoPage && page != mdbus::kLastBankResetPage) {
        return selectLastPage(mdbus::kLastBankResetPage);
    }
    return true;
}

qint64 mdThreadDump::largestRead() const {
    return qMax<qint64>(kArea, romSize);
}

DumpWorker::SizeRange mdThreadDump::sizeRange(const char* image, qint64 read) const {
    // The cartridge area, unless battery SRAM that the header puts past the ROM shows there
    // for good (notes 4.3: only SRAM overlapping the ROM goes through 0xA130F1). Past 4 MB,
    // what the bank registers show beyond the ROM is not known (4.4): no further than asked.
    qint64 largest = qMax(read, kArea);
    const MdHeader header(QByteArray::fromRawData(image, qMin<qint64>(read, MdHeader::kHeaderEnd)));
    const MdHeader::BackupRam ram = header.backupRam();
    const qint64 sramStart = static_cast<qint64>(ram.start & ~1u);
    if (ram.present && sramStart >= read && sramStart < largest) {
        largest = sramStart;
    }
    return {mdsize::plausibleSizes(), largest};
}

QVector<romsize::Candidate> mdThreadDump::sizeEvidence(const char* image, qint64 read) const {
    return mdsize::evidence(image, read);
}

ImageChecks mdThreadDump::checkImage(const char* image, qint64 size) const {
    return MdChecksum::check(image, size);
}
