// The SFC cartridge boards and the reader's SFC adapter, held against the documented
// address decoding: which ROM or RAM byte answers at a bus address, after which register
// writes, and what the window shows for a half select and window offset.
#include "Check.h"
#include "emulator/cartridges/SfcAdapter.h"
#include "emulator/cartridges/SfcCx4Board.h"
#include "emulator/cartridges/SfcDspBoard.h"
#include "emulator/cartridges/SfcExHiRomBoard.h"
#include "emulator/cartridges/SfcHiRomBoard.h"
#include "emulator/cartridges/SfcLoRomBoard.h"
#include "emulator/cartridges/SfcObc1Board.h"
#include "emulator/cartridges/SfcRomHeader.h"
#include "emulator/cartridges/SfcSa1Board.h"
#include "emulator/cartridges/SfcSdd1Board.h"
#include "emulator/cartridges/SfcSpc7110Board.h"
#include "emulator/cartridges/SfcSuperFxBoard.h"
#include "emulator/demo/DemoPattern.h"
#include "emulator/demo/SfcDemoRom.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

using emu::SfcBoard;
using emu::SfcDemoRom;

namespace {

// Pads to six digits, the width of a 24-bit bus address: 0x8000 gives "0x008000". A full 32-bit
// value needs 11 characters with its terminator, so the buffer holds any input.
std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", v);
    return text;
}

// The content depends on the size alone, so a test can call this again to get the expected bytes.
// The i >> 9 term changes every 512 bytes, which makes the same offset in two pages differ: ram[0]
// is 0x3C and ram[0x200] is 0x3D, because 0x200 * 13 has a low byte of 0 and the shift adds 1.
std::vector<std::uint8_t> ramPattern(std::size_t bytes) {
    std::vector<std::uint8_t> ram(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        ram[i] = static_cast<std::uint8_t>(0x3C ^ (i * 13) ^ (i >> 9));
    }
    return ram;
}

// What makeBoard builds, which is finer than the board class: LoRom and LoRomRam, Sdd1 and
// Sdd1Strict, and DspLoRom and DspHiRom are pairs of one class with different constructor
// arguments. A new enumerator needs its own case in makeBoard, as the tests use the returned
// pointer without a null check.
enum class Kind {
    LoRom,
    LoRomRam,
    HiRom,
    ExHiRom,
    Sdd1,
    Sdd1Strict,
    SuperFx,
    Sa1,
    Spc7110,
    Cx4,
    DspLoRom,
    DspHiRom,
    Obc1
};

// Pseudo-random ROM content of each size, made once.
const std::vector<std::uint8_t>& romOfSize(std::size_t bytes) {
    // std::map leaves its elements in place when others are added, so a reference handed out
    // earlier stays valid after a request for another size.
    static std::map<std::size_t, std::vector<std::uint8_t>> roms;
    auto& rom = roms[bytes];
    // operator[] has just made an empty vector if the size is new, so emptiness marks a ROM that
    // still has to be filled.
    if (rom.empty()) {
        rom.resize(bytes);
        emu::DemoPattern::fill(rom, 0, bytes, 0x5F);
    }
    return rom;
}

// ramBytes has no effect for LoRom, HiRom, ExHiRom and DspHiRom, which are built without a RAM
// argument. The ROM comes from the shared cache and the RAM starts as ramPattern(ramBytes), so two
// boards made with the same arguments start with the same content.
std::unique_ptr<SfcBoard> makeBoard(Kind kind, std::size_t romBytes, std::size_t ramBytes) {
    const auto& rom = romOfSize(romBytes);
    switch (kind) {
        case Kind::LoRom:
            return std::make_unique<emu::SfcLoRomBoard>(rom);
        case Kind::LoRomRam:
            return std::make_unique<emu::SfcLoRomBoard>(rom, ramPattern(ramBytes));
        case Kind::HiRom:
            return std::make_unique<emu::SfcHiRomBoard>(rom);
        case Kind::ExHiRom:
            return std::make_unique<emu::SfcExHiRomBoard>(rom);
        case Kind::Sdd1:
            return std::make_unique<emu::SfcSdd1Board>(rom, ramPattern(ramBytes));
        case Kind::Sdd1Strict:
            return std::make_unique<emu::SfcSdd1Board>(rom, ramPattern(ramBytes),
                                                       emu::SfcSdd1Board::RomSelWrites::Ignored);
        case Kind::Sa1:
            return std::make_unique<emu::SfcSa1Board>(rom, ramPattern(ramBytes));
        case Kind::Spc7110:
            return std::make_unique<emu::SfcSpc7110Board>(rom, ramPattern(ramBytes));
        case Kind::Cx4:
            return std::make_unique<emu::SfcCx4Board>(rom, ramPattern(ramBytes));
        case Kind::DspLoRom:
            return std::make_unique<emu::SfcDspBoard>(emu::SfcDspBoard::Layout::LoRom, rom, ramPattern(ramBytes));
        case Kind::DspHiRom:
            return std::make_unique<emu::SfcDspBoard>(emu::SfcDspBoard::Layout::HiRom, rom);
        case Kind::Obc1:
            return std::make_unique<emu::SfcObc1Board>(rom, ramPattern(ramBytes));
        case Kind::SuperFx:
            return std::make_unique<emu::SfcSuperFxBoard>(rom, ramPattern(ramBytes));
    }
    // Reached only with a value that is no enumerator; each listed kind returns from the switch.
    return nullptr;
}

// Rom and Ram: the ROM or RAM byte at `expected` on; Value: every byte is `expected`.
enum class Source { Rom, Ram, Open, Value };

// One bus write made before the read, register or memory alike; the board decides from the address
// which of them it is.
struct Write {
    std::uint32_t address;
    std::uint8_t value;
};

// One row of the decode table: build the board, make the writes in order, then read from
// busAddress on. `source` decides how `expected` is read: an offset into the ROM or RAM, the byte
// itself for Value, and nothing for Open, where the rows carry 0.
struct DecodeCase {
    const char* name;
    Kind kind;
    std::size_t romBytes;
    // Must be above 0 in a row whose source is Ram, because the expected offset is taken modulo
    // the RAM size.
    std::size_t ramBytes;
    std::vector<Write> writes;
    std::uint32_t busAddress;
    Source source;
    std::uint32_t expected;  // ROM or RAM address of the first byte
};

