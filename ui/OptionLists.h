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

class OptionLists {
public:
    // The set-up for a console code, or nullptr for a code that is no console.
    static const ConsoleOptions* forConsole(int code);
};
