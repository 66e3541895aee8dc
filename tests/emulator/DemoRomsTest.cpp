// Demo ROM images: headers and checksums a console would accept, and no two 8 KB blocks alike.
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/MegaDriveDemoRom.h"

using namespace emutest;

namespace {

// Does not check the range: at + length must lie within the image, which is why testMegaDrive
// compares the size before it reads any field.
std::string text(const std::vector<std::uint8_t>& image, std::size_t at, std::size_t length) {
    return std::string(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + length));
}

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& image, std::size_t at) {
    // Only the top byte needs the cast. Shifted by 24 as a plain int it could reach the sign bit,
    // while the lower three always fit. The bytes 00 01 FF FF give 0x1FFFF.
    return (static_cast<std::uint32_t>(image[at]) << 24) | (image[at + 1] << 16) | (image[at + 2] << 8) | image[at + 3];
}

// Each 8 KB block of every image differs from every other block of it.
void expectDistinctBlocks(const std::vector<std::uint8_t>& image, const std::string& name) {
    std::set<std::vector<std::uint8_t>> seen;
    for (std::size_t at = 0; at < image.size(); at += 0x2000) {
        // Cuts the last block at the end of the image if the size is no multiple of 0x2000.
        const std::size_t end = std::min(image.size(), at + 0x2000);
        std::vector<std::uint8_t> block(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(end));
        // The set holds whole blocks, so insert reports false only for a block with exactly the
        // same content as an earlier one.
        CHECK(seen.insert(block).second, name + ": block at " + hex(at) + " repeats an earlier one");
    }
}

void testMegaDrive() {
    struct Case {
        const char* name;
        std::size_t size;
        std::string mapper;
        std::string systemType;
        bool sram;
    };
    // The system type is padded with spaces to the full 16 characters that are compared.
    const Case cases[] = {
        {"128 KB Mega Drive", 0x20000, "", "SEGA MEGA DRIVE ", false},
        {"1 MB Genesis", 0x100000, "genesis", "SEGA GENESIS    ", false},
        {"2 MB with SRAM", 0x200000, "sram", "SEGA MEGA DRIVE ", true},
        {"5 MB bank-switched", 0x500000, "", "SEGA MEGA DRIVE ", false},
        {"odd-sized 1.25 MB", 0x140000, "", "SEGA MEGA DRIVE ", false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::vector<std::uint8_t> image = emu::DemoRoms::build("md", c.size, c.mapper, error);
        CHECK_EQ(image.size(), c.size, std::string(c.name) + ": size (" + error + ")");
        // A refused image is empty, and the header reads below would run outside it.
        if (image.size() != c.size) {
            continue;
        }
        CHECK_EQ(text(image, 0x100, 16), c.systemType, std::string(c.name) + ": system type");
        CHECK_EQ(text(image, 0x120, 16), "ROMHOLD DEMO    ", std::string(c.name) + ": domestic title");
        CHECK_EQ(text(image, 0x150, 16), "ROMHOLD DEMO    ", std::string(c.name) + ": overseas title");
        // The field holds the address of the last byte, not the size: 0x1FFFF for an image of
        // 0x20000.
        CHECK_EQ(bigEndian32(image, 0x1A4), c.size - 1, std::string(c.name) + ": ROM end address");
        // The checksum recomputed independently over the words from 0x200.
        unsigned sum = 0;
        for (std::size_t at = 0x200; at < image.size(); at += 2) {
            // Adds big-endian words. For the larger images the sum may wrap at 32 bits, which does
            // not change the low 16 bits that are compared.
            sum += (image[at] << 8) | image[at + 1];
        }
        CHECK_EQ((image[0x18E] << 8) | image[0x18F], sum & 0xFFFF, std::string(c.name) + ": checksum");
        // Checked in both directions: the mark must be present with SRAM and absent without it.
        CHECK_EQ(text(image, 0x1B0, 2) == "RA", c.sram, std::string(c.name) + ": SRAM field");
        expectDistinctBlocks(image, c.name);
    }

    const char* refused[][2] = {{"odd size", ""}, {"too small", ""}, {"unknown variant", "ssf9"}};
    // Goes with refused by index. The third size is one that is accepted above, so only the
    // unknown variant can be the reason for refusing it.
    const std::size_t sizes[] = {0x20001, 0x200, 0x20000};
    for (int i = 0; i < 3; ++i) {
        std::string error;
        // A refusal needs both signs, an empty image and a message.
        CHECK(emu::DemoRoms::build("md", sizes[i], refused[i][1], error).empty() && !error.empty(),
              std::string("refused: ") + refused[i][0]);
    }
    std::string error;
    CHECK(emu::DemoRoms::build("nes", 0x8000, "", error).empty() && !error.empty(), "unknown console refused");
}

}  // namespace

int main() {
    testMegaDrive();
    return check::finish("DemoRomsTest");
}
