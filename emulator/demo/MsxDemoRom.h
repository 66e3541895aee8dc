// Synthetic MSX cartridge ROMs: an "AB" header where the board puts the program's start,
// the title "ROMHOLD DEMO", and contents in which every 8 KB differ from every other, so a
// wrong bank, a repeated bank or a shifted read shows up in a byte comparison. Bytes that a
// board covers with registers (FM-PAC 0x3FF6/0x3FF7 of each bank, disk ROM's last eight) are
// set to values the registers never show at reset, so such a difference always shows too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class MsxDemoRom {
public:
    struct Demo {
        const char* board;  // a name MsxBoards::make knows
        std::size_t size;   // a size the board really comes in
    };

    static constexpr const char* kTitle = "ROMHOLD DEMO";
    static constexpr std::uint32_t kSeed = 0x14;
    // Where the MSX-DOS2 boards keep the hint to their register address.
    static constexpr std::size_t kMsxDos2Hint = 0x94;

    // A ROM of `size` bytes for `board`. `dos2Hint` is written at kMsxDos2Hint for the
    // "msx-dos2" board (0x00, 0x60 or 0x7F); `seed` varies the contents between cartridges.
    static std::vector<std::uint8_t> build(const std::string& board, std::size_t size, std::uint8_t dos2Hint = 0x60,
                                           std::uint32_t seed = 0);

    // The demo registry's builder: `mapper` is a board name ("" = "plain").
    static std::vector<std::uint8_t> build(std::size_t size, const std::string& mapper, std::string& error);

    // One demo per board at a size it really comes in.
    static const std::vector<Demo>& demos();
};

}  // namespace emu
