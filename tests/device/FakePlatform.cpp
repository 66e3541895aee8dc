/*
 * Serves the device::Platform interface from memory, out of a drive list and a file map. One
 * non-recursive mutex guards all of this state: methods that touch it lock it directly or through
 * another method, while record and findDrive expect it to be held already. Label and removable
 * queries, reads and writes are logged, so a test can check afterwards what was asked and from
 * which thread. Failures are arranged in advance, reads by their number per path and writes by one
 * switch. ScopedPlatform puts such a platform in place for the device code and withdraws it again.
 */
#include "FakePlatform.h"

#include "device/DeviceLink.h"

#include <algorithm>
#include <cstring>

namespace fake {

void FakePlatform::addDrive(const Drive& drive) {
    std::lock_guard<std::mutex> guard(mutex_);
    drives_.push_back(drive);
}

void FakePlatform::setFile(const std::string& path, std::vector<std::uint8_t> content) {
    std::lock_guard<std::mutex> guard(mutex_);
    files_[path] = std::move(content);
}

void FakePlatform::removeFile(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    files_.erase(path);
}

bool FakePlatform::hasFile(const std::string& path) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return files_.count(path) != 0;
}

std::vector<std::uint8_t> FakePlatform::file(const std::string& path) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = files_.find(path);
    return found == files_.end() ? std::vector<std::uint8_t>() : found->second;
}

// Takes no lock itself, because addDrive and setFile each lock mutex_ and a second lock on the
// same thread would deadlock.
void FakePlatform::addReader(const std::string& root, const std::string& label, const std::string& identity) {
    addDrive({root, true, true, label});
    // Leaves 0x1000 bytes from the identity's start, which is also the longest identity that fits;
    // std::copy does not check.
    std::vector<std::uint8_t> content(device::kIdentityOffset + 0x1000, 0);
    std::copy(identity.begin(), identity.end(), content.begin() + device::kIdentityOffset);
    setFile(root + device::kIdentityFile, std::move(content));
}

void FakePlatform::failRead(const std::string& path, int number) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Turns a number counted from now into a total for the path: after three reads, number 1 is
    // stored as 4, the value readAt counts up to next.
    failingReads_[path].insert(readCounts_[path] + number);
}

void FakePlatform::failWrites(bool fail) {
    std::lock_guard<std::mutex> guard(mutex_);
    failWrites_ = fail;
}

void FakePlatform::onRead(std::function<void(const Call&)> hook) {
    std::lock_guard<std::mutex> guard(mutex_);
    onRead_ = std::move(hook);
}

std::vector<Call> FakePlatform::calls() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
}

std::vector<Call> FakePlatform::calls(Call::Kind kind) const {
    std::vector<Call> result;
    // Works on the copy that calls() returns, so the lock is already released here and must not be
    // held by the caller.
    for (const Call& call : calls()) {
        if (call.kind == kind) {
            result.push_back(call);
        }
    }
    return result;
}

std::vector<Call> FakePlatform::reads(const std::string& path) const {
    std::vector<Call> result;
    for (const Call& call : calls(Call::Read)) {
        if (call.path == path) {
            result.push_back(call);
        }
    }
    return result;
}

void FakePlatform::clearCalls() {
    std::lock_guard<std::mutex> guard(mutex_);
    // Read counts stay as they are, so failures arranged earlier still hit the intended read.
    calls_.clear();
}

// The caller holds mutex_. The thread id is stamped on the copy that goes into the log, not on the
// caller's Call.
void FakePlatform::record(Call call) const {
    call.thread = std::this_thread::get_id();
    calls_.push_back(std::move(call));
}

// The pointer leads into drives_, so it is good only while the caller keeps mutex_ held; a later
// addDrive may move the elements.
const Drive* FakePlatform::findDrive(const std::string& root) const {
    for (const Drive& drive : drives_) {
        if (drive.root == root) {
            return &drive;
        }
    }
    return nullptr;
}

std::vector<std::string> FakePlatform::drives() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::string> roots;
    for (const Drive& drive : drives_) {
        roots.push_back(drive.root);
    }
    return roots;
}

bool FakePlatform::isRemovable(const std::string& root) const {
    std::lock_guard<std::mutex> guard(mutex_);
    record({Call::Removable, root, 0, 0, {}});
    const Drive* drive = findDrive(root);
    return drive != nullptr && drive->removable;
}

bool FakePlatform::volumeLabel(const std::string& root, std::string& label) const {
    std::lock_guard<std::mutex> guard(mutex_);
    record({Call::Label, root, 0, 0, {}});
    const Drive* drive = findDrive(root);
    // An unknown drive and a drive without a label look the same to the caller, and label keeps
    // its old value.
    if (drive == nullptr || !drive->hasLabel) {
        return false;
    }
    label = drive->label;
    return true;
}

std::string FakePlatform::joinPath(const std::string& root, const std::string& fileName) const {
    return root + fileName;
}

long long FakePlatform::readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) {
    Call call{Call::Read, path, count, offset, {}};
    std::function<void(const Call&)> hook;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        record(call);
        // The hook is copied under the lock and run without it, so it can call setFile or
        // removeFile without a deadlock. The file is looked up only afterwards, so this same read
        // sees such a change.
        hook = onRead_;
    }
    if (hook) {
        hook(call);
    }
    std::lock_guard<std::mutex> guard(mutex_);
    // Every read that gets here is counted, also one that fails or finds no file.
    const int number = ++readCounts_[path];
    if (failingReads_[path].count(number) != 0) {
        return -1;
    }
    auto found = files_.find(path);
    if (found == files_.end()) {
        return -1;
    }
    const std::vector<std::uint8_t>& content = found->second;
    // A read at or past the end delivers 0 bytes and is no error. It also keeps the subtraction
    // below from wrapping.
    if (offset >= content.size()) {
        return 0;
    }
    // With 16 bytes of content, a read of 8 at offset 12 delivers 4.
    const std::size_t delivered = std::min<std::size_t>(count, content.size() - offset);
    std::memcpy(buffer, content.data() + offset, delivered);
    return static_cast<long long>(delivered);
}

long long FakePlatform::writeNew(const std::string& path, const void* data, std::size_t count) {
    std::lock_guard<std::mutex> guard(mutex_);
    record({Call::Write, path, count, 0, {}});
    // A refused write is already in the log, but the files are unchanged.
    if (failWrites_) {
        return -1;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    files_[path] = std::vector<std::uint8_t>(bytes, bytes + count);
    return static_cast<long long>(count);
}

// Only the address is handed over, so the platform must outlive this object.
ScopedPlatform::ScopedPlatform(device::Platform& platform) {
    device::installPlatform(&platform);
    device::forget_device();
}

// Undoes the constructor in reverse: the drive is forgotten while the platform is still installed,
// then the pointer is withdrawn.
ScopedPlatform::~ScopedPlatform() {
    device::forget_device();
    device::installPlatform(nullptr);
}

}  // namespace fake
