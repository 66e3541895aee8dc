#include "GbaSaveString.h"

#include <algorithm>
#include <cstring>
#include <iterator>

GbaSaveString::Found GbaSaveString::find(const char* data, qint64 size) {
    // Longer names first where one could be mistaken for another by a loose test.
    struct Row {
        const char* prefix;
        const char* memory;
    };
    static const Row kRows[] = {
        {"EEPROM_V", QT_TRANSLATE_NOOP("gbaThreadDump", "EEPROM, 512 bytes or 8 KB")},
        {"SRAM_F_V", QT_TRANSLATE_NOOP("gbaThreadDump", "FRAM 32 KB")},
        {"SRAM_V", QT_TRANSLATE_NOOP("gbaThreadDump", "SRAM 32 KB")},
        {"FLASH1M_V", QT_TRANSLATE_NOOP("gbaThreadDump", "Flash 128 KB")},
        {"FLASH512_V", QT_TRANSLATE_NOOP("gbaThreadDump", "Flash 64 KB")},
        {"FLASH_V", QT_TRANSLATE_NOOP("gbaThreadDump", "Flash 64 KB")},
    };
    // One pass over the word boundaries, the only places a library string starts, noting
    // where each name first occurs; then the first name above that occurs at all. (A search
    // of the whole image per name took as long as the image's SHA-1 and MD5 together.)
    constexpr int kNames = static_cast<int>(sizeof kRows / sizeof kRows[0]);
    qint64 first[kNames];
    std::fill(std::begin(first), std::end(first), qint64(-1));
    for (qint64 at = 0; at < size && first[0] < 0; at += 4) {
        const char c = data[at];
        if (c != 'E' && c != 'S' && c != 'F') {
            continue;
        }
        for (int name = 0; name < kNames; ++name) {
            const auto length = static_cast<qint64>(std::strlen(kRows[name].prefix));
            if (first[name] >= 0 || at + length + 3 > size ||
                std::memcmp(data + at, kRows[name].prefix, static_cast<std::size_t>(length)) != 0) {
                continue;
            }
            const char* digits = data + at + length;
            if (std::all_of(digits, digits + 3, [](char d) { return d >= '0' && d <= '9'; })) {
                first[name] = at;
            }
        }
    }
    for (int name = 0; name < kNames; ++name) {
        if (first[name] >= 0) {
            const auto length = static_cast<int>(std::strlen(kRows[name].prefix)) + 3;
            return {QByteArray(data + first[name], length), kRows[name].memory};
        }
    }
    return {QByteArray(), nullptr};
}
