// End to end through FUSE: romhold-reader-sim mounted on a temporary folder is found by the
// Linux platform layer as a removable drive with its label, find_device reads the identity,
// and commands written into CMD.CMD (by the device link and by the other ways a host
// replaces a file) change what DUMP.ROM shows, with no stale cached pages. SIGTERM unmounts.
// Skipped, with the reason, where FUSE is not available.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SimulatorMount.h"
#include "TestSupport.h"
#include "device/CommandBlock.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"
#include "emulator/demo/DemoRoms.h"

using namespace emutest;
using rig::SimulatorMount;

namespace {

constexpr std::size_t kRomSize = 0x500000;  // past 4 MB: the bank registers are in play

int send(std::uint16_t code, std::uint32_t address = 0, std::uint16_t value = 0) {
    device::CommandBlock block(code);
    if (code == 0x0613) {
        block.put32(3, address).put16(7, 1).put16(9, value);
    }
    return device::send_command(block.data(), block.size());
}

// A command written the other ways a host replaces a file, stamped by the test itself.
bool writeOpenTruncate(const std::string& path, const Block& block, bool useFtruncate) {
    const int fd = ::open(path.c_str(), useFtruncate ? O_RDWR : (O_WRONLY | O_TRUNC));
    if (fd < 0) {
        return false;
    }
    bool ok = !useFtruncate || ::ftruncate(fd, 0) == 0;
    ok = ok && ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    return ::close(fd) == 0 && ok;
}

// Plain buffered reads on one open file, as a program that never heard of O_DIRECT and
// keeps its handle would make them: only direct I/O keeps the page cache out of the way.
class BufferedFile {
public:
    explicit BufferedFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
    ~BufferedFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    std::vector<std::uint8_t> read(std::uint64_t offset, std::size_t count) const {
        std::vector<std::uint8_t> bytes(count, 0);
        if (fd_ < 0 || ::pread(fd_, bytes.data(), count, static_cast<off_t>(offset)) != static_cast<ssize_t>(count)) {
            bytes.assign(count, 0);
        }
        return bytes;
    }

private:
    int fd_;
};

void runMounted(const std::string& mountPoint, const std::vector<std::uint8_t>& rom, const std::string& identity) {
    std::string fsType;
    CHECK(SimulatorMount::isMounted(mountPoint, &fsType) && fsType == "fuse.romhold-reader",
          "filesystem type is " + fsType);

    device::Platform& platform = device::platform();
    bool listed = false;
    for (const std::string& drive : platform.drives()) {
        listed = listed || drive == mountPoint;
    }
    CHECK(listed, "the mount point is among the drives");
    CHECK(platform.isRemovable(mountPoint), "the emulated reader is removable");

    device::DeviceSession session;
    CHECK(device::find_device(mountPoint), "find_device accepts the emulated reader");
    CHECK_EQ(device::device_identity(), identity, "identity read: " + device::device_identity());
    CHECK_EQ(device::volume_label(), "E2E LABEL", "label from .windows-label: " + device::volume_label());

    std::vector<std::uint8_t> bytes(0x20000);
    device::read_dump(0x380000, bytes.data(), 0x400);
    CHECK_EQ(bytes[0], 0xFF, "window empty before the start command");

    CHECK_EQ(send(0x0113), 512, "start command through the device link");
    CHECK_EQ(device::read_dump(0x380000, bytes.data(), bytes.size()), 0x20000, "128 KB window read");
    CHECK_EQ(std::memcmp(bytes.data(), rom.data() + 0x380000, bytes.size()), 0, "window 7 shows page 7");

    const std::string window = platform.joinPath(mountPoint, "DUMP.ROM");
    const BufferedFile held(window);
    const std::vector<std::uint8_t> before = held.read(0x380000, 0x1000);
    CHECK_EQ(std::memcmp(before.data(), rom.data() + 0x380000, 0x1000), 0, "buffered read shows page 7");

    CHECK_EQ(send(0x0613, 0xA130FF, 9), 512, "bank write through the device link");
    device::read_dump(0x380000, bytes.data(), bytes.size());
    CHECK_EQ(std::memcmp(bytes.data(), rom.data() + 0x480000, bytes.size()), 0, "window 7 now shows page 9");
    const std::vector<std::uint8_t> after = held.read(0x380000, 0x1000);
    CHECK_EQ(std::memcmp(after.data(), rom.data() + 0x480000, 0x1000), 0, "no stale page after the command");

    const std::string commandFile = platform.joinPath(mountPoint, "CMD.CMD");
    CHECK(writeOpenTruncate(commandFile, mdWrite(0xA130FF, 8), false), "open with O_TRUNC, then write");
    device::read_dump(0x380000, bytes.data(), 0x400);
    CHECK_EQ(std::memcmp(bytes.data(), rom.data() + 0x400000, 0x400), 0, "page 8 after the O_TRUNC write");
    CHECK(writeOpenTruncate(commandFile, mdWrite(0xA130FF, 7), true), "open read-write, ftruncate, write");
    device::read_dump(0x380000, bytes.data(), 0x400);
    CHECK_EQ(std::memcmp(bytes.data(), rom.data() + 0x380000, 0x400), 0, "page 7 after the ftruncate write");

    Block damaged = mdWrite(0xA130FF, 9);
    damaged[511] ^= 1;
    CHECK(writeOpenTruncate(commandFile, damaged, false), "damaged block written");
    device::read_dump(0x380000, bytes.data(), 0x400);
    CHECK_EQ(std::memcmp(bytes.data(), rom.data() + 0x380000, 0x400), 0, "a damaged block changes nothing");

    CHECK(::open(platform.joinPath(mountPoint, "DUMP.ROM").c_str(), O_WRONLY) < 0, "the window is read-only");
    CHECK(::open(platform.joinPath(mountPoint, "OTHER.TXT").c_str(), O_WRONLY | O_CREAT, 0644) < 0,
          "no other files can be created");
}

}  // namespace

