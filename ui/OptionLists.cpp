/*
 * Holds the option tables and selects among them by console. forConsole() returns a pointer into
 * static data, which stays valid for the whole run. For a ROM size outside a table, romSizeEntry()
 * decides whether the console can have it and writes an entry, and withEntry() merges that into a
 * copy, so the tables themselves stay constant. romSizeEntry() does not check whether the table
 * already has the size, so a caller looks there first.
 */
#include "OptionLists.h"

#include "data/ConsoleTable.h"

#include <QtGlobal>

#include <cstdio>

namespace {
// options::count() and options::findValue() stop at the index -1. A table without this row would
// be read past its end.
#define END_OF_LIST \
    { -1, 0, "END" }

// Stands in for a list the console lacks. It still needs one real row, because
// Settings::setConsole() reads the value of row 0 from every list.
const OptionEntry kNotUsed[] = {
    {0, 0, "NOT USED"},
    END_OF_LIST,
};

const OptionEntry kMdMmcTypes[] = {
    {0, 0, "Normal"},
    {1, 1, "Supter Street Fighter"},
    {2, 2, "Homebrew"},
    END_OF_LIST,
};

// Values are bytes and the first row is what a console switch selects. Keep the sizes ascending:
// withEntry() inserts before the first larger value.
const OptionEntry kMdRomSizes[] = {
    {0, 131072, "128 Kbytes"},    {1, 262144, "256 Kbytes"},    {2, 393216, "384 Kbytes"},
    {3, 524288, "512 Kbytes"},    {4, 655360, "640 Kbytes"},    {5, 786432, "768 Kbytes"},
    {6, 1048576, "1024 Kbytes"},  {7, 1310720, "1280 Kbytes"},  {8, 1572864, "1536 Kbytes"},
    {9, 2097152, "2048 Kbytes"},  {10, 2621440, "2560 Kbytes"}, {11, 3145728, "3072 Kbytes"},
    {12, 4194304, "4096 Kbytes"}, {13, 5242880, "5120 Kbytes"}, END_OF_LIST,
};

const OptionEntry kMdRamTypes[] = {
    {0, 0, "SRAM"},
    {1, 1, "EEP"},
    END_OF_LIST,
};

const OptionEntry kMdRamSizes[] = {
    {0, 16384, "16 K"}, {1, 32768, "32 K"}, {2, 65536, "64 K"}, {3, 131072, "128 K"}, END_OF_LIST,
};

// Not sorted: the most common cartridge sizes come first.
const OptionEntry kSmsRomSizes[] = {
    {0, 262144, "256 Kbytes"}, {1, 131072, "128 Kbytes"}, {2, 1048576, "1024 Kbytes"}, {3, 524288, "512 Kbytes"},
    {4, 32768, "32 Kbytes"},   {5, 442368, "432 Kbytes"}, {6, 65536, "64 Kbytes"},     {7, 49152, "48 Kbytes"},
    {8, 819200, "800 Kbytes"}, {9, 8192, "8 Kbytes"},     {10, 16384, "16 Kbytes"},    END_OF_LIST,
};

// A text may have at most 31 characters, as OptionEntry::text also holds the terminating zero; a
// longer one does not compile.
const OptionEntry kMsxMappers[] = {
    {0, 0, "standard (no mapper)"},
    {1, 1, "msx-dos 2"},
    {2, 2, "konami5 with SCC"},
    {3, 3, "konami4 without SCC"},
    {4, 4, "Ascii/8kb"},
    {5, 5, "Ascii/16kb"},
    {6, 6, "Game Master 2 with SRAM"},
    {7, 7, "Ascii/8kb with 8kb SRAM "},
    {8, 8, "Ascii/16kb with 2kb SRAM"},
    {9, 9, "R-type"},
    {10, 10, "Konami mah-jong 2"},
    {11, 11, "Panasonic fm-pac"},
    {12, 12, "Super Load Runner"},
    {13, 13, "Konami Synthesizer"},
    {14, 14, "Cross Blaim"},
    {15, 15, "Disk ROM (Philips/Sony)M"},
    {16, 16, "Korean 80-in-1"},
    {17, 17, "Korean 126-in-1"},
    END_OF_LIST,
};

// 48 KB plain ROMs and the 384 KB R-Type have their own sizes, in size order.
const OptionEntry kMsxRomSizes[] = {
    {0, 8192, "8 Kbytes"},     {1, 16384, "16 Kbytes"},     {2, 32768, "32 Kbytes"},      {3, 49152, "48 Kbytes"},
    {4, 65536, "64 Kbytes"},   {5, 131072, "128 Kbytes"},   {6, 262144, "256 Kbytes"},    {7, 393216, "384 Kbytes"},
    {8, 524288, "512 Kbytes"}, {9, 1048576, "1024 Kbytes"}, {10, 2097152, "2048 Kbytes"}, END_OF_LIST,
};

// Both homebrew kinds share value 0; selecting 0 by value finds the simple one first.
const OptionEntry kSfcMmcTypes[] = {
    {0, 1, "LOROM"},          {1, 2, "HIROM"},         {2, 3, "EX-HIROM"}, {3, 4, "96M ROM"},
    {4, 0, "HomebrewSimple"}, {5, 0, "HomebrewMulti"}, END_OF_LIST,
};

// One Mbit is 131072 bytes, so 12 Mbit is 1572864. The last row exceeds the 8 MB limit of
// sfcBoardSize() and can be selected only because it is listed here.
const OptionEntry kSfcRomSizes[] = {
    {0, 131072, "1 Mbit"},
    {1, 262144, "2 Mbit"},
    {2, 524288, "4 Mbit"},
    {3, 1048576, "8 Mbit"},
    {4, 1572864, "12 Mbit"},
    {5, 2097152, "16 Mbit"},
    {6, 2621440, "20 Mbit"},
    {7, 3145728, "24 Mbit"},
    {8, 4194304, "32 Mbit"},
    {9, 5242880, "40 Mbit"},
    {10, 6291456, "48 Mbit"},
    {11, 12582912, "96 Mbit"},
    END_OF_LIST,
};

const OptionEntry kSfcRamSizes[] = {
    {0, 0, "NONE"},          {1, 2048, "2 Kbytes"},     {2, 4096, "4 Kbytes"},
    {3, 8192, "8 Kbytes"},   {4, 16384, "16 Kbytes"},   {5, 32768, "32 Kbytes"},
    {6, 65536, "64 Kbytes"}, {7, 131072, "128 Kbytes"}, END_OF_LIST,
};

// The value is a type number, not the digit in the name: MBC5 is 4 and MBC1M is 5.
const OptionEntry kGbMbcTypes[] = {
    {0, 0, "NONE"}, {1, 1, "MBC1"},  {2, 2, "MBC2"}, {3, 3, "MBC3"},
    {4, 4, "MBC5"}, {5, 5, "MBC1M"}, {6, 6, "HuC1"}, END_OF_LIST,
};

const OptionEntry kGbRomSizes[] = {
    {0, 32768, "32KB"},     {1, 65536, "64KB"},
    {2, 131072, "128KB"},   {3, 262144, "256KB"},
    {4, 524288, "512KB"},   {5, 1048576, "1024KB"},
    {6, 2097152, "2048KB"}, {7, 4194304, "4096KB"},
    {8, 8388608, "8192KB"}, END_OF_LIST,
};

const OptionEntry kGbRamSizes[] = {
    {0, 0, "NONE"},          {1, 512, "512 Bytes"},     {2, 8192, "8 Kbytes"}, {3, 32768, "32 Kbytes"},
    {4, 65536, "64 Kbytes"}, {5, 131072, "128 Kbytes"}, END_OF_LIST,
};

const OptionEntry kGbaRomSizes[] = {
    {0, 1048576, "8Mbit"},    {1, 2097152, "16Mbit"},   {2, 4194304, "32Mbit"},   {3, 8388608, "64Mbit"},
    {4, 16777216, "128Mbit"}, {5, 33554432, "256Mbit"}, {6, 67108864, "512Mbit"}, END_OF_LIST,
};

// Type numbers hold for one console only: EEP is 3 here but 1 in kMdRamTypes.
const OptionEntry kGbaRamTypes[] = {
    {0, 0, "NONE"}, {1, 1, "SRAM"}, {2, 2, "FLASH"}, {3, 3, "EEP"}, END_OF_LIST,
};

const OptionEntry kGbaRamSizes[] = {
    {0, 0, "NONE"},          {1, 512, "512 bytes"},     {2, 8192, "8 Kbytes"}, {3, 32768, "32 Kbytes"},
    {4, 65536, "64 Kbytes"}, {5, 131072, "128 Kbytes"}, END_OF_LIST,
};

#undef END_OF_LIST

// The macro only marks a text for the translation tools; the pointer keeps the source text, which
// Settings::setConsole() passes to tr().
const char* const kMmcType = QT_TRANSLATE_NOOP("Settings", "MMC TYPE:");
const char* const kMbcType = QT_TRANSLATE_NOOP("Settings", "MBC TYPE:");
const char* const kRomSize = QT_TRANSLATE_NOOP("Settings", "ROM SIZE:");
const char* const kRamType = QT_TRANSLATE_NOOP("Settings", "RAM TYPE:");
const char* const kRamSize = QT_TRANSLATE_NOOP("Settings", "RAM SIZE:");
const char* const kNotUsedLabel = QT_TRANSLATE_NOOP("Settings", "Not Used:");

// Rows are filled by position, in the field order of ConsoleOptions. The ROM size has no enabled
// flag because its box can be changed on every console.
const ConsoleOptions kConsoleOptions[] = {
    {console::kMdGen, kMmcType, true, kMdMmcTypes, kRomSize, kMdRomSizes, kRamType, true, kMdRamTypes, kRamSize, true,
     kMdRamSizes},
    {console::kSms, kNotUsedLabel, false, kNotUsed, kRomSize, kSmsRomSizes, kNotUsedLabel, false, kNotUsed,
     kNotUsedLabel, false, kNotUsed},
    {console::kMsx, kMmcType, true, kMsxMappers, kRomSize, kMsxRomSizes, kNotUsedLabel, false, kNotUsed, kNotUsedLabel,
     false, kNotUsed},
    {console::kSfcSnes, kMmcType, true, kSfcMmcTypes, kRomSize, kSfcRomSizes, kNotUsedLabel, false, kNotUsed, kRamSize,
     true, kSfcRamSizes},
    {console::kGbGbc, kMbcType, true, kGbMbcTypes, kRomSize, kGbRomSizes, kNotUsedLabel, false, kNotUsed, kRamSize,
     true, kGbRamSizes},
    {console::kGba, kNotUsedLabel, false, kNotUsed, kRomSize, kGbaRomSizes, kRamType, true, kGbaRamTypes, kRamSize,
     true, kGbaRamSizes},
};
}  // namespace

