// Reads the records of a table's text: each named column's field goes to its member of
// the record, decoded by the member's type.
#pragma once

#include "TsvText.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tables {

// Where a column's field goes in a record, and so how it is read: text, a decimal number,
// eight hexadecimal digits (a key or CRC, none when malformed) or an optional decimal.
template <typename Record>
using Member = std::variant<QString Record::*, std::uint32_t Record::*, int Record::*,
                            std::optional<std::uint32_t> Record::*, std::optional<int> Record::*>;

template <typename Record>
struct Column {
    const char* name;
    Member<Record> member;
};

template <typename Record>
class RecordReader {
public:
    // A column the text lacks leaves its member empty. `text` must outlive the reader.
    RecordReader(const TsvText& text, std::initializer_list<Column<Record>> columns) : text_(text) {
        bound_.reserve(columns.size());
        for (const Column<Record>& column : columns) {
            bound_.emplace_back(text.column(column.name), column.member);
        }
    }

    void read(int row, Record& record) const {
        for (const std::pair<int, Member<Record>>& column : bound_) {
            const int at = column.first;
            std::visit(
                [&](auto field) {
                    using Value = std::remove_reference_t<decltype(record.*field)>;
                    if constexpr (std::is_same_v<Value, QString>) {
                        record.*field = text_.field(row, at);
                    } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
                        record.*field = text_.number(row, at);
                    } else if constexpr (std::is_same_v<Value, int>) {
                        record.*field = static_cast<int>(text_.number(row, at));
                    } else if constexpr (std::is_same_v<Value, std::optional<std::uint32_t>>) {
                        record.*field = text_.hex32(row, at);
                    } else {
                        record.*field = text_.optionalInt(row, at);
                    }
                },
                column.second);
        }
    }

private:
    const TsvText& text_;
    std::vector<std::pair<int, Member<Record>>> bound_;
};

// One record a row.
template <typename Record>
std::vector<Record> parseRecords(const QByteArray& utf8, std::initializer_list<Column<Record>> columns) {
    const TsvText text(utf8);
    const RecordReader<Record> reader(text, columns);
    std::vector<Record> records(static_cast<std::size_t>(text.rowCount()));
    for (int r = 0; r < text.rowCount(); ++r) {
        reader.read(r, records[static_cast<std::size_t>(r)]);
    }
    return records;
}

}  // namespace tables
