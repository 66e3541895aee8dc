/*
 * Holds the fixed table of consoles and finds a row by position, code or label. Both searches scan
 * from the front and return a pointer into the static table, which the caller must not free, or
 * null when nothing matches.
 */
#include "ConsoleTable.h"

#include <cstring>

namespace {
const ConsoleEntry kConsoles[ConsoleTable::kSize] = {
    {0, console::kMdGen, ":/images/md.png", "MD/GEN"},  {1, console::kSms, ":/images/sms.png", "SMS"},
    {2, console::kMsx, ":/images/msx.png", "MSX/MSX2"}, {3, console::kSfcSnes, ":/images/sfc.png", "SFC/SNES"},
    {4, console::kGbGbc, ":/images/gb.png", "GB/GBC"},  {5, console::kGba, ":/images/gba.png", "GBA"},
};
}  // namespace

// The index is not checked: it must be 0 to 5.
const ConsoleEntry& ConsoleTable::entry(int index) {
    return kConsoles[index];
}

const ConsoleEntry* ConsoleTable::findByCode(int code) {
    for (const ConsoleEntry& console : kConsoles) {
        if (console.code == code) {
            return &console;
        }
    }
    return nullptr;
}

const ConsoleEntry* ConsoleTable::findByLabel(const char* label) {
    for (const ConsoleEntry& console : kConsoles) {
        if (std::strcmp(console.label, label) == 0) {
            return &console;
        }
    }
    return nullptr;
}
