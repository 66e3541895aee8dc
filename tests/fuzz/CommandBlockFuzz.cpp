// The emulated reader's command-block parser, on every board of every console: a run of
// command blocks, most of them stamped with the marker and checksum so that they reach the
// console models, some raw, with window and identity reads in between.
//
// Input: one byte choosing the board (FuzzBoards.h, with its demo image), then records. A
// record is a flags byte and
//   flags & 0x80: a raw block of up to 512 bytes as given (also a short trailing piece);
//   otherwise:    15 bytes for block offsets 1..15 of a block stamped as a host does;
// then, when flags & 0x01, a window read at a 32-bit offset of ((flags >> 1) & 0x3F) * 97 + 1
// bytes; when flags & 0x40 (and not raw), the identity file is read and the command file cut.
#include "FuzzBoards.h"
#include "FuzzInput.h"
#include "device/Checksums.h"
#include "device/DeviceLink.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/Reader.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const fuzz::Board& board = fuzz::pick(fuzz::boards(), input.u8());
    std::string error;
    auto reader = std::make_unique<emu::Reader>(
        emu::CartridgeFactory::create(board.console, fuzz::image(board), board.model, error));
    reader->setEventLog(false);
    std::vector<std::uint8_t> window(64 * 97 + 1);
    while (!input.empty()) {
        const std::uint8_t flags = input.u8();
        if (flags & 0x80) {
            const std::size_t count = input.left() < kBlock ? input.left() : kBlock;
            reader->writeCommands(input.here(), count);
            input.skip(count);
        } else {
            std::array<std::uint8_t, kBlock> block{};
            block[0] = 0x5A;
            for (std::size_t i = 1; i < 16; ++i) {
                block[i] = input.u8();
            }
            const std::uint16_t crc = device::crc16_xmodem(block.data(), kBlock - 2);
            block[kBlock - 2] = static_cast<std::uint8_t>(crc >> 8);
            block[kBlock - 1] = static_cast<std::uint8_t>(crc & 0xFF);
            reader->writeCommands(block.data(), block.size());
            if (flags & 0x40) {
                std::array<std::uint8_t, 64> identity{};
                reader->read(device::kIdentityFile, input.u32(), identity.data(), identity.size());
                reader->truncateCommandFile(0);
            }
        }
        if (flags & 0x01) {
            const std::uint64_t offset = input.u32();
            const std::size_t count = ((flags >> 1) & 0x3F) * 97u + 1;
            const long long got = reader->read(device::kWindowFile, offset, window.data(), count);
            if (got > static_cast<long long>(count)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
