// romhold-demo-rom --console NAME --size BYTES [--mapper NAME] -o FILE
// Writes a synthetic ROM image with correct headers. Sizes take a K or M suffix (1024 or
// 1048576) or a 0x prefix. Exit code 2 on bad arguments, 1 when the file cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/demo/DemoRoms.h"

namespace {

void usage() {
    std::fprintf(stderr, "usage: romhold-demo-rom --console NAME --size BYTES [--mapper NAME] -o FILE\n");
    for (const emu::DemoRoms::Row& row : emu::DemoRoms::rows()) {
        std::fprintf(stderr, "  --console %-4s mappers: %s\n", row.console, row.mappers);
    }
}

// Accepts a number with an optional K or M and writes `size` only on success. Neither suffix
// letter is a hex digit, so "0x10K" is clearly 16 * 1024 = 16384.
bool parseSize(const std::string& text, std::size_t& size) {
    if (text.empty()) {
        return false;
    }
    std::string digits = text;
    unsigned long long unit = 1;
    const char last = digits.back();
    if (last == 'K' || last == 'k') {
        unit = 1024;
        digits.pop_back();
    } else if (last == 'M' || last == 'm') {
        unit = 1024 * 1024;
        digits.pop_back();
    }
    // A lone suffix leaves no digits. The minus sign is refused here because strtoull would accept
    // it and wrap the value around.
    if (digits.empty() || digits[0] == '-') {
        return false;
    }
    // strtoull sets errno on overflow but does not clear it on success, so an old value has to be
    // reset first.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, 0);
    // Dividing the 4 GB limit by the unit, instead of multiplying the value, keeps the test itself
    // from overflowing: with M the largest number accepted is 4096. Base 0 above also means that a
    // leading 0 is read as octal.
    if (errno != 0 || end == digits.c_str() || *end != '\0' || value > (1ull << 32) / unit) {
        return false;
    }
    size = static_cast<std::size_t>(value * unit);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string console;
    std::string mapper;
    std::string output;
    std::string sizeText;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        }
        // Every option except help takes a value, so this runs before the name is checked: an
        // unknown option in last place is reported as lacking a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "romhold-demo-rom: %s needs a value\n", arg.c_str());
            usage();
            return 2;
        }
        // The next argument is taken as it is, even if it looks like an option. A repeated option
        // keeps its last value.
        const std::string value = argv[++i];
        if (arg == "--console") {
            console = value;
        } else if (arg == "--size") {
            sizeText = value;
        } else if (arg == "--mapper") {
            mapper = value;
        } else if (arg == "-o" || arg == "--output") {
            output = value;
        } else {
            std::fprintf(stderr, "romhold-demo-rom: unknown option %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    std::size_t size = 0;
    if (console.empty() || output.empty() || !parseSize(sizeText, size)) {
        std::fprintf(stderr, "romhold-demo-rom: --console, a valid --size and -o are required\n");
        usage();
        return 2;
    }
    std::string error;
    const std::vector<std::uint8_t> image = emu::DemoRoms::build(console, size, mapper, error);
    // An empty image is the builder's sign of failure. The output file is not open yet, so a
    // refused request leaves an existing file untouched.
    if (image.empty()) {
        std::fprintf(stderr, "romhold-demo-rom: %s\n", error.c_str());
        return 2;
    }
    std::FILE* file = std::fopen(output.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "romhold-demo-rom: cannot create %s: %s\n", output.c_str(), std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // fclose flushes buffered data and can fail when fwrite did not, for example on a full disk.
    // It stands first in the test so that the file is closed after a short write too.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "romhold-demo-rom: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
