#include "MsxSlotProbe.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint16_t kPageSize = 0x2000;
constexpr int kPages = 8;
constexpr int k8K = 0x2000;
constexpr int k16K = 0x4000;
// The highest bank number that selects ROM on every board with battery RAM: ASCII 8 KB
// with SRAM uses the bit above its page bits (0x10 for 128 KB, more for larger ROMs), ASCII
// 16 KB with SRAM and Game Master 2 use bit 4.
constexpr int kSafeBank = 15;
// On boards without RAM the probe goes up to 128 banks (2 MB of 16 KB pages).
constexpr int kLargestBank = 128;

// The disk interface's track register, mirrored over the last bytes of page 0.
constexpr std::uint16_t kTrackRegister = 0x7FF9;
constexpr std::uint16_t kControllerMirror = 0x3C00;
constexpr std::size_t kControllerFirst = 0x3F8;  // 0x3FF8 within the sample at 0x3C00
constexpr std::size_t kTrackInSample = 0x3F9;
constexpr std::uint8_t kTrackProbe = 0x05;

struct RegisterWrite {
    std::uint16_t address;
    std::uint8_t value;
};

// What the probe knows of each board it can establish: the register it pages through to
// find the size, the window it reads, how far the register reaches, and the power-on banks
// it puts back in the registers its probes wrote.
struct Board {
    int mapper;
    // Pages past the ROM read open instead of repeating it (Konami's five bank bits).
    bool openPastEnd;
    const char* name;
    std::array<std::uint16_t, 3> registers;
    std::size_t registerCount;
    std::uint16_t window;
    int bankSize;
    int largestBank;  // the highest bank number the probe may write
    int reach;        // pages the register can address; 0: more than the probe sees
    int fixedPages;   // a board of one size (0: probe it)
    std::array<RegisterWrite, 3> restore;
    std::size_t restoreCount;
};

// clang-format off
const Board kBoards[] = {
    {MsxSlotProbe::kMsxDos2, false, "MSX-DOS2", {{0x6000, 0x7FF0, 0x7FFE}}, 3, 0x4000, k16K, kLargestBank, 0, 0,
     {{{0x6000, 0}, {0x7FF0, 0}, {0x7FFE, 0}}}, 3},
    {MsxSlotProbe::kKonamiScc, false, "Konami SCC", {{0x7000}}, 1, 0x6000, k8K, kLargestBank, 0, 0, {{{0x7000, 1}}}, 1},
    // Konami's register has five bank bits; pages past a smaller ROM read open.
    {MsxSlotProbe::kKonami, true, "Konami (no SCC)", {{0x6000}}, 1, 0x6000, k8K, 31, 32, 0, {{{0x6000, 1}}}, 1},
    {MsxSlotProbe::kAscii8, false, "ASCII 8 KB", {{0x6000}}, 1, 0x4000, k8K, kSafeBank, 0, 0,
     {{{0x6000, 0}, {0x6800, 0}}}, 2},
    {MsxSlotProbe::kAscii16, false, "ASCII 16 KB", {{0x6000}}, 1, 0x4000, k16K, kSafeBank, 0, 0,
     {{{0x6000, 0}, {0x7000, 0}}}, 2},
    {MsxSlotProbe::kGameMaster2, false, "Game Master 2", {{0x6000}}, 1, 0x6000, k8K, kSafeBank, 16, 0,
     {{{0x6000, 1}}}, 1},
    // R-Type's register keeps value & 0x17 or & 0x0F: 0x18 shows page 0x10 again.
    {MsxSlotProbe::kRType, false, "R-Type", {{0x7000}}, 1, 0x8000, k16K, 32, 0, 0, {{{0x7000, 0}}}, 1},
    {MsxSlotProbe::kFmPac, false, "Panasonic FM-PAC", {{0x7FF7}}, 1, 0x4000, k16K, 3, 4, 0, {{{0x7FF7, 0}}}, 1},
    {MsxSlotProbe::kSuperLodeRunner, false, "Super Lode Runner", {{0x0000}}, 1, 0x8000, k16K, kLargestBank, 0, 0,
     {{{0x0000, 0}}}, 1},
    // Cross Blaim's two value bits reach pages 0-3; page 0 shows only at 0x4000.
    {MsxSlotProbe::kCrossBlaim, false, "Cross Blaim", {{0x0000}}, 1, 0x8000, k16K, 3, 4, 4, {{{0x0000, 0}}}, 1},
    {MsxSlotProbe::kDiskRom, false, "Philips/Sony disk ROM", {{}}, 0, 0x4000, k16K, 0, 1, 1,
     {{{kTrackRegister, 0}}}, 1},
    {MsxSlotProbe::kKorean80in1, false, "Korean 80-in-1", {{0x4000}}, 1, 0x4000, k8K, kLargestBank, 0, 0,
     {{{0x4000, 0}, {0x4001, 1}}}, 2},
    {MsxSlotProbe::kKorean126in1, false, "Korean 126-in-1", {{0x4000}}, 1, 0x4000, k16K, kLargestBank, 0, 0,
     {{{0x4000, 0}, {0x4001, 1}}}, 2},
};
// clang-format on

