// Start-up cost of the built-in tables: the first, complete load (resources read, text
// parsed, indexes built), then each table parsed and indexed again from its text, and the
// cost of a look-up against the cost of a linear scan of the same table. Times are process
// CPU time, which a busy machine disturbs less than the wall clock.
//
//     bench_tables [rounds]
#include "GameTables.h"
#include "TableParsers.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

QByteArray resource(const char* name) {
    QFile file(QStringLiteral(":/tables/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

double milliseconds(const std::function<void()>& work, int rounds) {
    const std::clock_t start = std::clock();
    for (int i = 0; i < rounds; ++i) {
        work();
    }
    return static_cast<double>(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 10;

    std::printf("first load of every table and index: %.2f ms\n", milliseconds([] { tables::loadAll(); }, 1));

    const QByteArray md = resource("md-games.tsv"), sms = resource("sms-games.tsv"), msx = resource("msx-games.tsv"),
                     sfc = resource("sfc-games.tsv"), gba = resource("gba-games.tsv"),
                     gbaCodes = resource("gba-header-codes.tsv");
    std::printf("MD   parse + index: %.2f ms\n",
                milliseconds([&] { tables::buildKeyIndex(tables::parseMdTable(md)); }, rounds));
    std::printf("SMS  parse + index: %.2f ms\n",
                milliseconds([&] { tables::buildKeyIndex(tables::parseSmsTable(sms)); }, rounds));
    std::printf("MSX  parse + index: %.2f ms\n",
                milliseconds([&] { tables::buildKeyIndex(tables::parseMsxTable(msx)); }, rounds));
    std::printf("SFC  parse + index: %.2f ms\n",
                milliseconds([&] { tables::buildKeyIndex(tables::parseSfcTable(sfc)); }, rounds));
    std::printf("GBA  parse + index: %.2f ms\n",
                milliseconds([&] { tables::buildGbaIndex(tables::parseGbaTable(gba, gbaCodes)); }, rounds));
    const char* databases[] = {"known-md.tsv", "known-sms.tsv", "known-msx.tsv", "known-snes.tsv",
                               "known-gb.tsv", "known-gba.tsv", "known-gbc.tsv"};
    double knownTotal = 0;
    for (const char* name : databases) {
        const QByteArray text = resource(name);
        knownTotal += milliseconds([&] { tables::KnownDumps dumps(text); }, rounds);
    }
    std::printf("known-dump databases parse + sort: %.2f ms\n", knownTotal);

    // Look-up against a scan of the SFC table, the largest keyed one.
    const int lookups = 100000;
    volatile int found = 0;
    const double indexed = milliseconds(
        [&] {
            for (int i = 0; i < lookups; ++i) {
                found = found + (tables::findSfcGame(0xC13FD83Du + static_cast<std::uint32_t>(i & 1)) != nullptr);
            }
        },
        1);
    const double scanned = milliseconds(
        [&] {
            const std::vector<tables::SfcGame>& games = tables::sfcGames();
            for (int i = 0; i < lookups; ++i) {
                const std::uint32_t key = 0xC13FD83Du + static_cast<std::uint32_t>(i & 1);
                for (const tables::SfcGame& g : games) {
                    if (g.key && *g.key == key) {
                        found = found + 1;
                        break;
                    }
                }
            }
        },
        1);
    std::printf("%d SFC look-ups: indexed %.2f ms, linear scan %.2f ms (ratio %.1f)\n", lookups, indexed, scanned,
                scanned / qMax(indexed, 1e-6));
    return 0;
}
