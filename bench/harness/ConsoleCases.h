// The cartridges the benchmarks run: one demo image per console at the size its dump is
// held to, and how the simulator and the settings panel name its board.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct ConsoleCase {
    const char* console;     // md, sms, msx, sfc, gb, gba
    const char* demoMapper;  // the demo builder's board
    const char* board;       // the simulator's (SFC boards follow from the header)
    int mapper;              // the settings panel's value
    std::size_t size;

    // "gb mbc5 8192 KB"
    std::string name() const;
    // The same cartridge at another size.
    ConsoleCase resized(std::size_t bytes) const;
};

// GB MBC5 8 MB, GBA 32 MB, SMS 1 MB, SFC HiROM 32 Mbit, MD 4 MB, MSX Konami SCC 512 KB.
const std::vector<ConsoleCase>& headlineCases();

}  // namespace bench
