// The MSX cartridge boards the emulator knows, by name (MSX ROMs carry no mapper field, so
// the board is named when the cartridge is inserted), and the bank layouts of the boards
// that are plain address decodes.
#pragma once

#include "emulator/cartridges/MsxBankedRom.h"
#include "emulator/cartridges/MsxCartridge.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emu {

class MsxBoards {
public:
    static const MsxBankedRom::Layout kMsxDos2At7FF0;
    static const MsxBankedRom::Layout kMsxDos2At6000;
    static const MsxBankedRom::Layout kMsxDos2At7FFE;
    static const MsxBankedRom::Layout kKonami;
    static const MsxBankedRom::Layout kKonamiScc;
    static const MsxBankedRom::Layout kAscii8;
    static const MsxBankedRom::Layout kAscii16;
    static const MsxBankedRom::Layout kGameMaster2;
    static const MsxBankedRom::Layout kRType;
    static const MsxBankedRom::Layout kFmPac;
    static const MsxBankedRom::Layout kSuperLodeRunner;
    static const MsxBankedRom::Layout kCrossBlaim;
    static const MsxBankedRom::Layout kKorean80in1;
    static const MsxBankedRom::Layout kKorean126in1;

    // Board names, e.g. "plain", "konami-scc", "ascii16". "plain" takes the usual place for
    // the ROM's size; "plain@8000" puts the ROM at 0x8000, "plain-mirrored" repeats it over
    // the slot; "msx-dos2" picks its register address from ROM byte 0x94 as the three boards
    // differ (0x00: 0x7FF0, 0x60: 0x6000-0x6FFF, 0x7F: 0x7FFE).
    static std::vector<std::string> names();

    // The board `name` holding `rom`; nullptr and `error` set when the name is unknown or
    // the ROM does not fit the board.
    static std::unique_ptr<MsxCartridge> make(const std::string& name, std::vector<std::uint8_t> rom,
                                              std::string& error);
};

}  // namespace emu
