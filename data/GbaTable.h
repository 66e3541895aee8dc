// The Game Boy Advance game table, looked up by game code. The index is built from the
// codes and short-name columns alone, and a record is decoded from its row the first time a
// look-up returns it: a dump or an Info wants the records of one game, not of all 3,000.
// Safe to share between threads.
#pragma once

#include "GameTables.h"
#include "RecordReader.h"
#include "TsvText.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace tables {

// The game codes a GBA codes text lists: every run of exactly four ASCII letters or digits,
// each once, in order.
QStringList gbaGameCodes(const QString& codes);

class GbaTable {
public:
    // `headerCodes`: the header game codes by the records' short names ("mame" columns).
    GbaTable(const QByteArray& games, const QByteArray& headerCodes);
    GbaTable(const GbaTable&) = delete;
    GbaTable& operator=(const GbaTable&) = delete;

    int size() const { return text_.rowCount(); }
    // Rows of every record listing this game code, or having it as header code, in table
    // order. Anything that is not a game code matches nothing.
    std::vector<int> rows(const QString& gameCode) const;
    const GbaGame& record(int row) const;
    // Every record, in order.
    const std::vector<GbaGame>& records() const;

private:
    void decode(int row) const;

    TsvText text_;
    TsvText headerCodeText_;
    int codesColumn_ = -1;
    int nameColumn_ = -1;
    RecordReader<GbaGame> reader_;
    // Short name -> header code, both in place in headerCodeText_.
    QHash<QByteArray, QByteArray> headerCodeByName_;
    // (game code as four bytes, row), sorted.
    std::vector<std::pair<std::uint32_t, int>> index_;
    mutable std::vector<GbaGame> records_;
    mutable std::unique_ptr<std::once_flag[]> decoded_;
};

}  // namespace tables