int main() {
    std::string reason;
    if (!SimulatorMount::fuseAvailable(reason)) {
        std::printf("SKIPPED: %s; the FUSE end-to-end test needs it\n", reason.c_str());
        return rig::kSkipped;
    }
    std::string error;
    const std::vector<std::uint8_t> rom = emu::DemoRoms::build("md", kRomSize, "", error);
    const std::string identity = "E2E-" + std::to_string(::getpid() % 1000000);
    // The platform keeps the mount table between reads while the kernel reports no change:
    // read it before the reader comes, so that the mount must be seen as a change.
    const std::vector<std::string> before = device::platform().drives();
    SimulatorMount simulator("md", rom, {"--label", "E2E LABEL", "--identity", identity});
    if (simulator.mounted()) {
        runMounted(simulator.mountPoint(), rom, identity);
        CHECK(simulator.stop(), "SIGTERM ends the simulator cleanly and unmounts the folder");
        // Unplugged while the device link still holds its root: the empty mount folder is
        // left behind, and a command must not become a stray file in it.
        std::vector<std::uint8_t> start(512, 0);
        start[1] = 0x13;
        start[2] = 0x01;
        CHECK_EQ(device::send_command(start.data(), start.size()), 0, "no command to a reader that went away");
        CHECK(::access((simulator.mountPoint() + "/CMD.CMD").c_str(), F_OK) != 0,
              "no stray command file in the empty mount folder");
        const std::vector<std::string> after = device::platform().drives();
        CHECK(after.size() == before.size() &&
                  std::find(after.begin(), after.end(), simulator.mountPoint()) == after.end(),
              "the unmounted reader is no longer among the drives");
        CHECK(!device::platform().isRemovable(simulator.mountPoint()), "nor taken for a removable drive");
    } else {
        CHECK(false, "romhold-reader-sim did not mount " + simulator.mountPoint());
    }
    return check::finish("ReaderSimFuseTest");
}
