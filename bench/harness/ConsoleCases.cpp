/*
 * Holds the fixed table of benchmark cartridges and derives labels and resized copies from its
 * entries.
 */
#include "bench/harness/ConsoleCases.h"

namespace bench {

namespace {
constexpr std::size_t kMB = 0x100000;
}

// An empty demoMapper is left out: 1 MB of sms gives "sms 1024 KB".
std::string ConsoleCase::name() const {
    std::string text = console;
    if (*demoMapper) {
        text += std::string(" ") + demoMapper;
    }
    return text + " " + std::to_string(size / 1024) + " KB";
}

ConsoleCase ConsoleCase::resized(std::size_t bytes) const {
    ConsoleCase copy = *this;
    copy.size = bytes;
    return copy;
}

// Built once, on the first call, so the returned reference stays valid between calls.
const std::vector<ConsoleCase>& headlineCases() {
    static const std::vector<ConsoleCase> cases = {
        {"gb", "mbc5", "mbc5", 4, 8 * kMB}, {"gba", "", "", 0, 32 * kMB},
        {"sms", "", "", 0, 1 * kMB},        {"sfc", "hirom", "", 2, 4 * kMB},
        {"md", "", "", 0, 4 * kMB},         {"msx", "konami-scc", "konami-scc", 2, kMB / 2},
    };
    return cases;
}

}  // namespace bench
