// The settings panel's option lists and, per console, which list each of the four combo
// boxes shows, under which label, and whether the user may change it.
#pragma once

#include "OptionEntry.h"

struct ConsoleOptions {
    int code;
    // Label source texts are translated in the "Settings" context when shown.
    const char* mapperLabel;
    bool mapperEnabled;
    const OptionEntry* mapperList;
    const char* romSizeLabel;
    const OptionEntry* romSizeList;
    const char* ramTypeLabel;
    bool ramTypeEnabled;
    const OptionEntry* ramTypeList;
    const char* ramSizeLabel;
    bool ramSizeEnabled;
    const OptionEntry* ramSizeList;
};

#include <vector>

class OptionLists {
public:
    // The set-up for a console code, or nullptr for a code that is no console.
    static const ConsoleOptions* forConsole(int code);

    // Mega Drive boards are built of ROM chips of many sizes, more than the ROM size list
    // holds (3.25 MB, for one); Super Famicom boards hold ROMs of 32 and 64 KB and of two
    // chips the list lacks (5 Mbit, for one). For such a console, a size the list lacks that
    // a cartridge can have (MD: whole 16 KB granules, at most 32 MB; SFC: one power-of-two
    // chip from 32 KB or two of different sizes, at most 8 MB) is shown in an entry of the
    // list's own style: true, with `entry` set. False for any other console or value.
    static bool romSizeEntry(int code, int value, OptionEntry& entry);
    // `list` with `entry` put before its first larger value, numbered again, and ended.
    static std::vector<OptionEntry> withEntry(const OptionEntry* list, const OptionEntry& entry);
};
