// The MSX boards held against the cartridge documentation: after a list of writes, what a
// read at one slot address shows (which 8 or 16 KB ROM page, a register, or nothing).
#include "Check.h"
#include "emulator/cartridges/MsxAdapter.h"
#include "emulator/cartridges/MsxBoards.h"
#include "emulator/demo/MsxDemoRom.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// One bus write of a row. runCase replays a row's writes in list order, and the order counts:
// {0x9000, 0x3F} and then {0x9000, 2} must leave ROM page 2 at 0x9800, and the FM-PAC rows give
// 0x5FFE before 0x5FFF.
struct Write {
    std::uint16_t address;
    std::uint8_t value;
};

// Tells runCase how to turn Case::value into the expected byte. The two page kinds take the
// position inside the page from the read address, Offset indexes the ROM image directly, which
// suits mirrors, and Byte compares with a literal for registers, SRAM and addresses where nothing
// answers.
enum class Shows { Page8, Page16, Offset, Byte };

// One row: a board, its ROM size, the writes and a single read. The table fills the members by
// position, so their order here is the column order there. Each row gets a cartridge of its own,
// so no register value carries over from the row before.
struct Case {
    const char* name;
    // Board name as MsxBoards::make takes it, optionally followed by a slash and a hexadecimal
    // hint byte that romFor cuts off again.
    const char* board;
    std::size_t size;
    std::vector<Write> writes;
    std::uint16_t address;
    Shows kind;
    // For the page kinds the page must lie inside the ROM, because runCase indexes without a
    // bounds check. A 128 KB ROM has 8 KB pages 0 to 15, so the row that selects page 0x10 on the
    // konami board has to use Byte with 0xFF.
    long value;  // page number, ROM offset or literal byte
};

constexpr std::size_t K = 1024;

