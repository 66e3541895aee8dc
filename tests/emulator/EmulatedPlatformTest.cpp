// The in-process platform: drives as the device link sees them, reads and command writes
// reaching the emulated reader, a vanishing reader taking its drive with it.
#include <cstring>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/cartridges/MegaDriveCartridge.h"

using namespace emutest;

namespace {

// Calls the platform directly, with no device link in between, on a fixed disk, a removable stick
// and a reader. Paths select the drive by their root: plain drives serve stored files, while the
// reader's root leads to its identity, its window and its command file. The reader carries state
// between the checks, so the window is read before and after the start command, and vanish comes
// last because it takes the whole drive away.
void testDrives() {
    std::vector<std::uint8_t> rom(0x20000);
    for (std::size_t i = 0; i < rom.size(); ++i) {
        // Gives neighbouring bytes different values. Offset 0x1005, checked below, holds 0x41 +
        // 0x10 = 0x51, which cannot be mistaken for the 0xFF of an empty window.
        rom[i] = static_cast<std::uint8_t>(i * 13 + (i >> 8));
    }
    emu::Reader reader(std::make_unique<emu::MegaDriveCartridge>(rom), "KD-TEST");
    emu::EmulatedPlatform platform;
    platform.addDrive("/media/disk", false, "SYSTEM");
    platform.addDrive("/media/stick", true, "", {{"K-DRIVER.DMP", std::vector<std::uint8_t>(100, 1)}}, false);
    platform.addReader("/media/reader", reader, "CARTREADER");

    CHECK(platform.drives() == std::vector<std::string>({"/media/disk", "/media/stick", "/media/reader"}),
          "drives in the order added");
    CHECK(!platform.isRemovable("/media/disk"), "fixed disk");
    CHECK(platform.isRemovable("/media/reader"), "reader is removable");
    std::string label;
    CHECK(!platform.volumeLabel("/media/stick", label), "stick without label");
    CHECK(platform.volumeLabel("/media/reader", label) && label == "CARTREADER", "reader label");

    const std::string identity = platform.joinPath("/media/reader", "K-DRIVER.DMP");
    CHECK_EQ(identity, "/media/reader/K-DRIVER.DMP", "joined path");
    std::vector<std::uint8_t> bytes(2048);
    CHECK_EQ(platform.readAt(identity, bytes.data(), 2048, 0x8000), 2048, "identity read");
    CHECK_EQ(std::memcmp(bytes.data(), "KD-TEST", 8), 0, "identity text and its zero");
    // A file shorter than the request yields the bytes it has, here 100 of 2048; -1 is kept for a
    // file or drive that does not exist.
    CHECK_EQ(platform.readAt("/media/stick/K-DRIVER.DMP", bytes.data(), 2048, 0), 100, "stick file is short");
    CHECK_EQ(platform.readAt("/media/stick/NONE", bytes.data(), 16, 0), -1, "missing file");
    CHECK_EQ(platform.readAt("/media/none/K-DRIVER.DMP", bytes.data(), 16, 0), -1, "unknown drive");

    const Block start = stamped(0x0113);
    // The root ends in a slash here and had none above; the joined path must reach the reader's
    // file in both forms.
    const std::string window = platform.joinPath("/media/reader/", "DUMP.ROM");
    // The read succeeds in full even before the start, so the returned count does not tell whether
    // the cartridge is on the window; only the bytes do.
    CHECK_EQ(platform.readAt(window, bytes.data(), 1024, 0x1000), 1024, "window read before start");
    CHECK_EQ(bytes[0], 0xFF, "window empty before start");
    CHECK_EQ(platform.writeNew("/media/reader/CMD.CMD", start.data(), start.size()), 512, "command written");
    CHECK_EQ(platform.readAt(window, bytes.data(), 1024, 0x1000), 1024, "window read after start");
    CHECK_EQ(bytes[5], rom[0x1005], "window shows the cartridge");
    CHECK_EQ(platform.writeNew("/media/reader/OTHER.TXT", start.data(), 4), -1, "no other files on the reader");
    CHECK_EQ(platform.writeNew("/media/disk/OUT.BIN", start.data(), 4), 4, "plain drive takes files");
    CHECK_EQ(platform.driveFile("/media/disk", "OUT.BIN").size(), 4u, "file stored");

    // The path and the command block used below are the ones that worked above, so each -1 is due
    // to the vanished reader alone.
    reader.vanish();
    CHECK(platform.drives() == std::vector<std::string>({"/media/disk", "/media/stick"}), "vanished reader unlisted");
    CHECK(!platform.isRemovable("/media/reader"), "vanished reader is no drive");
    CHECK_EQ(platform.readAt(identity, bytes.data(), 16, 0x8000), -1, "vanished reader cannot be read");
    CHECK_EQ(platform.writeNew("/media/reader/CMD.CMD", start.data(), start.size()), -1, "nor written");
}

}  // namespace

int main() {
    testDrives();
    return check::finish("EmulatedPlatformTest");
}
