// The platform-independent device link over an in-memory platform: how the reader's
// drive is found and remembered, which bytes of which file each read asks for and
// delivers, and how command blocks are stamped and written.
#include "Check.h"
#include "FakePlatform.h"

#include "device/Checksums.h"
#include "device/DeviceLink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Both paths lie on E:/, so a test that uses them must put its reader there; the link builds the
// same paths from the remembered root.
const std::string kWindow = std::string("E:/") + device::kWindowFile;
const std::string kCommand = std::string("E:/") + device::kCommandFile;

using check::pattern;

// Joins the roots in the order they were asked about, each followed by a space, so "E:/ G:/ "
// means E:/ first and then G:/. The trailing space is part of the expected strings, and an empty
// result means that no drive was asked about.
std::string probedRoots(const fake::FakePlatform& platform) {
    std::string roots;
    for (const fake::Call& call : platform.calls(fake::Call::Removable)) {
        roots += call.path + " ";
    }
    return roots;
}

// ---- discovery -------------------------------------------------------------------------

struct DriveSetup {
    const char* root;
    // Independent of the reader flag: a fixed drive that holds the identity file must still not be
    // taken.
    bool removable;
    bool reader;  // holds the identity file
};

// One operation's find_device with the remembered root, after the drives changed.
struct Step {
    const char* unplug;  // identity file taken away first ("" = none)
    const char* plug;    // identity file put on this drive first ("" = none)
    bool found;
    // Empty after a failed step, because a failed probe or scan must leave no root behind.
    const char* root;    // remembered afterwards
    const char* probed;  // roots whose removable flag this step asked for
};

// Runs each case as a series of operations that all pass the currently remembered root to
// find_device. An empty root leads to a scan of the drives, any other root to a probe of that
// drive alone. The probed column tells the two apart even where the result is the same.
void discovery() {
    struct Case {
        const char* name;
        std::vector<DriveSetup> drives;
        std::vector<Step> steps;
    };
    // In the case of the reader that moved, step 1 scans and remembers G:/. Step 2 moves the
    // identity file to E:/, but only G:/ is probed, so the step fails and the root becomes empty.
    // Step 3 therefore scans again and finds E:/. Finding a moved reader thus takes one failed
    // operation first.
    const Case cases[] = {
        {"no drive at all", {}, {{"", "", false, "", ""}}},
        {"no removable drive", {{"D:/", false, true}, {"E:/", false, true}}, {{"", "", false, "", "D:/ E:/ "}}},
        {"removable drive without identity is passed over",
         {{"D:/", false, true}, {"E:/", true, false}, {"F:/", true, true}},
         {{"", "", true, "F:/", "D:/ E:/ F:/ "}}},
        // The scan goes on past the reader it takes, to name the others in the log.
        {"two readers: the lower root wins",
         {{"E:/", true, true}, {"G:/", true, true}},
         {{"", "", true, "E:/", "E:/ G:/ "}}},
        {"remembered drive is probed alone",
         {{"E:/", true, false}, {"G:/", true, true}},
         {{"", "", true, "G:/", "E:/ G:/ "}, {"", "E:/", true, "G:/", "G:/ "}}},
        {"reader that moved: the failed probe forgets it, the next operation scans",
         {{"E:/", true, false}, {"G:/", true, true}},
         {{"", "", true, "G:/", "E:/ G:/ "}, {"G:/", "E:/", false, "", "G:/ "}, {"", "", true, "E:/", "E:/ G:/ "}}},
        {"a scan that finds nothing remembers nothing",
         {{"E:/", true, false}, {"G:/", false, true}},
         {{"", "", false, "", "E:/ G:/ "}, {"", "", false, "", "E:/ G:/ "}}},
    };
    for (const Case& c : cases) {
        fake::FakePlatform platform;
        // Declared after the platform, so it is destroyed first and the fake is still alive when
        // that happens. The first step of each case expects a full scan, so no remembered root may
        // carry over from the case before.
        fake::ScopedPlatform installed(platform);
        // Long enough for the 2048 bytes a probe reads at the identity offset. The content is all
        // zeros because here only the presence of the file matters.
        const std::vector<std::uint8_t> identity(device::kIdentityOffset + 2048, 0);
        for (const DriveSetup& drive : c.drives) {
            platform.addDrive({drive.root, drive.removable, true, "LABEL"});
            if (drive.reader) {
                platform.setFile(std::string(drive.root) + device::kIdentityFile, identity);
            }
        }
        int number = 0;
        for (const Step& step : c.steps) {
            check::row() = std::string(c.name) + ", step " + std::to_string(++number);
            // Only identity files move between steps; the drives stay listed with their flags,
            // like a reader drive that no longer answers.
            if (*step.unplug) {
                platform.removeFile(std::string(step.unplug) + device::kIdentityFile);
            }
            if (*step.plug) {
                platform.setFile(std::string(step.plug) + device::kIdentityFile, identity);
            }
            // Comes after the changes and before the operation, so that the probed roots are those
            // of this step alone.
            platform.clearCalls();
            CHECK_EQ(device::find_device(device::device_root()), step.found);
            CHECK_EQ(device::device_root(), std::string(step.root));
            CHECK_EQ(probedRoots(platform), std::string(step.probed));
        }
    }
    check::row().clear();
}

