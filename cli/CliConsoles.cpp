/*
 * Ties each console name of the command line to its option-list code, its two worker factories and
 * whether its dump is handed a mapper. One constant table holds all of this, and the lookups
 * search it by name. An unknown name gives null or false, not an error. CliRunner uses the workers
 * without a null check, so a name has to get through options() first, as CliRequest::parse() sees
 * to.
 */
#include "CliConsoles.h"

#include "data/ConsoleTable.h"
#include "ui/OptionLists.h"
#include "workers/gb/gbcThreadDump.h"
#include "workers/gb/gbcThreadInfo.h"
#include "workers/gba/gbaThreadDump.h"
#include "workers/gba/gbaThreadInfo.h"
#include "workers/md/mdThreadDump.h"
#include "workers/md/mdThreadInfo.h"
#include "workers/msx/msxThreadDump.h"
#include "workers/msx/msxThreadInfo.h"
#include "workers/sfc/sfcThreadDump.h"
#include "workers/sfc/sfcThreadInfo.h"
#include "workers/sms/smsThreadDump.h"
#include "workers/sms/smsThreadInfo.h"

namespace {

template <typename Worker>
std::unique_ptr<InfoWorker> makeInfo() {
    return std::make_unique<Worker>();
}

// Ignores its argument: it is there so that this factory and makeMapperDump fit the same function
// pointer in the table.
template <typename Worker>
std::unique_ptr<DumpWorker> makeDump(int) {
    return std::make_unique<Worker>();
}

// `mapper` is set through the concrete type, so this compiles only for workers that have such a
// member.
template <typename Worker>
std::unique_ptr<DumpWorker> makeMapperDump(int mapper) {
    auto worker = std::make_unique<Worker>();
    worker->mapper = mapper;
    return worker;
}

struct CliConsole {
    const char* name;
    int code;
    std::unique_ptr<InfoWorker> (*makeInfoWorker)();
    std::unique_ptr<DumpWorker> (*makeDumpWorker)(int mapper);
    // Has to agree with the factory in the same row: true beside makeMapperDump, false beside
    // makeDump.
    bool dumpTakesMapper;
};

// The order of the rows is the order in which names() lists the consoles.
const CliConsole kConsoles[] = {
    {"md", console::kMdGen, makeInfo<mdThreadInfo>, makeDump<mdThreadDump>, false},
    {"sms", console::kSms, makeInfo<smsThreadInfo>, makeDump<smsThreadDump>, false},
    {"msx", console::kMsx, makeInfo<msxThreadInfo>, makeMapperDump<msxThreadDump>, true},
    {"sfc", console::kSfcSnes, makeInfo<sfcThreadInfo>, makeMapperDump<sfcThreadDump>, true},
    {"gb", console::kGbGbc, makeInfo<gbcThreadInfo>, makeMapperDump<gbcThreadDump>, true},
    {"gba", console::kGba, makeInfo<gbaThreadInfo>, makeMapperDump<gbaThreadDump>, true},
};

// The match is exact, case included: "MD" finds nothing. The result points into the static table,
// so it stays valid and is not to be freed.
const CliConsole* find(const QString& name) {
    for (const CliConsole& console : kConsoles) {
        if (name == QLatin1String(console.name)) {
            return &console;
        }
    }
    return nullptr;
}

}  // namespace

QStringList CliConsoles::names() {
    QStringList names;
    for (const CliConsole& console : kConsoles) {
        names << QString::fromLatin1(console.name);
    }
    return names;
}

const ConsoleOptions* CliConsoles::options(const QString& name) {
    const CliConsole* console = find(name);
    return console ? OptionLists::forConsole(console->code) : nullptr;
}

bool CliConsoles::dumpTakesMapper(const QString& name) {
    const CliConsole* console = find(name);
    return console && console->dumpTakesMapper;
}

std::unique_ptr<InfoWorker> CliConsoles::makeInfoWorker(const QString& name) {
    const CliConsole* console = find(name);
    return console ? console->makeInfoWorker() : nullptr;
}

std::unique_ptr<DumpWorker> CliConsoles::makeDumpWorker(const QString& name, int mapper) {
    const CliConsole* console = find(name);
    return console ? console->makeDumpWorker(mapper) : nullptr;
}
