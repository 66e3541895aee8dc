// Every cartridge model answers a long window read exactly as it answers the same offsets
// read one byte at a time, whatever its bank, RAM and register state: the models copy
// runs of ROM and open bus, and a run that goes on past a place where the mapping changes
// (a bank edge, a RAM or register range, a chip's end, the end of the address space)
// shows up here as a byte that differs.
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emulator/Adapter.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/RomMirror.h"
#include "emulator/cartridges/GbAdapter.h"
#include "emulator/cartridges/GbaAdapter.h"
#include "emulator/cartridges/MegaDriveCartridge.h"
#include "emulator/cartridges/MsxAdapter.h"
#include "emulator/cartridges/MsxBoards.h"
#include "emulator/cartridges/SfcAdapter.h"
#include "emulator/cartridges/SmsAdapter.h"
#include "emulator/demo/DemoRoms.h"

namespace {

using Block = std::array<std::uint8_t, 512>;

// One parameter of a command block: the low `width` bytes of `value`, stored from block offset
// `at`. Nothing checks the range, so at + width must stay within 512.
struct Field {
    std::size_t at;
    std::uint32_t value;
    int width;
};

// A command block as an adapter's decoder takes it: the operation at byte 2, parameters
// little-endian at their offsets.
Block command(std::uint8_t operation, std::initializer_list<Field> fields) {
    // Bus byte and checksum stay zero because these blocks go straight to Adapter::command(),
    // without the reader that would check and route them.
    Block block{};
    block[0] = 0x5A;
    block[2] = operation;
    for (const Field& field : fields) {
        for (int i = 0; i < field.width; ++i) {
            // Lowest byte first: 0xA130F2 at offset 3 with width 4 is stored as F2 30 A1 00.
            block[field.at + i] = static_cast<std::uint8_t>(field.value >> (8 * i));
        }
    }
    return block;
}

// The 7, 1, 2 field is the word count, one word for each block.
Block mdWrite(std::uint32_t address, std::uint16_t value) {
    return command(0x06, {{3, address, 4}, {7, 1, 2}, {9, value, 2}});
}

// A Master System cartridge sees the Mega Drive bus byte address halved.
Block smsWrite(std::uint16_t cartridgeAddress, std::uint8_t value) {
    // The doubled address no longer fits 16 bits: the register at 0xFFFC is written at bus address
    // 0x1FFF8. modelByte() halves window offsets to match.
    return mdWrite(static_cast<std::uint32_t>(cartridgeAddress) * 2, value);
}

// The value sits at byte 12, well apart from the address at 4; the bytes between stay zero.
Block msxWrite(std::uint16_t address, std::uint8_t value) {
    return command(0x03, {{4, address, 4}, {12, value, 1}});
}

// Chooses which half of the address space the window shows. modelByte() reads the same choice back
// through half().
Block sfcHalf(std::uint8_t half) {
    return command(0x04, {{3, half, 1}});
}

// The address takes three bytes and the value is at 7, so byte 6 stays zero.
Block sfcWrite(std::uint32_t address, std::uint8_t value) {
    return command(0x03, {{3, address, 3}, {7, value, 1}});
}

// The address is two bytes wide here, which puts the value at 5.
Block gbWrite(std::uint16_t address, std::uint8_t value) {
    return command(0x0D, {{3, address, 2}, {5, value, 1}});
}

// Changes nothing on the cartridge but sets the address that window offset 0 stands for. Odd
// addresses are used on purpose, to make halfwords straddle window offsets.
Block gbaRead(std::uint32_t byteAddress) {
    return command(0x06, {{3, 0, 1}, {4, byteAddress, 4}});
}

// A stretch of window offsets that the test reads in several ways and compares.
struct Span {
    std::uint64_t first;
    std::uint64_t bytes;
};

// The window's length, 16 MB, and so the first offset outside it.
constexpr std::uint64_t kWindowEnd = 0x1000000;

// `radius` bytes on both sides of every multiple of `step` up to `last`, and the window's
// first `head` bytes and last 256.
std::vector<Span> spans(std::uint64_t head, std::uint64_t step, std::uint64_t last, std::uint64_t radius) {
    std::vector<Span> result = {{0, head}, {kWindowEnd - 0x100, 0x100}};
    // With step 0x10000, last 0x10000 and radius 0x10 the one edge gives the span 0xFFF0 to
    // 0x1000F. The radius must not exceed the step, or the first subtraction would wrap below
    // zero, and a step of zero would never end the loop.
    for (std::uint64_t edge = step; edge <= last; edge += step) {
        result.push_back({edge - radius, 2 * radius});
    }
    return result;
}

using Patch = void (*)(std::vector<std::uint8_t>&);

// One cartridge in one state. The test builds the ROM, patches it, creates the adapter, sends the
// commands in order and then compares the spans. An empty `demo` is still passed to the demo
// builder; a null one is not.
struct Case {
    const char* name;
    const char* console;
    std::size_t romSize;
    const char* demo;   // the demo ROM builder's variant; null: zeros (rows reading past the ROM)
    const char* board;  // the cartridge factory's mapper name
    std::vector<Block> commands;
    std::vector<Span> spans;
    // Changes the ROM before the adapter is created from it; null leaves the ROM as built.
    Patch patch = nullptr;
};

// Byte 0x149 of a Game Boy header is the RAM size, and 0x03 means 32 KB in four banks. The row
// using this selects RAM bank 2, which a smaller RAM would not have.
void gbRam32K(std::vector<std::uint8_t>& rom) {
    rom[0x149] = 0x03;
}

// Copies the 11 characters without the terminating zero. The ROM must be at least 0x100B bytes
// long.
void gbaEeprom(std::vector<std::uint8_t>& rom) {
    std::memcpy(rom.data() + 0x1000, "EEPROM_V124", 11);
}

// Built on the first call and then shared by reference. Rows are handed to the test by index, so
// the list must not change during a run.
const std::vector<Case>& cases() {
    // Covers the first 192 KB whole and then 0x155 bytes on each side of every 128 KB edge up to 4
    // MB. The odd radius makes these spans start at odd offsets, the first at 0x1FEAB.
    const std::vector<Span> md = spans(0x30000, 0x20000, 0x400000, 0x155);
    std::vector<Span> mdSram = md;
    // Runs from 0x203F01 to 0x2040FF and so crosses 0x204000, which the 128 KB steps of the list
    // above miss.
    mdSram.push_back({0x203F01, 0x1FF});
    // Each cartridge address takes two window offsets, so the 64 KB space fills 0x20000 of them.
    // The head goes 0x400 beyond that, into the repeat.
    const std::vector<Span> sms = spans(0x20400, 0x20000, 0x40000, 0x21);
    // The head passes 0x10000 by 0x800 bytes, where the 16-bit address starts again from 0.
    const std::vector<Span> msx = spans(0x10800, 0x10000, 0x20000, 0x33);
    // Edges every 32 KB give 256 short spans, so a change of mapping at any 32 KB bank is crossed.
    const std::vector<Span> sfc = spans(0x20000, 0x8000, 0x800000, 0x81);
    // The head runs 0x100 bytes past the 64 KB address space, into offsets that read 0xFF, and the
    // short span straddles the same edge.
    const std::vector<Span> gb = spans(0x10100, 0x10000, 0x10000, 0x10);
    // The 16-bit halfword counter covers 0x20000 bytes, so any read this long wraps it. The head
    // of 0x40400 goes round it twice.
    const std::vector<Span> gba = spans(0x40400, 0x20000, 0x40000, 0x81);

    // The commands bring a board into the state its row names, for example smsWrite(0xFFFD, 5)
    // leaves as a bus write to 0x1FFFA. The span lists are copied into the rows, so the locals
    // above may go out of scope.
    static const std::vector<Case> all = {
        {"md 80 KB: two chips repeating", "md", 0x14000, "", "", {}, md},
        {"md 1 MB", "md", 0x100000, "", "", {}, md},
        {"md 1.25 MB, SRAM past the ROM", "md", 0x140000, "sram", "", {}, mdSram},
        {"md 3 MB, SRAM in the ROM range, not mapped", "md", 0x300000, "sram", "", {}, mdSram},
        {"md 3 MB, SRAM in the ROM range, mapped", "md", 0x300000, "sram", "", {mdWrite(0xA130F0, 0x01)}, mdSram},
        {"md 5 MB, bank registers",
         "md",
         0x500000,
         "",
         "",
         {mdWrite(0xA130F2, 9), mdWrite(0xA130F8, 2), mdWrite(0xA130FE, 0x3F)},
         md},
        {"md 5 MB, bank registers and SRAM mapped",
         "md",
         0x500000,
         "sram",
         "",
         {mdWrite(0xA130F0, 0x01), mdWrite(0xA130F6, 8), mdWrite(0xA130FA, 0x13)},
         mdSram},

        {"sms 32 KB, no mapper", "sms", 0x8000, "", "", {}, sms},
        {"sms 40 KB, no mapper", "sms", 0xA000, "", "", {}, sms},
        {"sms 8 KB, Sega mapper", "sms", 0x2000, "sega", "sega", {smsWrite(0xFFFF, 3)}, sms},
        {"sms 256 KB, slots switched",
         "sms",
         0x40000,
         "",
         "",
         {smsWrite(0xFFFD, 5), smsWrite(0xFFFE, 0x3F), smsWrite(0xFFFF, 7)},
         sms},
        {"sms 256 KB, bank shift", "sms", 0x40000, "", "", {smsWrite(0xFFFC, 0x03)}, sms},
        {"sms 256 KB, RAM selected on a board without", "sms", 0x40000, "", "", {smsWrite(0xFFFC, 0x18)}, sms},
        {"sms 256 KB, RAM in slot 2 and the console area",
         "sms",
         0x40000,
         "ram",
         "ram",
         {smsWrite(0xFFFC, 0x1C), smsWrite(0x8001, 0x42), smsWrite(0xC002, 0x24)},
         sms},
        {"sms 256 KB, slot 2 only", "sms", 0x40000, "slot2", "slot2", {smsWrite(0xFFFD, 5), smsWrite(0xFFFF, 9)}, sms},
        {"sms 256 KB, Codemasters",
         "sms",
         0x40000,
         "codemasters",
         "codemasters",
         {smsWrite(0x0000, 3), smsWrite(0x4000, 0x1F), smsWrite(0x8000, 9)},
         sms},

        {"msx plain 8 KB", "msx", 0x2000, "plain", "plain", {}, msx},
        {"msx plain 16 KB", "msx", 0x4000, "plain", "plain", {}, msx},
        {"msx plain 48 KB", "msx", 0xC000, "plain", "plain", {}, msx},
        {"msx plain 64 KB", "msx", 0x10000, "plain", "plain", {}, msx},
        {"msx plain at 0x8000", "msx", 0x4000, "plain@8000", "plain@8000", {}, msx},
        {"msx plain at 0x4000", "msx", 0x8000, "plain@4000", "plain@4000", {}, msx},
        {"msx plain mirrored", "msx", 0x4000, "plain-mirrored", "plain-mirrored", {}, msx},
        {"msx synthesizer", "msx", 0x8000, "synthesizer", "synthesizer", {}, msx},
        {"msx empty slot", "msx", 0x4000, "plain", "empty", {}, msx},
        {"msx msx-dos2", "msx", 0x10000, "msx-dos2", "msx-dos2", {msxWrite(0x6000, 3)}, msx},
        {"msx konami-scc, SCC on",
         "msx",
         0x80000,
         "konami-scc",
         "konami-scc",
         {msxWrite(0x5000, 0x10), msxWrite(0x7000, 0x41), msxWrite(0x9000, 0x3F), msxWrite(0x9805, 0x77),
          msxWrite(0xB000, 2)},
         msx},
        {"msx konami-scc, SCC off", "msx", 0x80000, "konami-scc", "konami-scc", {msxWrite(0x9000, 5)}, msx},
        {"msx konami, banks past the ROM",
         "msx",
         0x20000,
         "konami",
         "konami",
         {msxWrite(0x6000, 5), msxWrite(0x8000, 0x1F), msxWrite(0xA000, 3)},
         msx},
        {"msx ascii8", "msx", 0x20000, "ascii8", "ascii8", {msxWrite(0x6000, 1), msxWrite(0x7800, 0x13)}, msx},
        {"msx ascii16", "msx", 0x20000, "ascii16", "ascii16", {msxWrite(0x6000, 5), msxWrite(0x7000, 2)}, msx},
        {"msx game-master2, SRAM in two windows",
         "msx",
         0x20000,
         "game-master2",
         "game-master2",
         {msxWrite(0x6000, 3), msxWrite(0x8000, 0x10), msxWrite(0xA000, 0x30), msxWrite(0xB003, 0x42)},
         msx},
        {"msx ascii8-sram, SRAM shown",
         "msx",
         0x20000,
         "ascii8-sram",
         "ascii8-sram",
         {msxWrite(0x7000, 0x10), msxWrite(0x8003, 0x99), msxWrite(0x6800, 7)},
         msx},
        {"msx ascii16-sram, SRAM shown",
         "msx",
         0x20000,
         "ascii16-sram",
         "ascii16-sram",
         {msxWrite(0x7000, 0x10), msxWrite(0x8001, 0x55), msxWrite(0x6000, 3)},
         msx},
        {"msx r-type", "msx", 0x60000, "r-type", "r-type", {msxWrite(0x4000, 0x15)}, msx},
        {"msx majutsushi", "msx", 0x20000, "majutsushi", "majutsushi", {msxWrite(0x8000, 7)}, msx},
        {"msx fm-pac, SRAM locked", "msx", 0x10000, "fm-pac", "fm-pac", {msxWrite(0x7FF7, 2)}, msx},
        {"msx fm-pac, SRAM shown",
         "msx",
         0x10000,
         "fm-pac",
         "fm-pac",
         {msxWrite(0x7FF7, 1), msxWrite(0x7FF6, 0x11), msxWrite(0x5FFE, 0x4D), msxWrite(0x5FFF, 0x69),
          msxWrite(0x4010, 0x33)},
         msx},
        {"msx super-lode-runner", "msx", 0x20000, "super-lode-runner", "super-lode-runner", {msxWrite(0x0000, 3)}, msx},
        {"msx cross-blaim, page 1", "msx", 0x10000, "cross-blaim", "cross-blaim", {}, msx},
        {"msx cross-blaim, page 2", "msx", 0x10000, "cross-blaim", "cross-blaim", {msxWrite(0x4045, 2)}, msx},
        {"msx disk-rom", "msx", 0x4000, "disk-rom", "disk-rom", {msxWrite(0x7FF9, 0x12)}, msx},
        {"msx korean-80in1",
         "msx",
         0x80000,
         "korean-80in1",
         "korean-80in1",
         {msxWrite(0x4000, 0x21), msxWrite(0x4003, 0x45)},
         msx},
        {"msx korean-126in1",
         "msx",
         0x200000,
         "korean-126in1",
         "korean-126in1",
         {msxWrite(0x4000, 0x55), msxWrite(0x4001, 0x80)},
         msx},

        {"sfc LoROM 160 KB, low half", "sfc", 0x28000, "", "", {}, sfc},
        {"sfc LoROM 160 KB, high half", "sfc", 0x28000, "", "", {sfcHalf(1)}, sfc},
        {"sfc LoROM with RAM, low half", "sfc", 0x40000, "lorom-sram", "", {sfcWrite(0x700005, 0x3C)}, sfc},
        {"sfc LoROM with RAM, high half", "sfc", 0x40000, "lorom-sram", "", {sfcHalf(1)}, sfc},
        {"sfc HiROM 384 KB, low half", "sfc", 0x60000, "hirom", "", {}, sfc},
        {"sfc HiROM 384 KB, high half", "sfc", 0x60000, "hirom", "", {sfcHalf(1)}, sfc},
        {"sfc ExHiROM 4.5 MB, low half", "sfc", 0x480000, "exhirom", "", {}, sfc},
        {"sfc ExHiROM 4.5 MB, high half", "sfc", 0x480000, "exhirom", "", {sfcHalf(1)}, sfc},
        {"sfc S-DD1, blocks switched and banks folded, low half",
         "sfc",
         0x280000,
         "sdd1",
         "",
         {sfcWrite(0x004804, 3), sfcWrite(0x004805, 0x82), sfcWrite(0x004806, 0x0E), sfcWrite(0x004807, 0x85)},
         sfc},
        {"sfc S-DD1, blocks switched and banks folded, high half",
         "sfc",
         0x280000,
         "sdd1",
         "",
         {sfcWrite(0x004804, 3), sfcWrite(0x004805, 0x82), sfcWrite(0x004806, 0x0E), sfcWrite(0x004807, 0x85),
          sfcHalf(1)},
         sfc},
        {"sfc Super FX, low half", "sfc", 0x100000, "superfx", "", {}, sfc},
        {"sfc Super FX, high half", "sfc", 0x100000, "superfx", "", {sfcHalf(1)}, sfc},
        {"sfc SA-1, blocks switched, low half",
         "sfc",
         0x180000,
         "sa1",
         "",
         {sfcWrite(0x002220, 0x84), sfcWrite(0x002221, 0x01), sfcWrite(0x002222, 0x85), sfcWrite(0x002223, 0x07)},
         sfc},
        {"sfc SA-1, blocks switched, high half",
         "sfc",
         0x180000,
         "sa1",
         "",
         {sfcWrite(0x002220, 0x84), sfcWrite(0x002221, 0x01), sfcWrite(0x002222, 0x85), sfcWrite(0x002223, 0x07),
          sfcHalf(1)},
         sfc},
        {"sfc SPC7110 with 800 KB of data ROM, banks switched, low half",
         "sfc",
         0x1C8000,
         "spc7110",
         "",
         {sfcWrite(0x004831, 1), sfcWrite(0x004832, 5), sfcWrite(0x004833, 7)},
         sfc},
        {"sfc SPC7110 with 800 KB of data ROM, banks switched, high half",
         "sfc",
         0x1C8000,
         "spc7110",
         "",
         {sfcWrite(0x004831, 1), sfcWrite(0x004832, 5), sfcWrite(0x004833, 7), sfcHalf(1)},
         sfc},
        {"sfc Cx4", "sfc", 0x100000, "cx4", "", {}, sfc},
        {"sfc DSP LoROM, low half", "sfc", 0x80000, "dsp-lorom", "", {}, sfc},
        {"sfc DSP LoROM, high half", "sfc", 0x80000, "dsp-lorom", "", {sfcHalf(1)}, sfc},
        {"sfc DSP HiROM, low half", "sfc", 0x100000, "dsp-hirom", "", {}, sfc},
        {"sfc DSP HiROM, high half", "sfc", 0x100000, "dsp-hirom", "", {sfcHalf(1)}, sfc},
        {"sfc OBC1", "sfc", 0x80000, "obc1", "", {sfcWrite(0x006005, 0x11)}, sfc},

        {"gb 32 KB, no controller", "gb", 0x8000, "none", "", {}, gb},
        {"gb MBC1, upper bits and mode 1",
         "gb",
         0x100000,
         "mbc1",
         "",
         {gbWrite(0x2000, 0x05), gbWrite(0x4000, 0x01), gbWrite(0x6000, 0x01)},
         gb},
        {"gb MBC5 with RAM enabled",
         "gb",
         0x100000,
         "mbc5",
         "",
         {gbWrite(0x0000, 0x0A), gbWrite(0x2000, 0x21), gbWrite(0x4000, 0x02), gbWrite(0xA010, 0x77)},
         gb,
         gbRam32K},
        {"gb MBC2 with RAM enabled", "gb", 0x40000, "mbc2", "", {gbWrite(0x0000, 0x0A), gbWrite(0x0100, 0x03)}, gb},
        {"gb MBC3 clock register", "gb", 0x80000, "mbc3", "", {gbWrite(0x0000, 0x0A), gbWrite(0x4000, 0x08)}, gb},
        {"gb MMM01 unmapped", "gb", 0x80000, "mmm01", "", {}, gb},

        {"gba 192 KB from 0", "gba", 0x30000, "", "", {gbaRead(0)}, gba},
        {"gba 192 KB from an odd address", "gba", 0x30000, "", "", {gbaRead(0x2001F)}, gba},
        {"gba 1 MB mirrored, near 4 MB", "gba", 0x100000, "", "", {gbaRead(0x3FFF01)}, gba},
        {"gba 192 KB with EEPROM, below 16 MB", "gba", 0x30000, "", "", {gbaRead(0xFFFF01)}, gba, gbaEeprom},
        {"gba 192 KB with EEPROM, at 16 MB", "gba", 0x30000, "", "", {gbaRead(0x1000000)}, gba, gbaEeprom},
        {"gba 16 MB + 256 with EEPROM, its top 256 bytes",
         "gba",
         0x1000100,
         nullptr,
         "",
         {gbaRead(0x1FFFE01)},
         gba,
         gbaEeprom},
    };
    return all;
}

// What the model's own byte-wide read gives at a window offset: the adapter's mapping of the
// window onto the cartridge, then one read of the cartridge.
std::function<std::uint8_t(std::uint64_t)> modelByte(emu::Adapter& adapter) {
    // The adapter's real type decides how an offset becomes a cartridge address. Each returned
    // function keeps a plain pointer, so the adapter must outlive it. A new adapter type needs its
    // own branch here, otherwise the empty function at the end makes its rows fail.
    if (auto* md = dynamic_cast<emu::MegaDriveCartridge*>(&adapter)) {
        return [md](std::uint64_t offset) { return md->busByte(offset); };
    }
    if (auto* sms = dynamic_cast<emu::SmsAdapter*>(&adapter)) {
        return [sms](std::uint64_t offset) {
            // The cartridge answers on odd offsets and even ones read 0xFF. Offset 0x1FFF9 is
            // cartridge address 0xFFFC, and 0x20001 is cut to 16 bits and gives address 0 again.
            return (offset & 1) ? sms->cartridge().read(static_cast<std::uint16_t>(offset >> 1)) : std::uint8_t{0xFF};
        };
    }
    if (auto* msx = dynamic_cast<emu::MsxAdapter*>(&adapter)) {
        return [msx](std::uint64_t offset) {
            // The cast repeats the 64 KB space through the window: offset 0x10800 reads address
            // 0x0800. Without a cartridge object every offset reads 0xFF.
            return msx->cartridge() ? msx->cartridge()->read(static_cast<std::uint16_t>(offset)) : std::uint8_t{0xFF};
        };
    }
    if (auto* sfc = dynamic_cast<emu::SfcAdapter*>(&adapter)) {
        return [sfc](std::uint64_t offset) {
            // Comes before the board is used: the board pointer may be null, and an offset past
            // the half would otherwise run on into the next one.
            if (!sfc->board() || offset >= emu::SfcAdapter::kHalfBytes) {
                return std::uint8_t{0xFF};
            }
            // The selected half is added on top, so offset 0 of half 1 is board address
            // kHalfBytes.
            return sfc->board()->read(sfc->half() * emu::SfcAdapter::kHalfBytes + static_cast<std::uint32_t>(offset));
        };
    }
    if (auto* gb = dynamic_cast<emu::GbAdapter*>(&adapter)) {
        return [gb](std::uint64_t offset) {
            // Unlike the MSX window, this one does not repeat: from 0x10000 on it reads 0xFF.
            return offset < 0x10000 ? gb->cartridge().read(static_cast<std::uint16_t>(offset)) : std::uint8_t{0xFF};
        };
    }
    if (auto* gba = dynamic_cast<emu::GbaAdapter*>(&adapter)) {
        // Window offset W is W bytes of sequential reads on from the latched address; the
        // address counter is the low 16 bits of the halfword address.
        return [gba](std::uint64_t offset) {
            // An odd start address shifts every byte by one. With 0x2001F latched, offset 0 is
            // position 1, the high byte of halfword 0x1000F, and offset 1 is the low byte of the
            // next halfword.
            const std::uint64_t position = (gba->readAddress() & 1) + offset;
            const std::uint32_t latched = gba->readAddress() >> 1;
            const std::uint32_t counter = (latched + static_cast<std::uint32_t>(position / 2)) & 0xFFFF;
            // The upper address bits stay as latched while the counter wraps below them. From
            // halfword 0x1000F, the step after 0x1FFFF goes back to 0x10000 and not on to 0x20000;
            // with 0x2001F latched that happens at window offset 0x1FFE1.
            const std::uint16_t halfword = gba->cartridge().readHalfword((latched & ~0xFFFFu) | counter);
            // Low byte first, so even positions take the lower half of the halfword.
            return static_cast<std::uint8_t>(position % 2 == 0 ? halfword : halfword >> 8);
        };
    }
    return nullptr;
}

// Sizes of the windows a span is read in, one after the other: odd sizes, so the windows
// start at odd offsets.
constexpr std::size_t kWindowSizes[] = {1, 3, 0x7FF, 2, 0x1003, 7, 0x101, 0x2001, 5};

// Where `got` first differs from `expected`, or empty.
QString firstDifference(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& got,
                        std::uint64_t first, const char* how) {
    // The length of `got` is not checked here, so it must be at least as long as `expected`.
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), got.begin());
    if (mismatch.first == expected.end()) {
        // An empty string means no difference, which is what the callers test for.
        return {};
    }
    const auto at = static_cast<std::uint64_t>(mismatch.first - expected.begin());
    // The span's start is added to the index, so the message names the window offset itself. `how`
    // says which way of reading went wrong.
    return QStringLiteral("%1: offset 0x%2 reads 0x%3 instead of 0x%4")
        .arg(QLatin1String(how))
        .arg(first + at, 0, 16)
        .arg(*mismatch.second, 2, 16, QLatin1Char('0'))
        .arg(*mismatch.first, 2, 16, QLatin1Char('0'));
}

}  // namespace

