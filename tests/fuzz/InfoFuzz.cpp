// A console's Info worker over the emulated reader, on any board of the console: the header
// decode, the table look-ups and every decision Info makes on what it read. The worker runs
// on the fuzzer's thread.
//
// Input: one byte choosing the board (FuzzBoards.h), then the start of the cartridge's ROM.
// The rest of the ROM is the board's demo image, and past that 0xFF up to a power of two of
// at least 8 KB (the fuzzer runs with inputs of at most 64 KB).
//
// ROMHOLD_FUZZ_CONSOLE names the console (the cartridge factory's name), ROMHOLD_FUZZ_WORKER
// its Info worker class, and ROMHOLD_FUZZ_MAPPER the board to take where the model makes
// none from the ROM (the Game Boy's, for a cartridge type it does not model).
//
// The worker is made once and run again for every input, as the window runs its workers;
// the reader, its cartridge and the platform are new for every input, so that no state
// passes from one input to the next.
#include "FuzzBoards.h"
#include "FuzzInput.h"
#include "InfoWorker.h"
#include "SettingsSelector.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/Reader.h"

#include ROMHOLD_FUZZ_WORKER_HEADER

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSmallest = 0x2000;
constexpr std::size_t kLargest = 0x10000;

class Worker : public ROMHOLD_FUZZ_WORKER {
public:
    using InfoWorker::run;
};

// The settings panel: takes any request.
class AnySettings : public SettingsSelector {
public:
    void selectRomSize(int) override {}
    void selectMMCType(int) override {}
    void selectRamSize(int) override {}
    void selectRamType(int) override {}
};

// The board's demo image with the fuzzer's bytes over its start.
std::vector<std::uint8_t> romFor(const std::vector<std::uint8_t>& image, fuzz::Input& input) {
    std::size_t romSize = kSmallest;
    while (romSize < input.left()) {
        romSize *= 2;
    }
    std::vector<std::uint8_t> rom(image);
    if (rom.size() < romSize) {
        rom.resize(romSize, 0xFF);
    }
    std::copy(input.here(), input.here() + input.left(), rom.begin());
    return rom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<fuzz::Board> boards = fuzz::boards(ROMHOLD_FUZZ_CONSOLE);
    fuzz::Input input(data, size);
    const fuzz::Board& board = fuzz::pick(boards, input.u8());
    std::vector<std::uint8_t> rom = romFor(fuzz::image(board), input);
    std::string error;
    std::unique_ptr<emu::Adapter> adapter =
        emu::CartridgeFactory::create(ROMHOLD_FUZZ_CONSOLE, rom, board.model, error);
    for (std::size_t larger = rom.size(); !adapter && larger <= kLargest; larger *= 2) {
        rom.resize(larger, 0xFF);
        adapter = emu::CartridgeFactory::create(ROMHOLD_FUZZ_CONSOLE, rom, ROMHOLD_FUZZ_MAPPER, error);
    }
    if (!adapter) {
        return 0;
    }
    emu::Reader reader(std::move(adapter));
    reader.setEventLog(false);
    emu::EmulatedPlatform platform;
    platform.addReader("/media/reader", reader);
    device::installPlatform(&platform);
    device::forget_device();
    static AnySettings settings;
    static Worker* const worker = [] {
        auto* made = new Worker;
        made->owner = &settings;
        return made;
    }();
    worker->run();
    device::forget_device();
    device::installPlatform(nullptr);
    return 0;
}