// clang-format off
const Case kCases[] = {
    // Plain boards: where the ROM answers, mirrors, and 0xFF where nothing drives the bus.
    {"8K at 0x4000", "plain", 8 * K, {}, 0x4000, Shows::Offset, 0},
    {"8K has no A13: mirror at 0x6000", "plain", 8 * K, {}, 0x6001, Shows::Offset, 1},
    {"8K nothing at 0x8000", "plain", 8 * K, {}, 0x8000, Shows::Byte, 0xFF},
    {"8K nothing at 0x0000", "plain", 8 * K, {}, 0x0000, Shows::Byte, 0xFF},
    {"8K page 2 at 0x8000", "plain@8000", 8 * K, {}, 0x8000, Shows::Offset, 0},
    {"8K page 2 mirror at 0xA000", "plain@8000", 8 * K, {}, 0xA010, Shows::Offset, 0x10},
    {"8K page 2 nothing at 0x4000", "plain@8000", 8 * K, {}, 0x4000, Shows::Byte, 0xFF},
    {"16K last byte", "plain", 16 * K, {}, 0x7FFF, Shows::Offset, 0x3FFF},
    {"16K nothing at 0x8000", "plain", 16 * K, {}, 0x8000, Shows::Byte, 0xFF},
    {"16K page 2", "plain@8000", 16 * K, {}, 0xBFFF, Shows::Offset, 0x3FFF},
    {"32K second half at 0x8000", "plain", 32 * K, {}, 0x8000, Shows::Offset, 0x4000},
    {"32K nothing at 0xC000", "plain", 32 * K, {}, 0xC000, Shows::Byte, 0xFF},
    {"32K nothing at 0x3FFF", "plain", 32 * K, {}, 0x3FFF, Shows::Byte, 0xFF},
    {"48K from 0x0000", "plain", 48 * K, {}, 0x0000, Shows::Offset, 0},
    {"48K last byte at 0xBFFF", "plain", 48 * K, {}, 0xBFFF, Shows::Offset, 0xBFFF},
    {"48K nothing at 0xC000", "plain", 48 * K, {}, 0xC000, Shows::Byte, 0xFF},
    {"48K high board from 0x4000", "plain@4000", 48 * K, {}, 0x4000, Shows::Offset, 0},
    {"48K high board to 0xFFFF", "plain@4000", 48 * K, {}, 0xFFFF, Shows::Offset, 0xBFFF},
    {"48K high board nothing at 0", "plain@4000", 48 * K, {}, 0x0000, Shows::Byte, 0xFF},
    {"64K whole slot", "plain", 64 * K, {}, 0xFFFF, Shows::Offset, 0xFFFF},
    {"mirrored 32K: 0x0000 shows the second 16K", "plain-mirrored", 32 * K, {}, 0x0000, Shows::Offset, 0x4000},
    {"mirrored 32K: 0xC000 shows the first 16K", "plain-mirrored", 32 * K, {}, 0xC000, Shows::Offset, 0},
    {"mirrored 8K in every page", "plain-mirrored", 8 * K, {}, 0xE005, Shows::Offset, 5},
    {"plain ROM ignores writes", "plain", 32 * K, {{0x4000, 0x12}, {0x6000, 3}}, 0x4000, Shows::Offset, 0},
    {"synthesizer DAC write changes nothing", "synthesizer", 32 * K, {{0x4000, 0x55}, {0x4010, 1}}, 0x4000, Shows::Offset, 0},
    {"synthesizer second half", "synthesizer", 32 * K, {}, 0xA000, Shows::Offset, 0x6000},

    // MSX-DOS2: one 16 KB bank at 0x4000, the register address depends on the board.
    {"dos2 reset bank 0", "msx-dos2/60", 64 * K, {}, 0x4000, Shows::Page16, 0},
    {"dos2 0x6000 board: 0x6000", "msx-dos2/60", 64 * K, {{0x6000, 2}}, 0x4000, Shows::Page16, 2},
    {"dos2 0x6000 board: 0x6FFF", "msx-dos2/60", 64 * K, {{0x6FFF, 3}}, 0x7000, Shows::Page16, 3},
    {"dos2 0x6000 board ignores 0x7FF0", "msx-dos2/60", 64 * K, {{0x7FF0, 3}}, 0x4000, Shows::Page16, 0},
    {"dos2 0x6000 board: nothing at 0x8000", "msx-dos2/60", 64 * K, {}, 0x8000, Shows::Byte, 0xFF},
    {"dos2 0x7FF0 board: 0x7FF0", "msx-dos2/00", 64 * K, {{0x7FF0, 1}}, 0x4000, Shows::Page16, 1},
    {"dos2 0x7FF0 board ignores 0x6000", "msx-dos2/00", 64 * K, {{0x6000, 1}}, 0x4000, Shows::Page16, 0},
    {"dos2 0x7FFE board: 0x7FFE", "msx-dos2/7F", 64 * K, {{0x7FFE, 3}}, 0x4000, Shows::Page16, 3},
    {"dos2 0x7FFE board ignores 0x6000 and 0x7FF0", "msx-dos2/7F", 64 * K, {{0x6000, 2}, {0x7FF0, 2}}, 0x4000, Shows::Page16, 0},

    // Konami without SCC: 0x4000-0x5FFF fixed, registers at 0x6000, 0x8000, 0xA000.
    {"konami reset 0x4000", "konami", 128 * K, {}, 0x4000, Shows::Page8, 0},
    {"konami reset 0x6000", "konami", 128 * K, {}, 0x6000, Shows::Page8, 1},
    {"konami reset 0x8000", "konami", 128 * K, {}, 0x8000, Shows::Page8, 2},
    {"konami reset 0xA000", "konami", 128 * K, {}, 0xA000, Shows::Page8, 3},
    {"konami 0x4000 cannot be switched", "konami", 128 * K, {{0x4000, 5}, {0x5000, 5}}, 0x4000, Shows::Page8, 0},
    {"konami 0x6000", "konami", 128 * K, {{0x6000, 5}}, 0x6000, Shows::Page8, 5},
    {"konami 0x7FFF is the 0x6000 register", "konami", 128 * K, {{0x7FFF, 9}}, 0x6000, Shows::Page8, 9},
    {"konami 0x8000", "konami", 128 * K, {{0x8000, 6}}, 0x8000, Shows::Page8, 6},
    {"konami 0xA000", "konami", 128 * K, {{0xBFFF, 7}}, 0xA000, Shows::Page8, 7},
    {"konami 0x0000 mirrors 0x4000-0x7FFF", "konami", 128 * K, {{0x6000, 5}}, 0x2000, Shows::Page8, 5},
    {"konami 0xC000 mirrors 0x8000-0xBFFF", "konami", 128 * K, {{0x8000, 6}}, 0xC000, Shows::Page8, 6},
    {"konami five bank bits", "konami", 128 * K, {{0xA000, 0x23}}, 0xA000, Shows::Page8, 3},
    {"konami page past a 128K ROM reads 0xFF", "konami", 128 * K, {{0x8000, 0x10}}, 0x8000, Shows::Byte, 0xFF},
    {"majutsushi is the konami layout", "majutsushi", 128 * K, {{0x6000, 7}}, 0x6000, Shows::Page8, 7},
    {"majutsushi DAC write switches nothing", "majutsushi", 128 * K, {{0x5000, 7}}, 0x4000, Shows::Page8, 0},
    {"majutsushi 0x6000 is one 8K page", "majutsushi", 128 * K, {{0x6000, 7}}, 0x4000, Shows::Page8, 0},

    // Konami SCC: registers at 0x5000, 0x7000, 0x9000, 0xB000 (2 KB each).
    {"scc reset 0x4000", "konami-scc", 128 * K, {}, 0x4000, Shows::Page8, 0},
    {"scc reset 0xA000", "konami-scc", 128 * K, {}, 0xA000, Shows::Page8, 3},
    {"scc 0x5000", "konami-scc", 128 * K, {{0x5000, 9}}, 0x4000, Shows::Page8, 9},
    {"scc 0x57FF", "konami-scc", 128 * K, {{0x57FF, 4}}, 0x4000, Shows::Page8, 4},
    {"scc 0x5800 is no register", "konami-scc", 128 * K, {{0x5800, 4}}, 0x4000, Shows::Page8, 0},
    {"scc 0x6000 is no register", "konami-scc", 128 * K, {{0x6000, 4}}, 0x6000, Shows::Page8, 1},
    {"scc 0x7000", "konami-scc", 128 * K, {{0x7000, 3}}, 0x6000, Shows::Page8, 3},
    {"scc 0x9000", "konami-scc", 128 * K, {{0x9000, 10}}, 0x8000, Shows::Page8, 10},
    {"scc 0xB000", "konami-scc", 128 * K, {{0xB000, 11}}, 0xA000, Shows::Page8, 11},
    {"scc 0xC000 mirrors 0x4000", "konami-scc", 128 * K, {{0x5000, 9}}, 0xC000, Shows::Page8, 9},
    {"scc 0x0000 mirrors 0x8000", "konami-scc", 128 * K, {{0x9000, 10}}, 0x0000, Shows::Page8, 10},
    {"scc banks wrap modulo the ROM", "konami-scc", 128 * K, {{0x5000, 18}}, 0x4000, Shows::Page8, 2},
    {"scc 512K top page", "konami-scc", 512 * K, {{0x7000, 63}}, 0x6000, Shows::Page8, 63},
    {"scc enabled answers at 0x9800", "konami-scc", 128 * K, {{0x9000, 0x3F}}, 0x9800, Shows::Byte, 0x00},
    {"scc enabled leaves 0x8000-0x97FF ROM", "konami-scc", 128 * K, {{0x9000, 0x3F}}, 0x8000, Shows::Page8, 15},
    {"scc enable by low six bits", "konami-scc", 128 * K, {{0x9000, 0xFF}}, 0x9800, Shows::Byte, 0x00},
    {"scc disabled again", "konami-scc", 128 * K, {{0x9000, 0x3F}, {0x9000, 2}}, 0x9800, Shows::Page8, 2},

    // ASCII 8 KB.
    {"ascii8 reset 0x4000", "ascii8", 128 * K, {}, 0x4000, Shows::Page8, 0},
    {"ascii8 reset 0xA000", "ascii8", 128 * K, {}, 0xA000, Shows::Page8, 0},
    {"ascii8 nothing at 0x0000", "ascii8", 128 * K, {}, 0x0000, Shows::Byte, 0xFF},
    {"ascii8 nothing at 0xC000", "ascii8", 128 * K, {}, 0xC000, Shows::Byte, 0xFF},
    {"ascii8 0x6000", "ascii8", 128 * K, {{0x6000, 5}}, 0x4000, Shows::Page8, 5},
    {"ascii8 0x67FF", "ascii8", 128 * K, {{0x67FF, 3}}, 0x4000, Shows::Page8, 3},
    {"ascii8 0x6800", "ascii8", 128 * K, {{0x6800, 6}}, 0x6000, Shows::Page8, 6},
    {"ascii8 0x7000", "ascii8", 128 * K, {{0x7000, 7}}, 0x8000, Shows::Page8, 7},
    {"ascii8 0x7800", "ascii8", 128 * K, {{0x7800, 8}}, 0xA000, Shows::Page8, 8},
    {"ascii8 1 MB top page", "ascii8", 1024 * K, {{0x6800, 127}}, 0x6000, Shows::Page8, 127},

    // ASCII 16 KB.
    {"ascii16 reset 0x8000", "ascii16", 128 * K, {}, 0x8000, Shows::Page16, 0},
    {"ascii16 0x6000", "ascii16", 128 * K, {{0x6000, 3}}, 0x4000, Shows::Page16, 3},
    {"ascii16 0x7000", "ascii16", 128 * K, {{0x7000, 5}}, 0x8000, Shows::Page16, 5},
    {"ascii16 0x77FF", "ascii16", 128 * K, {{0x77FF, 2}}, 0x8000, Shows::Page16, 2},
    {"ascii16 0x6800 switches nothing", "ascii16", 128 * K, {{0x6800, 3}}, 0x4000, Shows::Page16, 0},
    {"ascii16 0x7800 switches nothing", "ascii16", 128 * K, {{0x7800, 3}}, 0x8000, Shows::Page16, 0},
    {"ascii16 nothing at 0xC000", "ascii16", 128 * K, {}, 0xC000, Shows::Byte, 0xFF},

    // Game Master 2.
    {"gm2 reset 0x6000", "game-master2", 128 * K, {}, 0x6000, Shows::Page8, 1},
    {"gm2 0x4000 fixed", "game-master2", 128 * K, {{0x4000, 5}}, 0x4000, Shows::Page8, 0},
    {"gm2 0x6000", "game-master2", 128 * K, {{0x6FFF, 5}}, 0x6000, Shows::Page8, 5},
    {"gm2 0x7000 is no register", "game-master2", 128 * K, {{0x7000, 5}}, 0x6000, Shows::Page8, 1},
    {"gm2 0x8000", "game-master2", 128 * K, {{0x8000, 6}}, 0x8000, Shows::Page8, 6},
    {"gm2 0xA000", "game-master2", 128 * K, {{0xA000, 15}}, 0xA000, Shows::Page8, 15},
    {"gm2 SRAM written at 0xB000", "game-master2", 128 * K, {{0xA000, 0x10}, {0xB001, 0x42}}, 0xB001, Shows::Byte, 0x42},
    {"gm2 SRAM half repeats at 0xA000", "game-master2", 128 * K, {{0xA000, 0x10}, {0xB001, 0x42}}, 0xA001, Shows::Byte, 0x42},
    {"gm2 other SRAM half", "game-master2", 128 * K, {{0xA000, 0x10}, {0xB001, 0x42}, {0xA000, 0x30}}, 0xB001, Shows::Byte, 0xFF},

    // ASCII 8 KB with SRAM, ASCII 16 KB with 2 KB SRAM.
    {"ascii8-sram SRAM bit above the pages", "ascii8-sram", 128 * K, {{0x7000, 0x10}, {0x8003, 0x33}}, 0x8003, Shows::Byte, 0x33},
    {"ascii8-sram page 15 is ROM", "ascii8-sram", 128 * K, {{0x7000, 15}}, 0x8000, Shows::Page8, 15},
    {"ascii8-sram read-only at 0x4000", "ascii8-sram", 128 * K, {{0x6000, 0x10}, {0x4003, 0x44}}, 0x4003, Shows::Byte, 0xFF},
    {"ascii16-sram 0x10 shows SRAM", "ascii16-sram", 128 * K, {{0x7000, 0x10}, {0x8005, 0x55}}, 0x8805, Shows::Byte, 0x55},
    {"ascii16-sram page 7 is ROM", "ascii16-sram", 128 * K, {{0x6000, 7}}, 0x4000, Shows::Page16, 7},

    // R-Type.
    {"rtype 0x4000 fixed to page 0x17", "r-type", 384 * K, {}, 0x4000, Shows::Page16, 0x17},
    {"rtype reset 0x8000 page 0", "r-type", 384 * K, {}, 0x8000, Shows::Page16, 0},
    {"rtype 0x7000", "r-type", 384 * K, {{0x7000, 5}}, 0x8000, Shows::Page16, 5},
    {"rtype any write in 0x4000-0x7FFF", "r-type", 384 * K, {{0x4000, 0x13}}, 0x8000, Shows::Page16, 0x13},
    {"rtype bit 4 set keeps value & 0x17", "r-type", 384 * K, {{0x7800, 0x1F}}, 0x8000, Shows::Page16, 0x17},
    {"rtype bit 4 clear keeps value & 0x0F", "r-type", 384 * K, {{0x7000, 0x2A}}, 0x8000, Shows::Page16, 0x0A},
    {"rtype 0x8000 is no register", "r-type", 384 * K, {{0x8000, 3}}, 0x8000, Shows::Page16, 0},
    {"rtype 0x18 shows page 0x10 again", "r-type", 384 * K, {{0x7000, 0x18}}, 0x8000, Shows::Page16, 0x10},
    {"rtype 0x20 shows page 0", "r-type", 384 * K, {{0x7000, 0x20}}, 0x8000, Shows::Page16, 0},
    {"rtype top page 0x17", "r-type", 384 * K, {{0x7000, 0x17}}, 0xBFFF, Shows::Page16, 0x17},

    // FM-PAC.
    {"fmpac reset bank 0", "fm-pac", 64 * K, {}, 0x4000, Shows::Page16, 0},
    {"fmpac 0x7FF7", "fm-pac", 64 * K, {{0x7FF7, 2}}, 0x4000, Shows::Page16, 2},
    {"fmpac bits 0-1", "fm-pac", 64 * K, {{0x7FF7, 0xFE}}, 0x5000, Shows::Page16, 2},
    {"fmpac 0x7FF7 reads the bank", "fm-pac", 64 * K, {{0x7FF7, 3}}, 0x7FF7, Shows::Byte, 3},
    {"fmpac 0x7FF6 reads the enable register", "fm-pac", 64 * K, {}, 0x7FF6, Shows::Byte, 0},
    {"fmpac enable bits read back", "fm-pac", 64 * K, {{0x7FF6, 0x11}}, 0x7FF6, Shows::Byte, 0x11},
    {"fmpac 0x7FF5 is ROM", "fm-pac", 64 * K, {{0x7FF4, 1}, {0x7FF5, 2}}, 0x7FF5, Shows::Page16, 0},
    {"fmpac nothing at 0x8000", "fm-pac", 64 * K, {}, 0x8000, Shows::Byte, 0xFF},
    {"fmpac SRAM after the unlock", "fm-pac", 64 * K, {{0x5FFE, 0x4D}, {0x5FFF, 0x69}, {0x4010, 0x77}}, 0x4010, Shows::Byte, 0x77},
    {"fmpac ROM without the unlock", "fm-pac", 64 * K, {{0x5FFE, 0x4D}, {0x4010, 0x77}}, 0x4010, Shows::Page16, 0},

    // Super Lode Runner.
    {"slr reset 0x8000 page 0", "super-lode-runner", 128 * K, {}, 0x8000, Shows::Page16, 0},
    {"slr write at 0x0000", "super-lode-runner", 128 * K, {{0x0000, 3}}, 0x8000, Shows::Page16, 3},
    {"slr 0x4000 is no register", "super-lode-runner", 128 * K, {{0x4000, 3}}, 0x8000, Shows::Page16, 0},
    {"slr nothing at 0x4000", "super-lode-runner", 128 * K, {}, 0x4000, Shows::Byte, 0xFF},

    // Cross Blaim.
    {"cross blaim reset 0x4000 page 0", "cross-blaim", 64 * K, {}, 0x4000, Shows::Page16, 0},
    {"cross blaim reset 0x8000 page 1", "cross-blaim", 64 * K, {}, 0x8000, Shows::Page16, 1},
    {"cross blaim value 0 shows page 1 at 0x8000", "cross-blaim", 64 * K, {{0x4045, 0}}, 0x8000, Shows::Page16, 1},
    {"cross blaim value 0 page 1 at 0x0000", "cross-blaim", 64 * K, {{0x4045, 0}}, 0x0000, Shows::Page16, 1},
    {"cross blaim value 1 page 1 at 0xC000", "cross-blaim", 64 * K, {{0x4045, 1}}, 0xC000, Shows::Page16, 1},
    {"cross blaim value 2", "cross-blaim", 64 * K, {{0x4045, 2}}, 0x8000, Shows::Page16, 2},
    {"cross blaim value 2 nothing at 0xC000", "cross-blaim", 64 * K, {{0x4045, 2}}, 0xC000, Shows::Byte, 0xFF},
    {"cross blaim value 3 at 0x8000", "cross-blaim", 64 * K, {{0x4045, 3}}, 0x8000, Shows::Page16, 3},
    {"cross blaim write anywhere", "cross-blaim", 64 * K, {{0x1234, 2}}, 0x8000, Shows::Page16, 2},
    {"cross blaim bits 0-1 only", "cross-blaim", 64 * K, {{0xF000, 6}}, 0x8000, Shows::Page16, 2},
    {"cross blaim 0x4000 always page 0", "cross-blaim", 64 * K, {{0x4045, 3}}, 0x4000, Shows::Page16, 0},

    // Philips/Sony disk ROM.
    {"disk ROM at 0x4000", "disk-rom", 16 * K, {}, 0x4000, Shows::Offset, 0},
    {"disk ROM byte before the registers", "disk-rom", 16 * K, {}, 0x7FF7, Shows::Offset, 0x3FF7},
    {"disk status register", "disk-rom", 16 * K, {}, 0x7FF8, Shows::Byte, 0x80},
    {"disk sector register", "disk-rom", 16 * K, {}, 0x7FFA, Shows::Byte, 0x01},
    {"disk 0x7FFE reads 0xFF", "disk-rom", 16 * K, {}, 0x7FFE, Shows::Byte, 0xFF},
    {"disk no INTRQ no DRQ", "disk-rom", 16 * K, {}, 0x7FFF, Shows::Byte, 0xC0},
    {"disk registers mirrored at 0xBFF8", "disk-rom", 16 * K, {}, 0xBFFA, Shows::Byte, 0x01},
    {"disk track register written at 0x3FF9", "disk-rom", 16 * K, {{0x3FF9, 0x22}}, 0xFFF9, Shows::Byte, 0x22},
    {"disk nothing at 0x8000", "disk-rom", 16 * K, {}, 0x8000, Shows::Byte, 0xFF},

    // Korean multi-carts.
    {"80in1 reset 0xA000", "korean-80in1", 512 * K, {}, 0xA000, Shows::Page8, 3},
    {"80in1 0x4000", "korean-80in1", 512 * K, {{0x4000, 9}}, 0x4000, Shows::Page8, 9},
    {"80in1 0x4001", "korean-80in1", 512 * K, {{0x4001, 10}}, 0x6000, Shows::Page8, 10},
    {"80in1 0x4002", "korean-80in1", 512 * K, {{0x4002, 11}}, 0x8000, Shows::Page8, 11},
    {"80in1 0x4003", "korean-80in1", 512 * K, {{0x4003, 63}}, 0xA000, Shows::Page8, 63},
    {"80in1 exact addresses only", "korean-80in1", 512 * K, {{0x4004, 9}, {0x6000, 9}}, 0x4000, Shows::Page8, 0},
    {"126in1 reset 0x8000 page 1", "korean-126in1", 2048 * K, {}, 0x8000, Shows::Page16, 1},
    {"126in1 0x4000", "korean-126in1", 2048 * K, {{0x4000, 100}}, 0x4000, Shows::Page16, 100},
    {"126in1 0x4001", "korean-126in1", 2048 * K, {{0x4001, 127}}, 0x8000, Shows::Page16, 127},
    {"126in1 0x4002 is no register", "korean-126in1", 2048 * K, {{0x4002, 5}}, 0x8000, Shows::Page16, 1},
};
// clang-format on

