#include "WindowsPlatform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace device {

namespace {

constexpr int kFirstScannedDrive = 3;  // D; A, B and C are never the reader
constexpr int kLastScannedDrive = 25;  // Z
constexpr DWORD kLabelCapacity = 256;
// Unbuffered access wants offsets and sizes in whole sectors and a sector-aligned buffer.
// The buffer comes from VirtualAlloc (page-aligned, so aligned for every sector size up to
// a page); offsets and sizes follow the drive's own sector size, and 4096 where the drive
// does not tell it, since that is a multiple of every sector size in use.
constexpr DWORD kPageSize = 4096;
constexpr long long kFailed = -1;

DWORD sectorSize(const std::string& path) {
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
        const std::string root = path.substr(0, 2) + "\\";
        DWORD sectorsPerCluster = 0;
        DWORD bytesPerSector = 0;
        DWORD freeClusters = 0;
        DWORD clusters = 0;
        if (GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
            bytesPerSector >= 512 && bytesPerSector <= kPageSize && (bytesPerSector & (bytesPerSector - 1)) == 0) {
            return bytesPerSector;
        }
    }
    return kPageSize;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

    bool close() {
        const bool ok = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_;
};

class AlignedBuffer {
public:
    explicit AlignedBuffer(std::size_t size)
        : data_(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    ~AlignedBuffer() {
        if (data_ != nullptr) {
            VirtualFree(data_, 0, MEM_RELEASE);
        }
    }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    std::uint8_t* data() const { return static_cast<std::uint8_t*>(data_); }

private:
    void* data_;
};

// The lock goes with the open handle: closing it lets the next program in.
class HandleDriveLock : public DriveLock {
public:
    explicit HandleDriveLock(HANDLE handle) : handle_(handle) {}
    ~HandleDriveLock() override { CloseHandle(handle_); }

private:
    HANDLE handle_;
};

}  // namespace

std::vector<std::string> WindowsPlatform::drives() const {
    const DWORD mask = GetLogicalDrives();
    std::vector<std::string> roots;
    for (int drive = kFirstScannedDrive; drive <= kLastScannedDrive; ++drive) {
        if (mask & (DWORD{1} << drive)) {
            roots.push_back(std::string(1, static_cast<char>('A' + drive)) + ":\\");
        }
    }
    return roots;
}

bool WindowsPlatform::isRemovable(const std::string& root) const {
    return GetDriveTypeA(root.c_str()) == DRIVE_REMOVABLE;
}

bool WindowsPlatform::volumeLabel(const std::string& root, std::string& label) const {
    char name[kLabelCapacity] = {};
    if (!GetVolumeInformationA(root.c_str(), name, kLabelCapacity, nullptr, nullptr, nullptr, nullptr, 0)) {
        return false;
    }
    label.assign(name, strnlen(name, kLabelCapacity));
    return true;
}

std::string WindowsPlatform::joinPath(const std::string& root, const std::string& fileName) const {
    if (!root.empty() && (root.back() == '\\' || root.back() == '/')) {
        return root + fileName;
    }
    return root + "\\" + fileName;
}

long long WindowsPlatform::readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) {
    if (buffer == nullptr) {
        return kFailed;
    }
    // Read the whole sectors around the request into an aligned buffer, then hand out the
    // caller's part of it. The device link asks for multiples of 1024, which are whole
    // sectors on the usual 512-byte drives, so nothing more than asked is read there.
    const std::uint64_t sector = sectorSize(path);
    const std::uint64_t start = offset - offset % sector;
    const std::uint64_t end = (offset + count + sector - 1) / sector * sector;
    const std::uint64_t span = end - start;
    if (span > 0xFFFFFFFFu) {
        return kFailed;
    }
    AlignedBuffer scratch(static_cast<std::size_t>(span));
    if (scratch.data() == nullptr) {
        return kFailed;
    }
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_NO_BUFFERING, nullptr));
    if (!file.valid()) {
        return kFailed;
    }
    LONG high = static_cast<LONG>(start >> 32);
    if (SetFilePointer(file.get(), static_cast<LONG>(start & 0xFFFFFFFFu), &high, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
        return kFailed;
    }
    DWORD got = 0;
    if (!ReadFile(file.get(), scratch.data(), static_cast<DWORD>(span), &got, nullptr)) {
        return kFailed;
    }
    const std::uint64_t skip = offset - start;
    if (got <= skip) {
        return 0;
    }
    std::size_t delivered = static_cast<std::size_t>(got - skip);
    if (delivered > count) {
        delivered = count;
    }
    std::memcpy(buffer, scratch.data() + skip, delivered);
    return static_cast<long long>(delivered);
}

long long WindowsPlatform::writeNew(const std::string& path, const void* data, std::size_t count) {
    if (count > 0xFFFFFFFFu) {
        return kFailed;
    }
    Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file.valid()) {
        return kFailed;
    }
    DWORD written = 0;
    bool ok = WriteFile(file.get(), data, static_cast<DWORD>(count), &written, nullptr) != 0;
    // The command must be on the device before the next read of the window.
    ok = FlushFileBuffers(file.get()) != 0 && ok;
    ok = file.close() && ok;
    return ok ? static_cast<long long>(written) : kFailed;
}

std::string WindowsPlatform::volumeKey(const std::string& root) {
    // The volume behind a drive letter or a folder it is mounted on: its GUID path names it
    // whatever letter or folder leads to it; the serial number where the system gives none.
    char volumePath[MAX_PATH + 1] = {};
    if (GetVolumePathNameA(root.c_str(), volumePath, MAX_PATH + 1)) {
        char volumeName[MAX_PATH + 1] = {};
        if (GetVolumeNameForVolumeMountPointA(volumePath, volumeName, MAX_PATH + 1)) {
            return std::string("volume-") + volumeName;
        }
        DWORD serial = 0;
        if (GetVolumeInformationA(volumePath, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) {
            char text[16];
            std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(serial));
            return std::string("serial-") + text;
        }
    }
    return "path-" + root;
}

LockResult WindowsPlatform::lockDrive(const std::string& root, std::unique_ptr<DriveLock>& lock) {
    char folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        return LockResult::Failed;
    }
    std::string name = "romhold-reader-";
    for (const char c : volumeKey(root)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            name.push_back(c);
        }
    }
    const std::string path = std::string(folder) + name + ".lock";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LockResult::Failed;
    }
    OVERLAPPED at = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD reason = GetLastError();
        CloseHandle(file);
        return reason == ERROR_LOCK_VIOLATION || reason == ERROR_IO_PENDING ? LockResult::Busy : LockResult::Failed;
    }
    lock = std::make_unique<HandleDriveLock>(file);
    return LockResult::Held;
}

Platform& systemPlatform() {
    static WindowsPlatform instance;
    return instance;
}

}  // namespace device
