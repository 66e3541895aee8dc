#include "mdThreadDump.h"

#include "MdBus.h"
#include "MdChecksum.h"
#include "data/ConsoleTable.h"
#include "device/CommandBlock.h"

namespace {
constexpr int kChunkSize = 0x20000;
constexpr std::uint64_t kNoPage = ~std::uint64_t{0};
}  // namespace

mdThreadDump::mdThreadDump(QObject* parent) : DumpWorker(console::kMdGen, parent) {}

bool mdThreadDump::selectLastPage(std::uint16_t page) {
    device::CommandBlock block = mdbus::writeBlock(mdbus::kLastBankRegister, page);
    return sendCommand(block);
}

bool mdThreadDump::readRom(char* image, qint64 /*from*/, qint64 /*to*/) {
    // The window shows whatever bus the last command started, possibly another console's
    // after an Info of it, or nothing at all after the reader was plugged in: start ours.
    device::CommandBlock start(mdbus::kStartCommand);
    if (!sendCommand(start)) {
        return false;
    }
    // From 2 MB up a board may show its SRAM instead of ROM, as a game or an earlier run left
    // the SRAM control register.
    if (static_cast<std::uint64_t>(romSize) > mdbus::kSramSharedArea) {
        device::CommandBlock romOnly = mdbus::writeBlock(mdbus::kSramControlRegister, 0);
        if (!sendCommand(romOnly)) {
            return false;
        }
    }
    chunksBegin(romSize);
    // Boards over 4 MB page their last window through 0xA130FF; it is set before every use,
    // since an earlier run may have left another page there.
    const bool paged = static_cast<std::uint64_t>(romSize) > mdbus::kCartridgeArea;
    std::uint64_t page = kNoPage;
    for (int offset = 0; offset < romSize; offset += kChunkSize) {
        // A size that is no multiple of 128 KB still gets its last bytes.
        const int count = qMin(kChunkSize, romSize - offset);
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
        if (!readWindow(windowOffset, image + offset, static_cast<std::size_t>(count))) {
            return false;
        }
        imageFilled(offset + count);
        if (!chunkDone(offset, romSize)) {
            return false;
        }
    }
    // Leave the board as it powers on, so the window is linear again for what follows.
    if (page != kNoPage && page != mdbus::kLastBankResetPage) {
        return selectLastPage(mdbus::kLastBankResetPage);
    }
    return true;
}

ImageChecks mdThreadDump::checkImage(const char* image, qint64 size) const {
    return MdChecksum::check(image, size);
}
