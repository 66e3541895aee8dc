#include "DatSystem.h"

#include "ConsoleTable.h"

namespace dat {

namespace {

struct NameFragment {
    const char* fragment;
    int console;  // 0: another system that a later fragment would take for one of ours
};

// In order: the first fragment the name holds decides. Systems whose names contain one of
// ours come before it.
constexpr NameFragment kFragments[] = {
    {"Multiboot", 0},  // GBA programs sent over the link cable, not cartridges
    {"e-Reader", 0},
    {"Game Boy Advance", console::kGba},
    {"Game Boy", console::kGbGbc},
    {"Satellaview", 0},
    {"Sufami", 0},
    {"Super Nintendo", console::kSfcSnes},
    {"Super Famicom", console::kSfcSnes},
    {"SNES", console::kSfcSnes},
    {"32X", 0},
    {"Mega-CD", 0},
    {"Mega CD", 0},
    {"Sega CD", 0},
    {"Mega Drive", console::kMdGen},
    {"Genesis", console::kMdGen},
    {"Game Gear", 0},
    {"SG-1000", 0},
    {"Master System", console::kSms},
    {"Mark III", console::kSms},
    {"MSX", console::kMsx},
};

}  // namespace

int consoleOf(const QString& headerName) {
    for (const NameFragment& entry : kFragments) {
        if (headerName.contains(QLatin1String(entry.fragment), Qt::CaseInsensitive)) {
            return entry.console;
        }
    }
    return 0;
}

}  // namespace dat
