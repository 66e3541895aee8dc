// The Master System cartridge model against the documented hardware: which ROM byte each
// cartridge address shows after a series of register writes, how the Mega Drive bus
// carries the cartridge, and the demo images' headers.
#include "Check.h"
#include "emulator/cartridges/SmsAdapter.h"
#include "emulator/cartridges/SmsCartridge.h"
#include "emulator/demo/SmsDemoRom.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

using emu::SegaMapperRevision;
using emu::SmsAdapter;
using emu::SmsCartridge;
using emu::SmsDemoRom;

namespace {

// Both markers are negative, so they can never collide with a real ROM offset, which starts at 0.
// They must be tested before the value is cast to an index.
constexpr long kOpenBus = -1;
// RAM has no content known in advance, so this marker makes testReads probe the address by writing
// instead of comparing it with the image.
constexpr long kRam = -2;

// One register or memory write as the cartridge sees it. The order within a case matters, because
// a later write to the same register replaces the earlier one.
struct Write {
    std::uint16_t address;
    std::uint8_t value;
};

// One row of the read table: a board built from size, revision, RAM and mapper, then the writes in
// order, then one read. The last two fields have defaults, so rows for ordinary boards can leave
// them out; new fields belong at the end for the same reason.
struct ReadCase {
    const char* name;
    std::size_t romSize;
    SegaMapperRevision revision;
    std::size_t ramSize;
    std::vector<Write> writes;
    std::uint16_t address;
    long romOffset;  // the ROM byte expected there, or kOpenBus / kRam
    // With BySize the ROM size decides whether registers exist: the rows expect 32 KB and 48 KB
    // images to ignore 0xFFFF, while 128 KB and up obey it. A small board with registers has to
    // name its mapper.
    emu::SmsMapper mapper = emu::SmsMapper::BySize;
    emu::SmsPastRom pastRom = emu::SmsPastRom::Repeat;
};

// Needed for the 32 KB and 48 KB rows that expect banking, since BySize treats those sizes as
// plain ROM.
constexpr auto kSega = emu::SmsMapper::Sega;
constexpr auto kCodemasters = emu::SmsMapper::Codemasters;

// A banked offset is bank * 0x4000 plus the low 14 bits of the address, with the bank taken modulo
// the ROM's 16 KB banks. Writing 9 to 0xFFFF on a 128 KB ROM (8 banks) selects bank 1, so 0x8000
// shows offset 0x4000. Writing 28 on 432 KB (27 banks) also gives bank 1. With bank shift 3, bank
// 1 becomes 9, so 0x4000 shows 0x24000.
const std::vector<ReadCase> kReadCases = {
    // Power-on: the first 48 KB linear.
    {"reset slot 0", 0x20000, SegaMapperRevision::Full, 0, {}, 0x0400, 0x0400},
    {"reset slot 1", 0x20000, SegaMapperRevision::Full, 0, {}, 0x4123, 0x4123},
    {"reset slot 2", 0x20000, SegaMapperRevision::Full, 0, {}, 0x8123, 0x8123},
    {"console RAM area", 0x20000, SegaMapperRevision::Full, 0, {}, 0xC000, kOpenBus},
    // One register per slot.
    {"0xFFFF banks slot 2", 0x20000, SegaMapperRevision::Full, 0, {{0xFFFF, 5}}, 0x8010, 5 * 0x4000 + 0x10},
    {"0xFFFF leaves slot 1", 0x20000, SegaMapperRevision::Full, 0, {{0xFFFF, 5}}, 0x4010, 0x4010},
    {"0xFFFE banks slot 1", 0x20000, SegaMapperRevision::Full, 0, {{0xFFFE, 3}}, 0x7FFF, 3 * 0x4000 + 0x3FFF},
    {"0xFFFE leaves slot 2", 0x20000, SegaMapperRevision::Full, 0, {{0xFFFE, 3}}, 0x8000, 0x8000},
    {"0xFFFD banks slot 0 above 1 KB", 0x20000, SegaMapperRevision::Full, 0, {{0xFFFD, 4}}, 0x0400, 4 * 0x4000 + 0x400},
    {"first 1 KB is fixed", 0x20000, SegaMapperRevision::Full, 0, {{0xFFFD, 4}}, 0x03FF, 0x03FF},
    {"last write wins", 0x20000, SegaMapperRevision::Full, 0, {{0xFFFF, 5}, {0xFFFF, 6}}, 0x8000, 6 * 0x4000},
    // Bank numbers wrap at the ROM size and at six bits.
    {"bank modulo ROM banks", 0x20000, SegaMapperRevision::Full, 0, {{0xFFFF, 9}}, 0x8000, 1 * 0x4000},
    {"six bank bits", 0x100000, SegaMapperRevision::Full, 0, {{0xFFFF, 0x41}}, 0x8000, 1 * 0x4000},
    {"bank 63 of 1 MB", 0x100000, SegaMapperRevision::Full, 0, {{0xFFFF, 63}}, 0xBFFF, 0xFFFFF},
    {"432 KB wraps at 27 banks", 0x6C000, SegaMapperRevision::Full, 0, {{0xFFFF, 28}}, 0x8000, 1 * 0x4000},
    // Slot-2-only revision: the other two registers do nothing.
    {"slot-2-only ignores 0xFFFE", 0x40000, SegaMapperRevision::Slot2Only, 0, {{0xFFFE, 3}}, 0x4000, 0x4000},
    {"slot-2-only ignores 0xFFFD", 0x40000, SegaMapperRevision::Slot2Only, 0, {{0xFFFD, 3}}, 0x0400, 0x0400},
    {"slot-2-only banks 0xFFFF", 0x40000, SegaMapperRevision::Slot2Only, 0, {{0xFFFF, 7}}, 0x8000, 7 * 0x4000},
    // Control register: cartridge RAM over slot 2, bank shift.
    {"RAM over slot 2", 0x40000, SegaMapperRevision::Full, 0x8000, {{0xFFFC, 0x08}}, 0x8000, kRam},
    {"no RAM fitted: nothing answers", 0x40000, SegaMapperRevision::Full, 0, {{0xFFFC, 0x08}}, 0x8000, kOpenBus},
    {"RAM off again", 0x40000, SegaMapperRevision::Full, 0x8000, {{0xFFFC, 0x08}, {0xFFFC, 0}}, 0x8000, 0x8000},
    {"RAM leaves slot 1", 0x40000, SegaMapperRevision::Full, 0x8000, {{0xFFFC, 0x08}}, 0x4000, 0x4000},
    {"RAM in console area", 0x40000, SegaMapperRevision::Full, 0x2000, {{0xFFFC, 0x10}}, 0xC000, kRam},
    {"bank shift 1 adds 0x18",
     0x100000,
     SegaMapperRevision::Full,
     0,
     {{0xFFFC, 1}, {0xFFFF, 0}},
     0x8000,
     0x18 * 0x4000},
    {"bank shift 3 adds 0x08",
     0x100000,
     SegaMapperRevision::Full,
     0,
     {{0xFFFC, 3}, {0xFFFE, 1}},
     0x4000,
     0x09 * 0x4000},
    // Boards without a mapper: plain ROM, writes do nothing, small ROMs repeat.
    {"32 KB linear", 0x8000, SegaMapperRevision::Full, 0, {}, 0x7FFF, 0x7FFF},
    {"32 KB repeats in slot 2", 0x8000, SegaMapperRevision::Full, 0, {}, 0x8005, 0x0005},
    {"32 KB ignores 0xFFFF", 0x8000, SegaMapperRevision::Full, 0, {{0xFFFF, 0}}, 0x8005, 0x0005},
    {"32 KB ignores 0xFFFE", 0x8000, SegaMapperRevision::Full, 0, {{0xFFFE, 0}}, 0x4005, 0x4005},
    {"48 KB slot 2 is ROM 0x8000", 0xC000, SegaMapperRevision::Full, 0, {{0xFFFF, 0}}, 0xBFFF, 0xBFFF},
    {"8 KB repeats", 0x2000, SegaMapperRevision::Full, 0, {}, 0x6001, 0x0001},
    {"no mapper: console area", 0xC000, SegaMapperRevision::Full, 0, {}, 0xFFFF, kOpenBus},
    // What such a board shows past a small ROM is not in the notes: the open-bus option.
    {"32 KB, open past it: slot 2",
     0x8000,
     SegaMapperRevision::Full,
     0,
     {},
     0x8005,
     kOpenBus,
     emu::SmsMapper::BySize,
     emu::SmsPastRom::OpenBus},
    {"8 KB, open past it: 0x2000",
     0x2000,
     SegaMapperRevision::Full,
     0,
     {},
     0x2000,
     kOpenBus,
     emu::SmsMapper::BySize,
     emu::SmsPastRom::OpenBus},
    {"8 KB, open past it: the ROM itself",
     0x2000,
     SegaMapperRevision::Full,
     0,
     {},
     0x1FFF,
     0x1FFF,
     emu::SmsMapper::BySize,
     emu::SmsPastRom::OpenBus},
    // Small boards with a Sega mapper: power-on banks 0, 1, 2, modulo the banks.
    {"32 KB Sega mapper at power-on", 0x8000, SegaMapperRevision::Full, 0, {}, 0x8005, 0x0005, kSega},
    {"32 KB Sega mapper banks slot 2", 0x8000, SegaMapperRevision::Full, 0, {{0xFFFF, 1}}, 0x8005, 0x4005, kSega},
    {"48 KB Sega mapper banks slot 1", 0xC000, SegaMapperRevision::Full, 0, {{0xFFFE, 0}}, 0x4005, 0x0005, kSega},
    {"48 KB Sega mapper slot 2 left on 0", 0xC000, SegaMapperRevision::Full, 0, {{0xFFFF, 0}}, 0x8005, 0x0005, kSega},
    // Codemasters: a register at the first byte of each slot, slots start on banks 0, 1, 0.
    {"Codemasters reset slot 0", 0x40000, SegaMapperRevision::Full, 0, {}, 0x0010, 0x0010, kCodemasters},
    {"Codemasters reset slot 1", 0x40000, SegaMapperRevision::Full, 0, {}, 0x4010, 0x4010, kCodemasters},
    {"Codemasters reset slot 2 is bank 0", 0x40000, SegaMapperRevision::Full, 0, {}, 0x8010, 0x0010, kCodemasters},
    {"Codemasters 0x8000 banks slot 2",
     0x40000,
     SegaMapperRevision::Full,
     0,
     {{0x8000, 5}},
     0x8123,
     5 * 0x4000 + 0x123,
     kCodemasters},
    {"Codemasters 0x4000 banks slot 1",
     0x40000,
     SegaMapperRevision::Full,
     0,
     {{0x4000, 6}},
     0x7FFF,
     6 * 0x4000 + 0x3FFF,
     kCodemasters},
    {"Codemasters slot 0 banked whole",
     0x40000,
     SegaMapperRevision::Full,
     0,
     {{0x0000, 3}},
     0x0010,
     3 * 0x4000 + 0x10,
     kCodemasters},
    {"Codemasters ignores 0xFFFF", 0x40000, SegaMapperRevision::Full, 0, {{0xFFFF, 5}}, 0x8010, 0x0010, kCodemasters},
    {"Codemasters register is the first byte only",
     0x40000,
     SegaMapperRevision::Full,
     0,
     {{0x8001, 5}},
     0x8010,
     0x0010,
     kCodemasters},
    {"Codemasters bank modulo ROM banks",
     0x40000,
     SegaMapperRevision::Full,
     0,
     {{0x8000, 17}},
     0x8010,
     0x4010,
     kCodemasters},
    {"Codemasters console area", 0x40000, SegaMapperRevision::Full, 0, {}, 0xC000, kOpenBus, kCodemasters},
};

// Runs each row on a cartridge of its own, so no bank register or RAM content carries over from
// one row to the next.
void testReads() {
    for (const ReadCase& c : kReadCases) {
        // The check relies on banks having different content, otherwise a wrong bank could read
        // the right byte. testDemoRoms verifies that property for the sizes it lists.
        const std::vector<std::uint8_t> rom = SmsDemoRom::build(c.romSize, 7);
        SmsCartridge cartridge(rom, c.ramSize, c.revision, c.mapper, c.pastRom);
        for (const Write& w : c.writes) {
            cartridge.write(w.address, w.value);
        }
        // Read before any further write: this value is the result under test and also the base
        // from which the follow-up writes are derived.
        const std::uint8_t got = cartridge.read(c.address);
        if (c.romOffset == kOpenBus) {
            CHECK_EQ(got, 0xFF, std::string(c.name) + ": expected open bus");
        } else if (c.romOffset == kRam) {
            // Write through and read back: only RAM keeps a value.
            const std::uint8_t probe = static_cast<std::uint8_t>(got ^ 0x5A);
            // XOR with a nonzero constant guarantees a value different from the one just read, for
            // example 0xFF becomes 0xA5. A cartridge that ignores the write therefore still
            // returns the old byte and fails.
            cartridge.write(c.address, probe);
            CHECK_EQ(cartridge.read(c.address), probe, std::string(c.name) + ": expected RAM");
        } else {
            // Both negative markers have been handled by now, so the cast to an unsigned index is
            // valid.
            CHECK_EQ(got, rom[static_cast<std::size_t>(c.romOffset)], std::string(c.name) + ": wrong ROM byte");
            // ROM never takes a write.
            cartridge.write(c.address < 0xC000 ? c.address : 0, static_cast<std::uint8_t>(got ^ 0xFF));
            // Only slots 0 and 1 are read again. The write above sends the complement of the byte,
            // so a stored value would show. It also means a Codemasters row must not read 0x0000
            // or 0x4000 here: those are bank registers, and the write would switch the slot before
            // the second read.
            if (c.address < 0x8000) {
                CHECK_EQ(cartridge.read(c.address), got, std::string(c.name) + ": ROM took a write");
            }
        }
    }
}

// The reader's view: window offset 2A + 1 holds cartridge byte A, the bus write command
// reaches cartridge address (bus byte address) / 2.
std::vector<std::uint8_t> writeBlock(std::uint32_t busAddress, std::uint16_t value, std::uint8_t operation = 0x06) {
    // Bytes not set below stay zero, including byte 8 and everything from byte 11 on.
    std::vector<std::uint8_t> block(512, 0);
    block[0] = 0x5A;
    // The same value that testBus expects from the adapter's busCode().
    block[1] = 0x13;
    // testBus expects command() to accept 0x06 and to reject the 0x07 it passes in one case.
    block[2] = operation;
    // The address goes in low byte first: 2 * 0xFFFF is 0x1FFFE and is stored as FE FF 01 00.
    for (int i = 0; i < 4; ++i) {
        block[3 + i] = static_cast<std::uint8_t>(busAddress >> (8 * i));
    }
    block[7] = 1;
    // The value is low byte first too. For 0x0306 this byte is 0x06, and it alone is expected to
    // reach the bank register.
    block[9] = static_cast<std::uint8_t>(value);
    block[10] = static_cast<std::uint8_t>(value >> 8);
    return block;
}

// One row of the bus table: command blocks sent in order, then a single byte read from the window.
// Here romOffset may be an offset or kOpenBus; kRam has no branch in testBus.
struct BusCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> commands;
    // Counted in window bytes, two per cartridge byte: 0x10001 is 2 * 0x8000 + 1, the first byte
    // of slot 2.
    std::uint64_t windowOffset;
    long romOffset;  // or kOpenBus
};

