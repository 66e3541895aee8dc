// Start-up cost of the built-in tables: the first, complete load (resources read, text
// parsed, indexes built), then each table parsed and indexed again from its text, and the
// cost of a look-up against the cost of a linear scan of the same table. The repeated
// steps run interleaved, one cold run of each apart from the rest; processor time leads,
// as a busy machine disturbs it less than the wall clock.
//
//     bench_tables [rounds]
#include "GameTables.h"
#include "GbaTable.h"
#include "TableParsers.h"
#include "bench/harness/Sampling.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Both look-up steps use this count, so the ratio printed at the end compares equal amounts of
// work.
constexpr int kLookups = 100000;
// A key of the SFC table, the largest keyed one, and the key after it.
constexpr std::uint32_t kSfcKey = 0xC13FD83Du;

// Returns the whole text as an owned array, so a caller can parse it again and again without
// touching the resource.
QByteArray resource(const char* name) {
    QFile file(QStringLiteral(":/tables/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The name heads the printed row. The work returns whether its result was plausible, and one false
// result marks the row as failed.
struct Step {
    const char* name;
    std::function<bool()> work;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsFromArguments(argc, argv, 10);

    // Has to come before anything else that uses the tables: a table already loaded would drop out
    // of the time of the first load.
    const bench::Sample first = bench::sampleInProcess([] {
        tables::loadAll();
        return !tables::sfcGames().empty();
    });

    // The texts are read here, outside the steps, so that the steps time parsing and indexing
    // alone.
    const QByteArray md = resource("md-games.tsv"), sms = resource("sms-games.tsv"), msx = resource("msx-games.tsv"),
                     sfc = resource("sfc-games.tsv"), gba = resource("gba-games.tsv"),
                     gbaCodes = resource("gba-header-codes.tsv");
    std::vector<QByteArray> databases;
    for (const char* name : {"known-md.tsv", "known-sms.tsv", "known-msx.tsv", "known-snes.tsv", "known-gb.tsv",
                             "known-gba.tsv", "known-gbc.tsv"}) {
        databases.push_back(resource(name));
    }
    // Declared outside the steps because the end of the program compares them. Each run resets its
    // own counter, so they hold the hits of the last run and not a sum over the rounds.
    int indexedHits = 0;
    int scannedHits = 0;
    // The order matters: results are matched to names by position, and the ratio at the end takes
    // the last two entries as indexed and then linear. A new step belongs before those two.
    const Step steps[] = {
        {"MD   parse + index", [&] { return !tables::buildKeyIndex(tables::parseMdTable(md)).isEmpty(); }},
        {"SMS  parse + index", [&] { return !tables::buildKeyIndex(tables::parseSmsTable(sms)).isEmpty(); }},
        {"MSX  parse + index", [&] { return !tables::buildKeyIndex(tables::parseMsxTable(msx)).isEmpty(); }},
        {"SFC  parse + index", [&] { return !tables::buildKeyIndex(tables::parseSfcTable(sfc)).isEmpty(); }},
        {"GBA  index", [&] { return tables::GbaTable(gba, gbaCodes).size() > 0; }},
        {"GBA  index + every record", [&] { return !tables::GbaTable(gba, gbaCodes).records().empty(); }},
        {"known-dump databases indexed, a look-up in each",
         [&] {
             bool all = true;
             for (const QByteArray& text : databases) {
                 const tables::KnownDumps dumps(text);
                 // The look-up is expected to find nothing, so a hit counts as a failure. The
                 // earlier result stands last in the condition so that one failed database does
                 // not skip the look-ups in the others, which would shorten the timed work.
                 all = dumps.size() > 0 && dumps.find(0x12345678u, QByteArray(20, '\0'), 1 << 20).isEmpty() && all;
             }
             return all;
         }},
        {"SFC look-ups, indexed",
         [&] {
             indexedHits = 0;
             for (int i = 0; i < kLookups; ++i) {
                 // The lowest bit of i alternates two keys: even i asks for 0xC13FD83D, odd i for
                 // 0xC13FD83E. With both in the table the count reaches 100000, with only one of
                 // them 50000.
                 indexedHits += tables::findSfcGame(kSfcKey + static_cast<std::uint32_t>(i & 1)) != nullptr;
             }
             return indexedHits > 0;
         }},
        {"SFC look-ups, linear scan",
         [&] {
             scannedHits = 0;
             const std::vector<tables::SfcGame>& games = tables::sfcGames();
             for (int i = 0; i < kLookups; ++i) {
                 const std::uint32_t key = kSfcKey + static_cast<std::uint32_t>(i & 1);
                 for (const tables::SfcGame& g : games) {
                     // Records without a key are passed over. The scan stops at the first match,
                     // so a look-up adds at most one hit, as in the indexed step, even if a key
                     // occurs twice.
                     if (g.key && *g.key == key) {
                         ++scannedHits;
                         break;
                     }
                 }
             }
             return scannedHits > 0;
         }},
    };
    std::vector<bench::Contender> contenders;
    for (const Step& step : steps) {
        // Holds a reference to the entry in the array above, which therefore has to outlive the
        // interleaved runs.
        contenders.push_back([&step] { return bench::sampleInProcess(step.work); });
    }
    const std::vector<bench::Series> series = bench::interleave(contenders, rounds);

    std::printf("first load of every table and index: %s ms processor, %s ms wall%s\n", bench::ms(first.cpu, 2).c_str(),
                bench::ms(first.wall, 2).c_str(), first.ok ? "" : "  FAILED");
    std::printf("%-36s %26s %12s %12s\n", "", "processor [middle half]", "wall", "1st run");
    bool allGood = first.ok;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const bench::Series& s = series[i];
        allGood = allGood && s.ok();
        const std::string processor =
            bench::ms(s.cpuMedian(), 2) + " [" + bench::ms(s.cpuLow(), 2) + "-" + bench::ms(s.cpuHigh(), 2) + "] ms";
        std::printf("%-36s %26s %9s ms %9s ms%s\n", steps[i].name, processor.c_str(),
                    bench::ms(s.wallMedian(), 2).c_str(), bench::ms(s.cold.cpu, 2).c_str(), s.ok() ? "" : "  FAILED");
    }
    const bench::Series& indexed = series[series.size() - 2];
    const bench::Series& scanned = series[series.size() - 1];
    // The lower bound of 1e-9 keeps the division defined if the indexed median is zero.
    std::printf("%d SFC look-ups: linear scan / indexed %.1f (processor medians)%s\n", kLookups,
                scanned.cpuMedian() / std::max(indexed.cpuMedian(), 1e-9),
                indexedHits == scannedHits ? "" : ", the two FOUND DIFFERENT GAMES");
    std::printf("medians of %d interleaved runs after one cold run each (1st run: its processor time)\n", rounds);
    // The exit status also fails when the two ways of looking up disagree in their number of hits,
    // even if each step succeeded by itself.
    return allGood && indexedHits == scannedHits ? 0 : 1;
}