// "msx-dos2/60" is the msx-dos2 board with hint byte 0x60.
std::vector<std::uint8_t> romFor(const std::string& board, std::size_t size, std::string& boardName) {
    // Names without a slash are built with this hint too, so "msx-dos2" and "msx-dos2/60" would
    // give the same ROM.
    std::uint8_t hint = 0x60;
    boardName = board;
    const auto slash = board.find('/');
    if (slash != std::string::npos) {
        // Only the part before the slash goes to MsxBoards::make; the hint reaches the board
        // through the ROM image alone. That is why the three msx-dos2 variants differ in their
        // register address though they share one board name.
        boardName = board.substr(0, slash);
        // Base 16 reads "7F" as 0x7F and "00" as 0. A suffix that does not start with a
        // hexadecimal digit makes stoul throw, and one above FF keeps only its low eight bits.
        hint = static_cast<std::uint8_t>(std::stoul(board.substr(slash + 1), nullptr, 16));
    }
    // Builds with the bare name, so boardName must be cut before this call.
    return emu::MsxDemoRom::build(boardName, size, hint);
}

// Formats an address or offset for the failure texts. Four digits are the minimum, so 5 gives
// 0x0005 and 0x18000 keeps its five digits. snprintf cuts at fifteen characters, far beyond the
// slot addresses and ROM offsets passed here.
std::string hex(std::size_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04zX", value);
    return text;
}

