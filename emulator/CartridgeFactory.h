// Builds the adapter with its cartridge from a console name, ROM bytes and, where the
// console's cartridges carry no header that names their board, a mapper name. One row per
// console in CartridgeFactory.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/Adapter.h"

namespace emu {

class CartridgeFactory {
public:
    // A console's builder: the adapter, or null with `error` set to a sentence saying why the
    // ROM does not fit. `mapper` is "" when none was given.
    using Builder = std::unique_ptr<Adapter> (*)(std::vector<std::uint8_t> rom, const std::string& mapper,
                                                 std::string& error);

    struct Row {
        const char* console;  // md, sms, msx, sfc, gb, gba
        const char* description;
        Builder build;
    };

    static std::unique_ptr<Adapter> create(const std::string& console, std::vector<std::uint8_t> rom,
                                           const std::string& mapper, std::string& error);

    // The consoles with a model, in table order.
    static std::vector<std::string> consoles();
    static std::vector<Row> rows();
};

}  // namespace emu