const ConsoleOptions* OptionLists::forConsole(int code) {
    for (const ConsoleOptions& options : kConsoleOptions) {
        if (options.code == code) {
            return &options;
        }
    }
    return nullptr;
}

namespace {

// Clearing the lowest set bit leaves zero only for a power of two. Testing for a positive value
// first excludes 0, which would pass the bit test.
bool powerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// A Super Famicom board holds one ROM chip of a power of two from 32 KB, or two such chips of
// different sizes; ExHiROM boards reach 8 MB.
bool sfcBoardSize(int value) {
    constexpr int kSmallestChip = 0x8000;
    constexpr int kLargest = 0x800000;
    // This must come before the bit count below, which is undefined for 0.
    if (value < kSmallestChip || value > kLargest || value % kSmallestChip != 0) {
        return false;
    }
    // The highest set bit is the larger chip, and what remains must be nothing or one smaller
    // chip. 655360 splits into 524288 and 131072 and passes; 917504 leaves 393216, which is no
    // power of two, and fails.
    const int larger = 1 << (31 - __builtin_clz(static_cast<unsigned>(value)));
    return value == larger || powerOfTwo(value - larger);
}

// Any multiple of the granule passes, whatever chips it would take: 3.25 MB is 3407872, or 208
// granules.
bool mdRomSize(int value) {
    constexpr int kGranule = 0x4000;
    constexpr int kLargestMdRom = 0x2000000;  // 64 pages of 512 KB
    return value > 0 && value <= kLargestMdRom && value % kGranule == 0;
}

}  // namespace