// Sizes in bytes, with K as 0x400 and M as 0x100000. The test names often count in Mbit instead:
// k6M is 48 Mbit and k128K is 1 Mbit.
constexpr std::size_t k128K = 0x20000;
constexpr std::size_t k256K = 0x40000;
constexpr std::size_t k512K = 0x80000;
constexpr std::size_t k1M = 0x100000;
constexpr std::size_t k4M = 0x400000;
constexpr std::size_t k2M = 0x200000;
constexpr std::size_t k5M = 0x500000;
constexpr std::size_t k6M = 0x600000;
constexpr std::size_t k8K = 0x2000;
constexpr std::size_t k32K = 0x8000;

// Expected offsets are worked out by hand from the address decoding, not by calling the boards.
// For LoROM the bank without its top bit counts 32 KB steps and A15 is dropped: 0x01C123 is bank
// 1, so 0x8000 + 0x4123 = 0x00C123. For HiROM the low 22 bits are the offset, 0x412345 giving
// 0x012345. ExHiROM puts the image's first 4 MB where A23 is set and the rest where it is clear,
// so the header read at 0x00FFC0 comes from 0x40FFC0.
const std::vector<DecodeCase>& decodeCases() {
    // Boards with block registers add a 1 MB block to the low 20 address bits. S-DD1 with 0x4804 =
    // 5 turns 0xC51234 into 0x500000 + 0x051234 = 0x551234. SA-1 masks the value first: 0x0C &
    // 0x87 = 4, so bank 0xD0 starts at 0x400000. SPC7110 data blocks are counted from behind the 1
    // MB program ROM, so block 3 starts at 0x100000 + 3 * 0x100000 = 0x400000. An offset must be
    // written already folded into the ROM: bank 0x60 of the 6 MB ExHiROM is given as 0x400000, not
    // 0x600000.
    static const std::vector<DecodeCase> cases = {
        {"LoROM bank 0 upper half", Kind::LoRom, k4M, 0, {}, 0x008000, Source::Rom, 0x000000},
        {"LoROM ignores A15", Kind::LoRom, k4M, 0, {}, 0x000000, Source::Rom, 0x000000},
        {"LoROM bank 1", Kind::LoRom, k4M, 0, {}, 0x01C123, Source::Rom, 0x00C123},
        {"LoROM last bank", Kind::LoRom, k4M, 0, {}, 0x7F8000, Source::Rom, 0x3F8000},
        {"LoROM ignores A23", Kind::LoRom, k4M, 0, {}, 0x818000, Source::Rom, 0x008000},
        {"LoROM header through bank 0", Kind::LoRom, k4M, 0, {}, 0x00FFC0, Source::Rom, 0x007FC0},
        {"LoROM 512 KB repeats every 16 banks", Kind::LoRom, k512K, 0, {}, 0x108000, Source::Rom, 0x000000},
        {"LoROM 128 KB repeats every 4 banks", Kind::LoRom, k128K, 0, {}, 0x058000, Source::Rom, 0x008000},
        {"LoROM no RAM: bank 0x70 low half is ROM", Kind::LoRom, k4M, 0, {}, 0x700000, Source::Rom, 0x380000},
        {"MAD-1: bank 0x70 low half is RAM", Kind::LoRomRam, k4M, k8K, {}, 0x700000, Source::Ram, 0x0000},
        {"MAD-1: bank 0x7D low half is RAM", Kind::LoRomRam, k4M, k8K, {}, 0x7D1000, Source::Ram, 0x1000},
        {"MAD-1: bank 0xF0 low half is RAM", Kind::LoRomRam, k4M, k8K, {}, 0xF00000, Source::Ram, 0x0000},
        {"MAD-1: bank 0x70 upper half is ROM", Kind::LoRomRam, k4M, k8K, {}, 0x708000, Source::Rom, 0x380000},
        {"MAD-1: bank 0x6F low half is ROM", Kind::LoRomRam, k4M, k8K, {}, 0x6F0000, Source::Rom, 0x378000},
        {"MAD-1: bank 0x7E low half is ROM", Kind::LoRomRam, k4M, k8K, {}, 0x7E0000, Source::Rom, 0x3F0000},
        {"MAD-1: RAM takes writes", Kind::LoRomRam, k4M, k8K, {{0x700010, 0x42}}, 0x700010, Source::Ram, 0x0010},
        {"LoROM ignores writes to ROM", Kind::LoRom, k4M, 0, {{0x008000, 0x42}}, 0x008000, Source::Rom, 0x000000},
        {"HiROM bank 0xC0", Kind::HiRom, k4M, 0, {}, 0xC00000, Source::Rom, 0x000000},
        {"HiROM bank 0xFF", Kind::HiRom, k4M, 0, {}, 0xFFF000, Source::Rom, 0x3FF000},
        {"HiROM bank 0x40 mirrors 0xC0", Kind::HiRom, k4M, 0, {}, 0x412345, Source::Rom, 0x012345},
        {"HiROM header through bank 0", Kind::HiRom, k4M, 0, {}, 0x00FFC0, Source::Rom, 0x00FFC0},
        {"HiROM 1 MB repeats", Kind::HiRom, k1M, 0, {}, 0xD01234, Source::Rom, 0x001234},
        {"ExHiROM bank 0xC0 is image 0", Kind::ExHiRom, k6M, 0, {}, 0xC00000, Source::Rom, 0x000000},
        {"ExHiROM bank 0x80 is image 0", Kind::ExHiRom, k6M, 0, {}, 0x800000, Source::Rom, 0x000000},
        {"ExHiROM bank 0xFF", Kind::ExHiRom, k6M, 0, {}, 0xFF0000, Source::Rom, 0x3F0000},
        {"ExHiROM bank 0x40 is image 4 MB", Kind::ExHiRom, k6M, 0, {}, 0x400000, Source::Rom, 0x400000},
        {"ExHiROM bank 0x5F", Kind::ExHiRom, k6M, 0, {}, 0x5F8000, Source::Rom, 0x5F8000},
        {"ExHiROM 6 MB: bank 0x60 repeats 0x40", Kind::ExHiRom, k6M, 0, {}, 0x600000, Source::Rom, 0x400000},
        {"ExHiROM header through bank 0", Kind::ExHiRom, k6M, 0, {}, 0x00FFC0, Source::Rom, 0x40FFC0},
        {"S-DD1 reset: bank 0xC0 is block 0", Kind::Sdd1, k6M, k8K, {}, 0xC00000, Source::Rom, 0x000000},
        {"S-DD1 reset: bank 0xD0 is block 1", Kind::Sdd1, k6M, k8K, {}, 0xD01234, Source::Rom, 0x101234},
        {"S-DD1 reset: bank 0xFF is block 3", Kind::Sdd1, k6M, k8K, {}, 0xFF0000, Source::Rom, 0x3F0000},
        {"S-DD1 0x4804 = 5", Kind::Sdd1, k6M, k8K, {{0x004804, 5}}, 0xC51234, Source::Rom, 0x551234},
        {"S-DD1 0x4807 = 4", Kind::Sdd1, k6M, k8K, {{0x004807, 4}}, 0xF00000, Source::Rom, 0x400000},
        {"S-DD1 registers also in bank 0x80", Kind::Sdd1, k6M, k8K, {{0x804804, 2}}, 0xC00000, Source::Rom, 0x200000},
        {"S-DD1 banks 0x40-0x7F follow the blocks",
         Kind::Sdd1,
         k6M,
         k8K,
         {{0x004804, 4}},
         0x400000,
         Source::Rom,
         0x400000},
        {"S-DD1 no linear ROM at bank 0x50", Kind::Sdd1, k6M, k8K, {}, 0x500000, Source::Rom, 0x100000},
        {"S-DD1 LoROM view bank 0", Kind::Sdd1, k6M, k8K, {}, 0x008000, Source::Rom, 0x000000},
        {"S-DD1 LoROM view bank 0x3F", Kind::Sdd1, k6M, k8K, {}, 0x3F8000, Source::Rom, 0x1F8000},
        {"S-DD1 LoROM view bank 0x80", Kind::Sdd1, k6M, k8K, {}, 0x808000, Source::Rom, 0x000000},
        {"S-DD1 0x4805 bit 7 folds banks 0x20-0x3F",
         Kind::Sdd1,
         k6M,
         k8K,
         {{0x004805, 0x81}},
         0x218000,
         Source::Rom,
         0x008000},
        {"S-DD1 block writes leave the LoROM view",
         Kind::Sdd1,
         k6M,
         k8K,
         {{0x004804, 5}},
         0x018000,
         Source::Rom,
         0x008000},
        {"S-DD1 RAM at 0x6000", Kind::Sdd1, k6M, k8K, {}, 0x006000, Source::Ram, 0x0000},
        {"S-DD1 RAM in bank 0x70", Kind::Sdd1, k6M, k8K, {}, 0x700100, Source::Ram, 0x0100},
        {"S-DD1 write to 0x7F52 lands in RAM", Kind::Sdd1, k6M, k8K, {{0x007F52, 0x01}}, 0x007F52, Source::Ram, 0x1F52},
        {"S-DD1 low half outside RAM and registers", Kind::Sdd1, k6M, k8K, {}, 0x000000, Source::Open, 0},
        {"S-DD1 ignoring /ROMSEL-low writes: 0x4804 = 5 changes nothing",
         Kind::Sdd1Strict,
         k6M,
         k8K,
         {{0x004804, 5}},
         0xC51234,
         Source::Rom,
         0x051234},
        {"S-DD1 ignoring /ROMSEL-low writes: RAM still at 0x6000",
         Kind::Sdd1Strict,
         k6M,
         k8K,
         {},
         0x006000,
         Source::Ram,
         0},
        // SA-1: Super MMC registers 0x2220-0x2223, reset 0-3, value & 0x87.
        {"SA-1 reset: bank 0xC0 is block 0", Kind::Sa1, k6M, k8K, {}, 0xC01234, Source::Rom, 0x001234},
        {"SA-1 reset: bank 0xF5 is block 3", Kind::Sa1, k6M, k8K, {}, 0xF50000, Source::Rom, 0x350000},
        {"SA-1 0x2220 = 4: bank 0xC0 is block 4",
         Kind::Sa1,
         k6M,
         k8K,
         {{0x002220, 4}},
         0xC00000,
         Source::Rom,
         0x400000},
        {"SA-1 0x2223 = 5 through bank 0x80", Kind::Sa1, k6M, k8K, {{0x802223, 5}}, 0xFF0000, Source::Rom, 0x5F0000},
        {"SA-1 block value masked to 3 bits", Kind::Sa1, k6M, k8K, {{0x002221, 0x0C}}, 0xD00000, Source::Rom, 0x400000},
        {"SA-1 LoROM bank 0x00 linear", Kind::Sa1, k6M, k8K, {}, 0x008000, Source::Rom, 0x000000},
        {"SA-1 LoROM bank 0x3F linear", Kind::Sa1, k6M, k8K, {}, 0x3F8000, Source::Rom, 0x1F8000},
        {"SA-1 LoROM bank 0x80 is the third MB", Kind::Sa1, k6M, k8K, {}, 0x808000, Source::Rom, 0x200000},
        {"SA-1 LoROM bank 0xBF", Kind::Sa1, k6M, k8K, {}, 0xBF8000, Source::Rom, 0x3F8000},
        {"SA-1 block without bit 7 leaves LoROM banks",
         Kind::Sa1,
         k6M,
         k8K,
         {{0x002220, 5}},
         0x018000,
         Source::Rom,
         0x008000},
        {"SA-1 bit 7 gives banks 0x00-0x1F block C",
         Kind::Sa1,
         k6M,
         k8K,
         {{0x002220, 0x85}},
         0x018000,
         Source::Rom,
         0x508000},
        {"SA-1 bit 7 of F gives banks 0xA0-0xBF",
         Kind::Sa1,
         k6M,
         k8K,
         {{0x002223, 0x84}},
         0xA08000,
         Source::Rom,
         0x400000},
        {"SA-1 header through 00:FFC0", Kind::Sa1, k6M, k8K, {}, 0x00FFC0, Source::Rom, 0x007FC0},
        {"SA-1 bank 0x40 is BW-RAM", Kind::Sa1, k6M, k8K, {}, 0x400100, Source::Ram, 0x0100},
        {"SA-1 bank 0x50 is not ROM", Kind::Sa1, k6M, k8K, {}, 0x500000, Source::Open, 0},
        {"SA-1 bank 0x7F is not ROM", Kind::Sa1, k6M, k8K, {}, 0x7F8000, Source::Open, 0},
        {"SA-1 BW-RAM window at 0x6000", Kind::Sa1, k6M, k8K, {}, 0x006000, Source::Ram, 0x0000},
        // SPC7110: program ROM in 0xC0-0xCF, data blocks 0x4831-0x4833 (reset 0, 1, 2).
        {"SPC7110 bank 0xC0 is the program ROM", Kind::Spc7110, k5M, k8K, {}, 0xC01234, Source::Rom, 0x001234},
        {"SPC7110 reset: bank 0xD0 is data block 0", Kind::Spc7110, k5M, k8K, {}, 0xD00000, Source::Rom, 0x100000},
        {"SPC7110 reset: bank 0xFF is data block 2", Kind::Spc7110, k5M, k8K, {}, 0xFF0000, Source::Rom, 0x3F0000},
        {"SPC7110 0x4831 = 3: bank 0xD0 is the fifth MB",
         Kind::Spc7110,
         k5M,
         k8K,
         {{0x004831, 3}},
         0xD00000,
         Source::Rom,
         0x400000},
        {"SPC7110 0x4833 = 3 through bank 0x80",
         Kind::Spc7110,
         k5M,
         k8K,
         {{0x804833, 3}},
         0xF12345,
         Source::Rom,
         0x412345},
        {"SPC7110 upper half of bank 0x10 is bank 0xD0", Kind::Spc7110, k5M, k8K, {}, 0x108000, Source::Rom, 0x108000},
        {"SPC7110 header through 00:FFC0", Kind::Spc7110, k5M, k8K, {}, 0x00FFC0, Source::Rom, 0x00FFC0},
        {"SPC7110 bank 0x40 is not ROM", Kind::Spc7110, k5M, k8K, {}, 0x400000, Source::Open, 0},
        {"SPC7110 bank 0x50 is the idle data port", Kind::Spc7110, k5M, k8K, {}, 0x500000, Source::Value, 0x00},
        {"SPC7110 RAM off after reset", Kind::Spc7110, k5M, k8K, {}, 0x006000, Source::Open, 0},
        {"SPC7110 RAM with 0x4830 bit 7", Kind::Spc7110, k5M, k8K, {{0x004830, 0x80}}, 0x006000, Source::Ram, 0},
        // Cx4: LoROM ROM in banks 0x00-0x3F/0x80-0xBF, I/O at 0x7F40-0x7FAF.
        {"Cx4 LoROM bank 0x2F", Kind::Cx4, k2M, 0, {}, 0x2F8000, Source::Rom, 0x178000},
        {"Cx4 LoROM bank 0x81", Kind::Cx4, k2M, 0, {}, 0x818000, Source::Rom, 0x008000},
        {"Cx4 0x7F52 changes no ROM read", Kind::Cx4, k2M, 0, {{0x007F52, 0x00}}, 0x208000, Source::Rom, 0x100000},
        {"Cx4 power-on 0x7F52 is 1", Kind::Cx4, k2M, 0, {}, 0x007F52, Source::Value, 0x01},
        {"Cx4 0x7F52 keeps bit 0", Kind::Cx4, k2M, 0, {{0x007F52, 0xFE}}, 0x007F52, Source::Value, 0x00},
        {"Cx4 bank 0x40 is not ROM", Kind::Cx4, k2M, 0, {}, 0x408000, Source::Open, 0},
        {"Cx4 bank 0xC0 is not ROM", Kind::Cx4, k2M, 0, {}, 0xC00000, Source::Open, 0},
        // DSP-n: LoROM at 0x20-0x3F upper halves, HiROM at 0x00-0x1F 0x6000-0x7FFF.
        {"DSP LoROM bank 0x1F is ROM", Kind::DspLoRom, k1M, 0, {}, 0x1F8000, Source::Rom, 0x0F8000},
        {"DSP LoROM data port at bank 0x30", Kind::DspLoRom, k1M, 0, {}, 0x308000, Source::Value, 0x00},
        {"DSP LoROM status port at bank 0x20", Kind::DspLoRom, k1M, 0, {}, 0x20C000, Source::Value, 0x80},
        {"DSP LoROM status port at bank 0xBF", Kind::DspLoRom, k1M, 0, {}, 0xBFC000, Source::Value, 0x80},
        {"DSP LoROM battery RAM at bank 0x70", Kind::DspLoRom, k512K, k8K, {}, 0x700000, Source::Ram, 0},
        {"DSP HiROM bank 0xC0 is ROM", Kind::DspHiRom, k1M, 0, {}, 0xC01234, Source::Rom, 0x001234},
        {"DSP HiROM data port at 00:6000", Kind::DspHiRom, k1M, 0, {}, 0x006000, Source::Value, 0x00},
        {"DSP HiROM status port at 9F:7000", Kind::DspHiRom, k1M, 0, {}, 0x9F7000, Source::Value, 0x80},
        {"DSP HiROM bank 0x20 0x6000 is ROM", Kind::DspHiRom, k1M, 0, {}, 0x206000, Source::Rom, 0x006000},
        // OBC1: LoROM ROM, 8 KB RAM at 0x6000-0x7FFF.
        {"OBC1 LoROM bank 0x1F", Kind::Obc1, k1M, k8K, {}, 0x1F8000, Source::Rom, 0x0F8000},
        {"OBC1 RAM at 0x6000", Kind::Obc1, k1M, k8K, {}, 0x006000, Source::Ram, 0},
        {"OBC1 register bytes at 0x7FF0 are RAM",
         Kind::Obc1,
         k1M,
         k8K,
         {{0x007FF0, 0x12}},
         0x007FF0,
         Source::Ram,
         0x1FF0},
        {"OBC1 bank 0xC0 is not ROM", Kind::Obc1, k1M, k8K, {}, 0xC00000, Source::Open, 0},
        {"Super FX LoROM view", Kind::SuperFx, k1M, k32K, {}, 0x018000, Source::Rom, 0x008000},
        {"Super FX linear bank 0x41", Kind::SuperFx, k1M, k32K, {}, 0x410000, Source::Rom, 0x010000},
        {"Super FX linear bank 0xC0", Kind::SuperFx, k1M, k32K, {}, 0xC01000, Source::Rom, 0x001000},
        {"Super FX RAM at 00:7FDA", Kind::SuperFx, k1M, k32K, {}, 0x007FDA, Source::Ram, 0x1FDA},
        {"Super FX RAM bank 0x70", Kind::SuperFx, k1M, k32K, {}, 0x700000, Source::Ram, 0x0000},
        {"Super FX header through 00:FFC0", Kind::SuperFx, k1M, k32K, {}, 0x00FFC0, Source::Rom, 0x007FC0},
        {"Super FX write to 0x7F52 lands in RAM",
         Kind::SuperFx,
         k1M,
         k32K,
         {{0x007F52, 0x00}},
         0x007F52,
         Source::Ram,
         0x1F52},
    };
    // The rows do not depend on each other's order, since testDecoding builds a new board for each
    // one.
    return cases;
}

