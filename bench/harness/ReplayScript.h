// The protocol's own floor for a dump: the command blocks and data-window reads that the
// reader logged while a real dump ran, written as the script romhold-bench-floor replays.
#pragma once

#include "emulator/Reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class ReplayScript {
public:
    struct Step {
        bool isCommand = false;
        std::array<std::uint8_t, emu::kBlockSize> block{};  // command, as the reader received it
        std::uint64_t offset = 0;                           // window read
        std::size_t count = 0;
    };

    // Every command block the reader received (rejected ones too: they cost a write) and
    // every window read, in order.
    static ReplayScript fromEvents(const std::vector<emu::ReaderEvent>& events);

    // The script file of romhold-bench-floor, for an image of `imageSize` bytes.
    bool write(const std::string& path, std::size_t imageSize) const;

    const std::vector<Step>& steps() const { return steps_; }
    std::size_t commands() const;
    std::size_t reads() const;
    // What the window reads bring, all together.
    std::size_t bytesRead() const;

private:
    std::vector<Step> steps_;
};

}  // namespace bench