const Board* boardFor(int mapper) {
    for (const Board& board : kBoards) {
        if (board.mapper == mapper) {
            return &board;
        }
    }
    return nullptr;
}

bool isBlank(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<std::uint8_t>(c) == 0xFF; });
}

QString kilobytes(long long bytes) {
    return QString::number(bytes / 1024);
}

int largestPowerOfTwoAtMost(int n) {
    int p = 1;
    while (p * 2 <= n) {
        p *= 2;
    }
    return p;
}

}  // namespace

MsxSlotProbe::MsxSlotProbe(Write write, Read read) : write_(std::move(write)), read_(std::move(read)) {}

void MsxSlotProbe::know(std::uint16_t address, const QByteArray& bytes) {
    for (int offset = 0; offset + static_cast<int>(kSampleSize) <= bytes.size(); offset += kPageSize) {
        known_[static_cast<std::uint16_t>(address + offset)] = bytes.mid(offset, static_cast<int>(kSampleSize));
    }
}

bool MsxSlotProbe::sample(std::uint16_t address, QByteArray& out) {
    if (failed_) {
        return false;
    }
    out = QByteArray(static_cast<int>(kSampleSize), '\0');
    if (!read_(address, out.data(), kSampleSize)) {
        failed_ = true;
    }
    return !failed_;
}

bool MsxSlotProbe::write(std::uint16_t address, int value) {
    if (!failed_ && !write_(address, static_cast<std::uint8_t>(value))) {
        failed_ = true;
    }
    return !failed_;
}

bool MsxSlotProbe::show(std::initializer_list<std::uint16_t> registers, int value,
                        std::initializer_list<std::uint16_t> windows, std::vector<QByteArray>& samples) {
    for (std::uint16_t address : registers) {
        write(address, value);
    }
    samples.clear();
    for (std::uint16_t window : windows) {
        QByteArray bytes;
        sample(window, bytes);
        samples.push_back(bytes);
    }
    return !failed_;
}

bool MsxSlotProbe::switches(std::initializer_list<std::uint16_t> registers,
                            std::initializer_list<std::uint16_t> windows, std::vector<bool>& changed) {
    // Two bank numbers rather than one against the present state: the cartridge keeps
    // whatever the last operation left in its registers. Where both show the same bytes, a
    // third: two ROM pages may start alike.
    std::vector<QByteArray> first;
    std::vector<QByteArray> second;
    if (!show(registers, 1, windows, first) || !show(registers, 2, windows, second)) {
        return false;
    }
    changed.clear();
    for (std::size_t i = 0; i < first.size(); ++i) {
        changed.push_back(first[i] != second[i]);
    }
    if (std::find(changed.begin(), changed.end(), false) == changed.end()) {
        return true;
    }
    std::vector<QByteArray> third;
    if (!show(registers, 3, windows, third)) {
        return false;
    }
    for (std::size_t i = 0; i < first.size(); ++i) {
        changed[i] = changed[i] || third[i] != first[i];
    }
    return true;
}

