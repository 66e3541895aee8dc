// Turns the text form of each table into records, and builds the look-up indexes. The
// built-in tables go through these; tests feed them small texts of their own.
#pragma once

#include "GameTables.h"
#include "TsvText.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace tables {

std::vector<MdGame> parseMdTable(const QByteArray& utf8);
std::vector<SmsGame> parseSmsTable(const QByteArray& utf8);
std::vector<MsxGame> parseMsxTable(const QByteArray& utf8);
std::vector<SfcGame> parseSfcTable(const QByteArray& utf8);
std::vector<MdSerialRecord> parseMdSerials(const QByteArray& utf8);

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

// One whole-ROM database: its text, read in place, and an index of its CRC-32s. A dump is
// looked up once, so only the CRC-32 column is read ahead; the rest of a row only when its
// CRC-32 matches.
class KnownDumps {
public:
    KnownDumps() = default;
    explicit KnownDumps(const QByteArray& utf8);

    // Name of the first entry with this size and, where the entry has a SHA-1, this SHA-1
    // (20 bytes), else this CRC-32; or an empty string. An entry without a well-formed
    // CRC-32 matches nothing.
    QString find(std::uint32_t crc, const QByteArray& sha1, qint64 size) const;
    // Whether an entry has this CRC-32: find() matches nothing else.
    bool listsCrc(std::uint32_t crc) const;
    int size() const { return static_cast<int>(rowsByCrc_.size()); }

private:
    TsvText text_;
    int sha1_ = -1;
    int size_ = -1;
    int name_ = -1;
    std::vector<std::pair<std::uint32_t, int>> rowsByCrc_;  // (CRC-32, row), sorted
};

}  // namespace tables
