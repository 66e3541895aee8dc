// The device link on Windows against a mounted reader: the drive scan finds the reader's
// drive by its removable type and label, the identity is read unbuffered, a command
// block goes out through a create-always write, and the data window then shows the
// cartridge byte for byte. Run under Wine by windows_device_link.sh, which mounts the
// emulated reader with a Mega Drive cartridge and maps it as a removable drive.
//
// usage: windows_device_link_test --root E:\ --label TEXT --identity TEXT --rom FILE
// Prints "WINDOWS DEVICE LINK: PASS" only when every check passed.

#include "../Check.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Start of the Mega Drive bus: afterwards window offset X holds cartridge byte X.
constexpr std::uint16_t kMegaDriveStart = 0x0113;

struct Arguments {
    std::string root;
    std::string label;
    std::string identity;
    std::string rom;
};

bool parseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--root") {
            arguments.root = value;
        } else if (name == "--label") {
            arguments.label = value;
        } else if (name == "--identity") {
            arguments.identity = value;
        } else if (name == "--rom") {
            arguments.rom = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !arguments.root.empty() && !arguments.rom.empty();
}

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads of the window at offsets and sizes that are and are not whole sectors: the layer
// must widen the unaligned ones itself and hand back exactly the bytes asked for.
struct WindowRead {
    const char* name;
    std::uint64_t offset;
    std::size_t count;
};

constexpr WindowRead kWindowReads[] = {
    {"first 1024 bytes", 0, 1024},
    {"header, less than a sector", 0x100, 100},
    {"odd offset inside a sector", 0x1FF, 3},
    {"across a sector boundary", 0x3F0, 40},
    {"one whole 128 KB chunk", 0x20000, 0x20000},
    {"last bytes of the cartridge", 0xFFFF0, 16},
};

void checkScan(const Arguments& arguments) {
    device::Platform& system = device::platform();
    const std::vector<std::string> drives = system.drives();
    bool listed = false;
    for (const std::string& drive : drives) {
        CHECK(drive.size() == 3 && drive[0] >= 'D' && drive[0] <= 'Z' && drive[1] == ':' && drive[2] == '\\');
        listed = listed || drive == arguments.root;
    }
    CHECK(listed);
    CHECK(system.isRemovable(arguments.root));
    std::string label;
    CHECK(system.volumeLabel(arguments.root, label));
    CHECK_EQ(label, arguments.label);

    CHECK(device::find_device(""));
    CHECK_EQ(device::device_root(), arguments.root);
    CHECK_EQ(device::volume_label(), arguments.label);
    CHECK_EQ(device::device_identity(), arguments.identity);
}

void checkIdentityRead(const Arguments& arguments) {
    // The identity sits at 0x8000, 16 bytes, inside a file the layer reads with
    // FILE_FLAG_NO_BUFFERING: a small read must still come back exact.
    const std::string path = device::platform().joinPath(arguments.root, device::kIdentityFile);
    char identity[device::kIdentitySize] = {};
    CHECK_EQ(device::read_file_at(path, identity, sizeof identity, device::kIdentityOffset),
             static_cast<int>(sizeof identity));
    CHECK_EQ(std::string(identity, strnlen(identity, sizeof identity)), arguments.identity);
}

void checkWindow(const std::vector<std::uint8_t>& rom) {
    device::CommandBlock start(kMegaDriveStart);
    CHECK_EQ(device::send_command(start.data(), start.size()), static_cast<int>(start.size()));

    for (const WindowRead& read : kWindowReads) {
        check::row() = read.name;
        CHECK(read.offset + read.count <= rom.size(), "the cartridge holds the read");
        if (read.offset + read.count > rom.size()) {
            continue;
        }
        // Odd start in the caller's buffer: the layer must not pass it to the system as is.
        std::vector<std::uint8_t> buffer(read.count + 1, 0xEE);
        CHECK_EQ(device::read_dump(read.offset, buffer.data() + 1, read.count), static_cast<int>(read.count));
        CHECK_EQ(std::memcmp(buffer.data() + 1, rom.data() + read.offset, read.count), 0);
    }
    check::row().clear();

    // The whole cartridge in the chunks a dump uses, checked by its CRC-32.
    constexpr std::size_t kChunk = 0x20000;
    std::vector<std::uint8_t> image(rom.size());
    bool complete = true;
    for (std::size_t offset = 0; offset < image.size(); offset += kChunk) {
        const std::size_t count = std::min(kChunk, image.size() - offset);
        complete = device::read_dump(offset, image.data() + offset, count) == static_cast<int>(count) && complete;
    }
    CHECK(complete);
    CHECK_EQ(device::crc32(image.data(), image.size()), device::crc32(rom.data(), rom.size()));
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        std::cerr << "usage: windows_device_link_test --root E:\\ --label TEXT --identity TEXT --rom FILE\n";
        return 2;
    }
    const std::vector<std::uint8_t> rom = readWholeFile(arguments.rom);
    if (rom.empty()) {
        std::cerr << "cannot read " << arguments.rom << "\n";
        return 2;
    }

    device::DeviceSession session;
    checkScan(arguments);
    if (device::device_root().empty()) {
        return check::finish("windows_device_link");
    }
    checkIdentityRead(arguments);
    checkWindow(rom);

    const int result = check::finish("windows_device_link");
    if (result == 0) {
        std::cout << "WINDOWS DEVICE LINK: PASS" << std::endl;
    }
    return result;
}
