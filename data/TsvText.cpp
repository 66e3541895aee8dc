/*
 * Parses tab-separated text by recording where each field starts and how long it is, leaving the
 * bytes in data_. The constructor makes one pass over the lines, taking the first non-empty one as
 * the header and appending a fixed-width group of spans for each later one. The accessors get
 * their position from span(), which turns a missing field into an empty one, and then convert the
 * bytes on each call.
 */
#include "TsvText.h"

#include <cstring>
#include <limits>

namespace tables {

namespace {

// Splits [begin, end) at `separator`, calling `piece(start, length)` for each part.
template <typename Piece>
void split(const char* base, int begin, int end, char separator, Piece piece) {
    int start = begin;
    // The comparison includes `end` so that a trailing separator yields a last, empty piece: "a\t"
    // gives "a" and "". After the final piece, start is end + 1 and the loop stops.
    while (start <= end) {
        const void* found = std::memchr(base + start, separator, static_cast<std::size_t>(end - start));
        const int stop = found ? static_cast<int>(static_cast<const char*>(found) - base) : end;
        piece(start, stop - start);
        start = stop + 1;
    }
}

}  // namespace

TsvText::TsvText(const QByteArray& utf8) : data_(utf8) {
    const char* base = data_.constData();
    const int size = data_.size();
    bool first = true;
    split(base, 0, size, '\n', [&](int lineStart, int lineLength) {
        // Blank lines take no row number, so a final line break adds no record.
        if (lineLength == 0) {
            return;
        }
        if (first) {
            split(base, lineStart, lineStart + lineLength, '\t',
                  [&](int start, int length) { header_.append(QByteArray(base + start, length)); });
            columns_ = header_.size();
            first = false;
            return;
        }
        int column = 0;
        const std::size_t rowStart = fields_.size();
        // New spans have length 0, so columns that a short row lacks read as empty. Fields beyond
        // the header's width are dropped below, which keeps the row * columns_ arithmetic in
        // span() valid.
        fields_.resize(rowStart + static_cast<std::size_t>(columns_));
        split(base, lineStart, lineStart + lineLength, '\t', [&](int start, int length) {
            if (column < columns_) {
                fields_[rowStart + static_cast<std::size_t>(column)] = Span{start, length};
            }
            ++column;
        });
        ++rows_;
    });
}

int TsvText::column(const char* name) const {
    for (int i = 0; i < header_.size(); ++i) {
        if (header_[i] == name) {
            return i;
        }
    }
    return -1;
}

TsvText::Span TsvText::span(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
        return Span{};
    }
    return fields_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(column)];
}

QString TsvText::field(int row, int column) const {
    const Span s = span(row, column);
    return s.length == 0 ? QString() : QString::fromUtf8(data_.constData() + s.start, s.length);
}

QByteArray TsvText::bytes(int row, int column) const {
    const Span s = span(row, column);
    return data_.mid(s.start, s.length);
}

std::string_view TsvText::view(int row, int column) const {
    const Span s = span(row, column);
    return std::string_view(data_.constData() + s.start, static_cast<std::size_t>(s.length));
}

std::uint32_t TsvText::number(int row, int column) const {
    const Span s = span(row, column);
    // Ten digits are enough for 4294967295, and any ten-digit number fits the 64-bit sum.
    // 4294967296 passes this test but becomes 0 at the final range check.
    if (s.length == 0 || s.length > 10) {
        return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < s.length; ++i) {
        const char c = data_[s.start + i];
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value > std::numeric_limits<std::uint32_t>::max() ? 0 : static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> TsvText::hex32(int row, int column) const {
    const Span s = span(row, column);
    // Short forms are not padded: "1F" gives none, while "0000001F" gives 31.
    if (s.length != 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = data_[s.start + i];
        std::uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value << 4 | digit;
    }
    return value;
}

std::optional<int> TsvText::optionalInt(int row, int column) const {
    const Span s = span(row, column);
    if (s.length == 0) {
        return std::nullopt;
    }
    bool ok = false;
    // Unlike number(), this accepts a minus sign, and a value outside the range of int gives none
    // rather than 0.
    const int value = data_.mid(s.start, s.length).toInt(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tables