// On false, `entry` is left untouched. The index 0 written on success is provisional, as
// withEntry() numbers the rows again.
bool OptionLists::romSizeEntry(int code, int value, OptionEntry& entry) {
    constexpr int kMbit = 0x20000;
    if (code == console::kMdGen && mdRomSize(value)) {
        entry = OptionEntry{0, value, ""};
        std::snprintf(entry.text, sizeof entry.text, "%d Kbytes", value / 1024);
        return true;
    }
    if (code == console::kSfcSnes && sfcBoardSize(value)) {
        entry = OptionEntry{0, value, ""};
        if (value % kMbit == 0) {
            std::snprintf(entry.text, sizeof entry.text, "%d Mbit", value / kMbit);
        } else {
            // 128 bytes are one Kbit, so the 32 KB chip, a quarter of a Mbit, reads "256 Kbit"
            // instead of "0 Mbit".
            std::snprintf(entry.text, sizeof entry.text, "%d Kbit", value / 128);
        }
        return true;
    }
    return false;
}

// The result owns its rows, so a pointer to its data lasts only as long as the vector is kept
// unchanged. An equal value is not merged: the list would then show both.
std::vector<OptionEntry> OptionLists::withEntry(const OptionEntry* list, const OptionEntry& entry) {
    std::vector<OptionEntry> entries;
    const int count = options::count(list);
    bool placed = false;
    for (int i = 0; i < count; ++i) {
        // 3407872 goes between 3145728 and 4194304 in the Mega Drive list and becomes row 12.
        if (!placed && list[i].value > entry.value) {
            entries.push_back(entry);
            placed = true;
        }
        entries.push_back(list[i]);
    }
    // Nothing was larger, or the list was empty: the entry goes last.
    if (!placed) {
        entries.push_back(entry);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].index = static_cast<std::int32_t>(i);
    }
    // Added after the numbering, which would otherwise overwrite the -1 that ends the list.
    entries.push_back(OptionEntry{-1, 0, "END"});
    return entries;
}
