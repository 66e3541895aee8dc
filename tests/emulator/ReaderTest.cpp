// The reader core: block checking, bus start and routing, the files it serves, the log and
// the faults.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "emulator/Reader.h"

using namespace emutest;

namespace {

// An adapter that shows a fixed pattern and records the commands routed to it.
class ProbeAdapter : public emu::Adapter {
public:
    // The adapter keeps borrowed pointers and frees neither, so the vector and the counter must
    // outlive it. They let a test look at what happened after the adapter has been handed over to
    // the reader.
    ProbeAdapter(std::uint8_t bus, std::vector<std::uint16_t>* routed, int* starts)
        : bus_(bus), routed_(routed), starts_(starts) {}
    std::uint8_t busCode() const override { return bus_; }
    void start() override { ++*starts_; }
    // Every call is recorded before the answer is chosen, so a refused operation shows up in the
    // list as well. The entry has the same form as a block code: bytes 0x14 and 0x06 become
    // 0x0614. Operation 0x06 alone is accepted, which gives tests both an executed and a refused
    // command.
    bool command(const std::uint8_t* block) override {
        routed_->push_back(static_cast<std::uint16_t>(block[1] | (block[2] << 8)));
        return block[2] == 0x06;
    }
    // The mask keeps bit 7 clear, so no pattern byte can be 0xFF and a shown cartridge cannot pass
    // for a blank window. Offset 0x1234 gives 0x7F6C before the mask and 0x6C after it. This
    // formula and expected() must change together.
    void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            destination[i] = static_cast<std::uint8_t>(((offset + i) * 7) & 0x7F);
        }
    }
    static std::uint8_t expected(std::uint64_t offset) { return static_cast<std::uint8_t>((offset * 7) & 0x7F); }

private:
    std::uint8_t bus_;
    std::vector<std::uint16_t>* routed_;
    int* starts_;
};

// One reader with at most one probe adapter behind it. The adapter holds the addresses of routed
// and starts, so a Rig has to stay where it was built.
struct Rig {
    std::vector<std::uint16_t> routed;
    int starts = 0;
    // Declared last so that it is destroyed first: the adapter it owns points at the two members
    // above.
    std::unique_ptr<emu::Reader> reader;
    explicit Rig(std::uint8_t bus, bool inserted = true) {
        // Without a cartridge the reader gets a null adapter, and bus then has no effect.
        reader =
            std::make_unique<emu::Reader>(inserted ? std::make_unique<ProbeAdapter>(bus, &routed, &starts) : nullptr);
    }
    void send(const Block& block) { reader->writeCommands(block.data(), block.size()); }
    // The return value of read() is dropped. The buffer starts as zeros, so bytes that a failed or
    // short read leaves out appear as 0x00 and cannot satisfy windowAllFF().
    std::vector<std::uint8_t> window(std::uint64_t offset, std::size_t count) {
        std::vector<std::uint8_t> bytes(count, 0x00);
        reader->read(emu::kWindowFileName, offset, bytes.data(), count);
        return bytes;
    }
    // A single byte is enough here: the default offset expects 0x6C, which is neither the 0xFF of
    // a blank window nor the 0x00 that window() fills in beforehand.
    bool showsCartridge(std::uint64_t offset = 0x1234) {
        return window(offset, 1)[0] == ProbeAdapter::expected(offset);
    }
    bool windowAllFF() {
        for (std::uint8_t b : window(0, 2048)) {
            if (b != 0xFF) {
                return false;
            }
        }
        return true;
    }
};

// Recomputes the checksum over bytes 0 to 509 after changing the marker and stores it high byte
// first. The block is then wrong in its marker and nowhere else.
void restamp(Block& block, std::uint8_t marker) {
    block[0] = marker;
    const std::uint16_t crc = crc16(block.data(), 510);
    block[510] = static_cast<std::uint8_t>(crc >> 8);
    block[511] = static_cast<std::uint8_t>(crc & 0xFF);
}

