/*
 * Serves game records and known-dump names from tables built into the program. A look-up goes
 * through an accessor that, on its first call, fetches the resource text, parses it and builds an
 * index; later calls reuse the result. The game tables, the serial table and each known-dump
 * database load independently, so a caller pays only for what it touches unless it preloads with
 * loadForDump() or loadAll(). The loaded tables live until the program ends, which keeps the
 * record pointers handed out by the look-ups valid.
 */
#include "GameTables.h"

#include "ConsoleTable.h"
#include "GbaTable.h"
#include "RecordReader.h"
#include "TableParsers.h"
#include "TsvText.h"

#include <QFile>
#include <QResource>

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

// The text in place in the program's own memory (the resources are stored uncompressed),
// so that nothing is copied.
QByteArray readResource(const char* name) {
    // The initializer of a local static runs once even when several threads arrive together, so
    // the resources are registered before the first look-up below and not again.
    static const bool registered = (registerTableResources(), true);
    (void)registered;
    const QResource resource(QStringLiteral(":/tables/") + QLatin1String(name));
    // A missing table is logged and treated as empty text, so the program goes on.
    if (!resource.isValid()) {
        qWarning("Built-in table %s is missing", name);
        return QByteArray();
    }
    // Compressed data cannot be used in place; QFile unpacks it into a copy that the returned
    // array owns. A failed open gives empty text.
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        QFile file(resource.absoluteFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // fromRawData() neither copies nor owns the bytes. That holds here because the resource data
    // is part of the program and outlives every table that refers to it.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), static_cast<int>(resource.size()));
}

// Parsed records with a hash from key to position in the vector. Positions and returned pointers
// stay good only while the vector is unchanged, which the const static instances below ensure.
template <typename Record>
struct KeyedTable {
    std::vector<Record> records;
    // Must stay declared after records: members are initialized in declaration order, and
    // buildKeyIndex() reads the filled vector.
    QHash<std::uint32_t, int> index;

    explicit KeyedTable(std::vector<Record> parsed) : records(std::move(parsed)), index(buildKeyIndex(records)) {}

    const Record* find(std::uint32_t key) const {
        const auto it = index.constFind(key);
        return it == index.constEnd() ? nullptr : &records[static_cast<std::size_t>(*it)];
    }
};

// The table is parsed on the first call, and threads that call meanwhile wait for it. The
// accessors below work the same way.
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

const GbaTable& gbaTable() {
    static const GbaTable table(readResource("gba-games.tsv"), readResource("gba-header-codes.tsv"));
    return table;
}

// Several dumps can share one serial, so the index maps a serial to a list of row numbers. Rows
// are appended in ascending order, which gives findMdSerial() its results in the data's order.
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

// A database's position in this list is the number knownDumps() takes, and the arrays there are
// sized from the list's length, so a new database needs just one more line here.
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
    // Each database has its own flag, so loading one does not hold up threads that want another.
    // If loading throws, the flag stays unset and the next call tries again.
    std::call_once(loaded[at], [at] { databases[at] = KnownDumps(readResource(kDatabaseFiles[at].resource)); });
    return databases[at];
}

// Console codes of the console table.
struct ConsoleDatabases {
    int consoleCode;
    RomDatabase first;
    std::optional<RomDatabase> second;
};

// The order of first and second is the order of searching: for 0x02 a name found in the GameBoy
// database wins over one in GameBoyColor.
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
    // Each pair ties a column's name in the text to the member that receives it, so a column
    // renamed in the data must be renamed here too. The parsers below follow the same pattern.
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

// Only the CRC-32 column is decoded up front; the other columns are kept as numbers and read by
// find() for the rows it reaches. The column look-ups use text_, so it has to be declared before
// them in the class.
KnownDumps::KnownDumps(const QByteArray& utf8)
    : text_(utf8), sha1_(text_.column("sha1")), size_(text_.column("size")), name_(text_.column("name")) {
    const int crc = text_.column("crc32");
    rowsByCrc_.reserve(static_cast<std::size_t>(text_.rowCount()));
    for (int r = 0; r < text_.rowCount(); ++r) {
        // A row without a readable CRC-32 gets no index entry, so no look-up can return it.
        if (const std::optional<std::uint32_t> value = text_.hex32(r, crc)) {
            rowsByCrc_.emplace_back(*value, r);
        }
    }
    // Pairs sort by CRC-32 and then by row, so rows that share a CRC-32 stay in table order.
    std::sort(rowsByCrc_.begin(), rowsByCrc_.end());
}

