// The Linux side of the platform layer. Drives are the mount points of mounted volumes;
// a drive is removable when its disk says so in sysfs, when the disk sits on a USB bus,
// or when it is the emulated reader's FUSE mount. Reads bypass the page cache with
// O_DIRECT; writes are synchronous (O_SYNC) and have reached the device when they return,
// and go only into the root of a volume still mounted there. A drive's lock is flock on a
// file in the system's lock folder, named after the drive's device number, that every user
// may open; while it is held, the drive's root folder stays open for the command writes.
#pragma once

#include "Platform.h"

#include <atomic>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace device {

class LinuxPlatform : public Platform {
public:
    // The emulated reader's FUSE mounts carry this filesystem type.
    static constexpr const char* kReaderFsType = "fuse.romhold-reader";
    // A volume without a block device (the emulated reader) may name itself in this file.
    static constexpr const char* kReaderLabelFile = ".windows-label";

    struct MountPoint {
        std::string root;
        std::string fsType;
        std::string source;
        unsigned major = 0;
        unsigned minor = 0;
    };

    struct Options {
        std::string mountInfoPath = "/proc/self/mountinfo";
        std::string sysfsRoot = "/sys";
        std::string labelDirectory = "/dev/disk/by-label";
        // Replaces the system's removable test when set (tests pose a folder as a drive).
        std::function<bool(const std::string& root)> removable;
        // Off: every read takes the buffered path that drops the cached pages.
        bool directReads = true;
        // Where the drives' lock files are; empty: /run/lock, or /tmp where that is missing.
        std::string lockDirectory;
    };

    LinuxPlatform();
    explicit LinuxPlatform(Options options);

    std::vector<std::string> drives() const override;
    bool isRemovable(const std::string& root) const override;
    bool volumeLabel(const std::string& root, std::string& label) const override;
    std::string joinPath(const std::string& root, const std::string& fileName) const override;
    long long readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) override;
    long long writeNew(const std::string& path, const void* data, std::size_t count) override;
    LockResult lockDrive(const std::string& root, std::unique_ptr<DriveLock>& lock) override;

    // The lock file of the drive at `root`, named after the device rather than the path, so
    // that every path to one reader (a bind mount, a second mount of it) takes the same lock.
    std::string lockFilePath(const std::string& root) const;
    // What identifies the device at `root`: the mounted filesystem's device number from the
    // mount table; for a folder that is no mount point, its device and inode; else the path.
    std::string deviceKey(const std::string& root) const;

    // Whether the last successful readAt went past the page cache with O_DIRECT.
    bool lastReadWasDirect() const { return lastReadDirect_.load(); }

    // The mount table in /proc/<pid>/mountinfo form, in file order; lines that are no
    // mount are left out.
    static std::vector<MountPoint> parseMountInfo(std::istream& input);
    // Undoes the \xHH escapes of /dev/disk/by-label names.
    static std::string unescapeHex(const std::string& name);

private:
    std::vector<MountPoint> mounts() const;
    bool findMount(const std::string& root, MountPoint& mount) const;
    bool diskIsRemovable(const MountPoint& mount) const;
    bool blockDeviceLabel(const MountPoint& mount, std::string& label) const;
    // Whether the folder open as `directory` is what is mounted at `root` right now.
    bool isMountedVolume(int directory, const std::string& root) const;

    // The root folders of the drives locked by this platform, open while their lock is
    // held: a command file is created from the folder opened once per lock, not once per
    // command (on the reader's drive, each opening of the folder is a request to it).
    struct HeldFolders {
        std::mutex lock;
        std::map<std::string, int> byRoot;
    };

    // The last mount table read, while the kernel says it has not changed.
    struct MountTableCache {
        ~MountTableCache();
        std::mutex lock;
        int watch = -1;  // the kernel's table, open for its change events
        bool watchTried = false;
        bool valid = false;
        std::vector<MountPoint> table;
    };

    Options options_;
    std::atomic<bool> lastReadDirect_{false};
    mutable MountTableCache mountCache_;
    std::shared_ptr<HeldFolders> heldFolders_ = std::make_shared<HeldFolders>();
};

}  // namespace device
