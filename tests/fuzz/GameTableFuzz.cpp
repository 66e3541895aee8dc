// The game-table and known-dump look-ups on any key: CRC keys, GBA game codes of any text,
// whole-ROM CRC, SHA-1 and size against any set of databases, and console codes.
#include "FuzzInput.h"
#include "data/GameTables.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint32_t key = input.u32();
    const bool found[] = {tables::findMdGame(key) != nullptr, tables::findSmsGame(key) != nullptr,
                          tables::findMsxGame(key) != nullptr, tables::findSfcGame(key) != nullptr};
    (void)found;

    QVector<tables::RomDatabase> databases;
    const std::uint8_t mask = input.u8();
    for (int i = 0; i < 7; ++i) {
        if (mask & (1u << i)) {
            databases.append(static_cast<tables::RomDatabase>(i));
        }
    }
    const std::uint32_t crc = input.u32();
    const std::string sha1 = input.text(20);
    const QByteArray digest(sha1.data(), static_cast<int>(sha1.size()));
    const qint64 romSize = static_cast<qint64>(input.u32()) << (input.u8() & 7);
    (void)tables::findKnownDump(databases, crc, digest, romSize);
    (void)tables::findKnownDump(tables::knownDumpDatabases(static_cast<int>(input.u32())), crc, digest, romSize);

    const std::string code = input.text(input.u8() % 12);
    for (const tables::GbaGame* game :
         tables::findGbaGames(QString::fromLatin1(code.data(), static_cast<int>(code.size())))) {
        if (game == nullptr) {
            __builtin_trap();
        }
    }
    return 0;
}
