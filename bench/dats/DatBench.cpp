// The cost of the user's DATs to a run: a DAT of 10 MB as the preservation groups write
// them (every hash, a description and a serial per game) read from its file and indexed,
// as the first dump of a run does; then look-ups of an image in it, as the proof and the
// size decision make them (found and not found, judged for the console). Interleaved
// runs, processor time first.
//
//     bench_dats [rounds]
#include "bench/harness/Sampling.h"
#include "data/ConsoleTable.h"
#include "data/DatLibrary.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

constexpr int kDatBytes = 10 * 1024 * 1024;
constexpr int kLookups = 100000;

QByteArray digestOf(QCryptographicHash::Algorithm algorithm, int game) {
    return QCryptographicHash::hash(QByteArray::number(game), algorithm);
}

std::uint32_t crcOf(int game) {
    return static_cast<std::uint32_t>(game) * 2654435761u;
}

QByteArray datText(int& games) {
    QByteArray text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n<datafile>\n\t<header>\n\t\t<name>Nintendo - Game Boy</name>\n"
        "\t\t<description>Nintendo - Game Boy</description>\n\t\t<version>20240101-000000</version>\n"
        "\t\t<date>2024-01-01</date>\n\t\t<author>bench</author>\n\t\t<homepage>bench</homepage>\n\t</header>\n";
    text.reserve(kDatBytes + 1024);
    for (games = 0; text.size() < kDatBytes; ++games) {
        const QByteArray name = "Game Number " + QByteArray::number(games) + " (World) (Rev 1) (En,Fr,De)";
        text += "\t<game name=\"" + name + "\" id=\"" + QByteArray::number(games) + "\">\n\t\t<description>" + name +
                "</description>\n\t\t<rom name=\"" + name + ".gb\" size=\"" +
                QByteArray::number(0x8000 << (games % 6)) + "\" crc=\"" +
                QByteArray::number(crcOf(games), 16).rightJustified(8, '0') + "\" md5=\"" +
                digestOf(QCryptographicHash::Md5, games).toHex() + "\" sha1=\"" +
                digestOf(QCryptographicHash::Sha1, games).toHex() + "\" sha256=\"" +
                digestOf(QCryptographicHash::Sha256, games).toHex() +
                "\" status=\"verified\" serial=\"DMG-XXXX-USA\"/>\n\t</game>\n";
    }
    return text + "</datafile>\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsFromArguments(argc, argv, 10);

    int games = 0;
    const QByteArray text = datText(games);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dat"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write the DAT\n");
        return 1;
    }
    file.close();

    const dat::DatLibrary library({path}, {});
    const dat::DatIndex& index = library.index();
    // The image digests looked up, taken beforehand as the dump takes them.
    std::vector<QByteArray> md5s;
    std::vector<QByteArray> sha1s;
    for (int game = 0; game < games; ++game) {
        md5s.push_back(digestOf(QCryptographicHash::Md5, game));
        sha1s.push_back(digestOf(QCryptographicHash::Sha1, game));
    }
    int found = 0;
    const std::vector<bench::Contender> contenders = {
        [&] {
            return bench::sampleInProcess([&] {
                const dat::DatLibrary fresh({path}, {});
                return fresh.index().dumps() == games;
            });
        },
        // The floor: the file read and every token of it taken by the XML reader, nothing kept.
        [&] {
            return bench::sampleInProcess([&] {
                QFile input(path);
                if (!input.open(QIODevice::ReadOnly)) {
                    return false;
                }
                QXmlStreamReader xml(input.readAll());
                int elements = 0;
                while (!xml.atEnd()) {
                    elements += xml.readNext() == QXmlStreamReader::StartElement ? 1 : 0;
                }
                return !xml.hasError() && elements > games;
            });
        },
        [&] {
            return bench::sampleInProcess([&] {
                found = 0;
                for (int i = 0; i < kLookups; ++i) {
                    // Every other look-up is of a game the DAT lists, the others of none.
                    const int game = (i * 7919) % games;
                    const bool listed = i % 2 == 0;
                    const QVector<dat::Match> matches =
                        index.find(crcOf(game) + (listed ? 0 : 1), md5s[static_cast<std::size_t>(game)],
                                   sha1s[static_cast<std::size_t>(game)], 0x8000 << (game % 6));
                    found += dat::judge(matches, index, console::kGbGbc).proof ? 1 : 0;
                }
                return found == kLookups / 2;
            });
        },
    };
    const std::vector<bench::Series> series = bench::interleave(contenders, rounds);

    std::printf("DAT of %.1f MB, %d games\n", text.size() / 1048576.0, games);
    const char* names[] = {"read + index the DAT", "XML tokens alone (the floor)", "100000 look-ups (half found)"};
    bool allGood = true;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const bench::Series& s = series[i];
        allGood = allGood && s.ok();
        std::printf("%-30s %9s ms processor [%s-%s], %9s ms wall, 1st run %s ms%s\n", names[i],
                    bench::ms(s.cpuMedian(), 2).c_str(), bench::ms(s.cpuLow(), 2).c_str(),
                    bench::ms(s.cpuHigh(), 2).c_str(), bench::ms(s.wallMedian(), 2).c_str(),
                    bench::ms(s.cold.cpu, 2).c_str(), s.ok() ? "" : "  FAILED");
    }
    std::printf("per look-up and judgement: %.2f us processor\n", series[2].cpuMedian() / kLookups * 1e6);
    std::printf("medians of %d interleaved runs after one cold run each\n", rounds);
    return allGood ? 0 : 1;
}
