// One emulated reader with one cartridge, installed as the platform of the real device
// link, and the real workers run on it: their log lines, progress, end code, selections
// and the saved file are collected, and the reader's log tells what reached the device.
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

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Records the select-by-value requests of an Info worker (made on its thread).
class RecordingSelector : public SettingsSelector {
public:
    void selectRomSize(int value) override;
    void selectMMCType(int value) override;
    void selectRamSize(int value) override;
    void selectRamType(int value) override;
    QVector<int> romSizes() const;
    int otherSelections() const;

private:
    mutable std::mutex mutex_;
    QVector<int> romSizes_;
    int others_ = 0;
};

struct InfoRun {
    QStringList lines;  // after the four lines of the device-information block
    QStringList allLines;
    QVector<int> romSizes;  // selectRomSize requests
    int otherSelections = 0;
};

struct DumpRun {
    QStringList lines;
    QVector<QPair<int, int>> progress;
    QVector<int> errors;
    bool fileExists = false;
    QByteArray file;
    QString fileName;
};

// A bus write the reader executed: cartridge-side bus byte address and value.
struct BusWrite {
    std::uint32_t address;
    std::uint16_t value;
    bool operator==(const BusWrite& other) const { return address == other.address && value == other.value; }
};

class WorkerRig {
public:
    explicit WorkerRig(std::unique_ptr<emu::Adapter> adapter);
    ~WorkerRig();
    WorkerRig(const WorkerRig&) = delete;
    WorkerRig& operator=(const WorkerRig&) = delete;

    emu::Reader& reader() { return reader_; }

    InfoRun runInfo(InfoWorker& worker);
    // `cancelAfterChunks` > 0 presses Cancel from the progress signal of that chunk.
    DumpRun runDump(DumpWorker& worker, int romSize, int cancelAfterChunks = 0);

    // Sends one command block through the real device link, as another operation would.
    bool send(std::uint16_t code, std::uint32_t address = 0, std::uint16_t value = 0);

    // From the reader's log since the last clearEvents(): the executed command codes, the
    // bus writes (0x0613), and the window reads as (offset, count).
    std::vector<std::uint16_t> codes() const;
    std::vector<BusWrite> busWrites() const;
    std::vector<QPair<std::uint64_t, std::size_t>> reads() const;

private:
    emu::Reader reader_;
    emu::EmulatedPlatform platform_;
    QTemporaryDir dir_;
    int dumps_ = 0;
};
