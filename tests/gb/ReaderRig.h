// One emulated reader with one cartridge, installed as the platform of the real device
// link, and the real Game Boy / Game Boy Advance workers run on it. A run collects the log
// lines, the select-by-value requests in order, the progress, the end code and the saved
// file; trace() tells, in order, what reached the reader.
#pragma once

#include "DumpWorker.h"
#include "InfoWorker.h"
#include "SettingsSelector.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/Reader.h"

#include <QByteArray>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

// Records every select-by-value request as "selectRomSize 65536" and so on.
class RecordingSelector : public SettingsSelector {
public:
    void selectRomSize(int value) override { record("selectRomSize", value); }
    void selectMMCType(int value) override { record("selectMMCType", value); }
    void selectRamSize(int value) override { record("selectRamSize", value); }
    void selectRamType(int value) override { record("selectRamType", value); }
    QStringList requests() const;

private:
    void record(const char* name, int value);
    mutable std::mutex mutex_;
    QStringList requests_;
};

struct InfoRun {
    QStringList lines;       // after the four lines of the device-information block
    QStringList selections;  // the requests, in order
};

struct DumpRun {
    QStringList lines;
    QVector<QPair<int, int>> progress;
    QVector<int> errors;
    bool fileExists = false;
    QByteArray file;
};

class ReaderRig {
public:
    explicit ReaderRig(std::unique_ptr<emu::Adapter> adapter);
    ~ReaderRig();
    ReaderRig(const ReaderRig&) = delete;
    ReaderRig& operator=(const ReaderRig&) = delete;

    emu::Reader& reader() { return reader_; }

    InfoRun runInfo(InfoWorker& worker);
    // `cancelAfterChunks` > 0 presses Cancel from the progress report of that chunk.
    DumpRun runDump(MapperDumpWorker& worker, int romSize, int mapper, int cancelAfterChunks = 0);

    // What reached the reader since the last clearEvents(), one entry each:
    // "command 02F0" (any other code), "write 2100=05" (GB bus write), "address 00008000"
    // (GBA ROM read), "read 4000 16384" (window read: offset, count); a block the reader
    // did not act on is prefixed "ignored ".
    QStringList trace() const;

private:
    emu::Reader reader_;
    emu::EmulatedPlatform platform_;
    QTemporaryDir dir_;
    int dumps_ = 0;
};