// Walks one set of drives through scanning, remembering and choosing. The blocks build on each
// other: each starts with the root the previous one left, so their order matters.
void severalReaders() {
    fake::FakePlatform platform;
    fake::ScopedPlatform installed(platform);
    const std::vector<std::uint8_t> identity(device::kIdentityOffset + 2048, 0);
    for (const char* root : {"E:/", "F:/", "G:/"}) {
        platform.addDrive({root, true, true, "LABEL"});
    }
    // F:/ is removable but gets no identity file, so it must be missing from every list of
    // readers.
    platform.setFile(std::string("E:/") + device::kIdentityFile, identity);
    platform.setFile(std::string("G:/") + device::kIdentityFile, identity);
    device::forget_device();

    check::row() = "every reader, in scan order, without remembering any";
    CHECK_EQ(device::find_readers(), (std::vector<std::string>{"E:/", "G:/"}));
    CHECK_EQ(device::device_root(), std::string());

    check::row() = "a scan takes the first and names the others";
    CHECK(device::find_device(""));
    CHECK_EQ(device::device_root(), std::string("E:/"));
    CHECK(device::other_readers() == std::vector<std::string>{"G:/"});

    check::row() = "the remembered reader alone names no others";
    // The root is E:/ now, so only that drive is looked at. The list of other readers must be
    // emptied as well, or G:/ from the scan before would still be named.
    CHECK(device::find_device(device::device_root()));
    CHECK(device::other_readers().empty());

    check::row() = "the chosen reader is probed alone, whatever is remembered";
    // E:/ is still the remembered reader at this point, so the choice has to win over it.
    device::choose_reader("G:/");
    platform.clearCalls();
    CHECK(device::find_device(device::device_root()));
    CHECK_EQ(device::device_root(), std::string("G:/"));
    CHECK_EQ(probedRoots(platform), std::string("G:/ "));

    check::row() = "a chosen reader that went away is never replaced by another";
    platform.removeFile(std::string("G:/") + device::kIdentityFile);
    CHECK(!device::find_device(device::device_root()));
    // The empty root would normally start a scan, and E:/ still holds an identity file. With a
    // reader chosen even this must fail, so that a command never goes to a device the user did not
    // pick.
    CHECK(!device::find_device(""));
    CHECK_EQ(device::device_root(), std::string());

    // The choice is state of the link, not of this platform object. Left in place, G:/ would stay
    // the only drive looked at, and the scans in the following tests would not find their reader
    // on E:/.
    device::choose_reader(std::string());
    device::forget_device();
    check::row().clear();
}

