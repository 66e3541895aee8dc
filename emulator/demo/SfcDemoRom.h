// Synthetic Super Famicom ROM images for the emulated reader: a correct internal header
// (title "ROMHOLD DEMO" by default, map mode, chipset, size codes, checksum and complement)
// where the board's layout puts it, and content that differs in every 8 KB so that a bank
// read from the wrong place shows up. The emulator's SFC adapter picks the board from the
// same header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class SfcDemoRom {
public:
    enum class Board { LoRom, HiRom, ExHiRom, Sdd1, SuperFx, Sa1, Spc7110, Cx4, DspLoRom, DspHiRom, Obc1 };

    struct Options {
        Board board = Board::LoRom;
        std::size_t bytes = 0x20000;
        std::uint8_t mapMode = 0x20;
        std::uint8_t chipType = 0x00;
        std::uint8_t ramSizeCode = 0;
        std::string title = "ROMHOLD DEMO";
        // Developer ID 0x33 and the extended header with its expansion RAM size code and
        // chipset sub-type.
        bool extendedHeader = false;
        std::uint8_t expansionRamCode = 0;
        std::uint8_t chipSubType = 0;
    };

    static constexpr std::uint32_t kSeed = 0x0F;
    static constexpr std::size_t kSizeStep = 0x8000;

    // The usual header for a board: LoROM 0x20 (chipset 0x02 with battery RAM), HiROM
    // 0x21, ExHiROM 0x35, S-DD1 0x32 with chipset 0x45 and 8 KB of RAM (0x43 without),
    // Super FX 0x20 with chipset 0x15 and 32 KB of expansion RAM, SA-1 0x23 with chipset
    // 0x35 and 8 KB of BW-RAM (0x34 and RAM code 0 without), SPC7110 0x3A with chipset 0xF5
    // (sub-type 0), Cx4 0x20 with chipset 0xF3 (sub-type 0x10), DSP 0x20 (LoROM) or 0x21
    // (HiROM) with chipset 0x03 (0x05 with battery RAM), OBC1 0x30 with chipset 0x25 and
    // 8 KB of RAM.
    static Options options(Board board, std::size_t bytes, std::uint8_t ramSizeCode = 0);

    static std::vector<std::uint8_t> build(const Options& options);
    static std::vector<std::uint8_t> build(Board board, std::size_t bytes, std::uint8_t ramSizeCode = 0) {
        return build(options(board, bytes, ramSizeCode));
    }

    // The demo registry's builder. Mappers: "" or "lorom", "lorom-sram" (8 KB battery RAM),
    // "hirom", "exhirom", "sdd1", "superfx", "sa1", "spc7110", "cx4", "dsp-lorom", "dsp-hirom",
    // "obc1"; sizes a multiple of 32 KB within what
    // the board holds.
    static std::vector<std::uint8_t> build(std::size_t size, const std::string& mapper, std::string& error);

    // Image offset of the title (bus 00:FFC0) for a board.
    static std::size_t titleOffset(Board board);
    // Smallest code n with 1 << n KB at least `bytes`.
    static std::uint8_t romSizeCode(std::size_t bytes);
    // Writes checksum and complement for the image as it stands.
    static void updateChecksum(std::vector<std::uint8_t>& image, Board board);
};

}  // namespace emu
