// The SFC cartridge boards and the reader's SFC adapter, held against the documented
// address decoding: which ROM or RAM byte answers at a bus address, after which register
// writes, and what the window shows for a half select and window offset.
#include "emulator/cartridges/Sfc96MbitBoard.h"
#include "emulator/cartridges/SfcAdapter.h"
#include "emulator/cartridges/SfcExHiRomBoard.h"
#include "emulator/cartridges/SfcHiRomBoard.h"
#include "emulator/cartridges/SfcLoRomBoard.h"
#include "emulator/cartridges/SfcRomHeader.h"
#include "emulator/cartridges/SfcSdd1Board.h"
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
#include <vector>

using emu::SfcBoard;
using emu::SfcDemoRom;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", v);
    return text;
}

std::vector<std::uint8_t> ramPattern(std::size_t bytes) {
    std::vector<std::uint8_t> ram(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        ram[i] = static_cast<std::uint8_t>(0x3C ^ (i * 13) ^ (i >> 9));
    }
    return ram;
}

enum class Kind { LoRom, LoRomRam, HiRom, ExHiRom, Mbit96, Sdd1, SuperFx };

// Pseudo-random ROM content of each size, made once.
const std::vector<std::uint8_t>& romOfSize(std::size_t bytes) {
    static std::map<std::size_t, std::vector<std::uint8_t>> roms;
    auto& rom = roms[bytes];
    if (rom.empty()) {
        rom.resize(bytes);
        emu::DemoPattern::fill(rom, 0, bytes, 0x5F);
    }
    return rom;
}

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
        case Kind::Mbit96:
            return std::make_unique<emu::Sfc96MbitBoard>(rom);
        case Kind::Sdd1:
            return std::make_unique<emu::SfcSdd1Board>(rom, ramPattern(ramBytes));
        case Kind::SuperFx:
            return std::make_unique<emu::SfcSuperFxBoard>(rom, ramPattern(ramBytes));
    }
    return nullptr;
}

enum class Source { Rom, Ram, Open };

struct Write {
    std::uint32_t address;
    std::uint8_t value;
};

struct DecodeCase {
    const char* name;
    Kind kind;
    std::size_t romBytes;
    std::size_t ramBytes;
    std::vector<Write> writes;
    std::uint32_t busAddress;
    Source source;
    std::uint32_t expected;  // ROM or RAM address of the first byte
};

constexpr std::size_t k128K = 0x20000;
constexpr std::size_t k512K = 0x80000;
constexpr std::size_t k1M = 0x100000;
constexpr std::size_t k4M = 0x400000;
constexpr std::size_t k6M = 0x600000;
constexpr std::size_t k12M = 0xC00000;
constexpr std::size_t k8K = 0x2000;
constexpr std::size_t k32K = 0x8000;

const std::vector<DecodeCase>& decodeCases() {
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
        {"96 Mbit bank 0xC0", Kind::Mbit96, k12M, 0, {}, 0xC00000, Source::Rom, 0x000000},
        {"96 Mbit bank 0x40", Kind::Mbit96, k12M, 0, {}, 0x400000, Source::Rom, 0x400000},
        {"96 Mbit bank 0x80", Kind::Mbit96, k12M, 0, {}, 0x800000, Source::Rom, 0x800000},
        {"96 Mbit bank 0xBF", Kind::Mbit96, k12M, 0, {}, 0xBFF000, Source::Rom, 0xBFF000},
        {"96 Mbit header through bank 0", Kind::Mbit96, k12M, 0, {}, 0x00FFC0, Source::Rom, 0x40FFC0},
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
    return cases;
}

void testDecoding() {
    constexpr std::uint32_t kProbe = 16;
    for (const DecodeCase& c : decodeCases()) {
        auto board = makeBoard(c.kind, c.romBytes, c.ramBytes);
        for (const Write& w : c.writes) {
            board->write(w.address, w.value);
        }
        bool ok = true;
        for (std::uint32_t i = 0; i < kProbe; ++i) {
            std::uint8_t want = SfcBoard::kOpenBus;
            if (c.source == Source::Rom) {
                want = board->rom()[c.expected + i];
            } else if (c.source == Source::Ram) {
                want = board->ram()[(c.expected + i) % board->ram().size()];
            }
            ok = ok && board->read(c.busAddress + i) == want;
        }
        check(ok, std::string(c.name) + " at " + hex(c.busAddress));
    }
}

