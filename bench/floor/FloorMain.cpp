// romhold-bench-floor SCRIPT DRIVE OUTPUT
// The least a dump can do, as a plain program with no Qt and none of the client's code: the
// command blocks and data-window reads of SCRIPT, in order, on the reader mounted at DRIVE
// (each command file write and each window read opening and closing its file, reads and
// command writes past the page cache with O_DIRECT), then one CRC-32 of the image and one
// write of it to OUTPUT. Prints the CRC-32. Exit code 1 when a step fails, 2 for bad use.
//
// SCRIPT, one step a line:
//     size BYTES                 the image size (first line)
//     command HEX                one 512-byte block, marker and checksum stamped
//     read OFFSET COUNT          one window read, appended to the image
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kAlignment = 4096;

struct Step {
    bool command = false;
    std::size_t block = 0;  // index into the blocks
    std::uint64_t offset = 0;
    std::size_t count = 0;
};

void* alignedBuffer(std::size_t size) {
    void* memory = nullptr;
    const std::size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
    return ::posix_memalign(&memory, kAlignment, rounded == 0 ? kAlignment : rounded) == 0 ? memory : nullptr;
}

bool writeCommand(const std::string& path, const std::uint8_t* block) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_DIRECT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, block, kBlockSize) == static_cast<ssize_t>(kBlockSize);
    return ::close(fd) == 0 && ok;
}

bool readWindow(const std::string& path, std::uint8_t* destination, std::size_t count, std::uint64_t offset) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::size_t total = 0;
    while (total < count) {
        const ssize_t got = ::pread(fd, destination + total, count - total, static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return total == count;
}

bool writeImage(const std::string& path, const std::uint8_t* image, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::size_t total = 0;
    while (total < size) {
        const ssize_t put = ::write(fd, image + total, size - total);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        total += static_cast<std::size_t>(put);
    }
    return ::close(fd) == 0 && total == size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: romhold-bench-floor SCRIPT DRIVE OUTPUT\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    std::string line;
    std::size_t size = 0;
    std::size_t readBytes = 0;
    std::vector<Step> steps;
    std::string blockHex;
    std::vector<std::uint8_t> blockBytes;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        Step step;
        if (word == "size") {
            fields >> size;
            continue;
        }
        if (word == "command") {
            std::string hex;
            fields >> hex;
            if (hex.size() != 2 * kBlockSize) {
                std::fprintf(stderr, "romhold-bench-floor: bad command line: %s\n", line.c_str());
                return 2;
            }
            step.command = true;
            step.block = blockBytes.size() / kBlockSize;
            for (std::size_t i = 0; i < hex.size(); i += 2) {
                const std::string pair = hex.substr(i, 2);
                char* end = nullptr;
                const unsigned long byte = std::strtoul(pair.c_str(), &end, 16);
                if (end != pair.c_str() + 2) {
                    std::fprintf(stderr, "romhold-bench-floor: bad command line: %s\n", line.c_str());
                    return 2;
                }
                blockBytes.push_back(static_cast<std::uint8_t>(byte));
            }
        } else if (word == "read" && (fields >> step.offset >> step.count)) {
            readBytes += step.count;
        } else {
            std::fprintf(stderr, "romhold-bench-floor: bad script line: %s\n", line.c_str());
            return 2;
        }
        steps.push_back(step);
    }
    if (size == 0 || steps.empty()) {
        std::fprintf(stderr, "romhold-bench-floor: %s holds no size or no steps\n", argv[1]);
        return 2;
    }

    const std::string drive = argv[2];
    const std::string commandPath = drive + "/CMD.CMD";
    const std::string windowPath = drive + "/DUMP.ROM";
    auto* blocks = static_cast<std::uint8_t*>(alignedBuffer(blockBytes.size()));
    const std::size_t imageSize = readBytes > size ? readBytes : size;
    auto* image = static_cast<std::uint8_t*>(alignedBuffer(imageSize));
    if (blocks == nullptr || image == nullptr) {
        return 1;
    }
    std::memcpy(blocks, blockBytes.data(), blockBytes.size());

    std::size_t cursor = 0;
    for (const Step& step : steps) {
        if (step.command) {
            if (!writeCommand(commandPath, blocks + step.block * kBlockSize)) {
                std::fprintf(stderr, "romhold-bench-floor: command write failed: %s\n", std::strerror(errno));
                return 1;
            }
        } else {
            if (!readWindow(windowPath, image + cursor, step.count, step.offset)) {
                std::fprintf(stderr, "romhold-bench-floor: window read failed: %s\n", std::strerror(errno));
                return 1;
            }
            cursor += step.count;
        }
    }
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), image, static_cast<uInt>(size));
    if (!writeImage(argv[3], image, size)) {
        std::fprintf(stderr, "romhold-bench-floor: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%08lx\n", crc);
    std::free(image);
    std::free(blocks);
    return 0;
}
