// The console names the terminal front end accepts, with each console's option lists and
// its Info and Dump workers.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

struct ConsoleOptions;
class InfoWorker;
class DumpWorker;

class CliConsoles {
public:
    static QStringList names();
    // The set-up of the console called `name`, or nullptr.
    static const ConsoleOptions* options(const QString& name);
    // Whether its Dump worker is handed the mapper.
    static bool dumpTakesMapper(const QString& name);
    static std::unique_ptr<InfoWorker> makeInfoWorker(const QString& name);
    // With `mapper` set on the workers that take one.
    static std::unique_ptr<DumpWorker> makeDumpWorker(const QString& name, int mapper);
};
