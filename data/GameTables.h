// The built-in game tables and the known-dump databases.
//
// Every table is compiled into the program as text and read in place on first use
// (thread-safe; a few milliseconds, so the first look-up belongs on a worker thread, or
// loadAll() on a thread of its own at start). Every table has an index for each key, so a
// look-up never scans; a GBA record is decoded when a look-up first returns it, and a known
// dump's row only when its CRC-32 matches. Where several records share a key, the CRC
// look-ups return the first record in table order and the GBA look-up returns all of them
// in table order.
//
// A record whose key is not known (std::nullopt) never matches any look-up.
#pragma once

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>
#include <vector>

namespace tables {

// Mega Drive / Genesis. Key: CRC-32 of the cartridge's first 8192 bytes.
struct MdGame {
    QString title;
    QString year;
    QString publisher;
    QString altTitle;
    std::uint32_t romSize = 0;  // bytes
    std::uint32_t ramSize = 0;  // battery-backed save memory in bytes, 0 = none
    std::optional<std::uint32_t> key;
};

// Master System. Key: CRC-32 of the first 8 KB of the ROM.
struct SmsGame {
    QString title;
    QString year;
    QString publisher;
    QString altTitle;
    std::uint32_t romSize = 0;
    std::uint32_t ramSize = 0;
    std::optional<std::uint32_t> key;
    std::optional<std::uint32_t> romCrc;  // CRC-32 of the whole ROM image, where one file holds it
};

// MSX / MSX2. Key: CRC-32 of the first 8 KB that answered (at 0x4000, else at 0x8000).
struct MsxGame {
    QString name;
    QString company;
    QString year;
    QString altTitle;
    std::uint32_t romSize = 0;
    std::uint32_t ramSize = 0;
    // The settings panel's MSX mapper value; none when no dump routine of ours reads the board.
    std::optional<int> mapper;
    std::optional<std::uint32_t> key;
};

// Super Famicom / SNES map types: the settings panel's MMC type values.
enum SfcMapType : int {
    SfcMapNone = 0,
    SfcMapLoRom = 1,
    SfcMapHiRom = 2,
    SfcMapExHiRom = 3,
    SfcMap96MRom = 4,
};

// Super Famicom / SNES. Key: CRC-32 of cartridge addresses 0x00E000-0x00FFFF.
struct SfcGame {
    QString title;
    QString year;
    QString company;
    QString altName;
    std::uint32_t romSize = 0;
    std::uint32_t ramSize = 0;
    int mapType = SfcMapNone;  // SfcMapType
    std::optional<std::uint32_t> key;
};

// Game Boy Advance. Key: the four-character game code of the cartridge header.
struct GbaGame {
    QString title;
    QString year;
    QString company;
    QString altTitle;
    QString codes;  // product codes, ", "-separated, e.g. "AGB-BQJE-USA, AGB-BQJP-UKV"
    // The game code in the header of this cartridge's known ROM, where `codes` lacks it
    // (the product codes are box and label codes, and some records list none).
    QString headerCode;
    std::uint32_t romSize = 0;
    // "gba_sram", "gba_eeprom_4k", "gba_eeprom_64k", "gba_eeprom", "gba_flash_512",
    // "gba_flash_1m", "gba_flash", or empty when the cartridge has no save memory.
    QString saveType;
};

// First record with this key, or nullptr.
const MdGame* findMdGame(std::uint32_t key);
const SmsGame* findSmsGame(std::uint32_t key);
const MsxGame* findMsxGame(std::uint32_t key);
const SfcGame* findSfcGame(std::uint32_t key);

// Every record listing this game code, in table order. A code is four letters or digits
// standing alone in the codes text ("BQJE" in "AGB-BQJE-USA"), or the record's header
// code; the test is case-sensitive.
// Anything that is not such a code (shorter keys, "AGB-", part of a board number) matches
// nothing.
std::vector<const GbaGame*> findGbaGames(const QString& gameCode);

// The whole tables, in order.
const std::vector<MdGame>& mdGames();
const std::vector<SmsGame>& smsGames();
const std::vector<MsxGame>& msxGames();
const std::vector<SfcGame>& sfcGames();
const std::vector<GbaGame>& gbaGames();

// Whole-ROM databases of known good dumps.
enum class RomDatabase {
    MegaDrive,
    MasterSystem,
    Msx,
    SuperNintendo,
    GameBoy,
    GameBoyColor,
    GameBoyAdvance,
};

// The databases a dump of the console with this console code is checked against (GB/GBC:
// both Game Boy databases); empty for an unknown code.
QVector<RomDatabase> knownDumpDatabases(int consoleCode);

// Name of the first dump in `databases` (searched in the order given) with this size and
// whole-ROM SHA-1 (20 bytes), or CRC-32 where the database gives no SHA-1 for it; or an
// empty string.
QString findKnownDump(const QVector<RomDatabase>& databases, std::uint32_t crc, const QByteArray& sha1, qint64 size);
// Whether a dump in `databases` has this CRC-32: findKnownDump() finds nothing else, so the
// SHA-1 need not be taken where this is false.
bool mayBeKnownDump(const QVector<RomDatabase>& databases, std::uint32_t crc);

// A Mega Drive dump of the No-Intro data that has a serial.
struct MdSerialRecord {
    QString serial;  // upper case, no spaces: "T-48073-00", "MK-1281"
    std::uint32_t romSize = 0;
    QString name;
};

// Every record with this serial (upper case, no spaces), in the data's order.
std::vector<const MdSerialRecord*> findMdSerial(const QString& serial);

// Builds every table and index now rather than on first use.
void loadAll();
// Builds now those that the proof of a dump of the console with this console code looks
// in: its known-dump databases and its game table.
void loadForDump(int consoleCode);

}  // namespace tables
