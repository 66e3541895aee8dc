/*
 * Holds the fixed table of boards and makes a demo image for each on demand. A target picks a row
 * from boards() and passes it to image(), which on first use tries rising sizes until the demo
 * builder and the cartridge factory both accept one, then serves that result from a cache. Row
 * order matters to saved inputs, since their index byte selects by position.
 */
#include "FuzzBoards.h"

#include "emulator/CartridgeFactory.h"
#include "emulator/demo/DemoRoms.h"

#include <map>
#include <utility>

namespace fuzz {

namespace {

// The Mega Drive, SFC and Game Boy Advance boards follow from the header the demo builder
// writes; the MSX and Master System carry no header that names a board; the Game Boy's
// header does, except for the multi-cart MBC1.
const std::vector<Board> kBoards = {
    {"md", "", ""},
    {"md", "genesis", ""},
    {"md", "sram", ""},
    {"sms", "", ""},
    {"sms", "slot2", "slot2"},
    {"sms", "ram", "ram"},
    {"sms", "sega", "sega"},
    {"sms", "codemasters", "codemasters"},
    {"msx", "plain", "plain"},
    {"msx", "plain@8000", "plain@8000"},
    {"msx", "plain@4000", "plain@4000"},
    {"msx", "plain-mirrored", "plain-mirrored"},
    {"msx", "synthesizer", "synthesizer"},
    {"msx", "msx-dos2", "msx-dos2"},
    {"msx", "konami-scc", "konami-scc"},
    {"msx", "konami", "konami"},
    {"msx", "ascii8", "ascii8"},
    {"msx", "ascii16", "ascii16"},
    {"msx", "game-master2", "game-master2"},
    {"msx", "ascii8-sram", "ascii8-sram"},
    {"msx", "ascii16-sram", "ascii16-sram"},
    {"msx", "r-type", "r-type"},
    {"msx", "majutsushi", "majutsushi"},
    {"msx", "fm-pac", "fm-pac"},
    {"msx", "super-lode-runner", "super-lode-runner"},
    {"msx", "cross-blaim", "cross-blaim"},
    {"msx", "disk-rom", "disk-rom"},
    {"msx", "korean-80in1", "korean-80in1"},
    {"msx", "korean-126in1", "korean-126in1"},
    {"sfc", "lorom", ""},
    {"sfc", "lorom-sram", ""},
    {"sfc", "hirom", ""},
    {"sfc", "exhirom", ""},
    {"sfc", "sdd1", ""},
    {"sfc", "superfx", ""},
    {"sfc", "sa1", ""},
    {"sfc", "spc7110", ""},
    {"sfc", "cx4", ""},
    {"sfc", "dsp-lorom", ""},
    {"sfc", "dsp-hirom", ""},
    {"sfc", "obc1", ""},
    {"gb", "none", ""},
    {"gb", "mbc1", ""},
    {"gb", "mbc2", ""},
    {"gb", "mbc3", ""},
    {"gb", "mbc5", ""},
    {"gb", "mbc1m", "mbc1m"},
    {"gb", "huc1", ""},
    {"gb", "mmm01", ""},
    {"gba", "", ""},
};

// Powers of two and three times a power of two (the MSX R-Type board is 384 KB), from 8 KB
// to 12 MB.
std::vector<std::size_t> sizes() {
    std::vector<std::size_t> result;
    // Each pass adds a size and then one and a half times it: 8 KB and 12 KB, then 16 KB and 24
    // KB. The list therefore rises steadily, which smallestImage() relies on to stop at the first
    // fit.
    for (std::size_t size = 0x2000; size <= 0x800000; size *= 2) {
        result.push_back(size);
        result.push_back(size + size / 2);
    }
    return result;
}

std::vector<std::uint8_t> smallestImage(const Board& board) {
    for (std::size_t size : sizes()) {
        std::string error;
        std::vector<std::uint8_t> rom = emu::DemoRoms::build(board.console, size, board.demo, error);
        // The trial cartridge is dropped at once; creating it only proves that the model takes
        // this size.
        if (!rom.empty() && emu::CartridgeFactory::create(board.console, rom, board.model, error)) {
            return rom;
        }
    }
    return {};
}

}  // namespace

const std::vector<Board>& boards() {
    return kBoards;
}

// Rows are copied, so an index here counts within the console, not the whole table. An unknown
// console gives an empty list, which pick() must not be given because it divides by the row count.
std::vector<Board> boards(const std::string& console) {
    std::vector<Board> rows;
    for (const Board& board : kBoards) {
        if (console == board.console) {
            rows.push_back(board);
        }
    }
    return rows;
}

const std::vector<std::uint8_t>& image(const Board& board) {
    static std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>> images;
    // The model is not part of the key, so rows sharing a console and demo name would share one
    // image.
    const auto key = std::make_pair(std::string(board.console), std::string(board.demo));
    auto found = images.find(key);
    if (found == images.end()) {
        // An empty result is cached too, so a failed search is not repeated. Map nodes stay put on
        // insertion, which keeps references returned earlier valid.
        found = images.emplace(key, smallestImage(board)).first;
    }
    return found->second;
}

}  // namespace fuzz