void testSdd1RegisterReadBack() {
    struct Case {
        std::uint32_t address;
        std::uint8_t written;
        std::uint8_t readBack;
    };
    const Case cases[] = {{0x004804, 0xFF, 0x8F}, {0x004805, 0x13, 0x03}, {0x804807, 0x80, 0x80}};
    for (const Case& c : cases) {
        emu::SfcSdd1Board board{std::vector<std::uint8_t>(k4M)};
        board.write(c.address, c.written);
        check(board.read(c.address) == c.readBack, "S-DD1 register read-back " + hex(c.address));
    }
    emu::SfcSdd1Board fresh{std::vector<std::uint8_t>(k4M)};
    for (int i = 0; i < 4; ++i) {
        check(fresh.blockRegister(i) == i, "S-DD1 reset value of block register " + std::to_string(i));
    }
}

std::array<std::uint8_t, 512> block(std::uint8_t operation) {
    std::array<std::uint8_t, 512> b{};
    b[0] = 0x5A;
    b[1] = emu::SfcAdapter::kBusCode;
    b[2] = operation;
    return b;
}

void testAdapter() {
    auto rom = SfcDemoRom::build(SfcDemoRom::Board::ExHiRom, k6M);
    emu::SfcAdapter adapter(std::make_unique<emu::SfcExHiRomBoard>(rom));
    check(adapter.busCode() == 0x0F, "SFC bus code");

    struct Case {
        const char* name;
        std::uint8_t half;
        std::uint64_t offset;
        std::uint32_t imageOffset;  // 0xFFFFFFFF: open bus
    };
    const Case cases[] = {
        {"half 1 offset 0x400000 is bank 0xC0", 1, 0x400000, 0x000000},
        {"half 1 offset 0x7F8000 is bank 0xFF", 1, 0x7F8000, 0x3F8000},
        {"half 0 offset 0x400000 is bank 0x40", 0, 0x400000, 0x400000},
        {"half 0 offset 0x00FFC0 is the header", 0, 0x00FFC0, 0x40FFC0},
        {"offset past the half reads open bus", 0, 0x800000, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        auto select = block(emu::SfcAdapter::kHalfSelect);
        select[3] = c.half;
        check(adapter.command(select.data()), std::string(c.name) + ": half select accepted");
        std::vector<std::uint8_t> got(0x800);
        adapter.readWindow(c.offset, got.data(), got.size());
        bool ok = true;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::uint8_t want = c.imageOffset == 0xFFFFFFFF ? 0xFF : rom[c.imageOffset + i];
            ok = ok && got[i] == want;
        }
        check(ok, c.name);
    }

    // A read that runs over the end of the half: the part inside answers, the rest is open bus.
    auto select = block(emu::SfcAdapter::kHalfSelect);
    select[3] = 1;
    adapter.command(select.data());
    std::vector<std::uint8_t> edge(0x800);
    adapter.readWindow(0x7FFC00, edge.data(), edge.size());
    check(edge[0x3FF] == rom[0x3FFFFF] && edge[0x400] == 0xFF, "read across the end of the half");

    auto bad = block(emu::SfcAdapter::kHalfSelect);
    bad[3] = 2;
    check(!adapter.command(bad.data()) && adapter.half() == 1, "half select 2 is refused and changes nothing");
    check(!adapter.command(block(0x07).data()), "unknown operation is refused");

    emu::SfcAdapter sdd1(std::make_unique<emu::SfcSdd1Board>(SfcDemoRom::build(SfcDemoRom::Board::Sdd1, k6M)));
    auto write = block(emu::SfcAdapter::kBusWriteByte);
    write[3] = 0x04;
    write[4] = 0x48;
    write[5] = 0x00;
    write[6] = 0x77;  // not part of the command
    write[7] = 0x03;
    check(sdd1.command(write.data()), "bus write accepted");
    check(static_cast<const emu::SfcSdd1Board*>(sdd1.board())->blockRegister(0) == 3,
          "bus write reaches 00:4804 with the value of byte 7");

    emu::SfcAdapter empty(nullptr);
    std::vector<std::uint8_t> none(0x2000, 0);
    empty.readWindow(0xE000, none.data(), none.size());
    bool allFF = true;
    for (std::uint8_t b : none) {
        allFF = allFF && b == 0xFF;
    }
    check(allFF, "empty slot reads 0xFF");
}