void testBlockChecking() {
    struct Case {
        const char* name;
        std::function<void(Block&)> damage;
    };
    // Each row damages an already stamped block in place, and the same damage is applied to a
    // start and to a write. The swap row depends on the two checksum bytes being different, since
    // swapping equal bytes would leave the block valid.
    const Case cases[] = {
        {"marker is 0", [](Block& b) { b[0] = 0x00; }},
        {"marker is lower-case z", [](Block& b) { b[0] = 'z'; }},
        {"checksum low byte off by one", [](Block& b) { b[511] ^= 0x01; }},
        {"checksum bytes swapped", [](Block& b) { std::swap(b[510], b[511]); }},
        {"parameter byte changed after stamping", [](Block& b) { b[200] = 0x01; }},
        {"code changed after stamping", [](Block& b) { b[1] = 0x14; }},
        // The checksum covers the marker: these keep a checksum that matches the wrong marker.
        {"marker 'z', checksum matching it", [](Block& b) { restamp(b, 'z'); }},
        {"marker 0, checksum matching it", [](Block& b) { restamp(b, 0x00); }},
    };
    for (const Case& c : cases) {
        // A new rig for each row, so the counts below begin at zero.
        Rig rig(0x13);
        Block start = stamped(0x0113);
        c.damage(start);
        rig.send(start);
        // The adapter matches the bus of the damaged start, so a reader that accepted the block
        // would show the pattern here.
        CHECK(rig.windowAllFF(), std::string(c.name) + ": damaged start must not bring the bus up");
        CHECK_EQ(rig.reader->rejectedBlocks(), 1u, std::string(c.name) + ": rejected count");
        CHECK_EQ(rig.starts, 0, std::string(c.name) + ": adapter not started");

        // A damaged bus write after a good start reaches nothing either.
        rig.send(stamped(0x0113));
        // The good start before this has the bus up, so damage is the one remaining reason for the
        // write not to reach the adapter.
        Block write = BlockBuilder(0x0613).put(3, 0x1000, 4).stamped();
        c.damage(write);
        rig.send(write);
        CHECK(rig.routed.empty(), std::string(c.name) + ": damaged write not routed");
        // The count runs on from the damaged start: one for that block, one for this write. The
        // good start in between adds nothing.
        CHECK_EQ(rig.reader->rejectedBlocks(), 2u, std::string(c.name) + ": rejected count after write");
    }
}

void testStartAndRouting() {
    // A start of the adapter's bus brings it onto the window, a start of another bus takes it off.
    Rig rig(0x14);
    CHECK(rig.windowAllFF(), "power-on window reads 0xFF");
    rig.send(stamped(0x0114));
    CHECK(rig.showsCartridge(), "MSX start shows the MSX cartridge");
    CHECK_EQ(rig.starts, 1, "adapter started once");
    rig.send(stamped(0x0113));
    CHECK(rig.windowAllFF(), "start of the empty Mega Drive bus reads 0xFF");
    // Bus 0x13 was started last, so this command for 0x14 counts as unknown although its adapter
    // is connected.
    rig.send(stamped(0x0614));
    CHECK(rig.routed.empty(), "a command for a bus that is not started reaches no cartridge");
    rig.send(stamped(0x0114));
    rig.send(stamped(0x0614));
    // This operation does reach the adapter, which refuses it. Hence two routed codes, 0x0614 and
    // 0x0914, but also two unknown commands: the earlier 0x0614 and this one.
    rig.send(stamped(0x0914));
    CHECK_EQ(rig.routed.size(), 2u, "commands of the started bus are routed");
    CHECK_EQ(rig.reader->unknownCommands(), 2u, "unstarted-bus command and refused operation counted");
    // The window is 0x1000000 bytes long, so 0xFFFFFF is its final offset. The pattern there is
    // 0x79.
    CHECK(rig.showsCartridge(0xFFFFFF), "window reaches its last byte");

    // Bus codes the reader has no slot for change nothing.
    rig.send(stamped(0x0112));
    CHECK(rig.showsCartridge(), "start of an unknown bus leaves the window alone");
    CHECK_EQ(rig.reader->unknownCommands(), 3u, "unknown bus counted");

    // An accepted start with nothing connected must leave the window blank.
    Rig empty(0x13, false);
    empty.send(stamped(0x0113));
    CHECK(empty.windowAllFF(), "reader without cartridge reads 0xFF after a start");
}

