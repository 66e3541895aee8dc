#include "emulator/demo/MsxDemoRom.h"

#include "emulator/cartridges/MsxBoards.h"
#include "emulator/demo/DemoPattern.h"

#include <cstring>

namespace emu {

namespace {

constexpr std::size_t k16K = 0x4000;
constexpr std::size_t kHeaderSize = 16;

// Where in the ROM the header goes and which slot address that byte answers at.
struct Placement {
    std::size_t romOffset;
    std::uint16_t slotAddress;
};

Placement placementFor(const std::string& board, std::size_t size) {
    const bool plain = board.rfind("plain", 0) == 0;
    if (board == "plain@8000" || board == "super-lode-runner") {
        return {0, 0x8000};
    }
    if (board == "r-type" && size >= 0x18 * k16K) {
        // The board keeps page 0x17 at 0x4000-0x7FFF.
        return {0x17 * k16K, 0x4000};
    }
    if (plain && board != "plain@4000" && size > 0x8000) {
        // 48 and 64 KB boards start at 0x0000; the BIOS looks for the header at 0x4000.
        return {0x4000, 0x4000};
    }
    return {0, 0x4000};
}

void putHeader(std::vector<std::uint8_t>& rom, Placement at) {
    std::uint8_t* h = rom.data() + at.romOffset;
    std::memset(h, 0, kHeaderSize);
    h[0] = 'A';
    h[1] = 'B';
    const std::uint16_t init = static_cast<std::uint16_t>(at.slotAddress + kHeaderSize + 16);
    h[2] = static_cast<std::uint8_t>(init & 0xFF);
    h[3] = static_cast<std::uint8_t>(init >> 8);
    std::memcpy(h + kHeaderSize, MsxDemoRom::kTitle, std::strlen(MsxDemoRom::kTitle));
    // INIT: a bare RET, so that a real MSX would boot past it.
    h[kHeaderSize + 16] = 0xC9;
}

}  // namespace

std::vector<std::uint8_t> MsxDemoRom::build(const std::string& board, std::size_t size, std::uint8_t dos2Hint,
                                            std::uint32_t seed) {
    std::vector<std::uint8_t> rom(size);
    DemoPattern::fill(rom, 0, size, kSeed + seed * 0x100);
    putHeader(rom, placementFor(board, size));
    if (board == "msx-dos2" && size > kMsxDos2Hint) {
        rom[kMsxDos2Hint] = dos2Hint;
    }
    if (board == "fm-pac") {
        // Register 0x7FF6 shows the enable bits (0x00 or 0x11), 0x7FF7 the bank (0-3).
        for (std::size_t bank = 0; bank < size / k16K; ++bank) {
            rom[bank * k16K + 0x3FF6] = 0xA5;
            rom[bank * k16K + 0x3FF7] = static_cast<std::uint8_t>(0x5A + bank);
        }
    }
    if (board == "disk-rom" && size >= k16K) {
        // The controller's registers read 0x80, 0x00, 0x01, 0x00, 0xFE, 0x04, 0xFF, 0xC0 at reset.
        static constexpr std::uint8_t kUnlikeRegisters[8] = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
        std::memcpy(rom.data() + k16K - 8, kUnlikeRegisters, 8);
    }
    return rom;
}

std::vector<std::uint8_t> MsxDemoRom::build(std::size_t size, const std::string& mapper, std::string& error) {
    const std::string board = mapper.empty() ? "plain" : mapper;
    std::vector<std::uint8_t> rom = build(board, size);
    // The board model decides what fits: a ROM it refuses is no demo.
    if (!MsxBoards::make(board, rom, error)) {
        return {};
    }
    return rom;
}

const std::vector<MsxDemoRom::Demo>& MsxDemoRom::demos() {
    static const std::vector<Demo> kDemos = {
        {"plain", 0x2000},         {"plain", 0x4000},           {"plain", 0x8000},
        {"plain", 0xC000},         {"plain", 0x10000},          {"plain@8000", 0x4000},
        {"msx-dos2", 0x10000},     {"konami-scc", 0x80000},     {"konami", 0x20000},
        {"ascii8", 0x20000},       {"ascii16", 0x20000},        {"game-master2", 0x20000},
        {"ascii8-sram", 0x20000},  {"ascii16-sram", 0x20000},   {"r-type", 0x60000},
        {"majutsushi", 0x20000},   {"fm-pac", 0x10000},         {"super-lode-runner", 0x20000},
        {"synthesizer", 0x8000},   {"cross-blaim", 0x10000},    {"disk-rom", 0x4000},
        {"korean-80in1", 0x80000}, {"korean-126in1", 0x200000},
    };
    return kDemos;
}

}  // namespace emu