// Runs each row of the table on a board of its own and reports it with one CHECK, so a wrong
// mapping shows up as one named failure and not as sixteen.
void testDecoding() {
    for (const DecodeCase& c : decodeCases()) {
        // A port is one byte wide; ROM and RAM are checked over 16 bytes.
        const std::uint32_t kProbe = c.source == Source::Value ? 1 : 16;
        // A new board for each row starts from the reset values of its registers. Rows named
        // "reset" depend on this, and block writes of an earlier row cannot reach a later one.
        auto board = makeBoard(c.kind, c.romBytes, c.ramBytes);
        for (const Write& w : c.writes) {
            board->write(w.address, w.value);
        }
        bool ok = true;
        for (std::uint32_t i = 0; i < kProbe; ++i) {
            // Source::Open has no branch below and keeps this value.
            std::uint8_t want = SfcBoard::kOpenBus;
            if (c.source == Source::Rom) {
                // The offset is not wrapped here, so expected + 15 must lie inside the ROM.
                want = board->rom()[c.expected + i];
            } else if (c.source == Source::Ram) {
                // ram() is read after the row's writes, so the comparison is with the RAM as it
                // stands now, not with the pattern it was built from.
                want = board->ram()[(c.expected + i) % board->ram().size()];
            } else if (c.source == Source::Value) {
                want = static_cast<std::uint8_t>(c.expected);
            }
            // Once false, ok stays false, and the board is not read again for this row.
            ok = ok && board->read(c.busAddress + i) == want;
        }
        CHECK(ok, std::string(c.name) + " at " + hex(c.busAddress));
    }
}