void identityAndLabel() {
    struct Case {
        const char* name;
        std::string identity;  // written at 0x8000, zeros around it
        bool hasLabel;
        std::string expectedIdentity;
        std::string expectedLabel;
    };
    // The length 9 in the second row keeps the zero byte and the text after it: "FW 2" is 4 bytes,
    // the zero 1 and "junk" 4. Built from the literal alone, the string would end at the zero and
    // the row would test nothing.
    const Case cases[] = {
        {"identity of 16 non-zero bytes is taken whole", "KESTRIN-FW-1.02X", true, "KESTRIN-FW-1.02X", "KESTRIN"},
        {"identity ends at its first zero byte", std::string("FW 2\0junk", 9), true, "FW 2", "KESTRIN"},
        {"empty identity still identifies a reader", "", true, "", "KESTRIN"},
        {"label the system cannot tell is empty, not a stale one", "FW", false, "FW", ""},
    };
    for (const Case& c : cases) {
        check::row() = c.name;
        fake::FakePlatform platform;
        fake::ScopedPlatform installed(platform);
        // A first drive with another label is probed before the reader.
        platform.addDrive({"D:/", true, true, "OTHER"});
        // Only the reader's label can be unavailable. D:/ is passed first with the label "OTHER",
        // so a buffer reused from it would show up in the last row.
        platform.addDrive({"E:/", true, c.hasLabel, "KESTRIN"});
        std::vector<std::uint8_t> content(device::kIdentityOffset + 2048, 0);
        std::copy(c.identity.begin(), c.identity.end(), content.begin() + device::kIdentityOffset);
        // The byte after the 16 identity bytes is never part of it.
        content[device::kIdentityOffset + device::kIdentitySize] = 'Z';
        platform.setFile(std::string("E:/") + device::kIdentityFile, content);

        CHECK(device::find_device(""));
        CHECK_EQ(device::device_identity(), c.expectedIdentity);
        CHECK_EQ(device::volume_label(), c.expectedLabel);
        // One read per probe: the identity is taken from the same 2048 bytes that proved the drive
        // to be a reader.
        const std::vector<fake::Call> reads = platform.reads(std::string("E:/") + device::kIdentityFile);
        CHECK_EQ(reads.size(), std::size_t{1});
        // Checks do not stop the test, so the index has to be guarded separately.
        if (!reads.empty()) {
            CHECK_EQ(reads[0].offset, std::uint64_t{0x8000});
            CHECK_EQ(reads[0].count, std::size_t{2048});
        }
    }
    check::row().clear();
}

// ---- read rules ------------------------------------------------------------------------

void readRules() {
    struct Case {
        const char* name;
        std::size_t fileSize;
        std::size_t count;
        std::uint64_t offset;
        std::uint64_t readOffset;  // what the platform is asked for
        std::size_t readCount;
        int result;
    };
    // Reads under 1024 bytes start at the offset rounded down to 1024 and always ask for 2048. The
    // worst case, 1023 bytes at 0x3FF, ends at byte 2046 and still fits. Longer reads round the
    // start down and the end up: 1500 bytes at 0x7FDA end at 0x85B6, so 0x7C00 to 0x8800 is read,
    // 3072 bytes. In the 0x8010-byte file only 16 bytes come back from 0x8000; a request at 0x8008
    // needs 24 and fails.
    const Case cases[] = {
        {"16 bytes at 0x8000 come out of 2048 read at 0x8000", 0x10000, 16, 0x8000, 0x8000, 2048, 16},
        {"1 byte at 0x7FDA is scratch byte 0x3DA of 2048 read at 0x7C00", 0x10000, 1, 0x7FDA, 0x7C00, 2048, 1},
        {"8192 bytes at 0 are read directly", 0x10000, 8192, 0, 0, 8192, 8192},
        {"1023 bytes at 0x3FF come out of 2048 read at 0", 0x10000, 1023, 0x3FF, 0, 2048, 1023},
        {"1024 bytes at 0x400 are read directly", 0x10000, 1024, 0x400, 0x400, 1024, 1024},
        {"a long read off the 1024 grid delivers its own bytes", 0x10000, 1500, 0x7FDA, 0x7C00, 3072, 1500},
        {"a long read of an odd length reads whole 1024s", 0x10000, 1025, 0x800, 0x800, 2048, 1025},
        {"small read in a file that ends after its bytes", 0x8010, 16, 0x8000, 0x8000, 2048, 16},
        {"small read whose bytes pass the end of the file fails", 0x8010, 16, 0x8008, 0x8000, 2048, 0},
        {"long read that comes back short fails", 0x9000, 8192, 0x8000, 0x8000, 8192, 0},
        {"read at the end of the file fails", 0x8000, 16, 0x8000, 0x8000, 2048, 0},
    };
    for (const Case& c : cases) {
        check::row() = c.name;
        fake::FakePlatform platform;
        fake::ScopedPlatform installed(platform);
        const std::vector<std::uint8_t> content = pattern(c.fileSize);
        platform.setFile("F:/data", content);
        // The 16 extra bytes are a guard area. Rounded reads fetch more than was asked for, and
        // the surplus must not spill into the caller's memory.
        std::vector<std::uint8_t> buffer(c.count + 16, 0xEE);
        CHECK_EQ(device::read_file_at("F:/data", buffer.data(), c.count, c.offset), c.result);
        const std::vector<fake::Call> reads = platform.reads("F:/data");
        // Even a long read off the grid must be a single platform read, not an aligned part plus a
        // remainder.
        CHECK_EQ(reads.size(), std::size_t{1});
        if (!reads.empty()) {
            CHECK_EQ(reads[0].offset, c.readOffset);
            CHECK_EQ(reads[0].count, c.readCount);
        }
        // The buffer's contents are compared only after success; a failed read promises nothing
        // about them.
        if (c.result > 0) {
            bool same = true;
            for (std::size_t i = 0; i < c.count; ++i) {
                same = same && buffer[i] == content[c.offset + i];
            }
            CHECK(same);
        }
        // Nothing is written past the bytes asked for.
        bool untouched = true;
        for (std::size_t i = c.count; i < buffer.size(); ++i) {
            untouched = untouched && buffer[i] == 0xEE;
        }
        CHECK(untouched);
    }
    check::row().clear();
}

