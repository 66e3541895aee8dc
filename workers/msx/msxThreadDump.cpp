#include "msxThreadDump.h"

#include "device/Checksums.h"
#include "device/CommandBlock.h"
#include "msx/MsxBus.h"

#include <array>
#include <iterator>

namespace {

constexpr int kSmallRomLimit = 0x8000;
constexpr int kChunkSize = 0x4000;
constexpr std::uint64_t kFirstPage = 0x4000;
constexpr std::uint64_t kSecondPage = 0x8000;

// The bank value a write carries for chunk n (16 KB page n = 8 KB pages 2n and 2n + 1).
enum class Bank { Page, EvenHalf, OddHalf };

struct BankWrite {
    std::uint16_t address;
    Bank bank;
};

// Where the chunk at image offset O is read.
enum class Window {
    Fixed,     // at `window`
    Offset,    // at O + `window`
    OffsetOr,  // at O | `window`
};

struct MapperRoutine {
    int mapper;  // the settings panel's MSX mapper value
    std::array<BankWrite, 3> writes;
    std::size_t writeCount;
    Window kind;
    std::uint64_t window;
    // Chunk 0 where the board keeps page 0 fixed and its register cannot show it in `window`.
    std::int64_t firstChunkWindow;
};

constexpr std::int64_t kSameWindow = -1;

// One row per mapper value. Konami boards keep 0x4000-0x5FFF at page 0, so they are read
// at 0x6000 through the 0x6000 and 0x8000 registers. Mah-jong 2 (Majutsushi) is a Konami
// board with a DAC. MSX-DOS2 boards answer at 0x6000-0x6FFF, 0x7FF0 or 0x7FFE; a write to
// the other two addresses is ignored by each, so all three are written. Cross Blaim never
// shows page 0 at 0x8000, only at 0x4000.
const MapperRoutine kRoutines[] = {
    {1, {{{0x6000, Bank::Page}, {0x7FF0, Bank::Page}, {0x7FFE, Bank::Page}}}, 3, Window::Fixed, 0x4000, kSameWindow},
    {2, {{{0x5000, Bank::EvenHalf}, {0x7000, Bank::OddHalf}}}, 2, Window::Fixed, 0x4000, kSameWindow},
    {3, {{{0x6000, Bank::EvenHalf}, {0x8000, Bank::OddHalf}}}, 2, Window::Fixed, 0x6000, kSameWindow},
    {4, {{{0x6000, Bank::EvenHalf}, {0x6800, Bank::OddHalf}}}, 2, Window::Fixed, 0x4000, kSameWindow},
    {5, {{{0x6000, Bank::Page}}}, 1, Window::Fixed, 0x4000, kSameWindow},
    {6, {{{0x8000, Bank::EvenHalf}, {0xA000, Bank::OddHalf}}}, 2, Window::Fixed, 0x8000, kSameWindow},
    {7, {{{0x6000, Bank::EvenHalf}, {0x6800, Bank::OddHalf}}}, 2, Window::Fixed, 0x4000, kSameWindow},
    {8, {{{0x6000, Bank::Page}}}, 1, Window::Fixed, 0x4000, kSameWindow},
    {9, {{{0x7000, Bank::Page}}}, 1, Window::Fixed, 0x8000, kSameWindow},
    {10, {{{0x6000, Bank::EvenHalf}, {0x8000, Bank::OddHalf}}}, 2, Window::Fixed, 0x6000, kSameWindow},
    {11, {{{0x7FF7, Bank::Page}}}, 1, Window::Fixed, 0x4000, kSameWindow},
    {12, {{{0x0000, Bank::Page}}}, 1, Window::Fixed, 0x8000, kSameWindow},
    {13, {}, 0, Window::Offset, 0x4000, kSameWindow},
    {14, {{{0x4045, Bank::Page}}}, 1, Window::Fixed, 0x8000, 0x4000},
    {15, {}, 0, Window::OffsetOr, 0x4000, kSameWindow},
    {16, {{{0x4000, Bank::EvenHalf}, {0x4001, Bank::OddHalf}}}, 2, Window::Fixed, 0x4000, kSameWindow},
    {17, {{{0x4000, Bank::Page}}}, 1, Window::Fixed, 0x4000, kSameWindow},
};

const MapperRoutine* routineFor(int mapper) {
    for (const MapperRoutine& routine : kRoutines) {
        if (routine.mapper == mapper) {
            return &routine;
        }
    }
    return nullptr;
}

std::uint8_t bankValue(Bank bank, int page) {
    switch (bank) {
        case Bank::EvenHalf:
            return static_cast<std::uint8_t>(2 * page);
        case Bank::OddHalf:
            return static_cast<std::uint8_t>(2 * page + 1);
        case Bank::Page:
            break;
    }
    return static_cast<std::uint8_t>(page);
}

std::uint64_t windowFor(const MapperRoutine& routine, int offset) {
    if (offset == 0 && routine.firstChunkWindow != kSameWindow) {
        return static_cast<std::uint64_t>(routine.firstChunkWindow);
    }
    const auto o = static_cast<std::uint64_t>(offset);
    switch (routine.kind) {
        case Window::Offset:
            return o + routine.window;
        case Window::OffsetOr:
            return o | routine.window;
        case Window::Fixed:
            break;
    }
    return routine.window;
}

bool isBlank(const char* block) {
    return device::crc32(block, msx::kBlockSize) == msx::kBlankBlockCrc;
}

}  // namespace