// Writes that must not change battery RAM: the SA-1's BW-RAM is write-protected after reset,
// the SPC7110's RAM is off until 0x4830 bit 7 is set.
void testProtectedRam() {
    // Only the reset state is tested: no register is written before the one write under test, and
    // each case gets a new board so that nothing is left over from the one before.
    struct Case {
        const char* name;
        Kind kind;
        std::uint32_t address;
    };
    const Case cases[] = {
        {"SA-1 window write after reset", Kind::Sa1, 0x007F52},
        {"SA-1 bank 0x40 write after reset", Kind::Sa1, 0x401F52},
        {"SPC7110 window write with 0x4830 clear", Kind::Spc7110, 0x007F52},
    };
    for (const Case& c : cases) {
        auto board = makeBoard(c.kind, k4M, k8K);
        // The value has to differ from what the pattern holds at the target. The window address
        // 0x7F52 and bank 0x40 address 0x1F52 both come to RAM offset 0x1F52, where the pattern
        // has 0x19, so a 0x01 that got through would show.
        board->write(c.address, 0x01);
        // Compares the whole RAM and not just the addressed byte, so a write that lands at another
        // offset is looked for as well.
        CHECK_EQ(board->ram(), ramPattern(k8K), c.name);
    }
}

// Checks that a block register keeps bit 7 and the low four bits, which is a mask of 0x8F: 0xFF
// reads back as 0x8F, 0x13 as 0x03, and 0x80 stays 0x80. The third case goes through bank 0x80,
// where the same registers answer.
void testSdd1RegisterReadBack() {
    struct Case {
        std::uint32_t address;
        std::uint8_t written;
        std::uint8_t readBack;
    };
    const Case cases[] = {{0x004804, 0xFF, 0x8F}, {0x004805, 0x13, 0x03}, {0x804807, 0x80, 0x80}};
    for (const Case& c : cases) {
        // The ROM content does not matter here, as only registers are read; 4 MB of zeros will do.
        emu::SfcSdd1Board board{std::vector<std::uint8_t>(k4M)};
        board.write(c.address, c.written);
        CHECK_EQ(board.read(c.address), c.readBack, "S-DD1 register read-back " + hex(c.address));
    }
    // A board that has seen no writes. Register i holds block i, which is why the decode table
    // finds block 1 at bank 0xD0 without a write.
    emu::SfcSdd1Board fresh{std::vector<std::uint8_t>(k4M)};
    for (int i = 0; i < 4; ++i) {
        CHECK_EQ(fresh.blockRegister(i), i, "S-DD1 reset value of block register " + std::to_string(i));
    }
}

