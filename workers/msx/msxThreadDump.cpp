#include "msxThreadDump.h"

#include "data/ConsoleTable.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"
#include "msx/MsxBus.h"
#include "msx/MsxRomSize.h"

#include <QStringList>

#include <array>
#include <cstring>
#include <iterator>

namespace {

constexpr int kSmallRomLimit = 0x8000;
constexpr int kChunkSize = 0x4000;
constexpr std::uint64_t kFirstPage = 0x4000;
constexpr std::uint64_t kSecondPage = 0x8000;
constexpr std::size_t kSlotSize = 0x10000;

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

// Registers a routine relies on besides its bank registers, set once before the first chunk:
// the FM-PAC shows its SRAM instead of bank ROM while 0x5FFE holds 0x4D and 0x5FFF 0x69.
struct SetupWrite {
    int mapper;
    std::uint16_t address;
    std::uint8_t value;
};

const SetupWrite kSetupWrites[] = {
    {11, 0x5FFE, 0x00},
};

// Bytes of every 16 KB chunk where the board answers with registers instead of ROM.
struct RegisterBytes {
    int mapper;
    int first;  // offsets within the chunk
    int last;
    const char* line;
};

const RegisterBytes kRegisterBytes[] = {
    {11, 0x3FF6, 0x3FF7,
     QT_TRANSLATE_NOOP("msxThreadDump",
                       "These bytes hold the FM-PAC's registers, not ROM, and no reader can read "
                       "them; a known dump differs there: ")},
    {15, 0x3FF8, 0x3FFF,
     QT_TRANSLATE_NOOP("msxThreadDump",
                       "These bytes hold the disk controller's registers, not ROM, and no reader "
                       "can read them; a known dump differs there: ")},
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

QString hex(qint64 offset) {
    return QString::number(offset, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

bool isBlank(const char* block) {
    return device::crc32(block, msx::kBlockSize) == msx::kBlankBlockCrc;
}

}  // namespace

msxThreadDump::msxThreadDump(QObject* parent) : MapperDumpWorker(console::kMsx, parent) {
    readsWholePieces(kChunkSize, msx::kBlockSize);
}

bool msxThreadDump::readRom(char* image, qint64 from, qint64 to) {
    const MapperRoutine* routine = routineFor(mapper);
    const bool small = romSize <= kSmallRomLimit;
    if (!small && mapper != 0 && !routine) {
        logText(QT_TR_NOOP("Unknow mapper."));
        return false;
    }
    // The slot must be on the window, whatever bus ran before. The cartridge keeps whatever
    // its registers were left at, so every routine sets each register it relies on.
    device::CommandBlock start(msx::kBusStart);
    if (!sendCommand(start)) {
        return false;
    }
    // A small ROM on a mapper board is banked in too: its windows show whatever pages the
    // last operation left there.
    if (routine && routine->writeCount > 0) {
        return readBanked(image, mapper, from, to);
    }
    if (!small && mapper != 0) {
        return readBanked(image, mapper, from, to);
    }
    // A ROM without banks is read whole in one go; a part of it is cut from a whole read.
    if (from == 0 && to >= romSize) {
        return small ? readSmall(image) : readWholeSlot(image);
    }
    QByteArray whole(static_cast<int>(bufferSize()), '\0');
    if (!(small ? readSmall(whole.data()) : readWholeSlot(whole.data()))) {
        return false;
    }
    std::memcpy(image, whole.constData() + from, static_cast<std::size_t>(qMin(to, qint64{whole.size()}) - from));
    return true;
}

bool msxThreadDump::decidesSize() const {
    return MsxRomSize::reach(mapper) > 0;
}

DumpWorker::SizeRange msxThreadDump::sizeRange(const char*, qint64 read) const {
    const qint64 reach = qMax(MsxRomSize::reach(mapper), read);
    return {romsize::powersOfTwo(MsxRomSize::kSmallest, reach), reach};
}

qint64 msxThreadDump::largestRead() const {
    return MsxRomSize::reach(mapper);
}

QVector<romsize::Candidate> msxThreadDump::sizeEvidence(const char* image, qint64 read) const {
    return MsxRomSize::evidence(mapper, image, read);
}

bool msxThreadDump::readSmall(char* image) {
    chunksBegin(romSize);
    const auto size = static_cast<std::size_t>(romSize);
    if (!readWindow(kFirstPage, image, size)) {
        return false;
    }
    // Nothing at 0x4000: a page-2 cartridge. Keep the first read when 0x8000 is blank too
    // (Eagle Fighter's first 8 KB are blank where it does answer), and for a ROM larger than
    // one 16 KB page, which no board puts at 0x8000: its first 8 KB are blank ROM.
    if (size <= kChunkSize && isBlank(image)) {
        QByteArray second(static_cast<int>(bufferSize()), '\0');
        readsInto(image, romSize);
        if (!readWindow(kSecondPage, second.data(), size)) {
            return false;
        }
        // Copied into the image's own buffer: its digests are taken from there.
        if (!isBlank(second.constData())) {
            std::memcpy(image, second.constData(), static_cast<std::size_t>(second.size()));
        }
    }
    return chunkDone(romSize, romSize);
}

bool msxThreadDump::readWholeSlot(char* image) {
    if (!secondRead()) {
        logText(QT_TR_NOOP("Debug dump 64K."));
    }
    chunksBegin(romSize);
    const auto size = static_cast<std::size_t>(romSize);
    if (!readWindow(0, image, size)) {
        return false;
    }
    // A 48 KB board answers either at 0x0000-0xBFFF or at 0x4000-0xFFFF.
    if (size + kFirstPage <= kSlotSize && isBlank(image) && isBlank(image + msx::kBlockSize) &&
        !readWindow(kFirstPage, image, size)) {
        return false;
    }
    return chunkDone(romSize, romSize);
}

bool msxThreadDump::bankIn(int mapperValue, int page) {
    const MapperRoutine& routine = *routineFor(mapperValue);
    for (std::size_t i = 0; i < routine.writeCount; ++i) {
        const BankWrite& write = routine.writes[i];
        if (!writeByte(write.address, bankValue(write.bank, page))) {
            return false;
        }
    }
    return true;
}

bool msxThreadDump::readBanked(char* image, int mapperValue, qint64 from, qint64 to) {
    const MapperRoutine& routine = *routineFor(mapperValue);
    chunksBegin(to);
    for (const SetupWrite& setup : kSetupWrites) {
        if (setup.mapper == routine.mapper && !writeByte(setup.address, setup.value)) {
            return false;
        }
    }
    for (int offset = static_cast<int>(from); offset < to; offset += kChunkSize) {
        if (!bankIn(mapperValue, offset / kChunkSize)) {
            return false;
        }
        if (!readWindow(windowFor(routine, offset), image + (offset - from), kChunkSize)) {
            return false;
        }
        if (!chunkDone(offset + kChunkSize, static_cast<int>(to))) {
            return false;
        }
        imageFilled(offset + kChunkSize);
    }
    // The cartridge is left with its first page where its program starts, as after power-on.
    return bankIn(mapperValue, 0);
}

ImageChecks msxThreadDump::checkImage(const char*, qint64 size) const {
    ImageChecks checks;
    for (const RegisterBytes& bytes : kRegisterBytes) {
        if (bytes.mapper != mapper) {
            continue;
        }
        QStringList ranges;
        for (qint64 chunk = 0; chunk + bytes.last < size; chunk += kChunkSize) {
            ranges << QStringLiteral("0x%1-0x%2").arg(hex(chunk + bytes.first), hex(chunk + bytes.last));
        }
        if (!ranges.isEmpty()) {
            checks.notes << text(bytes.line) + ranges.join(QStringLiteral(", ")) + QLatin1Char('.');
        }
    }
    return checks;
}

bool msxThreadDump::writeByte(std::uint16_t address, std::uint8_t value) {
    device::CommandBlock write = msx::writeCommand(address, value);
    return sendCommand(write);
}
