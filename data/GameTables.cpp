#include "GameTables.h"

#include "ConsoleTable.h"
#include "TableParsers.h"
#include "TsvText.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

// Resources of a static library must be registered by hand, outside any namespace.
static void registerTableResources() {
    Q_INIT_RESOURCE(tables);
}

namespace tables {

namespace {

QByteArray readResource(const char* name) {
    static const bool registered = (registerTableResources(), true);
    (void)registered;
    QFile file(QStringLiteral(":/tables/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Built-in table %s is missing", name);
        return QByteArray();
    }
    return file.readAll();
}

template <typename Record>
struct KeyedTable {
    std::vector<Record> records;
    QHash<std::uint32_t, int> index;

    explicit KeyedTable(std::vector<Record> parsed) : records(std::move(parsed)), index(buildKeyIndex(records)) {}

    const Record* find(std::uint32_t key) const {
        const auto it = index.constFind(key);
        return it == index.constEnd() ? nullptr : &records[static_cast<std::size_t>(*it)];
    }
};

const KeyedTable<MdGame>& mdTable() {
    static const KeyedTable<MdGame> table(parseMdTable(readResource("md-games.tsv")));
    return table;
}

const KeyedTable<SmsGame>& smsTable() {
    static const KeyedTable<SmsGame> table(parseSmsTable(readResource("sms-games.tsv")));
    return table;
}

const KeyedTable<MsxGame>& msxTable() {
    static const KeyedTable<MsxGame> table(parseMsxTable(readResource("msx-games.tsv")));
    return table;
}

const KeyedTable<SfcGame>& sfcTable() {
    static const KeyedTable<SfcGame> table(parseSfcTable(readResource("sfc-games.tsv")));
    return table;
}

struct GbaTable {
    std::vector<GbaGame> records;
    QHash<QString, QVector<int>> index;

    GbaTable()
        : records(parseGbaTable(readResource("gba-games.tsv"), readResource("gba-header-codes.tsv"))),
          index(buildGbaIndex(records)) {}
};

const GbaTable& gbaTable() {
    static const GbaTable table;
    return table;
}

struct MdSerialTable {
    std::vector<MdSerialRecord> records;
    QHash<QString, QVector<int>> index;

    MdSerialTable() : records(parseMdSerials(readResource("md-serials.tsv"))) {
        for (int r = 0; r < static_cast<int>(records.size()); ++r) {
            index[records[static_cast<std::size_t>(r)].serial].append(r);
        }
    }
};

const MdSerialTable& mdSerialTable() {
    static const MdSerialTable table;
    return table;
}

struct DatabaseFile {
    RomDatabase database;
    const char* resource;
};

constexpr DatabaseFile kDatabaseFiles[] = {
    {RomDatabase::MegaDrive, "known-md.tsv"},
    {RomDatabase::MasterSystem, "known-sms.tsv"},
    {RomDatabase::Msx, "known-msx.tsv"},
    {RomDatabase::SuperNintendo, "known-snes.tsv"},
    {RomDatabase::GameBoy, "known-gb.tsv"},
    {RomDatabase::GameBoyColor, "known-gbc.tsv"},
    {RomDatabase::GameBoyAdvance, "known-gba.tsv"},
};
constexpr int kDatabaseCount = static_cast<int>(sizeof kDatabaseFiles / sizeof kDatabaseFiles[0]);

// Each database is read on its first use only: a dump needs those of one console.
const KnownDumps& knownDumps(int i) {
    static std::array<std::once_flag, kDatabaseCount> loaded;
    static std::array<KnownDumps, kDatabaseCount> databases;
    const std::size_t at = static_cast<std::size_t>(i);
    std::call_once(loaded[at], [at] { databases[at] = KnownDumps(readResource(kDatabaseFiles[at].resource)); });
    return databases[at];
}

// Console codes of the console table.
struct ConsoleDatabases {
    int consoleCode;
    RomDatabase first;
    std::optional<RomDatabase> second;
};

constexpr ConsoleDatabases kConsoleDatabases[] = {
    {0x13, RomDatabase::MegaDrive, std::nullopt},
    {0x12, RomDatabase::MasterSystem, std::nullopt},
    {0x14, RomDatabase::Msx, std::nullopt},
    {0x0F, RomDatabase::SuperNintendo, std::nullopt},
    {0x02, RomDatabase::GameBoy, RomDatabase::GameBoyColor},
    {0x03, RomDatabase::GameBoyAdvance, std::nullopt},
};

}  // namespace

// ---- parsing ----

namespace {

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

// One record a row, each named column's field in its member; a column the text lacks
// leaves its member empty.
template <typename Record>
std::vector<Record> parseRecords(const QByteArray& utf8, std::initializer_list<Column<Record>> columns) {
    const TsvText text(utf8);
    std::vector<std::pair<int, Member<Record>>> bound;
    bound.reserve(columns.size());
    for (const Column<Record>& column : columns) {
        bound.emplace_back(text.column(column.name), column.member);
    }
    std::vector<Record> records(static_cast<std::size_t>(text.rowCount()));
    for (int r = 0; r < text.rowCount(); ++r) {
        Record& record = records[static_cast<std::size_t>(r)];
        for (const std::pair<int, Member<Record>>& column : bound) {
            const int at = column.first;
            std::visit(
                [&](auto field) {
                    using Value = std::remove_reference_t<decltype(record.*field)>;
                    if constexpr (std::is_same_v<Value, QString>) {
                        record.*field = text.field(r, at);
                    } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
                        record.*field = text.number(r, at);
                    } else if constexpr (std::is_same_v<Value, int>) {
                        record.*field = static_cast<int>(text.number(r, at));
                    } else if constexpr (std::is_same_v<Value, std::optional<std::uint32_t>>) {
                        record.*field = text.hex32(r, at);
                    } else {
                        record.*field = text.optionalInt(r, at);
                    }
                },
                column.second);
        }
    }
    return records;
}

}  // namespace

