// The Game Boy Advance adapter held against the cartridge bus as documented: the read
// command latches a ROM address, the window counts on from there with a 16-bit counter,
// and past the ROM's end each halfword reads as the low 16 bits of its address.
#include "Check.h"
#include "emulator/cartridges/GbaAdapter.h"
#include "emulator/demo/GbaDemoRom.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using emu::GbaAdapter;
using emu::GbaCartridge;
using emu::GbaDemoRom;

namespace {

std::array<std::uint8_t, 512> romRead(std::uint32_t address) {
    std::array<std::uint8_t, 512> block{};
    block[0] = 0x5A;
    block[1] = GbaAdapter::kBusCode;
    block[2] = GbaAdapter::kRomRead;
    for (int i = 0; i < 4; ++i) {
        block[4 + i] = static_cast<std::uint8_t>(address >> (8 * i));
    }
    return block;
}

// What the window should hold at byte `i` when it shows cartridge byte address `byte`.
std::uint8_t expectedByte(const std::vector<std::uint8_t>& rom, std::uint64_t byte) {
    if (byte < rom.size()) {
        return rom[byte];
    }
    const std::uint32_t halfword = static_cast<std::uint32_t>(byte / 2) & 0xFFFF;
    return static_cast<std::uint8_t>(byte % 2 == 0 ? halfword : halfword >> 8);
}

struct WindowCase {
    const char* name;
    std::size_t romSize;
    std::uint32_t address;  // in the read command
    std::uint64_t offset;   // window offset read
    std::size_t count;
    std::uint64_t firstByte;  // cartridge byte address the read starts at
    std::uint64_t wrapAt;     // window bytes before the counter wraps (0 = none within count)
    std::uint64_t wrapTo;     // cartridge byte address after the wrap
};

const WindowCase kWindowCases[] = {
    {"header", 0x400000, 0, 0, 1024, 0, 0, 0},
    {"32 KB piece", 0x400000, 0x3F8000, 0, 0x8000, 0x3F8000, 0, 0},
    {"window offset counts on", 0x400000, 0x1000, 0x400, 2048, 0x1400, 0, 0},
    {"odd address starts with the high byte", 0x400000, 0x1001, 0, 1024, 0x1001, 0, 0},
    {"past the end: open bus", 0x400000, 0x400000, 0, 0x8000, 0x400000, 0, 0},
    {"across the end the counter wraps back into the ROM", 0x400000, 0x3FC000, 0, 0x8000, 0x3FC000, 0x4000, 0x3E0000},
    {"a ROM ending inside a 128 KB span", 0x3F1000, 0x3F0000, 0, 0x4000, 0x3F0000, 0, 0},
    {"open bus at 8 MB", 0x400000, 0x800000, 0, 1024, 0x800000, 0, 0},
    {"open bus at 0x9FFFFE", 0x400000, 0x9FFFFE, 0, 2, 0x9FFFFE, 0, 0},
    {"32 MB piece at the top", 0x2000000, 0x1FF8000, 0, 0x8000, 0x1FF8000, 0, 0},
    {"counter wraps at 128 KB", 0x400000, 0x1F000, 0, 0x2000, 0x1F000, 0x1000, 0x00000},
    {"counter wraps keeping the upper pins", 0x400000, 0x3FF00, 0, 0x400, 0x3FF00, 0x100, 0x20000},
    {"address bits past 32 MB are not wired", 0x400000, 0x2000000, 0, 1024, 0, 0, 0},
};

// Built once per size: the window cases share their images.
const std::vector<std::uint8_t>& demoImage(std::size_t romSize) {
    static std::map<std::size_t, std::vector<std::uint8_t>> images;
    auto found = images.find(romSize);
    if (found == images.end()) {
        found = images.emplace(romSize, GbaDemoRom::make(romSize)).first;
    }
    return found->second;
}

void testWindow() {
    for (const WindowCase& row : kWindowCases) {
        GbaAdapter adapter{GbaCartridge(demoImage(row.romSize))};
        const std::vector<std::uint8_t>& rom = adapter.cartridge().rom();
        CHECK(adapter.command(romRead(row.address).data()), row.name, "read command accepted");
        std::vector<std::uint8_t> window(row.count);
        adapter.readWindow(row.offset, window.data(), window.size());
        bool same = true;
        for (std::size_t i = 0; i < row.count; ++i) {
            const std::uint64_t byte =
                (row.wrapAt != 0 && i >= row.wrapAt) ? row.wrapTo + (i - row.wrapAt) : row.firstByte + i;
            same = same && window[i] == expectedByte(rom, byte);
        }
        CHECK(same, row.name, "window content");
    }
}

void testOpenBusValues() {
    // The documented examples, as halfwords read at the start of the window.
    struct Row {
        std::uint32_t address;
        std::uint16_t value;
    };
    const Row rows[] = {
        {0x800000, 0x0000}, {0x800002, 0x0001}, {0x9FFFFE, 0xFFFF}, {0x400000, 0x0000}, {0x420004, 0x0002}};
    GbaAdapter adapter{GbaCartridge(demoImage(0x400000))};
    for (const Row& row : rows) {
        adapter.command(romRead(row.address).data());
        std::uint8_t bytes[2] = {};
        adapter.readWindow(0, bytes, 2);
        CHECK_EQ((bytes[0] | (bytes[1] << 8)), row.value, "open bus", "halfword value");
    }
    std::array<std::uint8_t, 512> other{};
    other[1] = GbaAdapter::kBusCode;
    other[2] = 0x0D;
    CHECK(!adapter.command(other.data()), "operation 0x0D", "not an operation of this bus");
}

// The board rules past the end of the ROM (hardware notes, reading past the end): a 1 MB ROM
// shows four times before the open bus; an EEPROM cartridge of 16 MB or less answers in the
// upper 16 MB with D0 set, one of 32 MB in its last 256 bytes; D1-D15 keep the address.
void testPastTheEnd() {
    struct Row {
        const char* name;
        std::size_t romSize;
        GbaCartridge::Save save;
        std::uint32_t address;  // byte address of a halfword
        int source;             // 0: ROM byte at `romAddress`, 1: open bus, 2: EEPROM (open bus | 1)
        std::uint32_t romAddress;
    };
    using Save = GbaCartridge::Save;
    const Row rows[] = {
        {"1 MB: ROM at 0xFFFFE", 0x100000, Save::None, 0xFFFFE, 0, 0xFFFFE},
        {"1 MB: repeats at 1 MB", 0x100000, Save::None, 0x100000, 0, 0x000000},
        {"1 MB: repeats at 3 MB + 0x1234", 0x100000, Save::None, 0x301234, 0, 0x001234},
        {"1 MB: open bus at 4 MB", 0x100000, Save::None, 0x400000, 1, 0},
        {"2 MB: open bus at 2 MB, no repeat", 0x200000, Save::None, 0x200000, 1, 0},
        {"4 MB without EEPROM: open bus at 16 MB", 0x400000, Save::None, 0x1000000, 1, 0},
        {"4 MB with EEPROM: open bus at 8 MB", 0x400000, Save::Eeprom, 0x800000, 1, 0},
        {"4 MB with EEPROM: EEPROM at 16 MB", 0x400000, Save::Eeprom, 0x1000000, 2, 0},
        {"4 MB with EEPROM: EEPROM at 16 MB + 2", 0x400000, Save::Eeprom, 0x1000002, 2, 0},
        {"4 MB with EEPROM: EEPROM at the top", 0x400000, Save::Eeprom, 0x1FFFFFE, 2, 0},
        {"16 MB with EEPROM: EEPROM at 16 MB", 0x1000000, Save::Eeprom, 0x1000000, 2, 0},
        {"1 MB with EEPROM: open bus at 4 MB", 0x100000, Save::Eeprom, 0x400000, 1, 0},
        {"1 MB with EEPROM: EEPROM at 16 MB", 0x100000, Save::Eeprom, 0x1000000, 2, 0},
        {"32 MB with EEPROM: ROM below the last 256 bytes", 0x2000000, Save::Eeprom, 0x1FFFEFE, 0, 0x1FFFEFE},
        {"32 MB with EEPROM: EEPROM in the last 256 bytes", 0x2000000, Save::Eeprom, 0x1FFFF00, 2, 0},
        {"32 MB without EEPROM: ROM to the end", 0x2000000, Save::None, 0x1FFFFFE, 0, 0x1FFFFFE},
    };
    for (const Row& row : rows) {
        GbaAdapter adapter{GbaCartridge(demoImage(row.romSize), row.save)};
        adapter.command(romRead(row.address).data());
        std::uint8_t bytes[2] = {};
        adapter.readWindow(0, bytes, 2);
        const std::uint16_t got = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
        const auto openBus = static_cast<std::uint16_t>((row.address / 2) & 0xFFFF);
        std::uint16_t want = openBus;
        if (row.source == 0) {
            const std::vector<std::uint8_t>& rom = demoImage(row.romSize);
            want = static_cast<std::uint16_t>(rom[row.romAddress] | (rom[row.romAddress + 1] << 8));
        } else if (row.source == 2) {
            want = static_cast<std::uint16_t>(openBus | 0x0001);
        }
        CHECK_EQ(got, want, row.name, "halfword");
    }
    // The save memory from the library string the ROM carries, on a word boundary.
    struct SaveRow {
        const char* text;
        std::size_t at;
        GbaCartridge::Save save;
    };
    const SaveRow saves[] = {{"EEPROM_V124", 0x1000, Save::Eeprom},
                             {"FLASH1M_V103", 0x2000, Save::Flash},
                             {"SRAM_F_V100", 0x3000, Save::Sram},
                             {"EEPROM_V124", 0x1002, Save::None},
                             {"NOTHING_HERE", 0x1000, Save::None}};
    for (const SaveRow& row : saves) {
        std::vector<std::uint8_t> rom = GbaDemoRom::make(0x100000);
        std::memcpy(rom.data() + row.at, row.text, std::strlen(row.text));
        CHECK_EQ(GbaCartridge(rom).save(), row.save, row.text, "save memory from the library string");
    }
}

// What the lines no chip drives show on a burst's sequential reads is the reader's (hardware
// notes 2.4): each option against the halfwords it must give. The first halfword of a burst
// is an access with its address and reads the open bus under every option; a chip's lines
// (ROM, the 1 MB ROM's repeats, the EEPROM's D0) are never touched.
void testUndriven() {
    using Undriven = GbaCartridge::Undriven;
    using Save = GbaCartridge::Save;
    struct Row {
        const char* name;
        std::size_t romSize;
        Save save;
        std::uint32_t address;  // byte address of the burst's first halfword
        // The first four halfwords under each option, in kUndrivenOptions order; -1 for the
        // ROM's own halfword at that place.
        int halfwords[3][4];
    };
    const Row rows[] = {
        {"burst past the end",
         0x400000,
         Save::None,
         0x400100,
         {{0x0080, 0x0081, 0x0082, 0x0083}, {0x0080, 0x0080, 0x0080, 0x0080}, {0x0080, 0xFFFF, 0xFFFF, 0xFFFF}}},
        {"burst across the end holds the last ROM halfword",
         0x3F1000,
         Save::None,
         0x3F0FFC,
         {{-1, -1, 0x8800, 0x8801}, {-1, -1, -2, -2}, {-1, -1, 0xFFFF, 0xFFFF}}},
        {"EEPROM answers with D0 set",
         0x400000,
         Save::Eeprom,
         0x1000000,
         {{0x0001, 0x0001, 0x0003, 0x0003}, {0x0001, 0x0001, 0x0001, 0x0001}, {0x0001, 0xFFFF, 0xFFFF, 0xFFFF}}},
        {"a 1 MB ROM's repeats are driven",
         0x100000,
         Save::None,
         0x200000,
         {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}},
    };
    for (const Row& row : rows) {
        for (int option = 0; option < 3; ++option) {
            const Undriven undriven = GbaCartridge::kUndrivenOptions[option];
            GbaCartridge cartridge(demoImage(row.romSize), row.save);
            cartridge.setUndriven(undriven);
            GbaAdapter adapter{cartridge};
            adapter.command(romRead(row.address).data());
            std::uint8_t bytes[8] = {};
            adapter.readWindow(0, bytes, sizeof bytes);
            const std::vector<std::uint8_t>& rom = demoImage(row.romSize);
            const auto romHalfword = [&](std::size_t byte) {
                byte %= rom.size();
                return rom[byte] | (rom[byte + 1] << 8);
            };
            bool same = true;
            for (int h = 0; h < 4; ++h) {
                int want = row.halfwords[option][h];
                if (want == -1) {
                    want = romHalfword(row.address + 2 * h);
                } else if (want == -2) {
                    want = romHalfword(row.romSize - 2);  // the last ROM halfword, held
                }
                same = same && (bytes[2 * h] | (bytes[2 * h + 1] << 8)) == want;
            }
            CHECK(same, row.name, GbaCartridge::name(undriven));
        }
    }
}

void testDemoRom() {
    const std::size_t sizes[] = {0x100000, 0x400000, 0x1000000, 0x2000000};
    for (std::size_t size : sizes) {
        const std::vector<std::uint8_t> rom = GbaDemoRom::make(size, "BQJE");
        CHECK_EQ(rom.size(), size, "demo", "size");
        CHECK_EQ(std::memcmp(rom.data() + 4, GbaDemoRom::kLogo, 156), 0, "demo", "logo");
        CHECK_EQ(std::memcmp(rom.data() + 0xAC, "BQJE", 4), 0, "demo", "game code");
        CHECK_EQ(rom[0xB2], 0x96, "demo", "fixed value");
        std::uint8_t sum = 0;
        for (std::size_t i = 0xA0; i <= 0xBD; ++i) {
            sum = static_cast<std::uint8_t>(sum + rom[i]);
        }
        // The complement makes bytes 0xA0-0xBD plus 0x19 sum to zero.
        CHECK(static_cast<std::uint8_t>(sum + 0x19) == 0, "demo", "complement check");
        bool distinct = true;
        for (std::size_t block = 1; block * 0x2000 < size; ++block) {
            distinct = distinct && std::memcmp(rom.data() + block * 0x2000, rom.data() + (block - 1) * 0x2000, 0x2000);
        }
        CHECK(distinct, "demo", "every 8 KB differs from the one before");
    }
}

}  // namespace

int main() {
    testWindow();
    testOpenBusValues();
    testPastTheEnd();
    testUndriven();
    testDemoRom();
    return check::finish("gba_cartridge_test");
}
