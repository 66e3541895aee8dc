/*
 * Turns the save-type text of a game record into RAM size, RAM type and the number and unit to
 * log, by the first row of a fixed table whose name occurs in the text.
 */
#include "GbaSaveType.h"

#include <QtGlobal>

namespace {

struct Row {
    const char* name;
    GbaSaveType::Memory memory;
};

// A bare gba_eeprom, reached once neither sized EEPROM name has matched, counts as 512 bytes; a
// bare gba_flash likewise as 64 KB.
constexpr Row kRows[] = {
    {"gba_sram", {32768, GbaSaveType::kSram, 32, QT_TRANSLATE_NOOP("gbaThreadInfo", "Kbytes")}},
    {"gba_eeprom_4k", {512, GbaSaveType::kEeprom, 512, QT_TRANSLATE_NOOP("gbaThreadInfo", "Bytes")}},
    {"gba_eeprom_64k", {8192, GbaSaveType::kEeprom, 8, QT_TRANSLATE_NOOP("gbaThreadInfo", "Kbytes")}},
    {"gba_eeprom", {512, GbaSaveType::kEeprom, 512, QT_TRANSLATE_NOOP("gbaThreadInfo", "Bytes")}},
    {"gba_flash_512", {65536, GbaSaveType::kFlash, 64, QT_TRANSLATE_NOOP("gbaThreadInfo", "Kbytes")}},
    {"gba_flash_1m", {131072, GbaSaveType::kFlash, 128, QT_TRANSLATE_NOOP("gbaThreadInfo", "Kbytes")}},
    {"gba_flash", {65536, GbaSaveType::kFlash, 64, QT_TRANSLATE_NOOP("gbaThreadInfo", "Kbytes")}},
};

// The result for a text that holds none of the names above.
constexpr GbaSaveType::Memory kNoSaveMemory = {0, GbaSaveType::kNone, 0, QT_TRANSLATE_NOOP("gbaThreadInfo", "Bytes")};

}  // namespace

GbaSaveType::Memory GbaSaveType::decode(const QString& saveType) {
    for (const Row& row : kRows) {
        if (saveType.contains(QLatin1String(row.name))) {
            return row.memory;
        }
    }
    return kNoSaveMemory;
}