bool KnownDumps::listsCrc(std::uint32_t crc) const {
    // Row 0 is the lowest possible, so the search lands on the first pair with this CRC-32 or,
    // failing that, the next higher one. With (5,2), (9,0), (9,7), both 9 and 6 land on (9,0); the
    // comparison below accepts 9 and refuses 6.
    const auto it = std::lower_bound(rowsByCrc_.begin(), rowsByCrc_.end(), std::make_pair(crc, 0));
    return it != rowsByCrc_.end() && it->first == crc;
}

QString KnownDumps::find(std::uint32_t crc, const QByteArray& sha1, qint64 size) const {
    // A SHA-1 match implies a CRC-32 match, so the CRC-32 narrows the search either way.
    auto it = std::lower_bound(rowsByCrc_.begin(), rowsByCrc_.end(), std::make_pair(crc, 0));
    for (; it != rowsByCrc_.end() && it->first == crc; ++it) {
        const int r = it->second;
        // Dumps of different sizes can share a CRC-32, so a wrong size moves on to the next row
        // instead of ending the search.
        if (static_cast<qint64>(text_.number(r, size_)) != size) {
            continue;
        }
        const QByteArray digest = QByteArray::fromHex(text_.bytes(r, sha1_));
        // A digest that does not decode to 20 bytes counts as not given, and CRC-32 with size then
        // suffices. A full digest must be equal; if it differs, the next row with the same CRC-32
        // is tried.
        if (digest.size() != 20 || digest == sha1) {
            return text_.field(r, name_);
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

// The pointers refer to records held by the table, not to copies; a code without rows gives an
// empty vector.
std::vector<const GbaGame*> findGbaGames(const QString& gameCode) {
    std::vector<const GbaGame*> found;
    const GbaTable& table = gbaTable();
    for (int row : table.rows(gameCode)) {
        found.push_back(&table.record(row));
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
    return gbaTable().records();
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
    // With an empty list findKnownDump() returns an empty name and mayBeKnownDump() returns false,
    // so callers need no special case for an unknown code.
    return {};
}

std::vector<const MdSerialRecord*> findMdSerial(const QString& serial) {
    const MdSerialTable& table = mdSerialTable();
    std::vector<const MdSerialRecord*> found;
    // The serial is compared exactly as given, with no change of case or spaces. value() returns
    // an empty list for an unknown serial, so the loop does not run.
    for (int i : table.index.value(serial)) {
        found.push_back(&table.records[static_cast<std::size_t>(i)]);
    }
    return found;
}

QString findKnownDump(const QVector<RomDatabase>& databases, std::uint32_t crc, const QByteArray& sha1, qint64 size) {
    for (RomDatabase database : databases) {
        for (int i = 0; i < kDatabaseCount; ++i) {
            // knownDumps() takes a position, not a RomDatabase, so the position is looked up here;
            // databases that were not asked for are never loaded.
            if (kDatabaseFiles[i].database == database) {
                const QString name = knownDumps(i).find(crc, sha1, size);
                // An empty name means no match, so the search goes on to the next database in the
                // list.
                if (!name.isEmpty()) {
                    return name;
                }
            }
        }
    }
    return QString();
}

// Compares neither size nor SHA-1, so true only means that findKnownDump() is worth calling; it
// may still return an empty name. The search stops at the first hit, leaving later databases
// unloaded.
bool mayBeKnownDump(const QVector<RomDatabase>& databases, std::uint32_t crc) {
    for (RomDatabase database : databases) {
        for (int i = 0; i < kDatabaseCount; ++i) {
            if (kDatabaseFiles[i].database == database && knownDumps(i).listsCrc(crc)) {
                return true;
            }
        }
    }
    return false;
}

void loadForDump(int consoleCode) {
    // The calls here and in the switch are made for their side effect of loading; the results are
    // dropped.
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
        // A console without a case, such as kGbGbc, has no game table here, so only its databases
        // are loaded. The serial table is not preloaded for any console and waits for its first
        // look-up.
        default:
            break;
    }
}

// May run while other threads already look things up: whichever thread reaches a table first
// builds it, and the rest wait for that table alone.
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
