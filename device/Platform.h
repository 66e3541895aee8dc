// The operating-system services the device link needs, and nothing more: the drives
// to try, whether a drive is removable, its volume label, one unbuffered positioned
// read of a file, one create-always write of a file, and a lock on a drive shared by
// every program on the computer. Linux and Windows each have an implementation; tests
// and the reader emulator install their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace device {

// A lock on a drive held against other programs; released when destroyed.
class DriveLock {
public:
    virtual ~DriveLock() = default;
};

enum class LockResult { Held, Busy, Failed };

class Platform {
public:
    virtual ~Platform() = default;

    // Roots of the drives to try, in scan order ("D:\" .. "Z:\" on Windows, mount points
    // sorted by path on Linux). Paths are UTF-8.
    virtual std::vector<std::string> drives() const = 0;

    virtual bool isRemovable(const std::string& root) const = 0;

    // The volume label; false when the system cannot tell it.
    virtual bool volumeLabel(const std::string& root, std::string& label) const = 0;

    // The path of a file in a drive's root directory.
    virtual std::string joinPath(const std::string& root, const std::string& fileName) const = 0;

    // Opens an existing file, reads up to `count` bytes at `offset` past every cache and
    // closes it again. Returns the bytes delivered, or -1 when the file cannot be opened
    // or read. `offset` and `count` are multiples of 1024 here; the buffer has no alignment.
    virtual long long readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) = 0;

    // Creates the file anew (replacing any old one), writes `count` bytes, and returns
    // only once they have reached the device. Returns the bytes written, or -1.
    virtual long long writeNew(const std::string& path, const void* data, std::size_t count) = 0;

    // Tries once, without waiting, to take the lock that every program on this computer
    // takes for the drive at `root` before it uses it; `lock` keeps it. Busy while another
    // program holds it. Drives that exist only inside this program (the default) need none.
    virtual LockResult lockDrive(const std::string& root, std::unique_ptr<DriveLock>& lock);
};

// The platform in use: the system's own unless one was installed.
Platform& platform();

// Installs `replacement` (not owned) for the whole process; nullptr restores the system's
// own. Only for start-up and tests: no operation may be running.
void installPlatform(Platform* replacement);

// The system's own platform for this build (Linux or Windows).
Platform& systemPlatform();

}  // namespace device
