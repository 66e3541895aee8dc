// An emulated reader with one cartridge, installed as the platform of the real device link,
// so that the real workers run on it in process; what reached the reader is read back from
// its log. For the same through the kernel, see SimulatorMount.
#pragma once

#include "WorkerRun.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/Reader.h"

#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rig {

// An emulated platform installed for the device link while it lives, the remembered device
// forgotten at both ends. Alone it is a machine with no reader (drives may be added).
class InstalledPlatform {
public:
    InstalledPlatform();
    ~InstalledPlatform();
    InstalledPlatform(const InstalledPlatform&) = delete;
    InstalledPlatform& operator=(const InstalledPlatform&) = delete;

    emu::EmulatedPlatform& platform() { return platform_; }

private:
    emu::EmulatedPlatform platform_;
};

struct ReaderSetup {
    std::string root = "/media/reader";
    std::string label = "ROMREADER";
    std::string identity = "KD-EMU 2.1";
};

// A bus write the reader executed (command 0x0613): bus byte address and value.
struct BusWrite {
    std::uint32_t address;
    std::uint16_t value;
    bool operator==(const BusWrite& other) const { return address == other.address && value == other.value; }
};

// One entry of trace(): "command 02F0" (any other code), "write 2100=05" (Game Boy bus
// write 0x0D02), "address 00008000" (Game Boy Advance ROM read 0x0603), "read 4000 16384"
// (window read: offset, count); a block the reader did not act on is prefixed "ignored ".
QString describeEvent(const emu::ReaderEvent& event);

class ReaderRig {
public:
    // `adapter` may be null: a reader with no cartridge inserted.
    explicit ReaderRig(std::unique_ptr<emu::Adapter> adapter, const ReaderSetup& setup = {});
    ~ReaderRig();
    ReaderRig(const ReaderRig&) = delete;
    ReaderRig& operator=(const ReaderRig&) = delete;

    emu::Reader& reader() { return reader_; }
    emu::EmulatedPlatform& platform() { return installed_.platform(); }

    InfoRun runInfo(InfoWorker& worker, SettingsSelector* next = nullptr) { return rig::runInfo(worker, next); }
    // Dumps to a new file in the rig's own temporary folder.
    DumpRun runDump(DumpWorker& worker, int romSize, const RunOptions& options = {});

    // Sends one command block through the real device link, as another operation would;
    // a non-zero address or value makes it a one-word bus write at 3 (address), 7 (1), 9.
    bool send(std::uint16_t code, std::uint32_t address = 0, std::uint16_t value = 0);

    // From the reader's log since the last clearEvents():
    std::vector<std::uint16_t> codes() const;                      // executed command codes
    std::vector<BusWrite> busWrites() const;                       // executed 0x0613 bus writes
    std::vector<QPair<std::uint64_t, std::size_t>> reads() const;  // window reads (offset, count)
    QStringList trace(const std::function<QString(const emu::ReaderEvent&)>& describe = describeEvent) const;

private:
    emu::Reader reader_;
    InstalledPlatform installed_;
    QTemporaryDir dir_;
    int dumps_ = 0;
};

}  // namespace rig