void testBoardFromHeader() {
    using Board = SfcDemoRom::Board;
    struct Case {
        const char* name;
        Board demo;
        std::size_t bytes;
        std::uint8_t ramCode;
        std::function<bool(const SfcBoard*)> isBoard;
        std::size_t ramBytes;
    };
    auto is = [](auto* typeTag) {
        using T = std::remove_pointer_t<decltype(typeTag)>;
        return [](const SfcBoard* b) { return dynamic_cast<const T*>(b) != nullptr; };
    };
    const Case cases[] = {
        {"LoROM 1 Mbit", Board::LoRom, k128K, 0, is(static_cast<emu::SfcLoRomBoard*>(nullptr)), 0},
        {"LoROM 32 Mbit with RAM", Board::LoRom, k4M, 3, is(static_cast<emu::SfcLoRomBoard*>(nullptr)), k8K},
        {"HiROM 8 Mbit", Board::HiRom, k1M, 0, is(static_cast<emu::SfcHiRomBoard*>(nullptr)), 0},
        {"ExHiROM 48 Mbit", Board::ExHiRom, k6M, 0, is(static_cast<emu::SfcExHiRomBoard*>(nullptr)), 0},
        {"96 Mbit", Board::Rom96Mbit, k12M, 0, is(static_cast<emu::Sfc96MbitBoard*>(nullptr)), 0},
        {"S-DD1 48 Mbit", Board::Sdd1, k6M, 3, is(static_cast<emu::SfcSdd1Board*>(nullptr)), k8K},
        {"Super FX 8 Mbit", Board::SuperFx, k1M, 0, is(static_cast<emu::SfcSuperFxBoard*>(nullptr)), k32K},
    };
    for (const Case& c : cases) {
        auto image = SfcDemoRom::build(c.demo, c.bytes, c.ramCode);
        auto header = emu::SfcRomHeader::locate(image);
        check(header && header->checksum == emu::SfcRomHeader::computeChecksum(image) &&
                  (header->checksum ^ header->complement) == 0xFFFF,
              std::string(c.name) + ": header found with a matching checksum");
        auto adapter = emu::SfcAdapter::forImage(image);
        check(c.isBoard(adapter->board()), std::string(c.name) + ": board from the header");
        check(adapter->board()->ram().size() == c.ramBytes, std::string(c.name) + ": RAM size from the header");
    }
}

void testDemoContent() {
    const auto image = SfcDemoRom::build(SfcDemoRom::Board::LoRom, k512K);
    bool distinct = true;
    for (std::size_t a = 0; a < image.size(); a += k8K) {
        for (std::size_t b = a + k8K; b < image.size(); b += k8K) {
            distinct = distinct && !std::equal(image.begin() + a, image.begin() + a + k8K, image.begin() + b);
        }
    }
    check(distinct, "every 8 KB of a demo image differs from every other");
    const std::string title(image.begin() + 0x7FC0, image.begin() + 0x7FC0 + 21);
    check(title == "ROMHOLD DEMO         ", "demo title space padded");
    check(image[0x7FD7] == 0x09, "512 KB size code");
    // 48 Mbit sums as 4 MB plus twice the last 2 MB.
    auto exhi = SfcDemoRom::build(SfcDemoRom::Board::ExHiRom, k6M);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < k4M; ++i) {
        sum += exhi[i];
    }
    for (std::size_t i = k4M; i < k6M; ++i) {
        sum += 2u * exhi[i];
    }
    check(static_cast<std::uint16_t>(sum) == (exhi[0x40FFDE] | (exhi[0x40FFDF] << 8)), "48 Mbit checksum");
}

}  // namespace

int main() {
    testDecoding();
    testSdd1RegisterReadBack();
    testAdapter();
    testBoardFromHeader();
    testDemoContent();
    if (failures) {
        std::printf("%d failure(s)\n", failures);
        return 1;
    }
    std::printf("all passed\n");
    return 0;
}
