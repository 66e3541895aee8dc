// The real device link against the emulated reader through the in-process platform: the
// scan finds the reader among other drives, commands stamped by send_command are accepted,
// read_dump sees what they set up, and a vanished reader fails the calls.
#include <cstring>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "device/CommandBlock.h"
#include "device/DeviceLink.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/cartridges/MegaDriveCartridge.h"
#include "emulator/demo/DemoRoms.h"

using namespace emutest;

namespace {

// Runs the device link inside one process: a demo ROM goes into a reader, the reader into a
// platform, and installPlatform makes the link's calls land on that platform. Order matters: the
// platform is installed and any remembered device forgotten before the scan, ROM bytes are
// expected only after the start command, and the reader vanishes last because nothing works after
// that. The send helper builds a block holding just a command code and passes on the link's count,
// 512 when written and 0 on failure.
int send(std::uint16_t code) {
    device::CommandBlock block(code);
    return device::send_command(block.data(), block.size());
}

void testScanAndDump() {
    std::string error;
    const std::vector<std::uint8_t> rom = emu::DemoRoms::build("md", 0x100000, "", error);
    emu::Reader reader(std::make_unique<emu::MegaDriveCartridge>(rom), "KD-EMU 2.1");
    emu::EmulatedPlatform platform;
    // A decoy: the fixed disk holds the same file name the reader serves its identity under, and
    // 0x10000 bytes are enough for a read at 0x8000, so a scan going by that file alone would stop
    // here.
    platform.addDrive("/media/disk", false, "SYSTEM", {{"K-DRIVER.DMP", std::vector<std::uint8_t>(0x10000, 'x')}});
    platform.addDrive("/media/stick", true, "STICK");
    platform.addReader("/media/reader", reader, "ROMREADER");
    device::installPlatform(&platform);
    device::forget_device();

    {
        device::DeviceSession session;
        CHECK(device::find_device(""), "scan finds the emulated reader");
        CHECK_EQ(device::device_root(), "/media/reader", "the reader's root remembered");
        CHECK_EQ(device::device_identity(), "KD-EMU 2.1", "identity read at 0x8000");
        CHECK_EQ(device::volume_label(), "ROMREADER", "label");

        std::vector<std::uint8_t> bytes(0x20000, 0);
        device::read_dump(0, bytes.data(), 0x2000);
        CHECK_EQ(bytes[0x100], 0xFF, "nothing on the window before the start");
        CHECK_EQ(send(0x0113), 512, "start command written");
        CHECK_EQ(reader.rejectedBlocks(), 0u, "send_command's blocks pass the reader's check");
        CHECK_EQ(device::read_dump(0x20000, bytes.data(), bytes.size()), 0x20000, "128 KB read");
        CHECK_EQ(std::memcmp(bytes.data(), rom.data() + 0x20000, bytes.size()), 0, "window holds ROM bytes");
        std::uint8_t one = 0;
        CHECK_EQ(device::read_dump(0x7FBD, &one, 1), 1, "one byte");
        CHECK_EQ(one, rom[0x7FBD], "the byte at 0x7FBD");

        const std::vector<emu::ReaderEvent> events = reader.events();
        // Rounding 0x7FBD down to a multiple of 0x400 gives 0x7C00, so the wanted byte lies 0x3BD
        // into the block and the link has to pick it out.
        CHECK(!events.empty() && events.back().offset == 0x7C00 && events.back().count == 2048,
              "a one-byte read reaches the device as 2048 bytes at 0x7C00");

        reader.vanish();
        CHECK_EQ(device::read_dump(0, bytes.data(), 0x400), 0, "read fails once the reader is gone");
        CHECK_EQ(send(0x0113), 0, "command fails once the reader is gone");
        CHECK(!device::find_device(device::device_root()), "probe fails once the reader is gone");
    }
    // The session has ended with the inner scope; the link must let go of the local platform
    // before it is destroyed.
    device::installPlatform(nullptr);
}

}  // namespace

int main() {
    testScanAndDump();
    return check::finish("DeviceLinkOnEmulatorTest");
}
