/*
 * Describes the MSX boards as constant layouts and builds a cartridge from a board name and a ROM.
 * make() sends the five plain names to plain(), which picks a base address and decoding; other
 * names are looked up in kBoards, whose size limits are checked before the maker function takes
 * the ROM. Makers give either a bare MsxBankedRom with its layout or a class of its own for boards
 * that do more. A failure is a null pointer with the reason in error.
 */
#include "emulator/cartridges/MsxBoards.h"

#include "emulator/cartridges/MsxAsciiSram.h"
#include "emulator/cartridges/MsxCrossBlaim.h"
#include "emulator/cartridges/MsxDiskRom.h"
#include "emulator/cartridges/MsxFmPac.h"
#include "emulator/cartridges/MsxGameMaster2.h"
#include "emulator/cartridges/MsxKonamiScc.h"
#include "emulator/cartridges/MsxPlainRom.h"

#include <utility>

namespace emu {

namespace {

using Rule = MsxBankedRom::BankRule;
constexpr int U = MsxBankedRom::kUnmapped;
constexpr std::size_t k8K = 0x2000;
constexpr std::size_t k16K = 0x4000;
// 2 MB is 256 banks of 8 KB, as many as a one-byte register can number.
constexpr std::size_t kLargestRom = 0x200000;
constexpr std::uint16_t kExact = 0xFFFF;
constexpr std::array<std::uint8_t, 8> kOwnWindows = {0, 1, 2, 3, 4, 5, 6, 7};

}  // namespace

// 16 KB boards use windows 0-3 (0x0000, 0x4000, 0x8000, 0xC000); 8 KB boards 0-7.
const MsxBankedRom::Layout MsxBoards::kMsxDos2At7FF0 = {
    k16K, {U, 0, U, U, U, U, U, U}, kOwnWindows, {{{kExact, 0x7FF0, 1}}}, 1, Rule::Wrap};
// Mask 0xF000 makes the whole of 0x6000-0x6FFF the register. The unused entries of the array are
// zero and would match every address, so the register count must stay at the number of filled
// ones.
const MsxBankedRom::Layout MsxBoards::kMsxDos2At6000 = {
    k16K, {U, 0, U, U, U, U, U, U}, kOwnWindows, {{{0xF000, 0x6000, 1}}}, 1, Rule::Wrap};
const MsxBankedRom::Layout MsxBoards::kMsxDos2At7FFE = {
    k16K, {U, 0, U, U, U, U, U, U}, kOwnWindows, {{{kExact, 0x7FFE, 1}}}, 1, Rule::Wrap};
// 0x4000-0x5FFF is page 0 for good; 0x0000 mirrors 0x4000-0x7FFF, 0xC000 mirrors 0x8000-0xBFFF.
const MsxBankedRom::Layout MsxBoards::kKonami = {k8K,
                                                 {U, U, 0, 1, 2, 3, U, U},
                                                 {2, 3, 2, 3, 4, 5, 4, 5},
                                                 {{{0xE000, 0x6000, 3}, {0xE000, 0x8000, 4}, {0xE000, 0xA000, 5}}},
                                                 3,
                                                 Rule::FiveBitsOpen};
// 0xC000 mirrors 0x4000-0x7FFF, 0x0000 mirrors 0x8000-0xBFFF.
const MsxBankedRom::Layout MsxBoards::kKonamiScc = {
    k8K,
    {U, U, 0, 1, 2, 3, U, U},
    {4, 5, 2, 3, 4, 5, 2, 3},
    {{{0xF800, 0x5000, 2}, {0xF800, 0x7000, 3}, {0xF800, 0x9000, 4}, {0xF800, 0xB000, 5}}},
    4,
    Rule::Wrap};
// Each register covers 2 KB, so four fit in 0x6000-0x7FFF: a write to 0x6800-0x6FFF sets window 3,
// which is 0x6000-0x7FFF.
const MsxBankedRom::Layout MsxBoards::kAscii8 = {
    k8K,         {U, U, 0, 0, 0, 0, U, U},
    kOwnWindows, {{{0xF800, 0x6000, 2}, {0xF800, 0x6800, 3}, {0xF800, 0x7000, 4}, {0xF800, 0x7800, 5}}},
    4,           Rule::Wrap};
// 0x6800-0x6FFF and 0x7800-0x7FFF switch nothing.
const MsxBankedRom::Layout MsxBoards::kAscii16 = {
    k16K, {U, 0, 0, U, U, U, U, U}, kOwnWindows, {{{0xF800, 0x6000, 1}, {0xF800, 0x7000, 2}}}, 2, Rule::Wrap};
// Window 2 has no register and keeps bank 0. Only the lower 4 KB of each switched window switches
// it: 0xA000-0xAFFF does, 0xB000 does not.
const MsxBankedRom::Layout MsxBoards::kGameMaster2 = {
    k8K,         {U, U, 0, 1, 2, 3, U, U},
    kOwnWindows, {{{0xF000, 0x6000, 3}, {0xF000, 0x8000, 4}, {0xF000, 0xA000, 5}}},
    3,           Rule::FourBits};
// 0x4000-0x7FFF holds page 0x17 for good; any write there switches 0x8000-0xBFFF.
const MsxBankedRom::Layout MsxBoards::kRType = {
    k16K, {U, 0x17, 0, U, U, U, U, U}, kOwnWindows, {{{0xC000, 0x4000, 2}}}, 1, Rule::RTypeMask};
// Only 0x4000-0x7FFF is mapped, and two bank bits reach the four 16 KB banks of a 64 KB ROM.
const MsxBankedRom::Layout MsxBoards::kFmPac = {
    k16K, {U, 0, U, U, U, U, U, U}, kOwnWindows, {{{kExact, 0x7FF7, 1}}}, 1, Rule::TwoBits};
// The register answers a write to 0x0000 although page 0 is not the cartridge's slot.
const MsxBankedRom::Layout MsxBoards::kSuperLodeRunner = {
    k16K, {U, U, 0, U, U, U, U, U}, kOwnWindows, {{{kExact, 0x0000, 2}}}, 1, Rule::Wrap};
// With no registers here, the write() of MsxBankedRom changes nothing. At reset bank 0 is at
// 0x4000-0x7FFF and bank 1 in the other three windows.
const MsxBankedRom::Layout MsxBoards::kCrossBlaim = {k16K, {1, 0, 1, 1, U, U, U, U}, kOwnWindows, {}, 0, Rule::TwoBits};
// Four neighbouring addresses each switch one window: a write to 0x4002 sets the bank at
// 0x8000-0x9FFF.
const MsxBankedRom::Layout MsxBoards::kKorean80in1 = {
    k8K,         {U, U, 0, 1, 2, 3, U, U},
    kOwnWindows, {{{kExact, 0x4000, 2}, {kExact, 0x4001, 3}, {kExact, 0x4002, 4}, {kExact, 0x4003, 5}}},
    4,           Rule::Wrap};
const MsxBankedRom::Layout MsxBoards::kKorean126in1 = {
    k16K, {U, 0, 1, U, U, U, U, U}, kOwnWindows, {{{kExact, 0x4000, 1}, {kExact, 0x4001, 2}}}, 2, Rule::Wrap};

namespace {

using Rom = std::vector<std::uint8_t>;
using Maker = std::unique_ptr<MsxCartridge> (*)(Rom);

template <const MsxBankedRom::Layout* layout>
std::unique_ptr<MsxCartridge> banked(Rom rom) {
    return std::make_unique<MsxBankedRom>(std::move(rom), *layout);
}

template <typename Board>
std::unique_ptr<MsxCartridge> special(Rom rom) {
    return std::make_unique<Board>(std::move(rom));
}

// Select bit 0 has MsxAsciiSram take the bank count: 1 MB is 128 banks, hence 0x80, the highest
// bit a bank value has.
std::unique_ptr<MsxCartridge> ascii8Sram(Rom rom) {
    return std::make_unique<MsxAsciiSram>(std::move(rom), MsxBoards::kAscii8, 0x2000, 0);
}

std::unique_ptr<MsxCartridge> ascii16Sram(Rom rom) {
    return std::make_unique<MsxAsciiSram>(std::move(rom), MsxBoards::kAscii16, 0x800, 0x10);
}

// Reads byte 0x94 before the ROM is moved away. A ROM too short to hold it counts as 0xFF and,
// like other unlisted values, gives null, for which make() supplies the message.
std::unique_ptr<MsxCartridge> msxDos2(Rom rom) {
    constexpr std::size_t kRegisterHint = 0x94;
    const std::uint8_t hint = rom.size() > kRegisterHint ? rom[kRegisterHint] : 0xFF;
    switch (hint) {
        case 0x00:
            return std::make_unique<MsxBankedRom>(std::move(rom), MsxBoards::kMsxDos2At7FF0);
        case 0x60:
            return std::make_unique<MsxBankedRom>(std::move(rom), MsxBoards::kMsxDos2At6000);
        case 0x7F:
            return std::make_unique<MsxBankedRom>(std::move(rom), MsxBoards::kMsxDos2At7FFE);
        default:
            return nullptr;
    }
}

struct Board {
    const char* name;
    Maker make;
    std::size_t bankSize;  // the ROM is whole banks of this size
    std::size_t largest;
};

// Some limits match the bank numbers a board can form: 24 banks for r-type (0x00-0x17), 16 for
// ascii16-sram, whose bit 0x10 selects SRAM. For disk-rom the bank size equals the limit, so
// exactly 16 KB is accepted.
const Board kBoards[] = {
    {"msx-dos2", msxDos2, k16K, kLargestRom},
    {"konami-scc", special<MsxKonamiScc>, k8K, kLargestRom},
    {"konami", banked<&MsxBoards::kKonami>, k8K, kLargestRom},
    {"ascii8", banked<&MsxBoards::kAscii8>, k8K, kLargestRom},
    {"ascii16", banked<&MsxBoards::kAscii16>, k16K, kLargestRom},
    {"game-master2", special<MsxGameMaster2>, k8K, 0x20000},
    {"ascii8-sram", ascii8Sram, k8K, 0x100000},
    {"ascii16-sram", ascii16Sram, k16K, 0x40000},
    {"r-type", banked<&MsxBoards::kRType>, k16K, 0x60000},
    // Majutsushi is the Konami board with a DAC at 0x5000-0x5FFF, which no read shows.
    {"majutsushi", banked<&MsxBoards::kKonami>, k8K, kLargestRom},
    {"fm-pac", special<MsxFmPac>, k16K, 0x10000},
    {"super-lode-runner", banked<&MsxBoards::kSuperLodeRunner>, k16K, kLargestRom},
    {"cross-blaim", special<MsxCrossBlaim>, k16K, 0x10000},
    {"disk-rom", special<MsxDiskRom>, k16K, k16K},
    {"korean-80in1", banked<&MsxBoards::kKorean80in1>, k8K, kLargestRom},
    {"korean-126in1", banked<&MsxBoards::kKorean126in1>, k16K, kLargestRom},
};

constexpr const char* kPlain = "plain";
constexpr const char* kPlainPage2 = "plain@8000";
constexpr const char* kPlainHigh = "plain@4000";
constexpr const char* kPlainMirrored = "plain-mirrored";
// The Konami Synthesizer is a plain 32 KB board; its DAC writes change nothing readable.
constexpr const char* kSynthesizer = "synthesizer";

std::unique_ptr<MsxCartridge> plain(const std::string& name, Rom rom, std::string& error) {
    const std::size_t size = rom.size();
    std::uint32_t base = MsxPlainRom::usualBase(size);
    auto decode = MsxPlainRom::Decode::ChipSelect;
    if (name == kPlainPage2) {
        base = 0x8000;
    } else if (name == kPlainHigh) {
        base = 0x4000;
    } else if (name == kPlainMirrored) {
        decode = MsxPlainRom::Decode::Mirrored;
    } else if (name == kSynthesizer && size != 0x8000) {
        error = "the synthesizer board holds 32 KB";
        return nullptr;
    }
    // Checked while base is still 32 bits wide, before it is narrowed for the constructor. 48 KB
    // from 0x8000 would end at 0x14000, past the slot.
    if (!MsxPlainRom::validPlacement(size, base)) {
        error = "a plain MSX ROM is 8, 16, 32, 48 or 64 KB and must fit the slot from its base";
        return nullptr;
    }
    return std::make_unique<MsxPlainRom>(std::move(rom), static_cast<std::uint16_t>(base), decode);
}

}  // namespace

// "empty" is not in the list, since MsxAdapter handles it before asking for a board.
std::vector<std::string> MsxBoards::names() {
    std::vector<std::string> result = {kPlain, kPlainPage2, kPlainHigh, kPlainMirrored, kSynthesizer};
    for (const Board& board : kBoards) {
        result.emplace_back(board.name);
    }
    return result;
}

std::unique_ptr<MsxCartridge> MsxBoards::make(const std::string& name, std::vector<std::uint8_t> rom,
                                              std::string& error) {
    if (name == kPlain || name == kPlainPage2 || name == kPlainHigh || name == kPlainMirrored || name == kSynthesizer) {
        return plain(name, std::move(rom), error);
    }
    for (const Board& board : kBoards) {
        if (name != board.name) {
            continue;
        }
        // An empty ROM needs its own test because 0 % bankSize is 0. A 24 KB ROM fails on a 16 KB
        // board: 0x6000 leaves 0x2000.
        if (rom.empty() || rom.size() % board.bankSize != 0 || rom.size() > board.largest) {
            error = "ROM size does not fit the " + name + " board";
            return nullptr;
        }
        auto cartridge = board.make(std::move(rom));
        // Of the makers only msxDos2() can return null, so the message can name its byte.
        if (!cartridge) {
            error = "ROM byte 0x94 names no MSX-DOS2 board (0x00, 0x60 or 0x7F)";
        }
        return cartridge;
    }
    error = "unknown MSX board: " + name;
    return nullptr;
}

}  // namespace emu