// Buses 0x02 and 0x03 share one slot, and a code with low byte 0xF0 selects which of them the slot
// serves. The cartridge shows when the selected mode, the started bus and the adapter's bus all
// agree.
void testSharedSlot() {
    struct Case {
        const char* name;
        std::uint8_t adapterBus;
        std::vector<std::uint16_t> codes;
        bool shows;
    };
    // Codes are sent in list order. The row with 0x02F0 at the end shows that the mode counts
    // after the start too, and the last row returns to bus 0x03 by way of 0x13 without selecting
    // the mode again.
    const Case cases[] = {
        {"GB slot mode then GB start", 0x02, {0x02F0, 0x0102}, true},
        {"GB start without slot mode", 0x02, {0x0102}, false},
        {"GBA slot mode then GB start", 0x02, {0x03F0, 0x0102}, false},
        {"GBA slot mode then GBA start", 0x03, {0x03F0, 0x0103}, true},
        {"GB slot mode then GBA start", 0x03, {0x02F0, 0x0103}, false},
        {"slot switched away after start", 0x03, {0x03F0, 0x0103, 0x02F0}, false},
        {"slot mode does not touch the MD bus", 0x13, {0x03F0, 0x0113}, true},
        {"mode stays across operations", 0x03, {0x03F0, 0x0103, 0x0113, 0x0103}, true},
    };
    for (const Case& c : cases) {
        Rig rig(c.adapterBus);
        for (std::uint16_t code : c.codes) {
            rig.send(stamped(code));
        }
        CHECK_EQ(rig.showsCartridge(), c.shows, c.name);
    }
    Rig rig(0x02);
    rig.send(stamped(0x04F0));
    CHECK_EQ(rig.reader->unknownCommands(), 1u, "slot mode for a console without that slot is unknown");
}

// The Game Boy Advance bus with no cartridge of that kind connected is the open bus: each
// halfword reads as the low 16 bits of its own halfword address. The other buses read 0xFF.
void testEmptyGbaSlot() {
    // What the window shows depends on the slot mode and the started bus together; a cartridge of
    // another kind must not change it.
    struct Case {
        const char* name;
        std::uint8_t insertedBus;  // 0: no cartridge
        std::vector<std::uint16_t> codes;
        bool openBus;  // false: 0xFF throughout
    };
    const Case cases[] = {
        {"no cartridge, GBA slot mode and start", 0, {0x03F0, 0x0103}, true},
        {"a GB cartridge in the shared slot, GBA mode", 0x02, {0x03F0, 0x0103}, true},
        {"a Mega Drive cartridge in its adapter", 0x13, {0x03F0, 0x0103}, true},
        {"no cartridge, GBA start in GB slot mode", 0, {0x02F0, 0x0103}, false},
        {"no cartridge, slot switched to GB after the start", 0, {0x03F0, 0x0103, 0x02F0}, false},
        {"no cartridge, GB start", 0, {0x02F0, 0x0102}, false},
        {"no cartridge, Mega Drive start", 0, {0x0113}, false},
    };
    // Halving it gives halfword address 0x4091A3, whose low 16 bits are 0x91A3. The window
    // therefore begins with 0xA3, 0x91, and goes on with 0xA4, 0x91.
    const std::uint32_t address = 0x812346;  // an odd halfword: the pattern's bytes differ
    for (const Case& c : cases) {
        Rig rig(c.insertedBus, c.insertedBus != 0);
        for (std::uint16_t code : c.codes) {
            rig.send(stamped(code));
        }
        // Sets the address that window offset 0 stands for. It is sent in the blank rows as well,
        // where it must not make the open bus appear.
        rig.send(BlockBuilder(0x0603).put(4, address, 4).stamped());
        const std::vector<std::uint8_t> bytes = rig.window(0, 4096);
        // Both patterns are followed over the whole read, and the row picks the one that must have
        // held throughout. They cannot both hold: the halfwords run from 0x91A3 to 0x99A2, so none
        // is 0xFFFF.
        bool open = true;
        bool blank = true;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::uint32_t byte = address + static_cast<std::uint32_t>(i);
            // The mask drops the address bits above the low 16. The 2048 halfwords read here stay
            // clear of the wrap at 0xFFFF.
            const auto halfword = static_cast<std::uint16_t>((byte / 2) & 0xFFFF);
            open = open && bytes[i] == static_cast<std::uint8_t>(byte % 2 == 0 ? halfword & 0xFF : halfword >> 8);
            blank = blank && bytes[i] == 0xFF;
        }
        CHECK(c.openBus ? open : blank, c.name);
    }
}