// Runs one row in two halves. The first replays the writes and compares one read with a byte
// worked out from the ROM image; the second resets the cartridge, which still carries those
// writes, and compares it with a newly made one.
void runCase(const Case& c) {
    check::row() = c.name;
    std::string boardName;
    // The image stays in this function as the yardstick: the expected byte is taken from it, and
    // the second board further down is made from it as well.
    std::vector<std::uint8_t> rom = romFor(c.board, c.size, boardName);
    std::string error;
    auto cartridge = emu::MsxBoards::make(boardName, rom, error);
    CHECK(cartridge, "board not made", error);
    // Keeps the writes and reads below off a null pointer when the board refuses the ROM; the
    // remaining rows still run.
    if (!cartridge) {
        return;
    }
    for (const Write& w : c.writes) {
        cartridge->write(w.address, w.value);
    }
    long expected = 0;
    switch (c.kind) {
        case Shows::Page8:
            // The mask keeps the position inside the 8 KB page, wherever the page appears in the
            // slot. Page 2 read at 0x9800 gives 2 * 0x2000 + 0x1800 = 0x5800, and page 5 mirrored
            // at 0x2000 gives 0xA000 + 0.
            expected = rom[static_cast<std::size_t>(c.value) * 0x2000 + (c.address & 0x1FFF)];
            break;
        case Shows::Page16:
            // The same with 16 KB pages. R-Type page 0x17 read at 0xBFFF gives 0x5C000 + 0x3FFF =
            // 0x5FFFF, the last byte of the 384 KB ROM.
            expected = rom[static_cast<std::size_t>(c.value) * 0x4000 + (c.address & 0x3FFF)];
            break;
        case Shows::Offset:
            // Here the read address plays no part in the expectation, so a row can state a mirror
            // outright: 0xE005 on the mirrored 8 KB board must show offset 5.
            expected = rom[static_cast<std::size_t>(c.value)];
            break;
        case Shows::Byte:
            expected = c.value;
            break;
    }
    CHECK_EQ(cartridge->read(c.address), expected, "read at " + hex(c.address));
    // The same reads after /RESET must show the board's power-on map again.
    cartridge->reset();
    // Made from the same name and ROM as the first board, which succeeded, so the result is used
    // without a null check. It receives no writes and serves as the power-on reference.
    auto fresh = emu::MsxBoards::make(boardName, rom, error);
    // 32 bits wide on purpose: a 16-bit counter would wrap before it reached 0x10000 and the loop
    // could run forever on a matching pair.
    std::uint32_t a = 0;
    // The range is tested first, so the casts below do not fold an address past the slot back to
    // its start. The loop stops either at the first sample that differs or once the slot is
    // passed.
    while (a < 0x10000 &&
           cartridge->read(static_cast<std::uint16_t>(a)) == fresh->read(static_cast<std::uint16_t>(a))) {
        // The step is nine bytes short of 4 KB, so the samples run 0x0000, 0x0FF7, 0x1FEE and on
        // to 0xFF70. These seventeen reads touch every 4 KB block of the slot, each at another
        // position, without comparing all 65536 bytes.
        a += 0x0FF7;
    }
    // If the loop broke off early, a still holds the first sampled address that differed, which is
    // what the message prints.
    CHECK(a >= 0x10000, "after /RESET " + hex(a) + " differs from power-on");
}