std::vector<MdGame> parseMdTable(const QByteArray& utf8) {
    return parseRecords<MdGame>(utf8, {{"title", &MdGame::title},
                                       {"year", &MdGame::year},
                                       {"publisher", &MdGame::publisher},
                                       {"alt_title", &MdGame::altTitle},
                                       {"rom_size", &MdGame::romSize},
                                       {"ram_size", &MdGame::ramSize},
                                       {"key", &MdGame::key}});
}

std::vector<SmsGame> parseSmsTable(const QByteArray& utf8) {
    return parseRecords<SmsGame>(utf8, {{"title", &SmsGame::title},
                                        {"year", &SmsGame::year},
                                        {"publisher", &SmsGame::publisher},
                                        {"alt_title", &SmsGame::altTitle},
                                        {"rom_size", &SmsGame::romSize},
                                        {"ram_size", &SmsGame::ramSize},
                                        {"key", &SmsGame::key},
                                        {"rom_crc", &SmsGame::romCrc}});
}

std::vector<MsxGame> parseMsxTable(const QByteArray& utf8) {
    return parseRecords<MsxGame>(utf8, {{"name", &MsxGame::name},
                                        {"company", &MsxGame::company},
                                        {"year", &MsxGame::year},
                                        {"alt_title", &MsxGame::altTitle},
                                        {"rom_size", &MsxGame::romSize},
                                        {"ram_size", &MsxGame::ramSize},
                                        {"mapper", &MsxGame::mapper},
                                        {"key", &MsxGame::key}});
}

std::vector<SfcGame> parseSfcTable(const QByteArray& utf8) {
    return parseRecords<SfcGame>(utf8, {{"title", &SfcGame::title},
                                        {"year", &SfcGame::year},
                                        {"company", &SfcGame::company},
                                        {"alt_name", &SfcGame::altName},
                                        {"rom_size", &SfcGame::romSize},
                                        {"ram_size", &SfcGame::ramSize},
                                        {"map_type", &SfcGame::mapType},
                                        {"key", &SfcGame::key}});
}

std::vector<MdSerialRecord> parseMdSerials(const QByteArray& utf8) {
    return parseRecords<MdSerialRecord>(
        utf8,
        {{"serial", &MdSerialRecord::serial}, {"size", &MdSerialRecord::romSize}, {"name", &MdSerialRecord::name}});
}

std::vector<GbaGame> parseGbaTable(const QByteArray& utf8, const QByteArray& headerCodes) {
    QHash<QString, QString> headerCodeByName;
    const TsvText codeText(headerCodes);
    const int codeName = codeText.column("mame"), code = codeText.column("code");
    for (int r = 0; r < codeText.rowCount(); ++r) {
        headerCodeByName.insert(codeText.field(r, codeName), codeText.field(r, code));
    }
    // The record's short name is read into headerCode and replaced by the code it names.
    std::vector<GbaGame> records = parseRecords<GbaGame>(utf8, {{"title", &GbaGame::title},
                                                                {"year", &GbaGame::year},
                                                                {"company", &GbaGame::company},
                                                                {"alt_title", &GbaGame::altTitle},
                                                                {"codes", &GbaGame::codes},
                                                                {"rom_size", &GbaGame::romSize},
                                                                {"save_type", &GbaGame::saveType},
                                                                {"mame", &GbaGame::headerCode}});
    for (GbaGame& game : records) {
        game.headerCode = headerCodeByName.value(game.headerCode);
    }
    return records;
}

QStringList gbaGameCodes(const QString& codes) {
    QStringList found;
    int start = -1;
    for (int i = 0; i <= codes.size(); ++i) {
        const bool alnum = i < codes.size() && codes[i].unicode() < 0x80 && codes[i].isLetterOrNumber();
        if (alnum && start < 0) {
            start = i;
        } else if (!alnum && start >= 0) {
            if (i - start == 4) {
                const QString code = codes.mid(start, 4);
                if (!found.contains(code)) {
                    found.append(code);
                }
            }
            start = -1;
        }
    }
    return found;
}