// Checks the same cartridge through the adapter: first single bytes after single commands, then
// one large read that covers a whole slot.
void testBus() {
    // Bus addresses are halved and then cut to 16 bits. 0x1FFFF halves to 0xFFFF, and 0x20000 +
    // 0x1FFFE halves to 0x1FFFF, which wraps to 0xFFFF as well; both select bank 6 and show offset
    // 0x18000. On the read side, window offset 0x30001 repeats 0x10001. Where no accepted command
    // was sent, slot 2 still shows its power-on bank at 0x8000.
    const std::vector<BusCase> cases = {
        {"odd byte is cartridge byte", {}, 2 * 0x1234 + 1, 0x1234},
        {"even byte is the idle upper lane", {}, 2 * 0x1234, kOpenBus},
        {"first byte", {}, 1, 0},
        {"slot 2 start", {}, 0x10001, 0x8000},
        {"write at bus 2 x 0xFFFF", {writeBlock(2 * 0xFFFF, 6)}, 0x10001, 6 * 0x4000},
        {"odd bus address halves too", {writeBlock(2 * 0xFFFF + 1, 6)}, 0x10001, 6 * 0x4000},
        {"upper value byte is not wired", {writeBlock(2 * 0xFFFF, 0x0306)}, 0x10001, 6 * 0x4000},
        {"bus address above 64K wraps", {writeBlock(0x20000 + 2 * 0xFFFF, 6)}, 0x10001, 6 * 0x4000},
        {"other operation ignored", {writeBlock(2 * 0xFFFF, 6, 0x07)}, 0x10001, 0x8000},
        {"window repeats above 128 KB", {}, 0x20000 + 0x10001, 0x8000},
    };
    for (const BusCase& c : cases) {
        const std::vector<std::uint8_t> rom = SmsDemoRom::build(0x40000, 3);
        // A new adapter for each case keeps the bank written by one case out of the next. The 256
        // KB image has 16 banks, so bank 6 does not wrap.
        SmsAdapter adapter(rom);
        CHECK_EQ(adapter.busCode(), 0x13, "bus code");
        for (const auto& block : c.commands) {
            // The return value tells whether the operation was recognised. The rejected case must
            // also leave the banks alone, which the window read below confirms.
            const bool known = adapter.command(block.data());
            CHECK_EQ(known, (block[2] == 0x06), std::string(c.name) + ": command answer");
        }
        // Starting from 0 means an expected 0xFF has to be written by readWindow and cannot be a
        // leftover.
        std::uint8_t got = 0;
        adapter.readWindow(c.windowOffset, &got, 1);
        const std::uint8_t want = c.romOffset == kOpenBus ? 0xFF : rom[static_cast<std::size_t>(c.romOffset)];
        CHECK_EQ(got, want, std::string(c.name) + ": wrong window byte");
    }

    // A whole 32 KB window read carries 16 KB of one slot in its odd bytes.
    const std::vector<std::uint8_t> rom = SmsDemoRom::build(0x20000, 4);
    SmsAdapter adapter(rom);
    // Bank 7 is the last of the eight banks in 128 KB and differs from slot 2's power-on bank 2,
    // so a lost command is noticed.
    const auto block = writeBlock(2 * 0xFFFF, 7);
    adapter.command(block.data());
    std::vector<std::uint8_t> window(0x8000);
    // 0x8000 window bytes from 0x10000 cover cartridge addresses 0x8000 to 0xBFFF, exactly slot 2.
    adapter.readWindow(0x10000, window.data(), window.size());
    bool same = true;
    for (std::size_t i = 0; i < 0x4000; ++i) {
        // Odd bytes must follow the ROM and even bytes must read 0xFF. The results are gathered in
        // one flag, so the 16384 pairs give a single check.
        same = same && window[2 * i + 1] == rom[7 * 0x4000 + i] && window[2 * i] == 0xFF;
    }
    CHECK(same, "32 KB window shows bank 7 in its odd bytes");
}