// Boards that must refuse a ROM they cannot hold.
struct Refusal {
    // Takes the same form as Case::board, slash and hint included, so a row can also ask for a
    // hint byte that the board has to reject.
    const char* board;
    std::size_t size;
};
// The rows combine a known board with a size or hint it must turn down, and one name that is no
// board. On plain@4000, for example, 48 KB fits up to 0xFFFF, while 64 KB from 0x4000 would end at
// 0x13FFF, outside the 64 KB slot.
const Refusal kRefusals[] = {
    {"plain", 24 * K},       {"plain", 128 * K},        {"plain@8000", 64 * K}, {"plain@4000", 64 * K},
    {"synthesizer", 16 * K}, {"ascii16", 8 * K},        {"disk-rom", 32 * K},   {"no-such-board", 32 * K},
    {"msx-dos2/12", 64 * K}, {"game-master2", 256 * K},
};

// The ROM itself is built without complaint even for a refused size or an unknown board name; the
// refusal has to come from MsxBoards::make. It is expected in both forms, a null result and a text
// in error.
void runRefusal(const Refusal& r) {
    check::row() = std::string("refusal ") + r.board + " " + std::to_string(r.size);
    std::string boardName;
    std::vector<std::uint8_t> rom = romFor(r.board, r.size, boardName);
    std::string error;
    CHECK(!emu::MsxBoards::make(boardName, rom, error), "accepted");
    // error was empty before the call, so any text in it was put there by make.
    CHECK(!error.empty(), "refused without a reason");
}

