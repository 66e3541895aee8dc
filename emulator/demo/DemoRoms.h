// Synthetic ROM images for every console, with the headers the consoles and the program
// check, for tests and for running the program without real cartridges. Every 8 KB of an
// image differs from every other, so a dump that reads a wrong bank or a mirror shows it.
// One row per console in DemoRoms.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class DemoRoms {
public:
    // The title the builders write into every header that has one.
    static constexpr const char* kTitle = "ROMHOLD DEMO";

    // A console's builder: the image, or an empty vector with `error` set. `mapper` is ""
    // for the console's plainest board.
    using Builder = std::vector<std::uint8_t> (*)(std::size_t size, const std::string& mapper, std::string& error);

    struct Row {
        const char* console;  // md, sms, msx, sfc, gb, gba (the cartridge factory's names)
        const char* mappers;  // the mapper names the builder takes, for help texts
        Builder build;
    };

    static std::vector<std::uint8_t> build(const std::string& console, std::size_t size, const std::string& mapper,
                                           std::string& error);
    static std::vector<Row> rows();
};

}  // namespace emu