MsxSlotProbe::Finding MsxSlotProbe::run() {
    Finding finding;
    bool anything = false;
    for (int page = 0; page < kPages; ++page) {
        const auto address = static_cast<std::uint16_t>(page * kPageSize);
        const auto known = known_.find(address);
        if (known != known_.end()) {
            survey_[page] = known->second;
        } else if (!sample(address, survey_[page])) {
            finding.deviceFailed = true;
            return finding;
        }
        anything = anything || !isBlank(survey_[page]);
    }
    if (!anything) {
        finding.nothingAnswers = true;
        finding.lines.push_back(
            {QT_TRANSLATE_NOOP("msxThreadInfo",
                               "Not known: the ROM size and the mapper (nothing answers in the slot)."),
             {}});
        return finding;
    }

    int mapper = kPlain;
    const Verdict verdict = identify(mapper);
    if (verdict == Verdict::Failed) {
        finding.deviceFailed = true;
        return finding;
    }
    if (verdict == Verdict::NoneFits) {
        finding.lines.push_back(
            {QT_TRANSLATE_NOOP("msxThreadInfo", "Not known: the mapper (no board fits what its registers do)."), {}});
        finding.lines.push_back(
            {QT_TRANSLATE_NOOP("msxThreadInfo", "Not known: the ROM size (it depends on the mapper)."), {}});
        return finding;
    }

    finding.mapper = mapper;
    if (mapper == kPlain) {
        finding.lines.push_back(
            {QT_TRANSLATE_NOOP("msxThreadInfo", "Mapper: none (a plain ROM), as no bank register answered."), {}});
        plainSize(finding);
        return finding;
    }
    const QString name = QString::fromLatin1(boardFor(mapper)->name);
    if (mapper == kDiskRom) {
        finding.lines.push_back(
            {QT_TRANSLATE_NOOP("msxThreadInfo", "Mapper: %1, by its disk controller's registers."), {name}});
        plainSize(finding);
    } else {
        finding.lines.push_back({QT_TRANSLATE_NOOP("msxThreadInfo", "Mapper: %1, by probing its registers."), {name}});
        if (!bankedSize(mapper, finding)) {
            finding.deviceFailed = true;
            return finding;
        }
    }
    // The cartridge is left with the banks it shows after power-on.
    if (!restore(mapper)) {
        finding.deviceFailed = true;
    }
    return finding;
}

MsxSlotProbe::Verdict MsxSlotProbe::identify(int& mapper) {
    auto answers = [&](int page) { return !isBlank(survey_[page]); };
    const bool firstPage = answers(2) || answers(3);   // 0x4000-0x7FFF
    const bool secondPage = answers(4) || answers(5);  // 0x8000-0xBFFF
    std::vector<bool> changed;
    auto fail = [&]() { return Verdict::Failed; };
    auto found = [&](int value) {
        mapper = value;
        return Verdict::Found;
    };

    if (secondPage) {
        // Super Lode Runner takes a write at 0x0000; Cross Blaim takes one anywhere.
        if (!switches({0x0000}, {0x8000}, changed)) {
            return fail();
        }
        if (changed[0]) {
            return found(firstPage ? kCrossBlaim : kSuperLodeRunner);
        }
    }
    if (firstPage && !secondPage) {
        if (!switches({0x7FF7}, {0x4000}, changed)) {
            return fail();
        }
        if (changed[0]) {
            return found(kFmPac);
        }
        // The MSX-DOS2 boards answer at one of these three; each ignores the other two.
        if (!switches({0x6000, 0x7FF0, 0x7FFE}, {0x4000, 0x6000}, changed)) {
            return fail();
        }
        if (changed[0] && changed[1]) {
            return found(kMsxDos2);
        }
        if (changed[0] || changed[1]) {
            return Verdict::NoneFits;
        }
        bool disk = false;
        if (!diskControllerAnswers(disk)) {
            return fail();
        }
        return found(disk ? kDiskRom : kPlain);
    }
    if (!firstPage || !secondPage) {
        return found(kPlain);
    }

    if (!switches({0x6000}, {0x4000, 0x6000}, changed)) {
        return fail();
    }
    const bool lowHalf = changed[0];
    const bool highHalf = changed[1];
    if (lowHalf && !highHalf) {
        if (!switches({0x6800}, {0x6000}, changed)) {
            return fail();
        }
        return changed[0] ? found(kAscii8) : Verdict::NoneFits;
    }
    if (lowHalf && highHalf) {
        if (!switches({0x7000}, {0x8000}, changed)) {
            return fail();
        }
        return changed[0] ? found(kAscii16) : Verdict::NoneFits;
    }
    if (highHalf) {
        // Konami decodes 0x6000-0x7FFF, Game Master 2 only 0x6000-0x6FFF.
        if (!switches({0x7000}, {0x6000}, changed)) {
            return fail();
        }
        return found(changed[0] ? kKonami : kGameMaster2);
    }
    if (!switches({0x7000}, {0x6000, 0x8000}, changed)) {
        return fail();
    }
    if (changed[0] && changed[1]) {
        return Verdict::NoneFits;
    }
    if (changed[0]) {
        return found(kKonamiScc);
    }
    if (changed[1]) {
        return found(kRType);
    }
    // No board with RAM is left (each has a register at 0x6000, 0x7FF7 or 0x0000-0x3FFF, or
    // shows nothing at 0x8000), so the registers at 0x4000 may now be written.
    if (!switches({0x4000}, {0x4000, 0x6000}, changed)) {
        return fail();
    }
    if (changed[0]) {
        return found(changed[1] ? kKorean126in1 : kKorean80in1);
    }
    return changed[1] ? Verdict::NoneFits : found(kPlain);
}

