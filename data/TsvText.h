// Reader of the tables' text form: UTF-8, one record a line, fields separated by tabs,
// the first line naming the columns. Fields hold no tab and no line break.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

namespace tables {

class TsvText {
public:
    explicit TsvText(const QByteArray& utf8);

    int rowCount() const { return rows_.size(); }
    // Index of the named column, or -1.
    int column(const QString& name) const { return header_.indexOf(name); }
    // The field of `row` in `column`; empty when the row is short or the column is -1.
    QString field(int row, int column) const;

    // Decimal unsigned number; 0 when the field is empty or not a number.
    std::uint32_t number(int row, int column) const;
    // Eight hexadecimal digits; none when the field is empty or malformed.
    std::optional<std::uint32_t> hex32(int row, int column) const;
    // Decimal signed number; none when the field is empty or not a number.
    std::optional<int> optionalInt(int row, int column) const;

private:
    QStringList header_;
    QVector<QStringList> rows_;
};

}  // namespace tables
