#include "GbaRomEnd.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr qint64 kPiece = 0x8000;
constexpr qint64 kMirroredRom = 0x100000;
constexpr qint64 kMirrorSpan = 0x400000;
}  // namespace

bool GbaRomEnd::isOpenBus(const char* data, qint64 address, qint64 count) {
    for (qint64 i = 0; i < count; ++i) {
        const auto halfword = static_cast<quint16>(((address + i) / 2) & 0xFFFF);
        const auto expected = static_cast<char>((address + i) % 2 == 0 ? halfword & 0xFF : halfword >> 8);
        if (data[i] != expected) {
            return false;
        }
    }
    return true;
}

bool GbaRomEnd::isEepromAnswer(const char* data, qint64 count) {
    for (qint64 i = 0; i + 1 < count; i += 2) {
        if ((data[i] & 0x01) == 0) {
            return false;
        }
    }
    return count >= 2;
}

bool GbaRomEnd::pieceIsNotRom(const char* data, qint64 romSize, qint64 offset, qint64 count) {
    const char* piece = data + offset;
    if (isOpenBus(piece, offset, count)) {
        return true;
    }
    if (offset >= kEepromUpperStart && isEepromAnswer(piece, count)) {
        return true;
    }
    return romSize == kMirroredRom && offset < kMirrorSpan &&
           std::memcmp(piece, data + offset % kMirroredRom, static_cast<std::size_t>(count)) == 0;
}

GbaRomEnd::End GbaRomEnd::find(const char* data, qint64 size) {
    for (qint64 romSize = kMegabyte; romSize < size && romSize <= kEepromUpperStart; romSize *= 2) {
        bool allPast = true;
        bool sawMirror = false;
        bool sawEeprom = false;
        for (qint64 offset = romSize; offset < size && allPast; offset += kPiece) {
            const qint64 count = qMin(kPiece, size - offset);
            allPast = pieceIsNotRom(data, romSize, offset, count);
            sawMirror = sawMirror || (allPast && romSize == kMirroredRom && offset < kMirrorSpan &&
                                      !isOpenBus(data + offset, offset, count));
            sawEeprom =
                sawEeprom || (allPast && offset >= kEepromUpperStart && !isOpenBus(data + offset, offset, count));
        }
        if (allPast) {
            return {romSize, sawMirror ? Evidence::Mirror : sawEeprom ? Evidence::Eeprom : Evidence::OpenBus};
        }
    }
    return {size, Evidence::None};
}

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
