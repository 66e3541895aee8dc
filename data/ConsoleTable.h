// The six console families the reader serves: the code that picks workers, option lists
// and the bus, the image shown on the console button and the tab, and the label that
// also identifies the button (its tool tip).
#pragma once

#include <cstdint>

struct ConsoleEntry {
    std::int32_t index;
    std::int32_t code;
    char image[17];
    char label[19];
};

namespace console {
constexpr int kMdGen = 19;
constexpr int kSms = 18;
constexpr int kMsx = 20;
constexpr int kSfcSnes = 15;
constexpr int kGbGbc = 2;
constexpr int kGba = 3;
}  // namespace console

class ConsoleTable {
public:
    static constexpr int kSize = 6;

    static const ConsoleEntry& entry(int index);
    // First entry with this code, or nullptr.
    static const ConsoleEntry* findByCode(int code);
    // First entry whose label equals `label` exactly (case-sensitive), or nullptr.
    static const ConsoleEntry* findByLabel(const char* label);
};