// Builds a command for SfcAdapter::command: three leading bytes, then the operation's arguments
// from byte 3 on. The remaining bytes are zero, so a test sets only the arguments it needs.
std::array<std::uint8_t, 512> block(std::uint8_t operation) {
    std::array<std::uint8_t, 512> b{};
    b[0] = 0x5A;
    b[1] = emu::SfcAdapter::kBusCode;
    b[2] = operation;
    return b;
}

// Follows the path a reader takes: a command block selects a half or writes to the bus, then
// readWindow fetches bytes at an offset in the selected half. One adapter serves all the
// half-select checks and keeps its half between commands, so the order of the steps below matters.
void testAdapter() {
    // ExHiROM suits the half select because the same window offset gives different image bytes in
    // the two halves. The image stays in `rom` as the reference for the comparisons.
    auto rom = SfcDemoRom::build(SfcDemoRom::Board::ExHiRom, k6M);
    emu::SfcAdapter adapter(std::make_unique<emu::SfcExHiRomBoard>(rom));
    CHECK_EQ(adapter.busCode(), 0x0F, "SFC bus code");

    struct Case {
        const char* name;
        std::uint8_t half;
        // Position within the selected half, which is 8 MB long: 0x7FFFFF is its last byte.
        std::uint64_t offset;
        std::uint32_t imageOffset;  // 0xFFFFFFFF: open bus
    };
    // The half supplies A23 of the bus address. Half 1 with offset 0x7F8000 is 0x800000 + 0x7F8000
    // = 0xFF8000, which ExHiROM maps to image offset 0x3F8000. Half 0 with offset 0x00FFC0 keeps
    // A23 clear and lands in the upper part of the image, at 0x40FFC0.
    const Case cases[] = {
        {"half 1 offset 0x400000 is bank 0xC0", 1, 0x400000, 0x000000},
        {"half 1 offset 0x7F8000 is bank 0xFF", 1, 0x7F8000, 0x3F8000},
        {"half 0 offset 0x400000 is bank 0x40", 0, 0x400000, 0x400000},
        {"half 0 offset 0x00FFC0 is the header", 0, 0x00FFC0, 0x40FFC0},
        {"offset past the half reads open bus", 0, 0x800000, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        // Sent for each case, because the adapter would otherwise still be on the half of the case
        // before.
        auto select = block(emu::SfcAdapter::kHalfSelect);
        select[3] = c.half;
        CHECK(adapter.command(select.data()), std::string(c.name) + ": half select accepted");
        // Starts as zeros, so in the open-bus case a byte that readWindow leaves untouched fails
        // against 0xFF.
        std::vector<std::uint8_t> got(0x800);
        adapter.readWindow(c.offset, got.data(), got.size());
        bool ok = true;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The marker value has to be tested before it is used as an index, since it lies far
            // outside the image.
            const std::uint8_t want = c.imageOffset == 0xFFFFFFFF ? 0xFF : rom[c.imageOffset + i];
            ok = ok && got[i] == want;
        }
        CHECK(ok, c.name);
    }

    // A read that runs over the end of the half: the part inside answers, the rest is open bus.
    auto select = block(emu::SfcAdapter::kHalfSelect);
    // The last case above left half 0 selected.
    select[3] = 1;
    adapter.command(select.data());
    std::vector<std::uint8_t> edge(0x800);
    // 0x400 of the 0x800 bytes lie inside the half. Index 0x3FF is offset 0x7FFFFF, the last byte
    // of the half and the image byte at 0x3FFFFF; index 0x400 is offset 0x800000, the first one
    // outside.
    adapter.readWindow(0x7FFC00, edge.data(), edge.size());
    CHECK(edge[0x3FF] == rom[0x3FFFFF] && edge[0x400] == 0xFF, "read across the end of the half");

    auto bad = block(emu::SfcAdapter::kHalfSelect);
    // The half can be 0 or 1, so 2 is the first value to be refused. The check below expects half
    // 1 because the edge read selected it.
    bad[3] = 2;
    CHECK(!adapter.command(bad.data()) && adapter.half() == 1, "half select 2 is refused and changes nothing");
    // The temporary array lives until the end of the full expression, so the pointer is valid for
    // the length of the call.
    CHECK(!adapter.command(block(0x07).data()), "unknown operation is refused");

    emu::SfcAdapter sdd1(std::make_unique<emu::SfcSdd1Board>(SfcDemoRom::build(SfcDemoRom::Board::Sdd1, k6M)));
    // The bus address takes bytes 3 to 5, lowest byte first: 0x04, 0x48, 0x00 make 0x004804. The
    // value is in byte 7.
    auto write = block(emu::SfcAdapter::kBusWriteByte);
    write[3] = 0x04;
    write[4] = 0x48;
    write[5] = 0x00;
    // Chosen to differ from byte 7 even after the register's mask: 0x77 & 0x8F is 0x07, so taking
    // the value from this byte would not give the expected 3.
    write[6] = 0x77;  // not part of the command
    write[7] = 0x03;
    CHECK(sdd1.command(write.data()), "bus write accepted");
    // The cast holds because this adapter was built with an S-DD1 board above. Block register 0 is
    // 0 after reset, so a 3 can only come from the write.
    CHECK(static_cast<const emu::SfcSdd1Board*>(sdd1.board())->blockRegister(0) == 3,
          "bus write reaches 00:4804 with the value of byte 7");

    emu::SfcAdapter empty(nullptr);
    // Filled with 0 so that bytes the adapter does not write are told from the 0xFF of an empty
    // slot.
    std::vector<std::uint8_t> none(0x2000, 0);
    empty.readWindow(0xE000, none.data(), none.size());
    bool allFF = true;
    for (std::uint8_t b : none) {
        allFF = allFF && b == 0xFF;
    }
    CHECK(allFF, "empty slot reads 0xFF");
}