bool MsxSlotProbe::diskControllerAnswers(bool& answers) {
    // The controller's registers also answer at 0x3FF8-0x3FFF, where page 0 shows nothing
    // else; its track register reads back what was written.
    QByteArray bytes;
    if (!write(kTrackRegister, kTrackProbe) || !sample(kControllerMirror, bytes)) {
        return false;
    }
    answers = static_cast<std::uint8_t>(bytes[static_cast<int>(kTrackInSample)]) == kTrackProbe &&
              isBlank(bytes.left(static_cast<int>(kControllerFirst)));
    return true;
}

void MsxSlotProbe::plainSize(Finding& finding) {
    // A plain ROM fills a run of 16 KB pages from where it starts (blank 8 KB blocks of its
    // own included) and leaves the rest open, or repeats over the slot with its own period.
    auto answers = [&](int page) { return !isBlank(survey_[2 * page]) || !isBlank(survey_[2 * page + 1]); };
    int first = -1;
    int last = -1;
    for (int page = 0; page < kPages / 2; ++page) {
        if (answers(page)) {
            first = first < 0 ? page : first;
            last = page;
        }
    }
    bool run = first >= 0;
    for (int page = first; run && page <= last; ++page) {
        run = answers(page);
    }
    if (!run) {
        finding.lines.push_back(
            {QT_TRANSLATE_NOOP("msxThreadInfo", "Not known: the ROM size (the slot shows it with gaps)."), {}});
        return;
    }
    const int from = 2 * first;
    const int count = 2 * (last - first + 1);
    int pages = count;
    for (int period : {1, 2, 4}) {
        if (period >= count || count % period != 0) {
            continue;
        }
        bool repeats = true;
        for (int i = from; repeats && i + period < from + count; ++i) {
            repeats = survey_[i] == survey_[i + period];
        }
        if (repeats) {
            pages = period;
            break;
        }
    }
    // 48 KB repeated over the slot shows the same 16 KB at 0x0000 and at 0xC000.
    if (pages == kPages && survey_[6] == survey_[0] && survey_[7] == survey_[1]) {
        pages = 6;
    }
    finding.romSize = pages * k8K;
    finding.lines.push_back(
        {QT_TRANSLATE_NOOP("msxThreadInfo", "ROM size %1 KB from where it answers and repeats in the slot."),
         {kilobytes(finding.romSize)}});
}

