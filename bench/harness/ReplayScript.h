// The protocol's own floor for a dump: the command blocks and data-window reads that the
// reader logged while a real dump ran, sent again through device::send_command and
// device::read_dump with nothing else around them (no worker, no Qt, no file).
#pragma once

#include "emulator/Reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

class ReplayScript {
public:
    struct Step {
        bool isCommand = false;
        std::array<std::uint8_t, emu::kBlockSize> block{};  // command
        std::uint64_t offset = 0;                           // window read
        std::size_t count = 0;
    };

    // Every command block the reader received (rejected ones too: they cost a write) and
    // every window read, in order.
    static ReplayScript fromEvents(const std::vector<emu::ReaderEvent>& events);

    // Sends and reads the steps in order through the device link, which must have found the
    // reader. False as soon as a send or read fails.
    bool run();

    const std::vector<Step>& steps() const { return steps_; }
    std::size_t commands() const;
    std::size_t reads() const;
    std::uint64_t bytesRead() const;

private:
    std::vector<Step> steps_;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace bench