// Two tests pin down the RomMirror arithmetic, one checks that the table is complete, and the last
// compares window reads. Qt Test runs each slot once for every row of the slot with the same name
// plus _data, and the column names there must match the QFETCH names.
class WindowRunsTest : public QObject {
    Q_OBJECT

private slots:
    void powerOfTwoCeiling_data() {
        QTest::addColumn<quint64>("size");
        QTest::addColumn<quint64>("ceiling");
        // Zero has no power of two of its own and is given 1, the smallest one.
        QTest::newRow("0") << quint64{0} << quint64{1};
        QTest::newRow("1") << quint64{1} << quint64{1};
        QTest::newRow("2") << quint64{2} << quint64{2};
        QTest::newRow("3") << quint64{3} << quint64{4};
        // An exact power stays as it is; one byte more, in the next row, doubles it.
        QTest::newRow("4 MB") << quint64{0x400000} << quint64{0x400000};
        QTest::newRow("4 MB + 1") << quint64{0x400001} << quint64{0x800000};
        QTest::newRow("3 MB") << quint64{0x300000} << quint64{0x400000};
        // The largest power that 64 bits can hold. Doubling once more would overflow to zero, so
        // the search has to stop here.
        QTest::newRow("2^63") << (quint64{1} << 63) << (quint64{1} << 63);
        QTest::newRow("2^62 + 1") << (quint64{1} << 62) + 1 << (quint64{1} << 63);
    }