// Takes each row from header options to a finished board: build an image, find its header, let the
// adapter choose the board, then compare the exact class and the RAM size. Rows that expect a
// refusal check that unsupported chipsets, sizes and options give no adapter and a reason, rather
// than a board that only resembles the cartridge.
void testBoardFromHeader() {
    using Board = SfcDemoRom::Board;
    struct Case {
        const char* name;
        SfcDemoRom::Options options;
        // Handed to forImage next to the image; it is not part of the header.
        std::string option;
        std::function<bool(const SfcBoard*)> isBoard;  // null: the image is refused
        // A RAM code n in the options stands for 0x400 << n bytes: code 3 gives 8 KB and code 1
        // gives 0x800. The Super FX and OBC1 rows pass no code and still expect 32 KB and 8 KB.
        std::size_t ramBytes;
    };
    // Makes a predicate for one board class. The argument is a typed null pointer that only
    // carries the type, so no board has to be built to name its class.
    auto is = [](auto* typeTag) {
        using T = std::remove_pointer_t<decltype(typeTag)>;
        // typeid compares the exact dynamic type, so a class derived from T does not match, as it
        // would with dynamic_cast. The null test must come first: typeid of a dereferenced null
        // pointer throws.
        return std::function<bool(const SfcBoard*)>(
            [](const SfcBoard* b) { return b != nullptr && typeid(*b) == typeid(T); });
    };
    // Starts from a board's regular options and lets `change` alter single fields, for headers
    // that none of the demo boards has by itself.
    auto with = [](Board board, std::size_t bytes, std::uint8_t ramCode, auto change) {
        SfcDemoRom::Options o = SfcDemoRom::options(board, bytes, ramCode);
        change(o);
        return o;
    };
    // Changes nothing. The plain LoROM row uses it to show that `with` alone does not cause a
    // refusal.
    auto same = [](SfcDemoRom::Options&) {};
    // An empty std::function converts to false, which is how the loop recognises a row that must
    // be refused.
    const std::function<bool(const SfcBoard*)> refused;
    const Case cases[] = {
        {"LoROM 1 Mbit", SfcDemoRom::options(Board::LoRom, k128K), "", is(static_cast<emu::SfcLoRomBoard*>(nullptr)),
         0},
        {"LoROM 32 Mbit with RAM", SfcDemoRom::options(Board::LoRom, k4M, 3), "",
         is(static_cast<emu::SfcLoRomBoard*>(nullptr)), k8K},
        {"HiROM 8 Mbit", SfcDemoRom::options(Board::HiRom, k1M), "", is(static_cast<emu::SfcHiRomBoard*>(nullptr)), 0},
        {"ExHiROM 48 Mbit", SfcDemoRom::options(Board::ExHiRom, k6M), "",
         is(static_cast<emu::SfcExHiRomBoard*>(nullptr)), 0},
        {"ExHiROM 96 Mbit: no model", SfcDemoRom::options(Board::ExHiRom, 0xC00000), "", refused, 0},
        {"S-DD1 48 Mbit", SfcDemoRom::options(Board::Sdd1, k6M, 3), "", is(static_cast<emu::SfcSdd1Board*>(nullptr)),
         k8K},
        {"S-DD1 32 Mbit (0x43)", SfcDemoRom::options(Board::Sdd1, k4M), "",
         is(static_cast<emu::SfcSdd1Board*>(nullptr)), 0},
        {"S-DD1 with the /ROMSEL option", SfcDemoRom::options(Board::Sdd1, k4M), "sdd1-romsel-ignored",
         is(static_cast<emu::SfcSdd1Board*>(nullptr)), 0},
        {"the /ROMSEL option on a LoROM image", SfcDemoRom::options(Board::LoRom, k1M), "sdd1-romsel-ignored", refused,
         0},
        {"an unknown option", SfcDemoRom::options(Board::Sdd1, k4M), "sdd1", refused, 0},
        {"Super FX 8 Mbit", SfcDemoRom::options(Board::SuperFx, k1M), "",
         is(static_cast<emu::SfcSuperFxBoard*>(nullptr)), k32K},
        {"SA-1 with BW-RAM", SfcDemoRom::options(Board::Sa1, k4M, 3), "", is(static_cast<emu::SfcSa1Board*>(nullptr)),
         k8K},
        {"SPC7110", SfcDemoRom::options(Board::Spc7110, k5M, 3), "", is(static_cast<emu::SfcSpc7110Board*>(nullptr)),
         k8K},
        {"Cx4", SfcDemoRom::options(Board::Cx4, k2M), "", is(static_cast<emu::SfcCx4Board*>(nullptr)), 0},
        {"DSP LoROM with RAM", SfcDemoRom::options(Board::DspLoRom, k512K, 1), "",
         is(static_cast<emu::SfcDspBoard*>(nullptr)), 0x800},
        {"DSP HiROM", SfcDemoRom::options(Board::DspHiRom, k1M), "", is(static_cast<emu::SfcDspBoard*>(nullptr)), 0},
        {"DSP LoROM above 1 MB: no model", SfcDemoRom::options(Board::DspLoRom, k2M), "", refused, 0},
        {"OBC1", SfcDemoRom::options(Board::Obc1, k1M), "", is(static_cast<emu::SfcObc1Board*>(nullptr)), k8K},
        {"chipset 0xF3 with sub-type 0x02 (not Cx4): no model",
         with(Board::Cx4, k1M, 0, [](SfcDemoRom::Options& o) { o.chipSubType = 0x02; }), "", refused, 0},
        {"ST018 (0xF5 sub-type 0x02): no model",
         with(Board::Spc7110, k1M, 0, [](SfcDemoRom::Options& o) { o.chipSubType = 0x02; }), "", refused, 0},
        {"S-RTC (0x55): no model", with(Board::LoRom, k1M, 3, [](SfcDemoRom::Options& o) { o.chipType = 0x55; }), "",
         refused, 0},
        {"Super Game Boy (0xE3): no model",
         with(Board::LoRom, k256K, 0, [](SfcDemoRom::Options& o) { o.chipType = 0xE3; }), "", refused, 0},
        {"SPC7110 chipset on a LoROM map: no model",
         with(Board::LoRom, k1M, 0,
              [](SfcDemoRom::Options& o) {
                  // Only the chipset fields change and the map stays LoROM, so the row shows that
                  // 0xF5 alone is not enough to get an SPC7110 board.
                  o.chipType = 0xF5;
                  o.extendedHeader = true;
              }),
         "", refused, 0},
        {"chipset 0x04 (not produced): no model",
         with(Board::LoRom, k1M, 0, [](SfcDemoRom::Options& o) { o.chipType = 0x04; }), "", refused, 0},
        {"plain LoROM", with(Board::LoRom, k1M, 0, same), "", is(static_cast<emu::SfcLoRomBoard*>(nullptr)), 0},
    };
    for (const Case& c : cases) {
        auto image = SfcDemoRom::build(c.options);
        auto header = emu::SfcRomHeader::locate(image);
        // Tests the built image before the board choice, so that a bad header is not mistaken for
        // a wrong choice. Checksum and complement must differ in all 16 bits, as 0x1234 and 0xEDCB
        // do. A header that is not found ends the condition before it is dereferenced.
        CHECK(header && header->checksum == emu::SfcRomHeader::computeChecksum(image) &&
                  (header->checksum ^ header->complement) == 0xFFFF,
              std::string(c.name) + ": header found with a matching checksum");
        std::string error;
        auto adapter = emu::SfcAdapter::forImage(image, c.option, &error);
        // The `continue` is needed: calling the empty predicate further down would throw
        // std::bad_function_call.
        if (!c.isBoard) {
            CHECK(!adapter && !error.empty(), std::string(c.name) + ": refused with a reason");
            continue;
        }
        // A missing adapter fails the check here without being dereferenced, and the message then
        // carries the reason for the refusal.
        CHECK(adapter && c.isBoard(adapter->board()), std::string(c.name) + ": board from the header (" + error + ")");
        CHECK(adapter && adapter->board()->ram().size() == c.ramBytes,
              std::string(c.name) + ": RAM size from the header");
    }
}