// Checks the images the other two tests are built on: header fields, checksum, distinct pages and
// dependence on the seed.
void testDemoRoms() {
    // Each size must be a multiple of 0x2000, because the page loop below copies whole 8 KB blocks
    // and would otherwise run past the end.
    for (std::size_t size : {0x2000u, 0x4000u, 0x8000u, 0xC000u, 0x10000u, 0x20000u, 0x6C000u, 0xC8000u, 0x100000u}) {
        const std::vector<std::uint8_t> rom = SmsDemoRom::build(size, 1);
        const std::string name = "demo " + std::to_string(size / 1024) + " KB";
        CHECK_EQ(rom.size(), size, name + ": size");
        const std::size_t header = SmsDemoRom::headerOffset(size);
        CHECK_EQ(std::string(rom.begin() + header, rom.begin() + header + 8), "TMR SEGA", name + ": signature");
        // Byte 15 of the header holds two fields: the size code in the low four bits and the
        // region in the high four. The code also picks the range that the checksum is computed
        // over.
        const std::uint8_t code = rom[header + 15] & 0x0F;
        CHECK_EQ(rom[header + 15] >> 4, 0x4, name + ": export region");
        CHECK_EQ(code, SmsDemoRom::sizeCode(size), name + ": size code");
        // The checksum is stored low byte first at header bytes 10 and 11.
        const std::uint16_t stored = static_cast<std::uint16_t>(rom[header + 10] | rom[header + 11] << 8);
        CHECK_EQ(stored, SmsDemoRom::checksum(rom, code), name + ": checksum");
        // A set drops duplicates, so its final size equals the page count only if no two pages
        // match: 54 for the 432 KB image.
        std::set<std::vector<std::uint8_t>> pages;
        for (std::size_t at = 0; at < size; at += 0x2000) {
            pages.emplace(rom.begin() + at, rom.begin() + at + 0x2000);
        }
        CHECK_EQ(pages.size(), size / 0x2000, name + ": every 8 KB differs");
        CHECK(SmsDemoRom::build(size, 2) != rom, name + ": seed changes the content");
    }
    // A Codemasters image keeps both headers right: its own checksum pair and "TMR SEGA"'s sum.
    std::string error;
    // This overload takes a kind of image by name instead of a seed. The bank count expected at
    // 0x7FE0 is 0x40000 / 0x4000 = 16.
    const std::vector<std::uint8_t> codemasters = SmsDemoRom::build(0x40000, "codemasters", error);
    CHECK(codemasters.size() == 0x40000 && codemasters[0x7FE0] == 16, "Codemasters demo: bank count");
    // The sum is done in int, so it reaches 0x10000 instead of wrapping to 0; for example 0x1234
    // pairs with 0xEDCC.
    CHECK_EQ((codemasters[0x7FE6] | codemasters[0x7FE7] << 8) + (codemasters[0x7FE8] | codemasters[0x7FE9] << 8),
             0x10000, "Codemasters demo: checksum and complement");
    // 0x0 is the size code for 256 KB, as the table below lists it.
    CHECK_EQ((codemasters[0x7FFA] | codemasters[0x7FFB] << 8), SmsDemoRom::checksum(codemasters, 0x0),
             "Codemasters demo: TMR SEGA checksum");
    // The size codes of the documented checksum ranges.
    const std::pair<std::size_t, std::uint8_t> codes[] = {
        {0x2000, 0xA},  {0x4000, 0xB},  {0x8000, 0xC},  {0xC000, 0xC},  {0x10000, 0xE},
        {0x20000, 0xF}, {0x40000, 0x0}, {0x6C000, 0x0}, {0x80000, 0x1}, {0x100000, 0x2}};
    // In-between sizes share the code of a smaller one: 48 KB gets 0xC like 32 KB, and 432 KB gets
    // 0x0 like 256 KB.
    for (const auto& entry : codes) {
        const std::size_t size = entry.first;
        CHECK_EQ(SmsDemoRom::sizeCode(size), entry.second, "size code of " + std::to_string(size));
    }
    // The checksum of 64 KB and up skips the 16 header bytes and nothing else.
    std::vector<std::uint8_t> ones(0x10000, 1);
    // With every byte set to 1 the checksum is simply the number of bytes summed, here 0xFFF0.
    CHECK(SmsDemoRom::checksum(ones, 0xE) == static_cast<std::uint16_t>(0x10000 - 16), "64 KB range");
    // The buffer is still 64 KB, so this shows that the code and not the buffer length sets the
    // range: 0x8000 - 16 = 0x7FF0.
    CHECK_EQ(SmsDemoRom::checksum(ones, 0xC), 0x7FF0, "32 KB range");
    CHECK_EQ(SmsDemoRom::checksum(ones, 0xA), 0x1FF0, "8 KB range");
}

}  // namespace

// The three tests share no state, since each builds its own images. The value from check::finish
// becomes the exit code.
int main() {
    testReads();
    testBus();
    testDemoRoms();
    return check::finish("mdsms_sms_cartridge");
}