    void powerOfTwoCeiling() {
        QFETCH(quint64, size);
        QFETCH(quint64, ceiling);
        // The braces give both sides the type QCOMPARE needs and would not compile if the
        // conversion could lose bits.
        QCOMPARE(quint64{emu::RomMirror::powerOfTwoCeiling(size)}, ceiling);
    }

    // The ROM offset answering an address, and how far the ROM runs on from there: to the
    // end of the chip holding it or of that chip's repeat.
    void mirrorRun_data() {
        // A ROM whose size is no power of two is treated as chips of falling sizes, the last one
        // repeated until the next power of two is filled. The whole then repeats.
        QTest::addColumn<quint64>("romSize");
        QTest::addColumn<quint64>("address");
        QTest::addColumn<quint64>("offset");
        QTest::addColumn<quint64>("length");
        QTest::newRow("1 MB, first byte") << quint64{0x100000} << quint64{0} << quint64{0} << quint64{0x100000};
        // 0x2FFFFE less two whole copies is 0xFFFFE, which leaves 2 bytes before the copy ends.
        QTest::newRow("1 MB, third copy") << quint64{0x100000} << quint64{0x2FFFFE} << quint64{0xFFFFE} << quint64{2};
        // The ROM itself continues at 0x200000, but the run stops with the chip, so the last byte
        // of the 2 MB chip has length 1.
        QTest::newRow("3 MB, in the 2 MB chip")
            << quint64{0x300000} << quint64{0x1FFFFF} << quint64{0x1FFFFF} << quint64{1};
        QTest::newRow("3 MB, the 1 MB chip")
            << quint64{0x300000} << quint64{0x200000} << quint64{0x200000} << quint64{0x100000};
        // 0x300123 lies 0x100123 into the part of the 1 MB chip. One repeat less leaves 0x123, so
        // the offset is 0x200123 and 0x100000 - 0x123 = 0xFFEDD bytes follow.
        QTest::newRow("3 MB, the 1 MB chip's repeat")
            << quint64{0x300000} << quint64{0x300123} << quint64{0x200123} << quint64{0xFFEDD};
        // The pattern repeats every 4 MB, so 0x700000 is the same as 0x300000, the start of the
        // small chip's repeat.
        QTest::newRow("3 MB, second 4 MB copy")
            << quint64{0x300000} << quint64{0x700000} << quint64{0x200000} << quint64{0x100000};
        // 112 KB is 64 + 32 + 16 KB, with the last chip at 0x18000. Address 0x1E001 is 0x6001 past
        // that start, or 0x2001 after one 16 KB repeat, which gives offset 0x1A001 and 0x1FFF
        // bytes to the chip's end.
        QTest::newRow("112 KB, the 16 KB chip's repeat")
            << quint64{0x1C000} << quint64{0x1E001} << quint64{0x1A001} << quint64{0x1FFF};
        // 80 KB repeats every 0x20000, and 2^32 is a multiple of that, so address 0x10005 remains:
        // byte 5 of the 16 KB chip, with 0x3FFB bytes left.
        QTest::newRow("address past 2^32")
            << quint64{0x14000} << (quint64{1} << 32) + 0x10005 << quint64{0x10005} << quint64{0x3FFB};
    }

