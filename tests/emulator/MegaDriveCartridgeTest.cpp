// The Mega Drive cartridge model against the hardware notes: window offset = byte address,
// mirroring of small ROMs, nothing above 4 MB, the 512 KB bank registers of large boards,
// and SRAM from the header with its control register.
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/Reader.h"
#include "emulator/cartridges/MegaDriveCartridge.h"

using namespace emutest;

namespace {

// Every byte tells its ROM offset apart from every other 64 KB-aligned one: the test can say
// which ROM byte the bus shows.
std::vector<std::uint8_t> numberedRom(std::size_t size) {
    std::vector<std::uint8_t> rom(size);
    for (std::size_t i = 0; i < size; ++i) {
        // A step of 64 KB adds 31 modulo 256, because the i >> 8 term then grows by 256 and drops
        // out. As 31 is odd, the value at a given place in a 64 KB block repeats only after 256
        // blocks, or 16 MB. Offset 0x080000, for example, holds 8 * 31 = 0xF8 while offset 0 holds
        // 0x00.
        rom[i] = static_cast<std::uint8_t>((i >> 16) * 31 + (i & 0xFFFF) * 7 + (i >> 8));
    }
    return rom;
}

// Lies outside the range of ROM offsets and page numbers, so one table column can hold either a
// position or the absence of one. The checks turn it into an expected 0xFF.
constexpr long long kOpenBus = -1;

// Each row builds its own ROM and cartridge and is checked by two routes, busByte and a one-byte
// readWindow, which must agree. Power-of-two sizes fold by the address modulo the size: 0x3ABCDE
// in a 1 MB ROM gives 0x0ABCDE. The layouts part ways in the 3 MB and 1.25 MB rows.
void testMirroring() {
    using emu::MdLayout;
    struct Case {
        const char* name;
        std::size_t romSize;
        MdLayout layout;
        std::uint64_t address;
        long long romOffset;  // kOpenBus: reads 0xFF
    };
    // The part beyond the largest power of two is placed so that it ends at 4 MB. A 1.25 MB ROM
    // leaves 0x40000 bytes, which begin at 0x400000 - 0x40000 = 0x3C0000, so 0x3C0010 shows offset
    // 0x100010 and the space between stays open.
    constexpr MdLayout kTop = MdLayout::UpperPartAtTop;
    // The parts follow each other and each repeats within its own space. With 1.25 MB, address
    // 0x1C0000 is 0xC0000 into the upper megabyte; modulo the 0x40000 chip that is 0, so offset
    // 0x100000 appears. The whole 2 MB arrangement then repeats, which takes 0x240000 to 0x040000.
    constexpr MdLayout kRows = MdLayout::ChipRows;
    constexpr MdLayout kOpen = MdLayout::OpenPastEnd;
    const Case cases[] = {
        {"1 MB: first byte", 0x100000, kTop, 0x000000, 0x000000},
        {"1 MB: last byte", 0x100000, kTop, 0x0FFFFF, 0x0FFFFF},
        {"1 MB: second copy", 0x100000, kTop, 0x100000, 0x000000},
        {"1 MB: fourth copy", 0x100000, kTop, 0x3ABCDE, 0x0ABCDE},
        {"1 MB, open layout: a power of two still repeats", 0x100000, kOpen, 0x3ABCDE, 0x0ABCDE},
        {"1 MB: nothing at 4 MB", 0x100000, kTop, 0x400000, kOpenBus},
        {"1 MB: nothing at the window's end", 0x100000, kTop, 0xFFFFFF, kOpenBus},
        {"128 KB: repeats every 128 KB", 0x20000, kTop, 0x260010, 0x000010},
        {"4 MB: last byte", 0x400000, kTop, 0x3FFFFF, 0x3FFFFF},
        {"4 MB: nothing above", 0x400000, kTop, 0x400000, kOpenBus},
        {"32 KB: 128 repeats", 0x8000, kTop, 0x3F8004, 0x0004},
        // The notes' 3 MB board: 2 MB at 0, the last 1 MB at 0x300000 (4.1).
        {"3 MB, notes: 2 MB at 0", 0x300000, kTop, 0x1FFFFF, 0x1FFFFF},
        {"3 MB, notes: nothing at 0x200000", 0x300000, kTop, 0x200000, kOpenBus},
        {"3 MB, notes: last 1 MB at 0x300000", 0x300000, kTop, 0x300123, 0x200123},
        {"1.25 MB, top: last 256 KB at 0x3C0000", 0x140000, kTop, 0x3C0010, 0x100010},
        {"1.25 MB, top: nothing between", 0x140000, kTop, 0x1C0000, kOpenBus},
        // Chips in a row.
        {"3 MB, rows: 1 MB chip at 0x200000", 0x300000, kRows, 0x200000, 0x200000},
        {"3 MB, rows: 1 MB chip again at 0x300000", 0x300000, kRows, 0x300123, 0x200123},
        {"1.25 MB, rows: upper chip repeats in the upper MB", 0x140000, kRows, 0x1C0000, 0x100000},
        {"1.25 MB, rows: second 2 MB copy", 0x140000, kRows, 0x240000, 0x040000},
        // Nothing answering past the ROM.
        {"3 MB, open: linear", 0x300000, kOpen, 0x2ABCDE, 0x2ABCDE},
        {"3 MB, open: nothing past the end", 0x300000, kOpen, 0x300123, kOpenBus},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> rom = numberedRom(c.romSize);
        emu::MegaDriveCartridge cart(rom, c.layout);
        // The marker is tested first, since -1 cast to size_t would index far past the ROM.
        const std::uint8_t expected = c.romOffset == kOpenBus ? 0xFF : rom[static_cast<std::size_t>(c.romOffset)];
        CHECK_EQ(cart.busByte(c.address), expected, c.name);
        // Starts as zeros, so an open-bus row passes only if readWindow itself stores 0xFF.
        std::uint8_t window[4] = {};
        cart.readWindow(c.address, window, 1);
        CHECK_EQ(window[0], expected, std::string(c.name) + " (window)");
    }
}

// Every row starts from a new cartridge and so from the reset state, in which window n shows page
// n. Registers sit at odd addresses two apart: 0xA130F3 serves window 1 at 0x080000, 0xA130F9
// window 4 at 0x200000 and 0xA130FF window 7 at 0x380000. Writes are sent in the order listed,
// which the row with two writes to one register depends on.
void testBankRegisters() {
    // A 5 MB board: ten 512 KB pages. Each row: writes (bus address, value), then a window
    // address and the page the notes say appears there.
    struct Write {
        std::uint32_t address;
        // A full bus word, of which the register takes the low byte: 0x0208 selects page 8, where
        // the high byte would have selected page 2.
        std::uint16_t value;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        std::uint64_t address;
        long long page;  // kOpenBus: reads 0xFF
    };
    const Case cases[] = {
        {"reset: window 1 shows page 1", {}, 0x080000, 1},
        {"reset: window 7 shows page 7", {}, 0x3FFFFF, 7},
        {"nothing answers at 4 MB", {}, 0x400000, kOpenBus},
        {"nothing at 4.5 MB, where page 9 would be linearly", {}, 0x480000, kOpenBus},
        {"0xA130FF <- 8 puts page 8 in window 7", {{0xA130FF, 8}}, 0x380000, 8},
        {"even address of the word reaches the odd register", {{0xA130FE, 9}}, 0x380010, 9},
        {"0xA130F3 <- 9 puts page 9 in window 1", {{0xA130F3, 9}}, 0x080000, 9},
        {"window 0 is fixed", {{0xA130F1, 5}}, 0x000100, 0},
        {"the register takes the low byte lane", {{0xA130F9, 0x0208}}, 0x200000, 8},
        {"a register leaves the other windows alone", {{0xA130F9, 8}}, 0x280000, 5},
        {"a later write wins", {{0xA130F5, 8}, {0xA130F5, 3}}, 0x100000, 3},
        {"a page past the ROM mirrors (16 -> 0)", {{0xA130F3, 16}}, 0x080000, 0},
        {"a write to ROM space changes nothing", {{0x080000, 0x0909}}, 0x080000, 1},
    };
    // Ten pages against the eight windows below 4 MB, so pages 8 and 9 can be seen only through a
    // bank register.
    const std::size_t size = 5 * 0x100000;
    const std::vector<std::uint8_t> rom = numberedRom(size);
    for (const Case& c : cases) {
        emu::MegaDriveCartridge cart(rom);
        for (const Write& w : c.writes) {
            cart.command(mdWrite(w.address, w.value).data());
        }
        // Banking replaces the page but keeps the position inside it: 0x380010 is 0x10 into window
        // 7, so with page 9 the expected offset is 9 * 0x80000 + 0x10 = 0x480010.
        const std::uint64_t within = c.address % 0x80000;
        std::size_t romOffset = 0;
        if (c.page != kOpenBus) {
            romOffset = static_cast<std::size_t>(c.page) * 0x80000 + within;
            if (romOffset >= size) {
                romOffset %= 0x800000;  // mirrors over the 8 MB the page bits span
            }
        }
        const std::uint8_t expected = c.page == kOpenBus ? 0xFF : rom[romOffset];
        CHECK_EQ(cart.busByte(c.address), expected, c.name);
    }

    // A board of 4 MB or less has no bank registers: writes there change nothing.
    const std::vector<std::uint8_t> small = numberedRom(0x100000);
    emu::MegaDriveCartridge cart(small);
    // Page 0 makes an obeyed write visible: window 1 would then read 0x00 from offset 0 instead of
    // the 0xF8 stored at 0x080000.
    cart.command(mdWrite(0xA130F3, 0).data());
    CHECK_EQ(cart.busByte(0x080000), small[0x080000], "1 MB board ignores 0xA130F3");
}

// Overlays the numbered ROM with a 12-byte SRAM entry at 0x1B0, so the size must be at least
// 0x1BC. Start and end are stored high byte first: 0x200001 becomes 00 20 00 01.
std::vector<std::uint8_t> romWithSram(std::size_t size, std::uint8_t type, std::uint32_t start, std::uint32_t end) {
    std::vector<std::uint8_t> rom = numberedRom(size);
    const std::uint8_t field[12] = {'R',
                                    'A',
                                    type,
                                    0x20,
                                    static_cast<std::uint8_t>(start >> 24),
                                    static_cast<std::uint8_t>(start >> 16),
                                    static_cast<std::uint8_t>(start >> 8),
                                    static_cast<std::uint8_t>(start),
                                    static_cast<std::uint8_t>(end >> 24),
                                    static_cast<std::uint8_t>(end >> 16),
                                    static_cast<std::uint8_t>(end >> 8),
                                    static_cast<std::uint8_t>(end)};
    std::copy(std::begin(field), std::end(field), rom.begin() + 0x1B0);
    return rom;
}

// The ROM size decides who owns 0x200000. A 1 MB ROM does not reach it, so the SRAM answers
// without any register write; a 4 MB ROM covers it, so bit 0 of 0xA130F1 has to choose. New SRAM
// reads 0x00 while the 4 MB ROM holds 0xE7 at 0x200001, which tells the two apart.
void testSram() {
    struct Case {
        const char* name;
        std::size_t romSize;
        std::vector<std::uint32_t> controlWrites;  // values for 0xA130F1
        std::uint64_t address;
        int expect;  // -2 = ROM byte (mirrored), otherwise the byte value
    };
    constexpr int kRom = -2;
    const Case cases[] = {
        {"1 MB ROM: SRAM past the ROM is always there (odd byte)", 0x100000, {}, 0x200001, 0x00},
        {"1 MB ROM: even byte of odd-lane SRAM is open", 0x100000, {}, 0x200000, 0xFF},
        {"1 MB ROM: past the SRAM the ROM mirror is back", 0x100000, {}, 0x204001, kRom},
        {"4 MB ROM: ROM at 0x200000 after reset", 0x400000, {}, 0x200001, kRom},
        {"4 MB ROM: register bit 0 maps SRAM", 0x400000, {1}, 0x200001, 0x00},
        {"4 MB ROM: register back to 0 shows ROM", 0x400000, {1, 0}, 0x200001, kRom},
        {"4 MB ROM: beyond the SRAM stays ROM", 0x400000, {1}, 0x204001, kRom},
    };
    for (const Case& c : cases) {
        // Only odd addresses from 0x200001 to 0x203FFF hold SRAM, which makes 0x2000 bytes;
        // 0x204001 is the first odd address past it.
        const std::vector<std::uint8_t> rom = romWithSram(c.romSize, 0xF8, 0x200001, 0x203FFF);
        emu::MegaDriveCartridge cart(rom);
        for (std::uint32_t value : c.controlWrites) {
            cart.command(mdWrite(0xA130F1, static_cast<std::uint16_t>(value)).data());
        }
        // The ROM copy used here already contains the SRAM entry, as the cartridge's does. For
        // 0x204001 the modulo gives 0x004001 with 1 MB and leaves the address unchanged with 4 MB.
        const int expected = c.expect == kRom ? rom[c.address % c.romSize] : c.expect;
        CHECK_EQ(cart.busByte(c.address), expected, c.name);
    }

    // SRAM keeps what is written, on its lane only, and not while write-protected.
    emu::MegaDriveCartridge cart(romWithSram(0x100000, 0xF8, 0x200001, 0x203FFF));
    // One word covers both lanes: 0x12 goes to the even address 0x200000, where nothing stores it,
    // and 0x34 to the odd address 0x200001.
    cart.command(mdWrite(0x200000, 0x1234).data());
    CHECK_EQ(cart.busByte(0x200001), 0x34, "odd lane stored");
    CHECK_EQ(cart.busByte(0x200000), 0xFF, "even lane not stored");
}

// The tests above hand blocks straight to the cartridge; here they pass through the reader's
// writeCommands, and bytes come back by file name.
void testThroughReader() {
    // The reader's start brings the cartridge onto the window; a bank write through a
    // command block changes what a window read shows.
    const std::vector<std::uint8_t> rom = numberedRom(0x500000);
    std::string error;
    emu::Reader reader(emu::CartridgeFactory::create("md", rom, "", error));
    CHECK(error.empty(), "md cartridge built: " + error);
    std::vector<std::uint8_t> bytes(0x400);
    reader.read(emu::kWindowFileName, 0x380000, bytes.data(), bytes.size());
    CHECK_EQ(bytes[0], 0xFF, "nothing before the start command");
    const Block start = stamped(0x0113);
    reader.writeCommands(start.data(), start.size());
    reader.read(emu::kWindowFileName, 0x380000, bytes.data(), bytes.size());
    CHECK_EQ(bytes[1], rom[0x380001], "page 7 after the start");
    const Block bank = mdWrite(0xA130FF, 9);
    reader.writeCommands(bank.data(), bank.size());
    reader.read(emu::kWindowFileName, 0x380000, bytes.data(), bytes.size());
    // Page 9 begins at 9 * 0x80000 = 0x480000, so the same window address now gives 0xBF; a window
    // still on page 7 would give 0xCF.
    CHECK_EQ(bytes[1], rom[0x480001], "page 9 after the bank write");
    CHECK_EQ(reader.unknownCommands(), 0u, "both commands understood");
}

// Holds create to one contract: either an adapter and no error text, or a null pointer with a
// text. The size 0x2000002 is even, so its refusal comes from the 32 MB limit and not from the
// rule against odd sizes.
void testFactory() {
    struct Case {
        const char* name;
        std::string console;
        std::size_t size;
        std::string mapper;
        bool builds;
    };
    const Case cases[] = {
        {"plain 512 KB", "md", 0x80000, "", true},
        {"odd size", "md", 0x80001, "", false},
        {"empty", "md", 0, "", false},
        {"mapper name given", "md", 0x80000, "ssf2", false},
        {"layout named: rows", "md", 0x300000, "rows", true},
        {"layout named: open", "md", 0x300000, "open", true},
        {"layout named: top", "md", 0x300000, "top", true},
        {"32 MB is the most", "md", 0x2000000, "", true},
        {"over 32 MB", "md", 0x2000002, "", false},
        {"unknown console", "nes", 0x8000, "", false},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so the text of a refused row cannot leak into the next row's
        // check.
        std::string error;
        std::unique_ptr<emu::Adapter> adapter =
            emu::CartridgeFactory::create(c.console, std::vector<std::uint8_t>(c.size, 0), c.mapper, error);
        CHECK_EQ(adapter != nullptr, c.builds, c.name);
        CHECK_EQ(error.empty(), c.builds, std::string(c.name) + ": error text iff refused");
        if (adapter) {
            // The same value is the low byte of the start code 0x0113 sent in testThroughReader.
            CHECK_EQ(adapter->busCode(), 0x13, std::string(c.name) + ": Mega Drive bus");
        }
    }
}

}  // namespace

int main() {
    testMirroring();
    testBankRegisters();
    testSram();
    testThroughReader();
    testFactory();
    return check::finish("MegaDriveCartridgeTest");
}
