// Turns the text form of each table into records, and builds the look-up indexes. The
// built-in tables go through these; tests feed them small texts of their own.
#pragma once

#include "GameTables.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace tables {

std::vector<MdGame> parseMdTable(const QByteArray& utf8);
std::vector<SmsGame> parseSmsTable(const QByteArray& utf8);
std::vector<MsxGame> parseMsxTable(const QByteArray& utf8);
std::vector<SfcGame> parseSfcTable(const QByteArray& utf8);
std::vector<MdSerialRecord> parseMdSerials(const QByteArray& utf8);
// `headerCodes`: the header game codes by the records' short names ("mame" columns).
std::vector<GbaGame> parseGbaTable(const QByteArray& utf8, const QByteArray& headerCodes = QByteArray());

// CRC key -> position of the first record with that key. Records without a key are left out.
template <typename Record>
QHash<std::uint32_t, int> buildKeyIndex(const std::vector<Record>& records) {
    QHash<std::uint32_t, int> index;
    index.reserve(static_cast<int>(records.size()));
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        if (records[i].key && !index.contains(*records[i].key)) {
            index.insert(*records[i].key, i);
        }
    }
    return index;
}

// The game codes a GBA codes text lists: every run of exactly four letters or digits.
QStringList gbaGameCodes(const QString& codes);

// Game code -> positions of every record listing it (or having it as header code), in
// table order.
QHash<QString, QVector<int>> buildGbaIndex(const std::vector<GbaGame>& records);

// One whole-ROM database.
class KnownDumps {
public:
    KnownDumps() = default;
    explicit KnownDumps(const QByteArray& utf8);

    // Name of the first entry with this size and, where the entry has a SHA-1, this SHA-1
    // (20 bytes), else this CRC-32; or an empty string.
    QString find(std::uint32_t crc, const QByteArray& sha1, qint64 size) const;
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::uint32_t crc;
        qint64 size;
        int order;
        QByteArray sha1;  // 20 bytes, or empty when the list gives none
    };
    std::vector<Entry> entries_;     // sorted by CRC, size, order
    std::vector<QByteArray> names_;  // UTF-8, decoded when found
};

}  // namespace tables