// The adapter: command layout, address lines, state kept across a start, the empty slot.
void adapterChecks() {
    check::row() = "adapter";
    // ASCII 16 KB is used because one register write at 0x7000 changes all of 0x8000-0xBFFF, so a
    // single byte read at 0x8000 tells which page is in.
    std::vector<std::uint8_t> rom = emu::MsxDemoRom::build("ascii16", 128 * K);
    std::string error;
    emu::MsxAdapter adapter(emu::MsxBoards::make("ascii16", rom, error));
    CHECK(adapter.busCode() == 0x14, "bus code 0x14");

    // One command block serves the whole function. Later steps change only the bytes they need and
    // rely on the rest, so moving a step changes what the following ones send.
    std::uint8_t block[512] = {};
    block[0] = 0x5A;
    // The same code that busCode() reports. With the operation in the next byte, the pair read as
    // a little-endian word is 0x0314, the register write of this bus.
    block[1] = 0x14;
    block[2] = 0x03;
    block[4] = 0x00;  // address 0x7000, little-endian at 4-7
    block[5] = 0x70;
    // The value to write: 16 KB page 5, whose first byte lies at 5 * 0x4000 = 0x14000 in the
    // image.
    block[12] = 5;
    CHECK(adapter.command(block), "write byte accepted");
    std::uint8_t byte = 0;
    adapter.readWindow(0x8000, &byte, 1);
    CHECK(byte == rom[5 * 0x4000], "write byte reaches 0x7000 with the value at byte 12");

    // Offsets past 0xFFFF put their low sixteen bits on the address lines.
    std::uint8_t low[16];
    std::uint8_t high[16];
    adapter.readWindow(0x8000, low, sizeof low);
    // 0x18000 has 0x8000 in its low sixteen bits, so both windows must return the same sixteen
    // bytes.
    adapter.readWindow(0x18000, high, sizeof high);
    CHECK(std::equal(low, low + 16, high), "window past 0xFFFF wraps to the slot address");
    std::uint8_t across[2];
    // The wrap has to hold inside one read as well, not just for its starting offset: the second
    // byte lies at 0x10000 and must come from slot address 0x0000.
    adapter.readWindow(0xFFFF, across, 2);
    CHECK(across[0] == 0xFF && across[1] == 0xFF, "nothing at 0xFFFF and 0x10000 (= 0x0000)");

    // Bytes 8-11 are not part of the address: a value there must not move the write.
    block[8] = 0x12;
    // The value changes along with byte 8. Had it stayed 5, a write that went astray would leave
    // page 5 in place and the check would pass all the same.
    block[12] = 6;
    adapter.command(block);
    adapter.readWindow(0x8000, &byte, 1);
    CHECK(byte == rom[6 * 0x4000], "bytes 8-11 ignored");

    // The block still carries a valid address and value, so the operation byte is the only ground
    // for refusing it.
    block[2] = 0x06;
    CHECK(!adapter.command(block), "operation 0x06 means nothing on the MSX bus");

    // Runs with page 6 banked in, which differs from the board's reset page 0. A start that reset
    // the cartridge would therefore show at 0x8000.
    adapter.start();
    adapter.readWindow(0x8000, &byte, 1);
    CHECK(byte == rom[6 * 0x4000], "start keeps the registers: 0x8000 still shows page 6");

    // A null cartridge stands for the empty slot, and the adapter has to take commands and reads
    // without one.
    emu::MsxAdapter empty(nullptr);
    // Filled with zeros first, so the 0xFF bytes checked below can only come from readWindow.
    std::vector<std::uint8_t> window(0x10000, 0);
    // Back to the write operation, since the refused 0x06 is still in the block.
    block[2] = 0x03;
    CHECK(empty.command(block), "empty slot takes the write cycle");
    empty.readWindow(0, window.data(), window.size());
    CHECK(std::all_of(window.begin(), window.end(), [](std::uint8_t b) { return b == 0xFF; }), "empty slot reads 0xFF");
}