QHash<QString, QVector<int>> buildGbaIndex(const std::vector<GbaGame>& records) {
    QHash<QString, QVector<int>> index;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const GbaGame& record = records[static_cast<std::size_t>(i)];
        QStringList codes = gbaGameCodes(record.codes);
        if (!record.headerCode.isEmpty() && !codes.contains(record.headerCode)) {
            codes.append(record.headerCode);
        }
        for (const QString& code : codes) {
            index[code].append(i);
        }
    }
    return index;
}

KnownDumps::KnownDumps(const QByteArray& utf8) {
    const TsvText text(utf8);
    const int crc = text.column("crc32"), sha1 = text.column("sha1"), size = text.column("size"),
              name = text.column("name");
    entries_.reserve(static_cast<std::size_t>(text.rowCount()));
    for (int r = 0; r < text.rowCount(); ++r) {
        const std::optional<std::uint32_t> value = text.hex32(r, crc);
        if (!value) {
            continue;
        }
        QByteArray digest = QByteArray::fromHex(text.bytes(r, sha1));
        if (digest.size() != 20) {
            digest.clear();
        }
        entries_.push_back(
            {*value, static_cast<qint64>(text.number(r, size)), static_cast<int>(names_.size()), std::move(digest)});
        names_.push_back(text.bytes(r, name));
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.crc, a.size, a.order) < std::tie(b.crc, b.size, b.order);
    });
}

QString KnownDumps::find(std::uint32_t crc, const QByteArray& sha1, qint64 size) const {
    // A SHA-1 match implies a CRC-32 match, so the CRC-32 narrows the search either way.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(crc, size),
                               [](const Entry& e, const std::pair<std::uint32_t, qint64>& k) {
                                   return std::tie(e.crc, e.size) < std::tie(k.first, k.second);
                               });
    for (; it != entries_.end() && it->crc == crc && it->size == size; ++it) {
        if (it->sha1.isEmpty() || it->sha1 == sha1) {
            return QString::fromUtf8(names_[static_cast<std::size_t>(it->order)]);
        }
    }
    return QString();
}

// ---- look-ups ----

const MdGame* findMdGame(std::uint32_t key) {
    return mdTable().find(key);
}
const SmsGame* findSmsGame(std::uint32_t key) {
    return smsTable().find(key);
}
const MsxGame* findMsxGame(std::uint32_t key) {
    return msxTable().find(key);
}
const SfcGame* findSfcGame(std::uint32_t key) {
    return sfcTable().find(key);
}

std::vector<const GbaGame*> findGbaGames(const QString& gameCode) {
    std::vector<const GbaGame*> found;
    const GbaTable& table = gbaTable();
    const auto it = table.index.constFind(gameCode);
    if (it != table.index.constEnd()) {
        for (int i : *it) {
            found.push_back(&table.records[static_cast<std::size_t>(i)]);
        }
    }
    return found;
}

const std::vector<MdGame>& mdGames() {
    return mdTable().records;
}
const std::vector<SmsGame>& smsGames() {
    return smsTable().records;
}
const std::vector<MsxGame>& msxGames() {
    return msxTable().records;
}
const std::vector<SfcGame>& sfcGames() {
    return sfcTable().records;
}
const std::vector<GbaGame>& gbaGames() {
    return gbaTable().records;
}

QVector<RomDatabase> knownDumpDatabases(int consoleCode) {
    for (const ConsoleDatabases& entry : kConsoleDatabases) {
        if (entry.consoleCode == consoleCode) {
            QVector<RomDatabase> databases{entry.first};
            if (entry.second) {
                databases.append(*entry.second);
            }
            return databases;
        }
    }
    return {};
}

std::vector<const MdSerialRecord*> findMdSerial(const QString& serial) {
    const MdSerialTable& table = mdSerialTable();
    std::vector<const MdSerialRecord*> found;
    for (int i : table.index.value(serial)) {
        found.push_back(&table.records[static_cast<std::size_t>(i)]);
    }
    return found;
}

QString findKnownDump(const QVector<RomDatabase>& databases, std::uint32_t crc, const QByteArray& sha1, qint64 size) {
    for (RomDatabase database : databases) {
        for (int i = 0; i < kDatabaseCount; ++i) {
            if (kDatabaseFiles[i].database == database) {
                const QString name = knownDumps(i).find(crc, sha1, size);
                if (!name.isEmpty()) {
                    return name;
                }
            }
        }
    }
    return QString();
}

void loadForDump(int consoleCode) {
    for (RomDatabase database : knownDumpDatabases(consoleCode)) {
        for (int i = 0; i < kDatabaseCount; ++i) {
            if (kDatabaseFiles[i].database == database) {
                knownDumps(i);
            }
        }
    }
    switch (consoleCode) {
        case console::kMdGen:
            mdTable();
            break;
        case console::kSms:
            smsTable();
            break;
        case console::kMsx:
            msxTable();
            break;
        case console::kSfcSnes:
            sfcTable();
            break;
        case console::kGba:
            gbaTable();
            break;
        default:
            break;
    }
}

void loadAll() {
    mdTable();
    smsTable();
    msxTable();
    sfcTable();
    gbaTable();
    mdSerialTable();
    for (int i = 0; i < kDatabaseCount; ++i) {
        knownDumps(i);
    }
}

}  // namespace tables