    void mirrorRun() {
        QFETCH(quint64, romSize);
        QFETCH(quint64, address);
        QFETCH(quint64, offset);
        QFETCH(quint64, length);
        const emu::RomMirror::Run run = emu::RomMirror::run(address, romSize);
        QCOMPARE(quint64{run.offset}, offset);
        QCOMPARE(quint64{run.length}, length);
        // offset() and run() must agree, since both answer which ROM byte an address reads.
        QCOMPARE(quint64{emu::RomMirror::offset(address, romSize)}, offset);
    }

    // Fails when the factory knows a console, or the MSX list a board, that the table has no row
    // for. Boards of the other consoles are not checked, so rows for a new one have to be added by
    // hand.
    void everyModelHasRows() {
        std::set<std::string> consoles;
        std::set<std::string> msxBoards;
        for (const Case& c : cases()) {
            consoles.insert(c.console);
            // Compared as std::string, because comparing two character pointers would compare
            // addresses.
            if (std::string(c.console) == "msx") {
                msxBoards.insert(c.board);
            }
        }
        for (const std::string& console : emu::CartridgeFactory::consoles()) {
            QVERIFY2(consoles.count(console) == 1, console.c_str());
        }
        for (const std::string& board : emu::MsxBoards::names()) {
            QVERIFY2(msxBoards.count(board) == 1, board.c_str());
        }
    }