// Every demo: "AB" where the board's program starts and every 8 KB different.
void demoChecks() {
    // Each demo is built, put on its board and read through it. The header check covers the
    // board's power-on map, and the pairwise check covers the image that the page rows of kCases
    // rely on.
    for (const auto& demo : emu::MsxDemoRom::demos()) {
        check::row() = std::string("demo ") + demo.board + " " + std::to_string(demo.size);
        std::vector<std::uint8_t> rom = emu::MsxDemoRom::build(demo.board, demo.size);
        std::string error;
        auto cartridge = emu::MsxBoards::make(demo.board, rom, error);
        CHECK(cartridge, error);
        // Goes on to the next demo, so one board that cannot be made does not hide the others.
        if (!cartridge) {
            continue;
        }
        // A std::string, so the == below compares the text.
        const std::string board = demo.board;
        // These two boards leave 0x4000 unanswered, as their rows in kCases show, so their header
        // can be seen at 0x8000 alone.
        const std::uint16_t header = (board == "plain@8000" || board == "super-lode-runner") ? 0x8000 : 0x4000;
        CHECK_EQ(cartridge->read(header), 'A', "AB header at " + hex(header));
        CHECK_EQ(cartridge->read(header + 1), 'B', "AB header at " + hex(header));
        // The bound keeps a whole 8 KB block inside the image, so std::equal does not run past the
        // end.
        for (std::size_t a = 0; a + 0x2000 <= rom.size(); a += 0x2000) {
            // Starts one block after a, so each pair is compared once and no block with itself. A
            // 64 KB demo has 8 blocks and 28 pairs.
            for (std::size_t b = a + 0x2000; b + 0x2000 <= rom.size(); b += 0x2000) {
                // If two blocks were equal, a board showing the wrong one of them would still
                // satisfy a page row. The comparison stops at the first differing byte, which
                // keeps the many pairs of a 2 MB image cheap.
                CHECK(!std::equal(rom.begin() + a, rom.begin() + a + 0x2000, rom.begin() + b),
                      "8K blocks at " + hex(a) + " and " + hex(b) + " equal");
            }
        }
    }
}

}  // namespace

// The tables run first, then the adapter and the demos. The exit status is whatever check::finish
// returns, so it must stay the last call.
int main() {
    for (const Case& c : kCases) {
        runCase(c);
    }
    for (const Refusal& r : kRefusals) {
        runRefusal(r);
    }
    adapterChecks();
    demoChecks();
    return check::finish("msx_boards");
}