msxThreadDump::msxThreadDump(QObject* parent) : MapperDumpWorker(parent) {}

qint64 msxThreadDump::bufferSize() const {
    const qint64 chunks = (static_cast<qint64>(romSize) + kChunkSize - 1) / kChunkSize;
    return qMax<qint64>(chunks * kChunkSize, static_cast<qint64>(msx::kBlockSize));
}

bool msxThreadDump::readRom(QByteArray& image) {
    const bool small = romSize <= kSmallRomLimit;
    if (!small && mapper != 0 && !routineFor(mapper)) {
        logText("Unknow mapper.");
        return false;
    }
    // The slot must be on the window and its mapper at power-on state, whatever ran before.
    device::CommandBlock start(msx::kBusStart);
    if (!sendCommand(start)) {
        return false;
    }
    if (small) {
        return readSmall(image);
    }
    if (mapper == 0) {
        return readWholeSlot(image);
    }
    return readBanked(image, mapper);
}

bool msxThreadDump::readSmall(QByteArray& image) {
    emit set_progress(1, romSize);
    const auto size = static_cast<std::size_t>(romSize);
    if (!readWindow(kFirstPage, image.data(), size)) {
        return false;
    }
    // Nothing at 0x4000: a page-2 cartridge. Keep the first read when 0x8000 is blank too
    // (Eagle Fighter's first 8 KB are blank where it does answer).
    if (isBlank(image.constData())) {
        QByteArray second(image.size(), '\0');
        if (!readWindow(kSecondPage, second.data(), size)) {
            return false;
        }
        if (!isBlank(second.constData())) {
            image = second;
        }
    }
    return chunkDone(romSize, romSize);
}

bool msxThreadDump::readWholeSlot(QByteArray& image) {
    logText("Debug dump 64K.");
    emit set_progress(1, romSize);
    if (!readWindow(0, image.data(), static_cast<std::size_t>(romSize))) {
        return false;
    }
    return chunkDone(romSize, romSize);
}

bool msxThreadDump::readBanked(QByteArray& image, int mapperValue) {
    const MapperRoutine& routine = *routineFor(mapperValue);
    emit set_progress(1, romSize);
    for (int offset = 0; offset < romSize; offset += kChunkSize) {
        const int page = offset / kChunkSize;
        for (std::size_t i = 0; i < routine.writeCount; ++i) {
            const BankWrite& write = routine.writes[i];
            if (!writeByte(write.address, bankValue(write.bank, page))) {
                return false;
            }
        }
        if (!readWindow(windowFor(routine, offset), image.data() + offset, kChunkSize)) {
            return false;
        }
        if (!chunkDone(offset + kChunkSize, romSize)) {
            return false;
        }
    }
    return true;
}

bool msxThreadDump::writeByte(std::uint16_t address, std::uint8_t value) {
    device::CommandBlock write(msx::kBusWriteByte);
    write.put32(msx::kWriteAddressOffset, address);
    write.put8(msx::kWriteValueOffset, value);
    return sendCommand(write);
}
