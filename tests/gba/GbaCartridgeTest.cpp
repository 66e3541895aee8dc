// The Game Boy Advance adapter held against the cartridge bus as documented: the read
// command latches a ROM address, the window counts on from there with a 16-bit counter,
// and past the ROM's end each halfword reads as the low 16 bits of its address.
#include "emulator/cartridges/GbaAdapter.h"
#include "emulator/demo/GbaDemoRom.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using emu::GbaAdapter;
using emu::GbaCartridge;
using emu::GbaDemoRom;

namespace {

int failures = 0;

void check(bool ok, const char* row, const char* what) {
    if (!ok) {
        std::printf("FAIL %s: %s\n", row, what);
        ++failures;
    }
}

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
        check(adapter.command(romRead(row.address).data()), row.name, "read command accepted");
        std::vector<std::uint8_t> window(row.count);
        adapter.readWindow(row.offset, window.data(), window.size());
        bool same = true;
        for (std::size_t i = 0; i < row.count; ++i) {
            const std::uint64_t byte =
                (row.wrapAt != 0 && i >= row.wrapAt) ? row.wrapTo + (i - row.wrapAt) : row.firstByte + i;
            same = same && window[i] == expectedByte(rom, byte);
        }
        check(same, row.name, "window content");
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
        check((bytes[0] | (bytes[1] << 8)) == row.value, "open bus", "halfword value");
    }
    std::array<std::uint8_t, 512> other{};
    other[1] = GbaAdapter::kBusCode;
    other[2] = 0x0D;
    check(!adapter.command(other.data()), "operation 0x0D", "not an operation of this bus");
}

void testDemoRom() {
    const std::size_t sizes[] = {0x100000, 0x400000, 0x1000000, 0x2000000};
    for (std::size_t size : sizes) {
        const std::vector<std::uint8_t> rom = GbaDemoRom::make(size, "BQJE");
        check(rom.size() == size, "demo", "size");
        check(std::memcmp(rom.data() + 4, GbaDemoRom::kLogo, 156) == 0, "demo", "logo");
        check(std::memcmp(rom.data() + 0xAC, "BQJE", 4) == 0, "demo", "game code");
        check(rom[0xB2] == 0x96, "demo", "fixed value");
        std::uint8_t sum = 0;
        for (std::size_t i = 0xA0; i <= 0xBD; ++i) {
            sum = static_cast<std::uint8_t>(sum + rom[i]);
        }
        // The complement makes bytes 0xA0-0xBD plus 0x19 sum to zero.
        check(static_cast<std::uint8_t>(sum + 0x19) == 0, "demo", "complement check");
        bool distinct = true;
        for (std::size_t block = 1; block * 0x2000 < size; ++block) {
            distinct = distinct && std::memcmp(rom.data() + block * 0x2000, rom.data() + (block - 1) * 0x2000, 0x2000);
        }
        check(distinct, "demo", "every 8 KB differs from the one before");
    }
}

}  // namespace

int main() {
    testWindow();
    testOpenBusValues();
    testDemoRom();
    std::printf("%s\n", failures == 0 ? "all cases passed" : "failures");
    return failures == 0 ? 0 : 1;
}