// Every failure returns 0, the same value whether the argument, the file or the read is at fault.
void readFailures() {
    fake::FakePlatform platform;
    fake::ScopedPlatform installed(platform);
    platform.setFile("F:/data", pattern(0x1000));
    std::vector<std::uint8_t> buffer(2048);

    check::row() = "no buffer: nothing is read";
    CHECK_EQ(device::read_file_at("F:/data", nullptr, 16, 0), 0);
    // The null pointer must be noticed before the platform is asked, not when the bytes are
    // copied.
    CHECK_EQ(platform.reads("F:/data").size(), std::size_t{0});

    check::row() = "missing file";
    CHECK_EQ(device::read_file_at("F:/missing", buffer.data(), 16, 0), 0);
    // 16 bytes take the rounded path and 1024 the direct one, so both are tried on the missing
    // file.
    CHECK_EQ(device::read_file_at("F:/missing", buffer.data(), 1024, 0), 0);

    check::row() = "failed read";
    // The file has 0x1000 bytes, enough for the request, so a result of 0 can only come from the
    // failing read.
    platform.failRead("F:/data", 1);
    CHECK_EQ(device::read_file_at("F:/data", buffer.data(), 1024, 0), 0);
    check::row().clear();
}

// read_dump applies the rounding of read_file_at to the window file on the remembered drive, so it
// needs a successful find_device first.
void readDump() {
    fake::FakePlatform platform;
    fake::ScopedPlatform installed(platform);
    const std::vector<std::uint8_t> window = pattern(0x10000);
    platform.setFile(kWindow, window);
    std::uint8_t byte = 0;

    check::row() = "no device found yet";
    // The window file already exists on E:/, so the 0 comes from the missing root and not from a
    // missing file. Nothing may be read at all in that state.
    CHECK_EQ(device::read_dump(0x7FBD, &byte, 1), 0);
    CHECK_EQ(platform.calls(fake::Call::Read).size(), std::size_t{0});

    platform.addReader("E:/", "KESTRIN", "FW");
    CHECK(device::find_device(""));
    platform.clearCalls();

    check::row() = "1 byte at 0x7FBD is byte 0x3BD of 2048 read at 0x7C00";
    CHECK_EQ(device::read_dump(0x7FBD, &byte, 1), 1);
    // 0x7C00 + 0x3BD is 0x7FBD, the address asked for.
    CHECK_EQ(byte, window[0x7C00 + 0x3BD]);
    const std::vector<fake::Call> reads = platform.reads(kWindow);
    CHECK_EQ(reads.size(), std::size_t{1});
    if (!reads.empty()) {
        CHECK_EQ(reads[0].offset, std::uint64_t{0x7C00});
        CHECK_EQ(reads[0].count, std::size_t{2048});
    }
    check::row().clear();
}

// ---- commands --------------------------------------------------------------------------

std::uint16_t storedCrc(const std::vector<std::uint8_t>& file, std::size_t block) {
    return static_cast<std::uint16_t>((file[block * 512 + 510] << 8) | file[block * 512 + 511]);
}

