/*
 * Finds the builder for a console name in a constant table and passes the size and mapper on to
 * it. The builder does the checking; this code only makes sure that an empty result comes with a
 * message. The same table supplies the names in the error text and the rows handed out for help.
 */
#include "emulator/demo/DemoRoms.h"

#include <iterator>

#include "emulator/demo/GbDemoRom.h"
#include "emulator/demo/GbaDemoRom.h"
#include "emulator/demo/MegaDriveDemoRom.h"
#include "emulator/demo/MsxDemoRom.h"
#include "emulator/demo/SfcDemoRom.h"
#include "emulator/demo/SmsDemoRom.h"

namespace emu {

namespace {

// The mapper lists are text for people and are not checked against the request, so they must be
// kept in step with the builders by hand.
const DemoRoms::Row kRows[] = {
    {"md", "(none), genesis, sram", &MegaDriveDemoRom::build},
    {"msx",
     "plain (default), plain@8000, plain@4000, plain-mirrored, synthesizer, msx-dos2, konami-scc, konami, ascii8, "
     "ascii16, game-master2, ascii8-sram, ascii16-sram, r-type, majutsushi, fm-pac, super-lode-runner, cross-blaim, "
     "disk-rom, korean-80in1, korean-126in1",
     &MsxDemoRom::build},
    {"sms", "(none), slot2, ram, sega, codemasters", &SmsDemoRom::build},
    {"gb", "(none), none, mbc1, mbc2, mbc3, mbc5, mbc1m, huc1, mmm01", &GbDemoRom::build},
    {"gba", "(none)", &GbaDemoRom::build},
    {"sfc", "(none), lorom, lorom-sram, hirom, exhirom, sdd1, superfx, sa1, spc7110, cx4, dsp-lorom, dsp-hirom, obc1",
     &SfcDemoRom::build},
};

}  // namespace

std::vector<std::uint8_t> DemoRoms::build(const std::string& console, std::size_t size, const std::string& mapper,
                                          std::string& error) {
    for (const Row& row : kRows) {
        if (console == row.console) {
            // Clearing first keeps an old message from the caller from passing for the builder's
            // own, which would suppress the general message below.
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

// The vector is a copy, but its strings are literals and stay valid for the whole run.
std::vector<DemoRoms::Row> DemoRoms::rows() {
    return {std::begin(kRows), std::end(kRows)};
}

}  // namespace emu
