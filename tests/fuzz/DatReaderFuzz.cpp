// The DAT reader on any bytes: whatever a file holds, it is read or refused without a
// fault, and what was read is indexed and looked up (by the hashes of every entry read, and
// by others) and judged for every console.
#include "data/ConsoleTable.h"
#include "data/DatFile.h"
#include "data/DatIndex.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const dat::DatFile file = dat::readDat(bytes, QStringLiteral("fuzz.dat"));
    if (!file.read()) {
        return 0;
    }
    dat::DatIndex index;
    index.add(file);
    index.add(file);
    index.seal();
    for (const dat::Rom& rom : file.roms) {
        const QByteArray sha1(reinterpret_cast<const char*>(rom.sha1.data()), 20);
        const QByteArray md5(reinterpret_cast<const char*>(rom.md5.data()), 16);
        for (const QVector<dat::Match>& matches :
             {index.find(rom.crc, md5, sha1, rom.size), index.find(rom.crc, QByteArray(), QByteArray(), rom.size),
              index.find(rom.crc ^ 1, md5, QByteArray(20, '\0'), rom.size)}) {
            for (int i = 0; i < ConsoleTable::kSize; ++i) {
                (void)dat::judge(matches, index, ConsoleTable::entry(i).code);
            }
            (void)dat::judge(matches, index, 0);
        }
    }
    return 0;
}
