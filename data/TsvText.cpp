#include "TsvText.h"

namespace tables {

TsvText::TsvText(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    bool first = true;
    for (const QStringRef& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        QStringList fields;
        for (const QStringRef& f : line.split(QLatin1Char('\t'))) {
            fields.append(f.toString());
        }
        if (first) {
            header_ = fields;
            first = false;
        } else {
            rows_.append(fields);
        }
    }
}

QString TsvText::field(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0) {
        return QString();
    }
    const QStringList& fields = rows_[row];
    return column < fields.size() ? fields[column] : QString();
}

std::uint32_t TsvText::number(int row, int column) const {
    bool ok = false;
    const uint value = field(row, column).toUInt(&ok, 10);
    return ok ? value : 0;
}

std::optional<std::uint32_t> TsvText::hex32(int row, int column) const {
    const QString text = field(row, column);
    if (text.size() != 8) {
        return std::nullopt;
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> TsvText::optionalInt(int row, int column) const {
    bool ok = false;
    const int value = field(row, column).toInt(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tables
