/*
 * Drives the device link against an emulated reader and turns the reader's event log into text and
 * typed lists. Member order matters: the reader is built first, the platform is installed next,
 * and the constructor body then registers the reader with it. Teardown runs in reverse, so the
 * platform is uninstalled while the reader still exists.
 */
#include "ReaderRig.h"

#include "device/CommandBlock.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"

namespace rig {

namespace {
constexpr std::uint16_t kGbBusWrite = 0x0D02;
constexpr std::uint16_t kGbaRomRead = 0x0603;
constexpr std::uint16_t kBusWrite = 0x0613;

// The width is a minimum, not a limit: 0x5 at width 2 gives "05", while 0x12345 at width 4 keeps
// its five digits.
QString hex(qulonglong value, int width) {
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

InstalledPlatform::InstalledPlatform() {
    device::installPlatform(&platform_);
    // A device remembered from before the install belongs to another platform, so the next lookup
    // has to start afresh.
    device::forget_device();
}

InstalledPlatform::~InstalledPlatform() {
    // Forget first, then uninstall: the link must let go of platform_ before that member is
    // destroyed.
    device::forget_device();
    device::installPlatform(nullptr);
}

QString describeEvent(const emu::ReaderEvent& event) {
    if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
        return QStringLiteral("read %1 %2").arg(hex(event.offset, 4)).arg(event.count);
    }
    QString entry;
    if (event.code() == kGbBusWrite) {
        entry = QStringLiteral("write %1=%2").arg(hex(event.u16(3), 4), hex(event.u8(5), 2));
    } else if (event.code() == kGbaRomRead) {
        entry = QStringLiteral("address %1").arg(hex(event.u32(4), 8));
    } else {
        entry = QStringLiteral("command %1").arg(hex(event.code(), 4));
    }
    if (event.outcome != emu::ReaderEvent::Outcome::Executed) {
        entry.prepend(QStringLiteral("ignored "));
    }
    return entry;
}

ReaderRig::ReaderRig(std::unique_ptr<emu::Adapter> adapter, const ReaderSetup& setup)
    : reader_(std::move(adapter), setup.identity) {
    platform().addReader(setup.root, reader_, setup.label);
}

ReaderRig::~ReaderRig() = default;

DumpRun ReaderRig::runDump(DumpWorker& worker, int romSize, const RunOptions& options) {
    // The counter is raised before use, so the first file is dump1.bin and later dumps of this rig
    // do not overwrite it.
    return rig::runDump(worker, dir_.filePath(QStringLiteral("dump%1.bin").arg(++dumps_)), romSize, options);
}

bool ReaderRig::send(std::uint16_t code, std::uint32_t address, std::uint16_t value) {
    // Held until return, so that the lookup and the send happen within one session.
    device::DeviceSession session;
    if (!device::find_device(device::device_root())) {
        return false;
    }
    device::CommandBlock block(code);
    // With both at zero the block carries its code alone, so a write of 0 to address 0 cannot be
    // expressed here.
    if (address != 0 || value != 0) {
        block.put32(3, address);
        block.put16(7, 1);
        block.put16(9, value);
    }
    return device::send_command(block.data(), block.size()) == static_cast<int>(block.size());
}

std::vector<std::uint16_t> ReaderRig::codes() const {
    return reader_.executedCodes();
}

std::vector<BusWrite> ReaderRig::busWrites() const {
    std::vector<BusWrite> writes;
    for (const emu::ReaderEvent& event : reader_.events()) {
        if (event.kind == emu::ReaderEvent::Kind::Command && event.code() == kBusWrite &&
            event.outcome == emu::ReaderEvent::Outcome::Executed) {
            // The offsets are those send() fills. The word count at 7 is not read, so one block
            // gives one entry.
            writes.push_back({event.u32(3), event.u16(9)});
        }
    }
    return writes;
}

std::vector<QPair<std::uint64_t, std::size_t>> ReaderRig::reads() const {
    std::vector<QPair<std::uint64_t, std::size_t>> result;
    for (const emu::ReaderEvent& event : reader_.events()) {
        if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
            result.push_back(qMakePair(event.offset, event.count));
        }
    }
    return result;
}

QStringList ReaderRig::trace(const std::function<QString(const emu::ReaderEvent&)>& describe) const {
    QStringList entries;
    for (const emu::ReaderEvent& event : reader_.events()) {
        entries.append(describe(event));
    }
    return entries;
}

}  // namespace rig
