// The GBA game table's save-type text read as the settings panel's RAM type and RAM size,
// with the number and unit the Info worker shows. The names are tested in table order and
// the first one found anywhere in the text wins, so each longer name comes before the
// shorter name it contains.
#pragma once

#include <QString>

class GbaSaveType {
public:
    // The RAM type values of the settings panel's GBA list.
    static constexpr int kNone = 0;
    static constexpr int kSram = 1;
    static constexpr int kFlash = 2;
    static constexpr int kEeprom = 3;

    struct Memory {
        int ramSize;       // bytes
        int ramType;       // kNone .. kEeprom
        int shown;         // the number of the RAM SIZE line
        const char* unit;  // "Kbytes" or "Bytes", written right after the number
    };

    static Memory decode(const QString& saveType);
};