// Checks the properties of the demo images that comparisons against them lean on: blocks that can
// be told apart, and header fields that agree with the content.
void testDemoContent() {
    const auto image = SfcDemoRom::build(SfcDemoRom::Board::LoRom, k512K);
    bool distinct = true;
    // Compares each pair of 8 KB blocks once, 64 * 63 / 2 = 2016 pairs for 512 KB. If two blocks
    // were equal, a read from the wrong one would pass unnoticed.
    for (std::size_t a = 0; a < image.size(); a += k8K) {
        for (std::size_t b = a + k8K; b < image.size(); b += k8K) {
            distinct = distinct && !std::equal(image.begin() + a, image.begin() + a + k8K, image.begin() + b);
        }
    }
    CHECK(distinct, "every 8 KB of a demo image differs from every other");
    // The title is 21 bytes long and opens the header, which a LoROM image has at 0x7FC0.
    const std::string title(image.begin() + 0x7FC0, image.begin() + 0x7FC0 + 21);
    CHECK_EQ(title, "ROMHOLD DEMO         ", "demo title space padded");
    // The size code n stands for 0x400 << n bytes: 0x400 << 9 = 0x80000, which is 512 KB.
    CHECK_EQ(image[0x7FD7], 0x09, "512 KB size code");
    // 48 Mbit sums as 4 MB plus twice the last 2 MB.
    auto exhi = SfcDemoRom::build(SfcDemoRom::Board::ExHiRom, k6M);
    // Cannot overflow: the weights add up to 8 MB, and 0x800000 * 255 is below 2^32. Only the low
    // 16 bits count in the end.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < k4M; ++i) {
        sum += exhi[i];
    }
    // The last 2 MB count twice, as if repeated to fill 8 MB. The header lies in this part, but
    // its checksum fields do not upset the sum: each byte and its complement add up to 0xFF
    // whatever the checksum is.
    for (std::size_t i = k4M; i < k6M; ++i) {
        sum += 2u * exhi[i];
    }
    // The checksum is stored low byte first at header offset 0x1E, here 0x40FFC0 + 0x1E =
    // 0x40FFDE.
    CHECK(static_cast<std::uint16_t>(sum) == (exhi[0x40FFDE] | (exhi[0x40FFDF] << 8)), "48 Mbit checksum");
}

