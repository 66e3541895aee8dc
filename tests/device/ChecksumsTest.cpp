// The two checksums against their published check values, and the command block's
// little-endian parameter writers.
#include "Check.h"

#include "device/Checksums.h"
#include "device/CommandBlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Copies the characters without a terminating zero, which would change the checksum.
std::vector<std::uint8_t> bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The first 510 bytes of a 512-byte command block, which is the part its checksum covers; the last
// two bytes hold the checksum itself.
std::vector<std::uint8_t> startBlockPrefix() {
    std::vector<std::uint8_t> block(510, 0);
    block[0] = 0x5A;
    block[1] = 0x13;
    block[2] = 0x01;
    return block;
}

// Values wrap after 255, so 1024 bytes are four runs of 0 to 255.
std::vector<std::uint8_t> counting(std::size_t length) {
    std::vector<std::uint8_t> data(length);
    for (std::size_t i = 0; i < length; ++i) {
        data[i] = static_cast<std::uint8_t>(i);
    }
    return data;
}

// The empty row may pass a null pointer with length 0, so the function must not touch the data
// then and must return its start value, 0.
void crc16Values() {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"check string", bytes("123456789"), 0x31C3},
        {"no bytes", {}, 0x0000},
        {"MD bus start block", startBlockPrefix(), 0x1AB6},
    };
    for (const Case& c : cases) {
        check::row() = c.name;
        CHECK_EQ(device::crc16_xmodem(c.data.data(), c.data.size()), c.expected);
    }
    check::row().clear();
}

void crc32Values() {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"check string", bytes("123456789"), 0xCBF43926u},
        {"no bytes", {}, 0x00000000u},
        {"one byte", bytes("a"), 0xE8B7BE43u},
        {"1024 counting bytes", counting(1024), 0xB70B4C26u},
    };
    for (const Case& c : cases) {
        check::row() = c.name;
        CHECK_EQ(device::crc32(c.data.data(), c.data.size()), c.expected);
    }
    // Cleared so that a later failure is not reported under the last row's name.
    check::row().clear();
}

void commandBlockFields() {
    device::CommandBlock block(0x0613);
    // The fields are packed without gaps from byte 3 to byte 14. For example, 0x00A130F3 at 3
    // becomes F3 30 A1 00, and 0x123456 at 11 becomes 56 34 12. The code 0x0613 lands in bytes 1
    // and 2 as 13 06, while byte 0 stays zero.
    block.put32(3, 0x00A130F3u).put16(7, 1).put16(9, 0xBEEF).put24(11, 0x123456).put8(14, 0x7F);
    const std::uint8_t expected[] = {0x00, 0x13, 0x06, 0xF3, 0x30, 0xA1, 0x00, 0x01,
                                     0x00, 0xEF, 0xBE, 0x56, 0x34, 0x12, 0x7F, 0x00};
    for (std::size_t i = 0; i < sizeof expected; ++i) {
        check::row() = "byte " + std::to_string(i);
        CHECK_EQ(block.data()[i], expected[i]);
    }
    check::row().clear();
    CHECK_EQ(block.code(), 0x0613);
    CHECK_EQ(device::CommandBlock::size(), std::size_t{512});

    // Nothing may land outside the block, and the marker and checksum stay to send_command.
    device::CommandBlock edge(0x0103);
    // A 4-byte value at 509 would reach byte 512, and so would a 2-byte value at 511. Such a write
    // must be dropped whole, so bytes 509 to 511 also stay zero.
    edge.put32(509, 0xFFFFFFFFu).put16(511, 0xFFFF).put8(512, 0xFF);
    // Starts at 3 because bytes 1 and 2 hold the command code.
    for (std::size_t i = 3; i < 512; ++i) {
        check::row() = "edge byte " + std::to_string(i);
        CHECK_EQ(edge.data()[i], 0);
    }
    check::row().clear();
    CHECK_EQ(edge.data()[0], 0);
}

}  // namespace

// The exit status is 1 if any check failed, and a failed check does not stop the ones after it.
int main() {
    crc16Values();
    crc32Values();
    commandBlockFields();
    return check::finish("device_checksums");
}
