// The cartridge boards the fuzz targets run on, one row per board the emulator models, each
// with the demo image the tests build for it. A target's input names a row by an index byte
// (taken modulo the number of rows), so its seeds and the fuzzer reach every board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Board {
    const char* console;  // the cartridge factory's console name
    const char* demo;     // the demo builder's mapper name for this board
    const char* model;    // the factory's mapper name; "" where the ROM's header tells the board
};

// Every board, or the boards of one console, in table order.
const std::vector<Board>& boards();
std::vector<Board> boards(const std::string& console);

// The board's demo image at the smallest size both the builder and the model take; built
// once. Empty when there is none (a fault of the table, which the seed writer reports).
const std::vector<std::uint8_t>& image(const Board& board);

// The row an index byte names.
template <typename Rows>
const Board& pick(const Rows& rows, std::uint8_t index) {
    return rows[index % rows.size()];
}

}  // namespace fuzz
