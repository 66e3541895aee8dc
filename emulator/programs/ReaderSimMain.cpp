// romhold-reader-sim --console NAME --rom FILE [--mapper NAME] [--label TEXT]
//                    [--identity TEXT] [--read-delay MS] [--vanish-after-reads N]
//                    [--freeze-after-reads N] [--bit-error-every N] [--bit-errors-in FROM:TO]
//                    [--stuck-bit BIT:VALUE[:LANE]] [--trace] MOUNTPOINT
// Mounts an emulated reader with one cartridge (none with --console none, which takes no
// --rom) on MOUNTPOINT (FUSE, filesystem type "fuse.romhold-reader") and serves it in the foreground until SIGINT or
// SIGTERM, which unmount it. --read-delay makes every read of the data window take at least MS milliseconds (a slow or
// stalling reader); --vanish-after-reads makes the device go away after N reads of the data window (unplugged
// mid-operation); --freeze-after-reads makes it stop answering anything after N reads of the data window, as
// SIGUSR1 does at once (a hung reader: SIGUSR2 lets it answer again). --bit-error-every flips one bit in one byte of
// every N read on average, only at window offsets FROM to TO (exclusive; decimal or 0x hexadecimal) with
// --bit-errors-in; --stuck-bit holds data bit BIT (0-7) at VALUE (0 or 1) in every byte, or only in the bytes of one
// lane of a 16-bit bus (LANE 0: even offsets, 1: odd): a cartridge behind worn or broken contacts. --trace prints every
// command block and window read on standard error. Exit code 2 for bad arguments, a missing ROM or a ROM the model
// cannot take; 1 when mounting fails.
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
#include "emulator/cartridges/FaultyContact.h"

namespace {

constexpr int kBadUse = 2;
// The console name of a reader with no cartridge in it.
constexpr const char* kNoCartridge = "none";
constexpr std::size_t kMaxRomFile = 64 * 1024 * 1024;

void usage() {
    std::fprintf(stderr,
                 "usage: romhold-reader-sim --console NAME --rom FILE [--mapper NAME] [--label TEXT]\n"
                 "                          [--identity TEXT] [--read-delay MS] [--vanish-after-reads N]\n"
                 "                          [--freeze-after-reads N] [--bit-error-every N]\n"
                 "                          [--bit-errors-in FROM:TO] [--stuck-bit BIT:VALUE[:LANE]]\n"
                 "                          [--trace] MOUNTPOINT\n"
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

// Numbers separated by ':', each decimal or 0x hexadecimal; false unless there are
// `least` to `most` of them.
bool numbers(const std::string& text, std::size_t least, std::size_t most, std::vector<unsigned long long>& values) {
    values.clear();
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t colon = std::min(text.find(':', at), text.size());
        const std::string part = text.substr(at, colon - at);
        char* end = nullptr;
        const unsigned long long value = std::strtoull(part.c_str(), &end, 0);
        if (part.empty() || part[0] == '-' || *end != '\0') {
            return false;
        }
        values.push_back(value);
        at = colon + 1;
    }
    return values.size() >= least && values.size() <= most;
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
    emu::ContactFaults faults;
    std::vector<unsigned long long> values;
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
            } else if (arg == "--bit-error-every") {
                if (!numbers(value, 1, 1, values) || values[0] == 0) {
                    return fail("--bit-error-every takes a number of bytes");
                }
                faults.bitErrorEvery = values[0];
            } else if (arg == "--bit-errors-in") {
                if (!numbers(value, 2, 2, values) || values[0] >= values[1]) {
                    return fail("--bit-errors-in takes FROM:TO, FROM below TO");
                }
                faults.errorsFrom = values[0];
                faults.errorsTo = values[1];
            } else if (arg == "--stuck-bit") {
                if (!numbers(value, 2, 3, values) || values[0] > 7 || values[1] > 1 ||
                    (values.size() == 3 && values[2] > 1)) {
                    return fail("--stuck-bit takes BIT:VALUE[:LANE], BIT 0-7, VALUE and LANE 0 or 1");
                }
                faults.stuckBit = static_cast<int>(values[0]);
                faults.stuckValue = values[1] == 1;
                faults.stuckLane = values.size() == 3 ? static_cast<int>(values[2]) : -1;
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
        if (faults.any()) {
            adapter = std::make_unique<emu::FaultyContact>(std::move(adapter), faults);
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
