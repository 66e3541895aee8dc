#include "GameTables.h"

#include "TableParsers.h"
#include "TsvText.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <mutex>
#include <tuple>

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

    MdSerialTable() {
        const TsvText text(readResource("md-serials.tsv"));
        const int serial = text.column("serial"), size = text.column("size"), name = text.column("name");
        records.reserve(static_cast<std::size_t>(text.rowCount()));
        for (int r = 0; r < text.rowCount(); ++r) {
            records.push_back({text.field(r, serial), text.number(r, size), text.field(r, name)});
            index[records.back().serial].append(r);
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

std::vector<MdGame> parseMdTable(const QByteArray& utf8) {
    const TsvText text(utf8);
    const int key = text.column("key"), romSize = text.column("rom_size"), ramSize = text.column("ram_size"),
              title = text.column("title"), year = text.column("year"), publisher = text.column("publisher"),
              alt = text.column("alt_title");
    std::vector<MdGame> records;
    records.reserve(static_cast<std::size_t>(text.rowCount()));
    for (int r = 0; r < text.rowCount(); ++r) {
        MdGame g;
        g.title = text.field(r, title);
        g.year = text.field(r, year);
        g.publisher = text.field(r, publisher);
        g.altTitle = text.field(r, alt);
        g.romSize = text.number(r, romSize);
        g.ramSize = text.number(r, ramSize);
        g.key = text.hex32(r, key);
        records.push_back(std::move(g));
    }
    return records;
}

std::vector<SmsGame> parseSmsTable(const QByteArray& utf8) {
    const TsvText text(utf8);
    const int key = text.column("key"), romCrc = text.column("rom_crc"), romSize = text.column("rom_size"),
              ramSize = text.column("ram_size"), title = text.column("title"), year = text.column("year"),
              publisher = text.column("publisher"), alt = text.column("alt_title");
    std::vector<SmsGame> records;
    records.reserve(static_cast<std::size_t>(text.rowCount()));
    for (int r = 0; r < text.rowCount(); ++r) {
        SmsGame g;
        g.title = text.field(r, title);
        g.year = text.field(r, year);
        g.publisher = text.field(r, publisher);
        g.altTitle = text.field(r, alt);
        g.romSize = text.number(r, romSize);
        g.ramSize = text.number(r, ramSize);
        g.key = text.hex32(r, key);
        g.romCrc = text.hex32(r, romCrc);
        records.push_back(std::move(g));
    }
    return records;
}

std::vector<MsxGame> parseMsxTable(const QByteArray& utf8) {
    const TsvText text(utf8);
    const int key = text.column("key"), romSize = text.column("rom_size"), ramSize = text.column("ram_size"),
              mapper = text.column("mapper"), name = text.column("name"), company = text.column("company"),
              year = text.column("year"), alt = text.column("alt_title");
    std::vector<MsxGame> records;
    records.reserve(static_cast<std::size_t>(text.rowCount()));
    for (int r = 0; r < text.rowCount(); ++r) {
        MsxGame g;
        g.name = text.field(r, name);
        g.company = text.field(r, company);
        g.year = text.field(r, year);
        g.altTitle = text.field(r, alt);
        g.romSize = text.number(r, romSize);
        g.ramSize = text.number(r, ramSize);
        g.mapper = text.optionalInt(r, mapper);
        g.key = text.hex32(r, key);
        records.push_back(std::move(g));
    }
    return records;
}

std::vector<SfcGame> parseSfcTable(const QByteArray& utf8) {
    const TsvText text(utf8);
    const int key = text.column("key"), romSize = text.column("rom_size"), ramSize = text.column("ram_size"),
              mapType = text.column("map_type"), title = text.column("title"), year = text.column("year"),
              company = text.column("company"), alt = text.column("alt_name");
    std::vector<SfcGame> records;
    records.reserve(static_cast<std::size_t>(text.rowCount()));
    for (int r = 0; r < text.rowCount(); ++r) {
        SfcGame g;
        g.title = text.field(r, title);
        g.year = text.field(r, year);
        g.company = text.field(r, company);
        g.altName = text.field(r, alt);
        g.romSize = text.number(r, romSize);
        g.ramSize = text.number(r, ramSize);
        g.mapType = static_cast<int>(text.number(r, mapType));
        g.key = text.hex32(r, key);
        records.push_back(std::move(g));
    }
    return records;
}

std::vector<GbaGame> parseGbaTable(const QByteArray& utf8, const QByteArray& headerCodes) {
    QHash<QString, QString> headerCodeByName;
    const TsvText codeText(headerCodes);
    const int codeName = codeText.column("mame"), code = codeText.column("code");
    for (int r = 0; r < codeText.rowCount(); ++r) {
        headerCodeByName.insert(codeText.field(r, codeName), codeText.field(r, code));
    }
    const TsvText text(utf8);
    const int name = text.column("mame");
    const int codes = text.column("codes"), romSize = text.column("rom_size"), saveType = text.column("save_type"),
              title = text.column("title"), year = text.column("year"), company = text.column("company"),
              alt = text.column("alt_title");
    std::vector<GbaGame> records;
    records.reserve(static_cast<std::size_t>(text.rowCount()));
    for (int r = 0; r < text.rowCount(); ++r) {
        GbaGame g;
        g.title = text.field(r, title);
        g.year = text.field(r, year);
        g.company = text.field(r, company);
        g.altTitle = text.field(r, alt);
        g.codes = text.field(r, codes);
        g.romSize = text.number(r, romSize);
        g.saveType = text.field(r, saveType);
        g.headerCode = headerCodeByName.value(text.field(r, name));
        records.push_back(std::move(g));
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
