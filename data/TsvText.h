// Reader of the tables' text form: UTF-8, one record a line, fields separated by tabs,
// the first line naming the columns. Fields hold no tab and no line break.
//
// The text is split once into field positions; a field is decoded only when asked for,
// and numbers are read straight from the bytes, so that loading stays cheap.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tables {

class TsvText {
public:
    TsvText() = default;
    explicit TsvText(const QByteArray& utf8);

    int rowCount() const { return rows_; }
    // Index of the named column, or -1.
    int column(const char* name) const;
    // The field of `row` in `column`; empty when the row is short or the column is -1.
    QString field(int row, int column) const;
    // The same as undecoded bytes.
    QByteArray bytes(int row, int column) const;
    // The same, in place: valid while the text is.
    std::string_view view(int row, int column) const;

    // Decimal unsigned number; 0 when the field is empty or not a number.
    std::uint32_t number(int row, int column) const;
    // Eight hexadecimal digits; none when the field is empty or malformed.
    std::optional<std::uint32_t> hex32(int row, int column) const;
    // Decimal signed number; none when the field is empty or not a number.
    std::optional<int> optionalInt(int row, int column) const;

private:
    struct Span {
        int start = 0;
        int length = 0;
    };
    // The span of a field; length 0 for a missing one.
    Span span(int row, int column) const;

    QByteArray data_;
    QVector<QByteArray> header_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Span> fields_;  // rows_ x columns_, row after row
};

}  // namespace tables
