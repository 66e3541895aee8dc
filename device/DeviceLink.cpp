#include "DeviceLink.h"

#include "Checksums.h"
#include "Platform.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace device {

namespace {

constexpr std::uint64_t kReadAlignment = 1024;
constexpr std::size_t kSmallReadLimit = 1024;
constexpr std::size_t kSmallReadSize = 2048;
constexpr std::uint8_t kCommandMarker = 0x5A;  // 'Z'
constexpr std::size_t kChecksumOffset = 510;

std::mutex& sessionMutex() {
    static std::mutex mutex;
    return mutex;
}

// The remembered drive and what its last probe found. Sessions serialise the operations;
// this lock only keeps a stray reader outside a session from tearing the strings.
struct DeviceState {
    std::mutex lock;
    std::string root;
    std::string label;
    std::string identity;
};

DeviceState& state() {
    static DeviceState instance;
    return instance;
}

void rememberRoot(const std::string& root) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().root = root;
}

std::uint64_t roundDown(std::uint64_t value) {
    return value - value % kReadAlignment;
}

std::uint64_t roundUp(std::uint64_t value) {
    return roundDown(value + kReadAlignment - 1);
}

// Reads [start, start + length) of the file, both multiples of 1024, into `scratch` and
// reports whether the bytes `needed` from its start all arrived.
bool readAligned(const std::string& path, std::vector<std::uint8_t>& scratch, std::uint64_t start, std::size_t length,
                 std::size_t needed) {
    try {
        scratch.assign(length, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const long long delivered = platform().readAt(path, scratch.data(), length, start);
    return delivered >= 0 && static_cast<unsigned long long>(delivered) >= needed;
}

}  // namespace

DeviceSession::DeviceSession() : lock_(sessionMutex()) {}

std::string device_root() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().root;
}

std::string volume_label() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().label;
}

std::string device_identity() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().identity;
}

void forget_device() {
    rememberRoot(std::string());
}

int read_file_at(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) {
    if (buffer == nullptr || count == 0 || count > static_cast<std::size_t>(INT_MAX)) {
        return 0;
    }
    const std::uint64_t start = roundDown(offset);
    const std::size_t skip = static_cast<std::size_t>(offset - start);

    if (count >= kSmallReadLimit && skip == 0 && count % kReadAlignment == 0) {
        const long long delivered = platform().readAt(path, buffer, count, start);
        return delivered == static_cast<long long>(count) ? static_cast<int>(count) : 0;
    }

    // Short reads take their bytes out of a 2048-byte read at the rounded offset. A long
    // read that does not start or end on 1024 is read whole from the rounded offset and
    // its own bytes are taken out, rather than delivering the bytes below `offset`.
    const std::size_t length =
        count < kSmallReadLimit ? kSmallReadSize : static_cast<std::size_t>(roundUp(skip + count));
    std::vector<std::uint8_t> scratch;
    if (!readAligned(path, scratch, start, length, skip + count)) {
        return 0;
    }
    std::memcpy(buffer, scratch.data() + skip, count);
    return static_cast<int>(count);
}

bool probe_drive(const std::string& root) {
    Platform& system = platform();
    if (root.empty() || !system.isRemovable(root)) {
        return false;
    }
    std::string label;
    if (!system.volumeLabel(root, label)) {
        label.clear();
    }
    {
        std::lock_guard<std::mutex> guard(state().lock);
        state().label = label;
    }

    std::array<char, kIdentitySize> identity{};
    if (read_file_at(system.joinPath(root, kIdentityFile), identity.data(), identity.size(), kIdentityOffset) == 0) {
        return false;
    }
    std::lock_guard<std::mutex> guard(state().lock);
    state().identity.assign(identity.begin(), std::find(identity.begin(), identity.end(), '\0'));
    state().root = root;
    return true;
}

bool find_device(const std::string& root) {
    if (!root.empty()) {
        // A reader that moved gets a new root; forgetting this one lets the next
        // operation scan for it.
        if (probe_drive(root)) {
            return true;
        }
        forget_device();
        return false;
    }
    for (const std::string& drive : platform().drives()) {
        if (probe_drive(drive)) {
            return true;
        }
    }
    forget_device();
    return false;
}

int send_command(std::uint8_t* blocks, std::size_t length) {
    // Only whole blocks: stamping a partial last block would write past the caller's memory.
    if (blocks == nullptr || length == 0 || length % kCommandBlockSize != 0 ||
        length > static_cast<std::size_t>(INT_MAX)) {
        return 0;
    }
    const std::string root = device_root();
    if (root.empty()) {
        return 0;
    }
    for (std::size_t at = 0; at < length; at += kCommandBlockSize) {
        std::uint8_t* block = blocks + at;
        block[0] = kCommandMarker;
        const std::uint16_t crc = crc16_xmodem(block, kChecksumOffset);
        block[kChecksumOffset] = static_cast<std::uint8_t>(crc >> 8);
        block[kChecksumOffset + 1] = static_cast<std::uint8_t>(crc);
    }
    Platform& system = platform();
    const long long written = system.writeNew(system.joinPath(root, kCommandFile), blocks, length);
    return written == static_cast<long long>(length) ? static_cast<int>(length) : 0;
}

int read_dump(std::uint64_t offset, void* buffer, std::size_t count) {
    const std::string root = device_root();
    if (root.empty()) {
        return 0;
    }
    return read_file_at(platform().joinPath(root, kWindowFile), buffer, count, offset);
}

}  // namespace device
