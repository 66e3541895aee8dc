// A row of a game table that a test can make a cartridge of: the first record that has a
// key, is the one its key finds (no earlier record shares the key), and satisfies `wanted`.
#pragma once

#include <cstdint>
#include <vector>

namespace rig {

template <typename Game, typename Wanted>
const Game* keyedRow(const std::vector<Game>& games, const Game* (*find)(std::uint32_t), Wanted wanted) {
    for (const Game& game : games) {
        if (game.key && wanted(game) && find(*game.key) == &game) {
            return &game;
        }
    }
    return nullptr;
}

}  // namespace rig