// Past a coprocessor board's ROM the notes give nothing: the model repeats the ROM by default
// and shows open bus with the option; a board without a coprocessor takes no such option.
void testPastRomOption() {
    // SA-1 maps a 1 MB block to bank 0xD0 straight after reset, so an address past a 1 MB ROM can
    // be read without any register write.
    const std::vector<std::uint8_t> image = SfcDemoRom::build(SfcDemoRom::Board::Sa1, k1M);
    // Three megabytes leave a gap below the next power of two. Bank 0xF0 is block 3, so 0xF01234
    // asks for offset 0x301234; that is past the ROM but within 4 MB, and it folds to 0x201234
    // even with the open-bus option.
    const std::vector<std::uint8_t> threeMegabytes = SfcDemoRom::build(SfcDemoRom::Board::Sa1, 3 * k1M);
    std::string error;
    auto mirrored = emu::SfcAdapter::boardFor(image, "", error);
    auto open = emu::SfcAdapter::boardFor(image, emu::SfcAdapter::kPastRomOpenBus, error);
    auto openOfThree = emu::SfcAdapter::boardFor(threeMegabytes, emu::SfcAdapter::kPastRomOpenBus, error);
    CHECK(mirrored && open && openOfThree, "SA-1 boards with and without the open-bus option");
    // The reads below dereference all three boards, so the test ends here if one is missing.
    if (!mirrored || !open || !openOfThree) {
        return;
    }
    // Block 1 (banks 0xD0-0xDF) is ROM 1 MB-2 MB: past a 1 MB ROM.
    CHECK(mirrored->read(0xD01234) == image[0x1234], "the model's default repeats a 1 MB ROM at 1 MB");
    // 0xD01234 is ROM offset 0x101234, just over the 0x100000 bytes present.
    CHECK(open->read(0xD01234) == SfcBoard::kOpenBus, "open bus past a 1 MB ROM with the option");
    // Bank 0xC0 is block 0 and inside the ROM, so the option must leave it as it is.
    CHECK(open->read(0xC01234) == image[0x1234], "the ROM itself with the option");
    std::array<std::uint8_t, 16> run{};
    // 0xCFFFF8 is ROM offset 0x0FFFF8, so the first 8 bytes are the last of the image and the
    // other 8 begin at 0xD00000, in the next block and past the ROM. A run has to make this
    // decision byte by byte and not once for its start address.
    open->readRun(0xCFFFF8, run.data(), run.size());
    CHECK(std::equal(run.begin(), run.begin() + 8, image.end() - 8) &&
              std::all_of(run.begin() + 8, run.end(), [](std::uint8_t b) { return b == SfcBoard::kOpenBus; }),
          "a run across the ROM's end with the option");
    // Within the power-of-two space the notes' repeat of the smaller chip holds (6.1, 6.2).
    CHECK(openOfThree->read(0xF01234) == threeMegabytes[0x201234], "3 MB: the last 1 MB repeats at 3 MB");
    // A null board is the refusal; the option is not quietly ignored on a board it does not apply
    // to.
    CHECK(!emu::SfcAdapter::boardFor(SfcDemoRom::build(SfcDemoRom::Board::LoRom, k1M), emu::SfcAdapter::kPastRomOpenBus,
                                     error),
          "a LoROM board refuses the open-bus option");
}

}  // namespace

// The tests can run in any order. What they share is the ROM cache and the case table, both filled
// on first use and handed out as const.
int main() {
    testPastRomOption();
    testDecoding();
    testSdd1RegisterReadBack();
    testProtectedRam();
    testAdapter();
    testBoardFromHeader();
    testDemoContent();
    return check::finish("sfc_boards");
}
