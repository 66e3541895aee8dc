#include "DeviceLink.h"

#include "Checksums.h"
#include "Platform.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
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
    std::string chosen;
    std::vector<std::string> others;
};

DeviceState& state() {
    static DeviceState instance;
    return instance;
}

void rememberRoot(const std::string& root) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().root = root;
}

// The system's locks this program holds, by reader root, with the sessions using each.
struct Claims {
    std::mutex lock;
    std::map<std::string, std::pair<std::unique_ptr<DriveLock>, int>> held;
    bool keep = false;
};

Claims& claims() {
    static Claims instance;
    return instance;
}

// Removable, and its identity file readable: the label and identity it holds. `labelRead`
// tells whether the probe got as far as the label.
bool probeInto(const std::string& root, std::string& label, std::string& identity, bool* labelRead = nullptr) {
    Platform& system = platform();
    if (root.empty() || !system.isRemovable(root)) {
        return false;
    }
    if (labelRead != nullptr) {
        *labelRead = true;
    }
    if (!system.volumeLabel(root, label)) {
        label.clear();
    }
    std::array<char, kIdentitySize> bytes{};
    if (read_file_at(system.joinPath(root, kIdentityFile), bytes.data(), bytes.size(), kIdentityOffset) == 0) {
        return false;
    }
    identity.assign(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
    return true;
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

DeviceSession::~DeviceSession() {
    if (claimed_.empty()) {
        return;
    }
    std::lock_guard<std::mutex> guard(claims().lock);
    auto entry = claims().held.find(claimed_);
    if (entry != claims().held.end() && --entry->second.second <= 0 && !claims().keep) {
        claims().held.erase(entry);
    }
}

DeviceSession::Claim DeviceSession::claim(const std::string& root) {
    if (!claimed_.empty()) {
        return claimed_ == root ? Claim::Held : Claim::Failed;
    }
    std::lock_guard<std::mutex> guard(claims().lock);
    auto entry = claims().held.find(root);
    if (entry == claims().held.end()) {
        std::unique_ptr<DriveLock> lock;
        switch (platform().lockDrive(root, lock)) {
            case LockResult::Busy:
                return Claim::Busy;
            case LockResult::Failed:
                return Claim::Failed;
            case LockResult::Held:
                break;
        }
        entry = claims().held.emplace(root, std::make_pair(std::move(lock), 0)).first;
    }
    ++entry->second.second;
    claimed_ = root;
    return Claim::Held;
}

void keep_reader_claims() {
    std::lock_guard<std::mutex> guard(claims().lock);
    claims().keep = true;
}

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
    std::string label;
    std::string identity;
    bool labelRead = false;
    const bool found = probeInto(root, label, identity, &labelRead);
    std::lock_guard<std::mutex> guard(state().lock);
    if (labelRead) {
        state().label = label;
    }
    if (found) {
        state().identity = identity;
        state().root = root;
    }
    return found;
}

std::vector<std::string> find_readers() {
    std::vector<std::string> readers;
    std::string label;
    std::string identity;
    for (const std::string& drive : platform().drives()) {
        if (probeInto(drive, label, identity)) {
            readers.push_back(drive);
        }
    }
    return readers;
}

void choose_reader(const std::string& root) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().chosen = root;
    if (!root.empty() && state().root != root) {
        state().root.clear();
    }
}

std::vector<std::string> other_readers() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().others;
}

bool find_device(const std::string& root) {
    std::string chosen;
    {
        std::lock_guard<std::mutex> guard(state().lock);
        chosen = state().chosen;
        state().others.clear();
    }
    if (!chosen.empty() && root != chosen) {
        // Only the reader the user chose, wherever the call came from.
        if (probe_drive(chosen)) {
            return true;
        }
        forget_device();
        return false;
    }
    if (!root.empty()) {
        // A reader that moved gets a new root; forgetting this one lets the next
        // operation scan for it.
        if (probe_drive(root)) {
            return true;
        }
        forget_device();
        return false;
    }
    // The first reader in scan order is used; the others are named for the log.
    std::vector<std::string> others;
    std::string label;
    std::string identity;
    bool found = false;
    for (const std::string& drive : platform().drives()) {
        if (!found) {
            found = probe_drive(drive);
        } else if (probeInto(drive, label, identity)) {
            others.push_back(drive);
        }
    }
    if (!found) {
        forget_device();
        return false;
    }
    std::lock_guard<std::mutex> guard(state().lock);
    state().others = std::move(others);
    return true;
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
