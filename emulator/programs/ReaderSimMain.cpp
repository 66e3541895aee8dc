// romhold-reader-sim --console NAME --rom FILE [--mapper NAME] [--label TEXT]
//                    [--identity TEXT] [--read-delay MS] [--vanish-after-reads N]
//                    [--freeze-after-reads N] [--trace] MOUNTPOINT
// Mounts an emulated reader with one cartridge (none with --console none, which takes no
// --rom) on MOUNTPOINT (FUSE, filesystem type "fuse.romhold-reader") and serves it in the foreground until SIGINT or
// SIGTERM, which unmount it. --read-delay makes every read of the data window take at least MS milliseconds (a slow or
// stalling reader); --vanish-after-reads makes the device go away after N reads of the data window (unplugged
// mid-operation); --freeze-after-reads makes it stop answering anything after N reads of the data window, as
// SIGUSR1 does at once (a hung reader: SIGUSR2 lets it answer again). --trace prints every command block and window
// read on standard error. Exit code 2 for bad arguments, a missing ROM or a ROM the model cannot take; 1 when mounting
// fails.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ReaderFilesystem.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/Reader.h"

namespace {

constexpr int kBadUse = 2;
// The console name of a reader with no cartridge in it.
constexpr const char* kNoCartridge = "none";
constexpr std::size_t kMaxRomFile = 64 * 1024 * 1024;

void usage() {
    std::fprintf(stderr,
                 "usage: romhold-reader-sim --console NAME --rom FILE [--mapper NAME] [--label TEXT]\n"
                 "                          [--identity TEXT] [--read-delay MS] [--vanish-after-reads N]\n"
                 "                          [--freeze-after-reads N] [--trace] MOUNTPOINT\n"
                 "consoles:");
    for (const std::string& console : emu::CartridgeFactory::consoles()) {
        std::fprintf(stderr, " %s", console.c_str());
    }
    std::fprintf(stderr, " none (an empty reader)\n");
}

int fail(const std::string& message) {
    std::fprintf(stderr, "romhold-reader-sim: %s\n", message.c_str());
    return kBadUse;
}

bool readRom(const std::string& path, std::vector<std::uint8_t>& rom, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = "cannot open ROM file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "ROM file " + path + " is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > kMaxRomFile) {
        error = "ROM file " + path + " is larger than 64 MB";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open ROM file " + path;
        return false;
    }
    rom.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "cannot read ROM file " + path;
        return false;
    }
    return true;
}

void printEvent(const emu::ReaderEvent& event) {
    if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
        std::fprintf(stderr, "read    offset 0x%06llX count 0x%llX\n", static_cast<unsigned long long>(event.offset),
                     static_cast<unsigned long long>(event.count));
        return;
    }
    const char* outcome = event.outcome == emu::ReaderEvent::Outcome::Executed   ? "executed"
                          : event.outcome == emu::ReaderEvent::Outcome::Rejected ? "REJECTED (marker or checksum)"
                                                                                 : "unknown here";
    std::fprintf(stderr, "command 0x%04X params", event.code());
    for (std::size_t at = 3; at < 11; ++at) {
        std::fprintf(stderr, " %02X", event.u8(at));
    }
    std::fprintf(stderr, " %s\n", outcome);
}

}  // namespace

int main(int argc, char** argv) {
    std::string console;
    std::string romPath;
    std::string mapper;
    std::string label = "ROMHOLD";
    std::string identity;
    bool identityGiven = false;
    bool trace = false;
    std::string mountPoint;
    long readDelayMs = 0;
    long vanishAfterReads = -1;
    long freezeAfterReads = -1;
    auto count = [](const std::string& text, long& value) {
        char* end = nullptr;
        value = std::strtol(text.c_str(), &end, 10);
        return !text.empty() && *end == '\0' && value >= 0;
    };

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        }
        if (arg == "--trace") {
            trace = true;
            continue;
        }
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                usage();
                return fail(arg + " needs a value");
            }
            const std::string value = argv[++i];
            if (arg == "--console") {
                console = value;
            } else if (arg == "--rom") {
                romPath = value;
            } else if (arg == "--mapper") {
                mapper = value;
            } else if (arg == "--label") {
                label = value;
            } else if (arg == "--identity") {
                identity = value;
                identityGiven = true;
            } else if (arg == "--read-delay") {
                if (!count(value, readDelayMs)) {
                    return fail("--read-delay takes a number of milliseconds");
                }
            } else if (arg == "--vanish-after-reads") {
                if (!count(value, vanishAfterReads)) {
                    return fail("--vanish-after-reads takes a number of reads");
                }
            } else if (arg == "--freeze-after-reads") {
                if (!count(value, freezeAfterReads)) {
                    return fail("--freeze-after-reads takes a number of reads");
                }
            } else {
                usage();
                return fail("unknown option " + arg);
            }
        } else if (mountPoint.empty()) {
            mountPoint = arg;
        } else {
            usage();
            return fail("more than one mount point given");
        }
    }
    const bool empty = console == kNoCartridge;
    if (console.empty() || (romPath.empty() && !empty) || mountPoint.empty()) {
        usage();
        return fail("--console, --rom and a mount point are required");
    }
    if (identity.size() > emu::kIdentityMaxLength) {
        return fail("the identity text holds at most 16 bytes");
    }
    if (label.empty() || label.find_first_of("\n\r/") != std::string::npos) {
        return fail("the label must be one line of text without '/'");
    }
    struct stat info {};
    if (::stat(mountPoint.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return fail("mount point " + mountPoint + " is not a folder");
    }

    std::unique_ptr<emu::Adapter> adapter;
    if (!empty) {
        std::vector<std::uint8_t> rom;
        std::string error;
        if (!readRom(romPath, rom, error)) {
            return fail(error);
        }
        adapter = emu::CartridgeFactory::create(console, std::move(rom), mapper, error);
        if (!adapter) {
            return fail(romPath + ": " + error);
        }
    }

    std::unique_ptr<emu::Reader> reader = identityGiven ? std::make_unique<emu::Reader>(std::move(adapter), identity)
                                                        : std::make_unique<emu::Reader>(std::move(adapter));
    reader->setEventLog(false);
    reader->setReadDelay(std::chrono::milliseconds(readDelayMs));
    if (vanishAfterReads >= 0) {
        reader->vanishAfterReads(static_cast<std::size_t>(vanishAfterReads));
    }
    if (trace) {
        reader->setObserver(printEvent);
    }
    emu::ReaderFilesystem filesystem(*reader, label);
    filesystem.freezeAfterReads(freezeAfterReads);
    const int result = filesystem.run(argv[0], mountPoint);
    return result == 0 ? 0 : 1;
}
