// The Game Boy adapter and its bank controllers held against the cartridges' documented
// behaviour: register writes go in as reader bus-write blocks, the bank is read back
// through the data window and recognised by the demo ROM's content.
#include "Check.h"
#include "emulator/cartridges/GbAdapter.h"
#include "emulator/demo/GbDemoRom.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

using emu::GbAdapter;
using emu::GbCartridge;
using emu::GbDemoRom;
using emu::GbMapper;

namespace {

// Runs a table of register writes against a fresh cartridge adapter per row and compares what the
// data window then shows with the expected ROM bank or RAM byte. Writes enter only as bus blocks
// built by one helper, and results come back through readWindow, so both directions of the adapter
// are exercised. ROM banks are recognised by comparing content, which relies on demo images whose
// banks differ; the last test checks the builder of those images. Further tests cover the window's
// limits, the mapping from header type to mapper, and two RAM size codes.
struct Write {
    std::uint16_t address;
    std::uint8_t value;
};

// Builds the 512-byte command block that asks for one byte to be written on the cartridge bus.
// Bytes past the value stay zero because the array is value-initialised.
std::array<std::uint8_t, 512> busWrite(Write write) {
    std::array<std::uint8_t, 512> block{};
    block[0] = 0x5A;
    block[1] = GbAdapter::kBusCode;
    block[2] = GbAdapter::kWriteByte;
    // The address goes low byte first: a write to 0x2100 puts 0x00 in byte 3 and 0x21 in byte 4.
    block[3] = static_cast<std::uint8_t>(write.address);
    block[4] = static_cast<std::uint8_t>(write.address >> 8);
    block[5] = write.value;
    return block;
}

// Built once per size: the bank cases share their images.
const std::vector<std::uint8_t>& demoImage(std::size_t romSize) {
    // The references handed out stay valid while later sizes are added, since std::map does not
    // move its elements on insertion. A container that relocates its elements would break callers
    // that still hold one.
    static std::map<std::size_t, std::vector<std::uint8_t>> images;
    auto found = images.find(romSize);
    if (found == images.end()) {
        // Each image carries cartridge type 0x00 in its header whatever board it is used on; the
        // mapper under test is passed separately by makeAdapter, so one image serves several
        // controllers.
        found = images.emplace(romSize, GbDemoRom::make(romSize, 0x00)).first;
    }
    return found->second;
}

// The default of no RAM suits the bank cases, which look at ROM alone; testRam passes the size
// from its row.
GbAdapter makeAdapter(GbMapper mapper, std::size_t romSize, std::size_t ramSize = 0) {
    return GbAdapter(GbCartridge(demoImage(romSize), mapper, ramSize));
}

// Which ROM bank a 16 KB window read shows (SIZE_MAX when it matches none).
std::size_t bankShown(GbAdapter& adapter, std::uint64_t windowOffset) {
    // A whole bank is read, not a sample, so a window that switches banks partway through matches
    // nothing.
    std::vector<std::uint8_t> window(GbCartridge::kBankSize);
    adapter.readWindow(windowOffset, window.data(), window.size());
    const std::vector<std::uint8_t>& rom = adapter.cartridge().rom();
    // Banks are tried from 0 upwards and the first match wins, so an image with two equal banks
    // would report the lower number. The ROM size has to be a multiple of the bank size, or the
    // last comparison would run past the image.
    for (std::size_t bank = 0; bank * GbCartridge::kBankSize < rom.size(); ++bank) {
        if (std::memcmp(window.data(), rom.data() + bank * GbCartridge::kBankSize, window.size()) == 0) {
            return bank;
        }
    }
    // No row expects SIZE_MAX, so an unrecognised window fails the comparison in testBanks.
    return SIZE_MAX;
}

// The writes are applied in the order listed, starting from power-on state; an empty list tests
// that state itself. An initializer_list only refers to its array, which lives as long as the
// static table here, so a row should not be copied out of a temporary.
struct BankCase {
    const char* name;
    GbMapper mapper;
    std::size_t romSize;
    std::initializer_list<Write> writes;
    std::size_t lowWindowBank;   // 0x0000-0x3FFF
    std::size_t highWindowBank;  // 0x4000-0x7FFF
};

// Expected banks are the numbers after masking and wrapping to the ROM size. MBC1 with low 0x02
// and upper 3 asks for 3 * 32 + 2 = 0x62, which on 64 banks wraps to 0x22. The change from 0 to 1
// looks at the register before the wrap: 0x10 on a 16-bank ROM is not zero, so it is left alone
// and then wraps to bank 0. MBC1M behaves alike, testing all five bits but using four. For MMM01,
// 1 MB is 64 banks, so the last 32 KB are banks 62 and 63.
const BankCase kBankCases[] = {
    {"no MBC ignores writes", GbMapper::None, 0x8000, {{0x2000, 0x03}, {0x4000, 0x01}}, 0, 1},
    {"MBC1 power-on", GbMapper::Mbc1, 0x100000, {}, 0, 1},
    {"MBC1 low 0 reads as 1", GbMapper::Mbc1, 0x100000, {{0x2000, 0x00}}, 0, 1},
    {"MBC1 bank 0x21 from low 1, upper 1",
     GbMapper::Mbc1,
     0x100000,
     {{0x6000, 0}, {0x2000, 0x01}, {0x4000, 0x01}},
     0,
     0x21},
    {"MBC1 bank 0x20 asked in mode 0 shows 0x21", GbMapper::Mbc1, 0x100000, {{0x2000, 0x00}, {0x4000, 0x01}}, 0, 0x21},
    {"MBC1 mode 1 shows 0x20 at 0x0000", GbMapper::Mbc1, 0x100000, {{0x6000, 1}, {0x4000, 0x01}}, 0x20, 0x21},
    {"MBC1 mode 1 shows 0x60 at 0x0000", GbMapper::Mbc1, 0x200000, {{0x6000, 1}, {0x4000, 0x03}}, 0x60, 0x61},
    {"MBC1 mode back to 0 shows bank 0", GbMapper::Mbc1, 0x200000, {{0x6000, 1}, {0x4000, 0x02}, {0x6000, 0}}, 0, 0x41},
    {"MBC1 mode 1 on 512 KB shows bank 0",
     GbMapper::Mbc1,
     0x80000,
     {{0x6000, 1}, {0x4000, 0x01}, {0x2000, 0x05}},
     0,
     5},
    {"MBC1 0x10 on 256 KB maps bank 0", GbMapper::Mbc1, 0x40000, {{0x2000, 0x10}}, 0, 0},
    {"MBC1 low register keeps 5 bits", GbMapper::Mbc1, 0x200000, {{0x2000, 0xE3}}, 0, 3},
    {"MBC1 register range ends at 0x3FFF", GbMapper::Mbc1, 0x80000, {{0x3FFF, 0x07}}, 0, 7},
    {"MBC1 2 MB bank 0x7F", GbMapper::Mbc1, 0x200000, {{0x2000, 0x1F}, {0x4000, 0x03}}, 0, 0x7F},
    {"MBC2 write at 0x2000 leaves bank 1", GbMapper::Mbc2, 0x40000, {{0x2000, 0x05}}, 0, 1},
    {"MBC2 write at 0x2100 selects", GbMapper::Mbc2, 0x40000, {{0x2100, 0x05}}, 0, 5},
    {"MBC2 bank 0 reads as 1", GbMapper::Mbc2, 0x40000, {{0x2100, 0x05}, {0x2100, 0x00}}, 0, 1},
    {"MBC2 bank keeps 4 bits", GbMapper::Mbc2, 0x40000, {{0x0100, 0x13}}, 0, 3},
    {"MBC2 0x3F00 has bit 8", GbMapper::Mbc2, 0x40000, {{0x3F00, 0x0F}}, 0, 15},
    {"MBC2 0x4100 is no register", GbMapper::Mbc2, 0x40000, {{0x2100, 0x02}, {0x4100, 0x05}}, 0, 2},
    {"MBC3 bank 0x20 maps directly", GbMapper::Mbc3, 0x200000, {{0x2000, 0x20}}, 0, 0x20},
    {"MBC3 bank 0 reads as 1", GbMapper::Mbc3, 0x200000, {{0x2000, 0x20}, {0x2000, 0x00}}, 0, 1},
    {"MBC3 bank keeps 7 bits", GbMapper::Mbc3, 0x200000, {{0x2000, 0x85}}, 0, 5},
    {"MBC3 0x4000 selects RAM, not ROM", GbMapper::Mbc3, 0x200000, {{0x2000, 0x03}, {0x4000, 0x01}}, 0, 3},
    {"MBC5 bank 256", GbMapper::Mbc5, 0x800000, {{0x3000, 0x01}, {0x2000, 0x00}}, 0, 256},
    {"MBC5 bank 0 is real", GbMapper::Mbc5, 0x800000, {{0x2000, 0x00}}, 0, 0},
    {"MBC5 bank 511", GbMapper::Mbc5, 0x800000, {{0x3000, 0x01}, {0x2000, 0xFF}}, 0, 511},
    {"MBC5 high register keeps bit 0", GbMapper::Mbc5, 0x800000, {{0x3000, 0x03}, {0x2000, 0x02}}, 0, 258},
    {"MBC5 0x2FFF is the low register", GbMapper::Mbc5, 0x800000, {{0x2FFF, 0x12}}, 0, 0x12},
    {"MBC5 0x4000 is no ROM register", GbMapper::Mbc5, 0x800000, {{0x2000, 0x09}, {0x4000, 0x01}}, 0, 9},
    {"MBC5 bank wraps on a 2 MB ROM", GbMapper::Mbc5, 0x200000, {{0x2000, 0x85}}, 0, 5},
    {"MBC5 high bit wraps on a 4 MB ROM", GbMapper::Mbc5, 0x400000, {{0x3000, 0x01}, {0x2000, 0x07}}, 0, 7},
    {"MBC1 upper bits wrap on a 1 MB ROM", GbMapper::Mbc1, 0x100000, {{0x2000, 0x02}, {0x4000, 0x03}}, 0, 0x22},
    // MBC1M: the 2-bit register drives bank bits 4-5, bit 4 of the low register is not wired.
    {"MBC1M low 1, upper 1 shows 0x11",
     GbMapper::Mbc1m,
     0x100000,
     {{0x6000, 0}, {0x2000, 0x01}, {0x4000, 0x01}},
     0,
     0x11},
    {"MBC1M low 0x10 shows bank 0x10 with upper 1",
     GbMapper::Mbc1m,
     0x100000,
     {{0x2000, 0x10}, {0x4000, 0x01}},
     0,
     0x10},
    {"MBC1M low 0x10 is no 0 for the 0 -> 1 rule", GbMapper::Mbc1m, 0x100000, {{0x2000, 0x10}}, 0, 0x00},
    {"MBC1M low 0 reads as 1", GbMapper::Mbc1m, 0x100000, {{0x2000, 0x00}, {0x4000, 0x02}}, 0, 0x21},
    {"MBC1M mode 1 shows upper << 4 at 0x0000", GbMapper::Mbc1m, 0x100000, {{0x6000, 1}, {0x4000, 0x03}}, 0x30, 0x31},
    {"MBC1M bank 0x3F", GbMapper::Mbc1m, 0x100000, {{0x2000, 0x1F}, {0x4000, 0x03}}, 0, 0x3F},
    // HuC1: a 6-bit ROM bank at 0x2000-0x3FFF; 0x4000 is the RAM bank, 0x6000 does nothing.
    {"HuC1 power-on", GbMapper::Huc1, 0x100000, {}, 0, 1},
    {"HuC1 bank 0x25 keeps bit 5", GbMapper::Huc1, 0x100000, {{0x2000, 0x25}}, 0, 0x25},
    {"HuC1 bank keeps 6 bits", GbMapper::Huc1, 0x100000, {{0x3FFF, 0xE5}}, 0, 0x25},
    {"HuC1 0x4000 selects RAM, not ROM", GbMapper::Huc1, 0x100000, {{0x2000, 0x03}, {0x4000, 0x01}}, 0, 3},
    {"HuC1 0x6000 does nothing", GbMapper::Huc1, 0x100000, {{0x2000, 0x05}, {0x6000, 0x01}}, 0, 5},
    // MMM01: the last 32 KB until bit 6 of a 0x0000-0x1FFF write enables the mapping.
    {"MMM01 power-on shows the last 32 KB", GbMapper::Mmm01, 0x100000, {}, 62, 63},
    {"MMM01 unmapped ignores bank writes", GbMapper::Mmm01, 0x100000, {{0x2000, 0x05}, {0x4000, 0x01}}, 62, 63},
    {"MMM01 RAM enable alone keeps it unmapped", GbMapper::Mmm01, 0x100000, {{0x0000, 0x0A}}, 62, 63},
    {"MMM01 mapping enabled", GbMapper::Mmm01, 0x100000, {{0x0000, 0x40}}, 0, 1},
    {"MMM01 mapped banks as MBC1",
     GbMapper::Mmm01,
     0x100000,
     {{0x0000, 0x40}, {0x2000, 0x05}, {0x4000, 0x01}},
     0,
     0x25},
};

void testBanks() {
    for (const BankCase& row : kBankCases) {
        // A new adapter per row keeps registers set by one case from leaking into the next.
        GbAdapter adapter = makeAdapter(row.mapper, row.romSize);
        for (Write write : row.writes) {
            CHECK(adapter.command(busWrite(write).data()), row.name, "bus write accepted");
        }
        CHECK_EQ(bankShown(adapter, 0x0000), row.lowWindowBank, row.name, "bank at 0x0000");
        CHECK_EQ(bankShown(adapter, 0x4000), row.highWindowBank, row.name, "bank at 0x4000");
        // The bank number the cartridge reports must agree with the content found in the window.
        // It is the wrapped number: 0x85 written to MBC5 on a 2 MB ROM has to give 5 here too.
        CHECK_EQ(adapter.cartridge().bankAt(0x4000), row.highWindowBank, row.name, "bankAt(0x4000)");
    }
}

// After the writes, one byte is read at the address and compared. Register writes and RAM writes
// share the list, because both travel over the same bus.
struct RamCase {
    const char* name;
    GbMapper mapper;
    std::size_t ramSize;
    std::initializer_list<Write> writes;
    std::uint16_t address;
    std::uint8_t expected;
};

// 0xFF stands for open bus, so the rows with RAM disabled first write another value to tell the
// two apart. MBC2 RAM holds 4 bits and the upper half reads as ones, so 0x05 comes back as 0xF5;
// it works with a RAM size of 0 because that memory belongs to the controller. Its mirror row
// reads 0xA203, which is 0xA003 plus 512. The MBC3 row puts 0x11 in RAM bank 1 and expects the
// untouched 0x00 of bank 0.
const RamCase kRamCases[] = {
    {"disabled RAM is open bus", GbMapper::Mbc1, 0x2000, {{0xA000, 0x12}}, 0xA000, 0xFF},
    {"enabled RAM keeps a byte", GbMapper::Mbc1, 0x2000, {{0x0000, 0x0A}, {0xA010, 0x12}}, 0xA010, 0x12},
    {"enable needs low nibble 0xA", GbMapper::Mbc5, 0x2000, {{0x0000, 0x0B}, {0xA000, 0x12}}, 0xA000, 0xFF},
    {"enable with 0x3A", GbMapper::Mbc5, 0x2000, {{0x0000, 0x3A}, {0xA000, 0x34}}, 0xA000, 0x34},
    {"disable again", GbMapper::Mbc3, 0x2000, {{0x0000, 0x0A}, {0xA000, 0x12}, {0x0000, 0x00}}, 0xA000, 0xFF},
    {"MBC2 0x2000 write 0x0A enables RAM", GbMapper::Mbc2, 0, {{0x2000, 0x0A}, {0xA000, 0x05}}, 0xA000, 0xF5},
    {"MBC2 RAM mirrors every 512", GbMapper::Mbc2, 0, {{0x0000, 0x0A}, {0xA003, 0x07}}, 0xA203, 0xF7},
    {"MBC3 RAM banks",
     GbMapper::Mbc3,
     0x8000,
     {{0x0000, 0x0A}, {0x4000, 0x01}, {0xA000, 0x11}, {0x4000, 0x00}},
     0xA000,
     0x00},
    {"no RAM reads open bus", GbMapper::Mbc5, 0, {{0x0000, 0x0A}}, 0xA000, 0xFF},
    {"0x8000 is not the cartridge", GbMapper::None, 0x2000, {{0x8000, 0x12}}, 0x8000, 0xFF},
    {"0xC000 is not the cartridge", GbMapper::Mbc1, 0x2000, {{0x0000, 0x0A}}, 0xC000, 0xFF},
    {"HuC1 RAM has no disable", GbMapper::Huc1, 0x2000, {{0x0000, 0x00}, {0xA000, 0x12}}, 0xA000, 0x12},
    {"HuC1 0x0E selects the infrared port", GbMapper::Huc1, 0x2000, {{0x0000, 0x0E}}, 0xA000, 0xFF},
};

void testRam() {
    for (const RamCase& row : kRamCases) {
        GbAdapter adapter = makeAdapter(row.mapper, 0x40000, row.ramSize);
        for (Write write : row.writes) {
            // The block is a temporary that lives until the end of this statement, so its pointer
            // must not be kept beyond the call.
            adapter.command(busWrite(write).data());
        }
        std::uint8_t byte = 0;
        adapter.readWindow(row.address, &byte, 1);
        CHECK_EQ(byte, row.expected, row.name, "RAM byte");
    }
}

void testWindowEdges() {
    GbAdapter adapter = makeAdapter(GbMapper::None, 0x8000);
    const std::vector<std::uint8_t>& rom = adapter.cartridge().rom();
    // The buffer is 128 KB, four times the ROM, and starts as zeros, so any byte the adapter
    // leaves unwritten past the ROM fails the 0xFF check.
    std::vector<std::uint8_t> window(0x20000, 0);
    adapter.readWindow(0, window.data(), window.size());
    CHECK_EQ(std::memcmp(window.data(), rom.data(), rom.size()), 0, "no MBC", "32 KB at window offset 0");
    bool open = true;
    for (std::size_t i = 0x8000; i < window.size(); ++i) {
        open = open && window[i] == 0xFF;
    }
    CHECK(open, "no MBC", "window past 0x7FFF reads 0xFF");

    std::array<std::uint8_t, 512> other{};
    other[1] = GbAdapter::kBusCode;
    other[2] = 0x06;
    CHECK(!adapter.command(other.data()), "operation 0x06", "not an operation of this bus");
}

// The mapper counts only where known is true; unknown types carry None as a filler.
struct TypeCase {
    std::uint8_t type;
    bool known;
    GbMapper mapper;
};

// None is also the right answer for types 0x00 and 0x09, so only the known flag separates a plain
// board from an unmodelled type. Neighbours are paired on purpose at the edges: 0x1E is MBC5 but
// 0x1F is unknown, and 0xFF is HuC1 but 0xFE is unknown.
const TypeCase kTypeCases[] = {
    {0x00, true, GbMapper::None},  {0x01, true, GbMapper::Mbc1}, {0x03, true, GbMapper::Mbc1},
    {0x05, true, GbMapper::Mbc2},  {0x06, true, GbMapper::Mbc2}, {0x09, true, GbMapper::None},
    {0x0B, true, GbMapper::Mmm01}, {0x0F, true, GbMapper::Mbc3}, {0x13, true, GbMapper::Mbc3},
    {0x19, true, GbMapper::Mbc5},  {0x1E, true, GbMapper::Mbc5}, {0x1F, false, GbMapper::None},
    {0xFE, false, GbMapper::None}, {0xFF, true, GbMapper::Huc1}, {0x0D, true, GbMapper::Mmm01},
};

void testTypes() {
    for (const TypeCase& row : kTypeCases) {
        GbMapper mapper = GbMapper::None;
        const bool known = GbCartridge::mapperForType(row.type, mapper);
        char name[32];
        std::snprintf(name, sizeof name, "type 0x%02X", row.type);
        CHECK_EQ(known, row.known, name, "modelled");
        CHECK(!known || mapper == row.mapper, name, "mapper");
    }
    // RAM codes do not grow with size: 0x04 means 128 KB and the higher 0x05 only 64 KB, so the
    // size cannot be had by shifting the code.
    CHECK_EQ(GbCartridge::ramSizeForCode(0x04), 0x20000, "RAM code 0x04", "128 KB");
    CHECK_EQ(GbCartridge::ramSizeForCode(0x05), 0x10000, "RAM code 0x05", "64 KB");
}

void testDemoRom() {
    // Doubling from 32 KB to 8 MB visits nine sizes, matching size codes 0 to 8.
    for (std::size_t size = 0x8000; size <= 0x800000; size <<= 1) {
        const std::vector<std::uint8_t> rom = GbDemoRom::make(size, 0x19, 0x02);
        CHECK_EQ(rom.size(), size, "demo", "size");
        CHECK_EQ(std::memcmp(rom.data() + 0x104, GbDemoRom::kLogo, 48), 0, "demo", "logo");
        // The code is a shift count on 32 KB: 1 MB has code 5, and 0x8000 << 5 gives 0x100000
        // again.
        CHECK(rom[0x148] == GbDemoRom::romSizeCode(size) && (0x8000u << rom[0x148]) == size, "demo", "size code");
        CHECK_EQ(rom[0x14D], GbDemoRom::headerChecksum(rom), "demo", "header checksum");
        // Unlike the address in a bus block, the global checksum is stored high byte first.
        CHECK_EQ(((rom[0x14E] << 8) | rom[0x14F]), GbDemoRom::globalChecksum(rom), "demo", "global checksum");
        bool distinct = true;
        for (std::size_t block = 1; block * 0x2000 < size; ++block) {
            // memcmp returns nonzero for differing blocks, which counts as true here. Blocks are
            // half a bank, so a bank whose two halves are equal is caught as well; each block is
            // compared with its predecessor only.
            distinct = distinct && std::memcmp(rom.data() + block * 0x2000, rom.data() + (block - 1) * 0x2000, 0x2000);
        }
        CHECK(distinct, "demo", "every 8 KB differs from the one before");
    }
    // A header checksum worked by hand: title "A", everything else zero.
    std::vector<std::uint8_t> rom(0x8000, 0);
    rom[0x134] = 'A';
    // The checksum starts at 0 and subtracts each of the 25 bytes from 0x134 to 0x14C plus one
    // more per byte. With only 'A' (65) set, that is 0 - 25 - 65 = -90, or 0xA6 as a byte.
    CHECK(GbDemoRom::headerChecksum(rom) == static_cast<std::uint8_t>(0 - 25 - 'A'), "demo", "checksum formula");
}

}  // namespace

// The tests share nothing but the image cache and the check results, so their order is free.
// finish comes last because its result is the exit status.
int main() {
    testBanks();
    testRam();
    testWindowEdges();
    testTypes();
    testDemoRom();
    return check::finish("gb_cartridge_test");
}