// Follows send_command from refusal without a device, through stamping and writing, to its
// argument checks. The blocks share one platform and one found reader, so the first has to run
// before find_device.
void sendCommand() {
    fake::FakePlatform platform;
    fake::ScopedPlatform installed(platform);

    std::vector<std::uint8_t> block(512, 0);
    // Command code 0x0113, low byte first.
    block[1] = 0x13;
    block[2] = 0x01;
    check::row() = "no device found yet";
    CHECK_EQ(device::send_command(block.data(), block.size()), 0);
    // A refused send must not leave even a partial or empty command file, which the reader might
    // act on.
    CHECK_EQ(platform.calls(fake::Call::Write).size(), std::size_t{0});

    platform.addReader("E:/", "KESTRIN", "FW");
    CHECK(device::find_device(""));

    check::row() = "MD bus start block";
    // Whatever the caller left in the marker and checksum places is overwritten.
    block[0] = 0xAA;
    block[510] = 0xBB;
    block[511] = 0xCC;
    // The return value counts the bytes written, so success is the length passed in.
    CHECK_EQ(device::send_command(block.data(), block.size()), 512);
    std::vector<std::uint8_t> sent = platform.file(kCommand);
    CHECK_EQ(sent.size(), std::size_t{512});
    if (sent.size() == 512) {
        CHECK_EQ(sent[0], 0x5A);
        CHECK_EQ(sent[1], 0x13);
        CHECK_EQ(sent[2], 0x01);
        bool zeros = true;
        // The parameter area must pass through unchanged; stamping may touch only bytes 0, 510 and
        // 511.
        for (std::size_t i = 3; i < 510; ++i) {
            zeros = zeros && sent[i] == 0;
        }
        CHECK(zeros);
        // CRC-16/XMODEM of 'Z', 0x13, 0x01 and 507 zeros, high byte first.
        CHECK_EQ(sent[510], 0x1A);
        CHECK_EQ(sent[511], 0xB6);
    }
    // The caller's memory holds the stamped block too.
    CHECK_EQ(block[0], 0x5A);
    // send_command works in place, so the caller's block has to be writable and differs afterwards
    // from what was passed in.
    CHECK_EQ(block[510], 0x1A);

    check::row() = "two blocks in one write, each stamped";
    // The second block repeats the start block from above, so its checksum must again be 0x1AB6.
    // That holds only if each block is summed over its own 510 bytes, not over everything sent so
    // far.
    std::vector<std::uint8_t> two(1024, 0);
    two[1] = 0x0F;
    two[2] = 0x03;
    two[3] = 0x12;
    two[512 + 1] = 0x13;
    two[512 + 2] = 0x01;
    platform.clearCalls();
    CHECK_EQ(device::send_command(two.data(), two.size()), 1024);
    // Both blocks must arrive in a single write, since a second write would replace the file with
    // the first block in it.
    CHECK_EQ(platform.calls(fake::Call::Write).size(), std::size_t{1});
    sent = platform.file(kCommand);
    CHECK_EQ(sent.size(), std::size_t{1024});
    if (sent.size() == 1024) {
        CHECK_EQ(sent[0], 0x5A);
        CHECK_EQ(sent[512], 0x5A);
        CHECK_EQ(storedCrc(sent, 0), device::crc16_xmodem(sent.data(), 510));
        CHECK_EQ(storedCrc(sent, 1), 0x1AB6);
    }

    check::row() = "a second send replaces the first";
    // One block after two: the file has to shrink from 1024 to 512 bytes. A write that kept the
    // old tail would leave the second block there to be read as a command.
    std::vector<std::uint8_t> again(512, 0);
    again[1] = 0x02;
    again[2] = 0x01;
    CHECK_EQ(device::send_command(again.data(), again.size()), 512);
    sent = platform.file(kCommand);
    CHECK_EQ(sent.size(), std::size_t{512});
    if (!sent.empty()) {
        CHECK_EQ(sent[1], 0x02);
    }

    struct Refused {
        const char* name;
        std::size_t length;
        bool nullBlocks;
    };
    // The length must be a multiple of 512 and not zero. With 513 bytes, a second block would
    // begin at byte 512 and its checksum would go to bytes 1022 and 1023, far outside the vector.
    const Refused refused[] = {
        {"no bytes", 0, false},
        {"part of a block: stamping would pass the caller's memory", 513, false},
        {"less than a block", 100, false},
        {"no buffer", 512, true},
    };
    for (const Refused& r : refused) {
        check::row() = r.name;
        std::vector<std::uint8_t> data(r.length, 0);
        platform.clearCalls();
        // The null row has a valid length of 512, so only the pointer can be the reason for its
        // refusal.
        CHECK_EQ(device::send_command(r.nullBlocks ? nullptr : data.data(), r.length), 0);
        CHECK_EQ(platform.calls(fake::Call::Write).size(), std::size_t{0});
    }

    check::row() = "failed write";
    platform.failWrites(true);
    // This same block was accepted above, so only the failing write can make the result 0.
    CHECK_EQ(device::send_command(again.data(), again.size()), 0);
    check::row().clear();
}

}  // namespace

// The tests share the link's remembered and chosen reader, so each has to leave nothing behind
// that changes the scans of the next.
int main() {
    discovery();
    severalReaders();
    identityAndLabel();
    readRules();
    readFailures();
    readDump();
    sendCommand();
    return check::finish("device_link");
}
