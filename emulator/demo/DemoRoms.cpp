#include "emulator/demo/DemoRoms.h"

#include <iterator>

#include "emulator/demo/MegaDriveDemoRom.h"

namespace emu {

namespace {

const DemoRoms::Row kRows[] = {
    {"md", "(none), genesis, sram", &MegaDriveDemoRom::build},
};

}  // namespace

std::vector<std::uint8_t> DemoRoms::build(const std::string& console, std::size_t size, const std::string& mapper,
                                          std::string& error) {
    for (const Row& row : kRows) {
        if (console == row.console) {
            error.clear();
            std::vector<std::uint8_t> image = row.build(size, mapper, error);
            if (image.empty() && error.empty()) {
                error = "no demo ROM of that size and mapper for " + console;
            }
            return image;
        }
    }
    std::string known;
    for (const Row& row : kRows) {
        known += known.empty() ? "" : ", ";
        known += row.console;
    }
    error = "no demo ROM builder for console '" + console + "' (known: " + known + ")";
    return {};
}

std::vector<DemoRoms::Row> DemoRoms::rows() {
    return {std::begin(kRows), std::end(kRows)};
}

}  // namespace emu