void testFiles() {
    // The files are served without a cartridge. The identity is 25 characters long, to show the
    // cut to 16.
    emu::Reader reader(nullptr, "ROMHOLD-IDENTITY-TOO-LONG");
    CHECK_EQ(reader.fileSize(emu::kIdentityFileName), 0x10000, "identity file size");
    CHECK_EQ(reader.fileSize(emu::kWindowFileName), 0x1000000, "window size");
    CHECK(!reader.hasFile("OTHER.TXT"), "no other files");

    // The non-zero fill proves that the zero expected at index 16 was delivered by the read.
    std::vector<std::uint8_t> bytes(2048, 0xAA);
    CHECK_EQ(reader.read(emu::kIdentityFileName, 0x8000, bytes.data(), bytes.size()), 2048, "identity read");
    CHECK_EQ(std::memcmp(bytes.data(), "ROMHOLD-IDENTITY", 16), 0, "identity cut to 16 bytes at 0x8000");
    CHECK_EQ(bytes[16], 0, "zero after the identity");
    // The read begins 0x400 bytes before the identity at 0x8000, so it covers the zeros in front
    // of it as well.
    CHECK_EQ(reader.read(emu::kIdentityFileName, 0x7C00, bytes.data(), bytes.size()), 2048, "read around it");
    CHECK_EQ(bytes[0x400], 'R', "identity at 0x400 of a read at 0x7C00");
    CHECK_EQ(bytes[0], 0, "zeros before the identity");
    // 0x10000 - 0xFC00 leaves 1024 of the 2048 bytes asked for: a read across the end is cut, not
    // refused.
    CHECK_EQ(reader.read(emu::kIdentityFileName, 0xFC00, bytes.data(), bytes.size()), 1024, "read at the end");
    // The end of a file gives 0, which is distinct from the -1 of a reader that is gone.
    CHECK_EQ(reader.read(emu::kWindowFileName, 0x1000000, bytes.data(), 16), 0, "nothing past the window");

    // The command file holds the last write; a piece shorter than a block is no command.
    const Block start = stamped(0x0113);
    // 1100 bytes are two blocks of 512 and a tail of 76. The tail counts as one rejected block,
    // yet the write still reports its full length.
    std::vector<std::uint8_t> twoAndABit(1100, 0);
    std::copy(start.begin(), start.end(), twoAndABit.begin());
    std::copy(start.begin(), start.end(), twoAndABit.begin() + start.size());
    CHECK_EQ(reader.writeCommands(twoAndABit.data(), twoAndABit.size()), 1100, "write accepted");
    CHECK_EQ(reader.executedCodes().size(), 2u, "two whole blocks executed");
    CHECK_EQ(reader.rejectedBlocks(), 1u, "the tail counted as ignored");
    CHECK_EQ(reader.fileSize(emu::kCommandFileName), 1100, "command file holds the last write");
    reader.truncateCommandFile(0);
    CHECK_EQ(reader.fileSize(emu::kCommandFileName), 0, "truncated");
}