    // Passes the index and not the Case, which would otherwise have to be registered as a Qt meta
    // type.
    void windowReadsMatchByteReads_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < cases().size(); ++i) {
            QTest::newRow(cases()[i].name) << static_cast<int>(i);
        }
    }

    // The same offsets are read four ways: through the model's own byte read, in one-byte windows,
    // in one long window and in odd-sized windows. This works because a read is expected to leave
    // the cartridge's state alone.
    void windowReadsMatchByteReads() {
        QFETCH(int, index);
        const Case& c = cases()[static_cast<std::size_t>(index)];
        std::string error;
        std::vector<std::uint8_t> rom =
            c.demo ? emu::DemoRoms::build(c.console, c.romSize, c.demo, error) : std::vector<std::uint8_t>(c.romSize);
        // Also catches a failed demo build, which shows as an empty ROM with the reason in
        // `error`.
        QVERIFY2(!rom.empty(), error.c_str());
        if (c.patch) {
            // Must come before the ROM is moved into the factory below; after that, the local
            // vector no longer holds it.
            c.patch(rom);
        }
        const std::unique_ptr<emu::Adapter> adapter =
            emu::CartridgeFactory::create(c.console, std::move(rom), c.board, error);
        QVERIFY2(adapter, error.c_str());
        for (const Block& block : c.commands) {
            // A refused command would leave the board in another state than the row's name says,
            // and the comparison would then prove nothing about that state.
            QVERIFY(adapter->command(block.data()));
        }
        const std::function<std::uint8_t(std::uint64_t)> byteOf = modelByte(*adapter);
        // An adapter type that modelByte() does not know fails here and is not skipped.
        QVERIFY2(byteOf, "a model without a byte-wide read here");

        for (const Span& span : c.spans) {
            const auto bytes = static_cast<std::size_t>(span.bytes);
            // This fill and the 0x5A used for `got` differ, so a byte that readWindow() leaves
            // unwritten in both buffers cannot count as equal.
            std::vector<std::uint8_t> expected(bytes, 0xA5);
            std::vector<std::uint8_t> modelBytes(bytes);
            for (std::size_t i = 0; i < bytes; ++i) {
                adapter->readWindow(span.first + i, &expected[i], 1);
                modelBytes[i] = byteOf(span.first + i);
            }
            // The one-byte windows are checked against the model first because they are the
            // reference for both comparisons that follow.
            QString difference = firstDifference(modelBytes, expected, span.first, "one-byte windows");
            QVERIFY2(difference.isEmpty(), qPrintable(difference));

            std::vector<std::uint8_t> got(bytes, 0x5A);
            // The whole span in one call, up to 0x40400 bytes, so one run may have to cross many
            // mapping edges.
            adapter->readWindow(span.first, got.data(), bytes);
            difference = firstDifference(expected, got, span.first, "one window");
            QVERIFY2(difference.isEmpty(), qPrintable(difference));

            // After the comparison above `got` equals `expected`. Without a new fill, a window
            // that wrote too little would still pass.
            std::fill(got.begin(), got.end(), 0x5A);
            std::size_t done = 0;
            for (std::size_t window = 0; done < bytes; ++window) {
                // The sizes are used in turn and the last window is cut to what remains. A span of
                // 0x20 bytes from 0xFFF0 is read as 1, 3 and then 28 bytes, and the third window
                // crosses 0x10000.
                const std::size_t size = std::min(kWindowSizes[window % std::size(kWindowSizes)], bytes - done);
                adapter->readWindow(span.first + done, got.data() + done, size);
                done += size;
            }
            difference = firstDifference(expected, got, span.first, "odd-sized windows");
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }
};

// Runs the tests without creating an application object, as nothing here needs an event loop. The
// moc include after it is required because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_APPLESS_MAIN(WindowRunsTest)
#include "WindowRunsTest.moc"
