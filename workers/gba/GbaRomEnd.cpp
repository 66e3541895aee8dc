#include "GbaRomEnd.h"

#include <cstring>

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
    const QByteArray image = QByteArray::fromRawData(data, static_cast<int>(size));
    for (const Row& row : kRows) {
        const QByteArray prefix(row.prefix);
        for (int at = image.indexOf(prefix); at >= 0; at = image.indexOf(prefix, at + 1)) {
            const int digits = at + prefix.size();
            if (at % 4 != 0 || digits + 3 > image.size()) {
                continue;
            }
            bool numbered = true;
            for (int i = 0; i < 3; ++i) {
                numbered = numbered && image.at(digits + i) >= '0' && image.at(digits + i) <= '9';
            }
            if (numbered) {
                return {image.mid(at, prefix.size() + 3), row.memory};
            }
        }
    }
    return {QByteArray(), nullptr};
}