void testLog() {
    Rig rig(0x13);
    Block bad = stamped(0x0113);
    // Breaks the marker after stamping, so the log has a rejected entry ahead of the good ones.
    bad[0] = 0;
    rig.send(bad);
    rig.send(stamped(0x0113));
    // Address in bytes 3 to 6, count in 7 and 8, value in 9 and 10. The u32() and u16() checks
    // below read back the same offsets.
    rig.send(BlockBuilder(0x0613).put(3, 0xA130F3, 4).put(7, 1, 2).put(9, 0x0102, 2).stamped());
    // One call for 0x20000 bytes must give one event, however long the read is.
    rig.window(0x20000, 0x20000);
    rig.send(stamped(0x0714));

    const std::vector<emu::ReaderEvent> events = rig.reader->events();
    CHECK_EQ(events.size(), 5u, "every block and read logged");
    // Keeps the indexing below inside the vector when the count check has failed.
    if (events.size() == 5) {
        CHECK_EQ(events[0].outcome, emu::ReaderEvent::Outcome::Rejected, "bad block logged as rejected");
        CHECK_EQ(events[1].outcome, emu::ReaderEvent::Outcome::Executed, "start logged as executed");
        CHECK_EQ(events[1].code(), 0x0113, "start code decoded");
        CHECK_EQ(events[2].code(), 0x0613, "write code decoded");
        CHECK_EQ(events[2].u32(3), 0xA130F3u, "write address decoded");
        CHECK_EQ(events[2].u16(7), 1, "write count decoded");
        CHECK_EQ(events[2].u16(9), 0x0102, "write value decoded");
        CHECK_EQ(events[3].kind, emu::ReaderEvent::Kind::WindowRead, "read logged");
        CHECK_EQ(events[3].offset, 0x20000u, "read offset");
        CHECK_EQ(events[3].count, 0x20000u, "read count");
        CHECK_EQ(events[4].outcome, emu::ReaderEvent::Outcome::Unknown, "other bus logged as unknown");
    }
    // Neither the rejected block nor the command for the other bus appears here.
    const std::vector<std::uint16_t> codes = rig.reader->executedCodes();
    CHECK(codes == std::vector<std::uint16_t>({0x0113, 0x0613}), "executed codes in order");
    rig.reader->clearEvents();
    CHECK(rig.reader->events().empty(), "log cleared");

    // Without the kept log the observer still sees every event, in order.
    std::vector<emu::ReaderEvent::Kind> seen;
    rig.reader->setEventLog(false);
    // The observer refers to the local vector, so the reader must get no traffic after this
    // function ends.
    rig.reader->setObserver([&seen](const emu::ReaderEvent& event) { seen.push_back(event.kind); });
    rig.send(stamped(0x0113));
    rig.window(0, 0x400);
    CHECK(rig.reader->events().empty(), "nothing kept with the log off");
    CHECK(seen == std::vector<emu::ReaderEvent::Kind>(
                      {emu::ReaderEvent::Kind::Command, emu::ReaderEvent::Kind::WindowRead}),
          "observer saw the command, then the read");
}

void testFaults() {
    {
        Rig rig(0x13);
        // The command that uses up the count is still carried out; the reader is gone directly
        // after it.
        rig.reader->vanishAfterCommands(2);
        rig.send(stamped(0x0113));
        CHECK(rig.reader->present(), "present after the first command");
        rig.send(stamped(0x0113));
        CHECK(!rig.reader->present(), "gone after the second command");
        std::uint8_t byte = 0;
        CHECK_EQ(rig.reader->read(emu::kWindowFileName, 0, &byte, 1), -1, "window read fails when gone");
        CHECK_EQ(rig.reader->read(emu::kIdentityFileName, 0x8000, &byte, 1), -1, "identity fails when gone");
        const Block start = stamped(0x0113);
        CHECK_EQ(rig.reader->writeCommands(start.data(), start.size()), -1, "command fails when gone");
        CHECK(rig.reader->fileNames().empty(), "files disappear");
        rig.reader->reappear();
        // No new start is sent after reappear(), so the pattern can come only from the bus state
        // kept while the reader was away.
        CHECK(rig.showsCartridge(), "plugged in again: bus state kept");
    }
    {
        Rig rig(0x13);
        rig.send(stamped(0x0113));
        // The count starts here, and the read that reaches it still delivers its data.
        rig.reader->vanishAfterReads(3);
        std::vector<std::uint8_t> bytes(1024);
        long long results[4];
        for (long long& result : results) {
            result = rig.reader->read(emu::kWindowFileName, 0, bytes.data(), bytes.size());
        }
        CHECK_EQ(results[2], 1024, "third read still delivered");
        CHECK_EQ(results[3], -1, "fourth read fails");
    }
    {
        Rig rig(0x13);
        rig.send(stamped(0x0113));
        rig.reader->setShortReads(1000);
        std::vector<std::uint8_t> bytes(4096, 0);
        CHECK_EQ(rig.reader->read(emu::kWindowFileName, 0x400, bytes.data(), bytes.size()), 1000, "short read");
        // Offset 0x400 + 999 is 2023, whose pattern byte is 0x51. The buffer held zeros, so the
        // last byte of the short read was really written.
        CHECK_EQ(bytes[999], ProbeAdapter::expected(0x400 + 999), "short read delivers the start");
        // Zero lifts the limit.
        rig.reader->setShortReads(0);
        CHECK_EQ(rig.reader->read(emu::kWindowFileName, 0x400, bytes.data(), bytes.size()), 4096, "whole again");
    }
}

}  // namespace

// Every test builds its own reader, so the order is free. The result of check::finish becomes the
// exit status.
int main() {
    testBlockChecking();
    testStartAndRouting();
    testSharedSlot();
    testEmptyGbaSlot();
    testFiles();
    testLog();
    testFaults();
    return check::finish("ReaderTest");
}