bool MsxSlotProbe::bankedSize(int mapper, Finding& finding) {
    const Board& board = *boardFor(mapper);
    if (board.fixedPages > 0) {
        finding.romSize = board.fixedPages * board.bankSize;
        finding.lines.push_back(
            {QT_TRANSLATE_NOOP("msxThreadInfo", "ROM size %1 KB, all the pages its bank register reaches."),
             {kilobytes(finding.romSize)}});
        return true;
    }

    std::map<int, QByteArray> seen;
    auto page = [&](int bank, QByteArray& bytes) {
        const auto known = seen.find(bank);
        if (known != seen.end()) {
            bytes = known->second;
            return true;
        }
        for (std::size_t i = 0; i < board.registerCount; ++i) {
            if (!write(board.registers[i], bank)) {
                return false;
            }
        }
        if (!sample(board.window, bytes)) {
            return false;
        }
        seen[bank] = bytes;
        return true;
    };

    QByteArray first;
    if (!page(0, first)) {
        return false;
    }
    // Bank 2^k shows page 0 again (or, where pages past the ROM read open, nothing) exactly
    // when the ROM has at most 2^k pages: the smallest such k is found by halving.
    const int largest = largestPowerOfTwoAtMost(board.largestBank);
    int lowExponent = 1;
    int highExponent = 0;
    while ((2 << highExponent) <= largest) {
        ++highExponent;
    }
    int end = 0;
    // Where the page that ended the search read 0xFF rather than page 0 again: the board reads
    // so past a smaller ROM, but so does a blank page of a larger one.
    bool blankEnd = false;
    while (lowExponent <= highExponent) {
        const int exponent = (lowExponent + highExponent) / 2;
        QByteArray bytes;
        if (!page(1 << exponent, bytes)) {
            return false;
        }
        bool repeats = bytes == first;
        bool blank = false;
        if (!repeats && board.openPastEnd && isBlank(bytes)) {
            // The whole page, not just its start, must read open: ROM pages may start blank.
            QByteArray whole(board.bankSize, '\0');
            if (failed_ || !read_(board.window, whole.data(), static_cast<std::size_t>(whole.size()))) {
                failed_ = true;
                return false;
            }
            blank = isBlank(whole);
            repeats = blank;
        }
        if (repeats) {
            end = 1 << exponent;
            blankEnd = blank;
            highExponent = exponent - 1;
        } else {
            lowExponent = exponent + 1;
        }
    }

    if (end == 0) {
        const int seenPages = largest * 2;
        if (board.reach > 0 && board.reach <= seenPages) {
            finding.romSize = board.reach * board.bankSize;
            finding.lines.push_back(
                {QT_TRANSLATE_NOOP("msxThreadInfo", "ROM size %1 KB, all the pages its bank register reaches."),
                 {kilobytes(finding.romSize)}});
        } else if (board.largestBank == kSafeBank) {
            finding.lines.push_back(
                {QT_TRANSLATE_NOOP("msxThreadInfo",
                                   "Not known: the ROM size (more than %1 KB; a higher bank number could map the "
                                   "battery RAM of a board of this kind)."),
                 {kilobytes(static_cast<long long>(largest) * board.bankSize)}});
        } else {
            finding.lines.push_back(
                {QT_TRANSLATE_NOOP("msxThreadInfo", "Not known: the ROM size (its banks do not repeat within %1 KB)."),
                 {kilobytes(static_cast<long long>(seenPages) * board.bankSize)}});
        }
        return true;
    }

    // The R-Type board's 24 pages: its register shows the third quarter again in the fourth.
    // (A last quarter that reads 0xFF is kept: open bus and unused ROM cannot be told apart.)
    int pages = end;
    if (end >= 4 && mapper == kRType) {
        QByteArray threeQuarters;
        QByteArray half;
        if (!page(end / 4 * 3, threeQuarters) || !page(end / 2, half)) {
            return false;
        }
        if (threeQuarters == half) {
            pages = end / 4 * 3;
        }
    }
    finding.romSize = pages * board.bankSize;
    if (blankEnd) {
        finding.lines.push_back(
            {QT_TRANSLATE_NOOP("msxThreadInfo",
                               "ROM size %1 KB or more: page %2 reads 0xFF, as this board reads past a smaller ROM "
                               "and as a blank page does; the dump reads all %3 KB to tell."),
             {kilobytes(finding.romSize), QString::number(end),
              kilobytes(static_cast<long long>(board.reach) * board.bankSize)}});
        return true;
    }
    finding.lines.push_back({QT_TRANSLATE_NOOP("msxThreadInfo", "ROM size %1 KB from where its banks repeat."),
                             {kilobytes(finding.romSize)}});
    return true;
}

bool MsxSlotProbe::restore(int mapper) {
    const Board& board = *boardFor(mapper);
    for (std::size_t i = 0; i < board.restoreCount; ++i) {
        write(board.restore[i].address, board.restore[i].value);
    }
    return !failed_;
}
