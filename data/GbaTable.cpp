/*
 * Finds Game Boy Advance records by four-character game code without decoding the whole table. The
 * constructor maps short names to header codes, then gathers each row's codes as packed integers
 * in a sorted index. rows() answers from that index alone, while record() and records() go through
 * decode(), which fills a row's record once. The hash points into the header code text, so that
 * text must stay unchanged while the table lives.
 */
#include "GbaTable.h"

#include <algorithm>

namespace tables {

namespace {

bool isCodeCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The first character lands in the highest byte, so "BPEE" becomes 0x42504545. The unsigned cast
// keeps a byte above 0x7F from sign-extending over the others. Only four characters fit; callers
// check the length first.
std::uint32_t packedCode(std::string_view code) {
    std::uint32_t packed = 0;
    for (char c : code) {
        packed = packed << 8 | static_cast<unsigned char>(c);
    }
    return packed;
}

bool isGameCode(std::string_view text) {
    return text.size() == 4 && std::all_of(text.begin(), text.end(), isCodeCharacter);
}

// Calls `found(code)` for each run of exactly four code characters in `codes`, in order.
// Bytes of multi-byte UTF-8 characters are never code characters, so the runs are those of
// the decoded text.
template <typename Found>
void forEachGameCode(std::string_view codes, Found found) {
    std::size_t start = 0;
    // Goes one step past the last byte so that a code ending the text is reported too. In
    // "AGB-BPEE-USA" the separator at 8 closes the run begun at 4, giving BPEE.
    for (std::size_t i = 0; i <= codes.size(); ++i) {
        if (i < codes.size() && isCodeCharacter(codes[i])) {
            continue;
        }
        if (i - start == 4) {
            found(codes.substr(start, 4));
        }
        start = i + 1;
    }
}

// Shares the bytes without copying, so the result must not outlive the viewed text.
QByteArray inPlace(std::string_view text) {
    return QByteArray::fromRawData(text.data(), static_cast<int>(text.size()));
}

}  // namespace

QStringList gbaGameCodes(const QString& codes) {
    QStringList found;
    const QByteArray utf8 = codes.toUtf8();
    forEachGameCode(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                    [&](std::string_view code) {
                        const QString text = QString::fromLatin1(code.data(), 4);
                        if (!found.contains(text)) {
                            found.append(text);
                        }
                    });
    return found;
}

GbaTable::GbaTable(const QByteArray& games, const QByteArray& headerCodes)
    : text_(games),
      headerCodeText_(headerCodes),
      codesColumn_(text_.column("codes")),
      nameColumn_(text_.column("mame")),
      reader_(text_, {{"title", &GbaGame::title},
                      {"year", &GbaGame::year},
                      {"company", &GbaGame::company},
                      {"alt_title", &GbaGame::altTitle},
                      {"codes", &GbaGame::codes},
                      {"rom_size", &GbaGame::romSize},
                      {"save_type", &GbaGame::saveType}}),
      records_(static_cast<std::size_t>(text_.rowCount())),
      decoded_(std::make_unique<std::once_flag[]>(static_cast<std::size_t>(text_.rowCount()))) {
    const int codeName = headerCodeText_.column("mame"), code = headerCodeText_.column("code");
    for (int r = 0; r < headerCodeText_.rowCount(); ++r) {
        // A name listed twice keeps the header code of its last row, because insert replaces the
        // value.
        headerCodeByName_.insert(inPlace(headerCodeText_.view(r, codeName)), inPlace(headerCodeText_.view(r, code)));
    }
    std::vector<std::uint32_t> rowCodes;
    for (int r = 0; r < text_.rowCount(); ++r) {
        rowCodes.clear();
        const auto add = [&rowCodes](std::string_view gameCode) {
            const std::uint32_t packed = packedCode(gameCode);
            // Without this check, a row whose header code also stands in its codes column would be
            // found twice.
            if (std::find(rowCodes.begin(), rowCodes.end(), packed) == rowCodes.end()) {
                rowCodes.push_back(packed);
            }
        };
        forEachGameCode(text_.view(r, codesColumn_), add);
        const QByteArray headerCode = headerCodeByName_.value(inPlace(text_.view(r, nameColumn_)));
        const std::string_view header(headerCode.constData(), static_cast<std::size_t>(headerCode.size()));
        if (isGameCode(header)) {
            add(header);
        }
        for (std::uint32_t packed : rowCodes) {
            index_.emplace_back(packed, r);
        }
    }
    // Ordering by code, then row, lets rows() search by halves and return rows in table order.
    std::sort(index_.begin(), index_.end());
}

std::vector<int> GbaTable::rows(const QString& gameCode) const {
    const QByteArray latin1 = gameCode.toLatin1();
    const std::string_view code(latin1.constData(), static_cast<std::size_t>(latin1.size()));
    std::vector<int> found;
    if (gameCode.size() != 4 || !isGameCode(code)) {
        return found;
    }
    const std::uint32_t packed = packedCode(code);
    auto it = std::lower_bound(index_.begin(), index_.end(), std::make_pair(packed, 0));
    for (; it != index_.end() && it->first == packed; ++it) {
        found.push_back(it->second);
    }
    return found;
}

void GbaTable::decode(int row) const {
    // Threads asking for the same row wait here until one has filled it. The row must lie within 0
    // to size() - 1, as neither array access is checked.
    std::call_once(decoded_[static_cast<std::size_t>(row)], [this, row] {
        GbaGame& game = records_[static_cast<std::size_t>(row)];
        reader_.read(row, game);
        game.headerCode = QString::fromLatin1(headerCodeByName_.value(inPlace(text_.view(row, nameColumn_))));
    });
}

const GbaGame& GbaTable::record(int row) const {
    decode(row);
    // records_ gets its full length in the constructor and is not resized, so this reference lasts
    // as long as the table.
    return records_[static_cast<std::size_t>(row)];
}

const std::vector<GbaGame>& GbaTable::records() const {
    for (int r = 0; r < size(); ++r) {
        decode(r);
    }
    return records_;
}

}  // namespace tables
