#include "LinuxPlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <libmount/libmount.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace device {

namespace {

constexpr std::size_t kDirectAlignment = 4096;
constexpr long long kFailed = -1;
constexpr long long kDirectRefused = -2;
constexpr const char* kSystemLockDirectory = "/run/lock";
constexpr const char* kFallbackLockDirectory = "/tmp";

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// A drive's root folder without a trailing slash, as the command file's path has it.
std::string folderOf(const std::string& root) {
    std::string folder = root;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// The lock goes with the open file: closing it lets the next program in. The drive's root
// folder, open for the command writes while the lock is held, is closed with it.
template <typename Folders>
class FlockDriveLock : public DriveLock {
public:
    FlockDriveLock(int fd, std::shared_ptr<Folders> folders, std::string root, int folder)
        : fd_(fd), folders_(std::move(folders)), root_(std::move(root)), folder_(folder) {
        if (folder_ >= 0) {
            std::lock_guard<std::mutex> guard(folders_->lock);
            folders_->byRoot[root_] = folder_;
        }
    }
    ~FlockDriveLock() override {
        if (folder_ >= 0) {
            std::lock_guard<std::mutex> guard(folders_->lock);
            auto entry = folders_->byRoot.find(root_);
            if (entry != folders_->byRoot.end() && entry->second == folder_) {
                folders_->byRoot.erase(entry);
            }
            ::close(folder_);
        }
        ::close(fd_);
    }
    FlockDriveLock(const FlockDriveLock&) = delete;
    FlockDriveLock& operator=(const FlockDriveLock&) = delete;

private:
    int fd_;
    std::shared_ptr<Folders> folders_;
    std::string root_;
    int folder_;
};

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens the lock file, creating it where it is missing. Read-only and never through a
// link: it only carries the lock. Programs of every user meet on it, so a new one is
// opened to all whatever the umask.
int openLockFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    const int created = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (created >= 0) {
        ::fchmod(created, 0666);
        return created;
    }
    return errno == EEXIST ? ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
}

// FNV-1a: a short stable name for a drive root, whatever characters it holds.
std::string rootKey(const std::string& root) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const unsigned char c : root) {
        hash = (hash ^ c) * 0x100000001B3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The mount table through libmount, which knows the format (mountinfo, or the older
// mounts form) and its escapes; lines it cannot read are left out.
std::vector<LinuxPlatform::MountPoint> readMountTable(FILE* stream) {
    std::vector<LinuxPlatform::MountPoint> result;
    std::unique_ptr<libmnt_table, void (*)(libmnt_table*)> table(mnt_new_table(), &mnt_unref_table);
    if (!table || mnt_table_parse_stream(table.get(), stream, "mount table") != 0) {
        return result;
    }
    std::unique_ptr<libmnt_iter, void (*)(libmnt_iter*)> iterator(mnt_new_iter(MNT_ITER_FORWARD), &mnt_free_iter);
    libmnt_fs* fs = nullptr;
    while (iterator && mnt_table_next_fs(table.get(), iterator.get(), &fs) == 0) {
        auto text = [](const char* value) { return value ? std::string(value) : std::string(); };
        LinuxPlatform::MountPoint mount;
        mount.root = text(mnt_fs_get_target(fs));
        mount.fsType = text(mnt_fs_get_fstype(fs));
        mount.source = text(mnt_fs_get_source(fs));
        const dev_t number = mnt_fs_get_devno(fs);
        mount.major = major(number);
        mount.minor = minor(number);
        if (!mount.root.empty() && !mount.fsType.empty()) {
            result.push_back(std::move(mount));
        }
    }
    return result;
}

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

std::string readFirstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return std::string();
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// One pread loop; stops at end of file. Returns the bytes read or -1 (errno kept).
long long preadAll(int fd, std::uint8_t* destination, std::size_t count, std::uint64_t offset) {
    std::size_t total = 0;
    while (total < count) {
        const ssize_t got = ::pread(fd, destination + total, count - total, static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return total > 0 ? static_cast<long long>(total) : kFailed;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(total);
}

// Where the caller's buffer is not aligned enough for O_DIRECT, the read goes through an
// aligned buffer kept by the thread for its next reads. It is never cleared: only the bytes
// read are copied out of it.
std::uint8_t* alignedScratch(std::size_t count) {
    struct Scratch {
        std::unique_ptr<void, FreeDeleter> memory;
        std::size_t capacity = 0;
    };
    thread_local Scratch scratch;
    if (scratch.capacity < count) {
        const std::size_t capacity = (count + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
        void* raw = nullptr;
        if (::posix_memalign(&raw, kDirectAlignment, capacity) != 0) {
            return nullptr;
        }
        scratch.memory.reset(raw);
        scratch.capacity = capacity;
    }
    return static_cast<std::uint8_t*>(scratch.memory.get());
}

// Straight into the caller's buffer when the system takes it as it is (FUSE drives take
// any buffer; block devices want it aligned), else through the thread's aligned buffer.
long long readDirect(int fd, void* buffer, std::size_t count, std::uint64_t offset) {
    long long got = preadAll(fd, static_cast<std::uint8_t*>(buffer), count, offset);
    if (got >= 0) {
        return got;
    }
    if (errno != EINVAL) {
        return kFailed;
    }
    if (reinterpret_cast<std::uintptr_t>(buffer) % kDirectAlignment == 0) {
        return kDirectRefused;  // not the buffer: the drive takes no O_DIRECT for this read
    }
    std::uint8_t* scratch = alignedScratch(count);
    if (scratch == nullptr) {
        return kFailed;
    }
    got = preadAll(fd, scratch, count, offset);
    if (got < 0) {
        return errno == EINVAL ? kDirectRefused : kFailed;
    }
    std::memcpy(buffer, scratch, static_cast<std::size_t>(got));
    return got;
}

// Where O_DIRECT is refused: drop the cached pages before and after, so the read
// reaches the device and leaves nothing stale behind for the next one.
long long readBuffered(int fd, void* buffer, std::size_t count, std::uint64_t offset) {
    ::posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(count), POSIX_FADV_DONTNEED);
    const long long got = preadAll(fd, static_cast<std::uint8_t*>(buffer), count, offset);
    ::posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(count), POSIX_FADV_DONTNEED);
    return got;
}

}  // namespace

LinuxPlatform::LinuxPlatform() : LinuxPlatform(Options()) {}

LinuxPlatform::LinuxPlatform(Options options) : options_(std::move(options)) {}

std::string LinuxPlatform::unescapeHex(const std::string& name) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hexValue(name[i + 2]) >= 0 &&
            hexValue(name[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hexValue(name[i + 2]) * 16 + hexValue(name[i + 3])));
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

std::vector<LinuxPlatform::MountPoint> LinuxPlatform::parseMountInfo(std::istream& input) {
    std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (text.empty()) {
        return {};
    }
    std::unique_ptr<FILE, int (*)(FILE*)> stream(::fmemopen(&text[0], text.size(), "r"), &std::fclose);
    return stream ? readMountTable(stream.get()) : std::vector<MountPoint>();
}

LinuxPlatform::MountTableCache::~MountTableCache() {
    if (watch >= 0) {
        ::close(watch);
    }
}

std::vector<LinuxPlatform::MountPoint> LinuxPlatform::mounts() const {
    // A drive scan asks for the table once per mount point. The kernel's table tells its
    // readers when a mount comes or goes (POLLPRI), so it is read again only then; any
    // other file (a test's) is read every time.
    std::lock_guard<std::mutex> guard(mountCache_.lock);
    if (!mountCache_.watchTried) {
        mountCache_.watchTried = true;
        const int fd = ::open(options_.mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC);
        struct statfs kind {};
        if (fd >= 0 && ::fstatfs(fd, &kind) == 0 && kind.f_type == PROC_SUPER_MAGIC) {
            mountCache_.watch = fd;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (mountCache_.watch >= 0 && mountCache_.valid) {
        pollfd event{mountCache_.watch, POLLPRI, 0};
        if (::poll(&event, 1, 0) == 0) {
            return mountCache_.table;
        }
    }
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(options_.mountInfoPath.c_str(), "re"), &std::fclose);
    mountCache_.table = stream ? readMountTable(stream.get()) : std::vector<MountPoint>();
    mountCache_.valid = mountCache_.watch >= 0 && stream != nullptr;
    return mountCache_.table;
}

bool LinuxPlatform::findMount(const std::string& root, MountPoint& mount) const {
    // A later mount on the same point hides the earlier ones.
    bool found = false;
    for (MountPoint& candidate : mounts()) {
        if (candidate.root == root) {
            mount = std::move(candidate);
            found = true;
        }
    }
    return found;
}

std::vector<std::string> LinuxPlatform::drives() const {
    std::vector<std::string> roots;
    for (const MountPoint& mount : mounts()) {
        roots.push_back(mount.root);
    }
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

bool LinuxPlatform::diskIsRemovable(const MountPoint& mount) const {
    if (mount.major == 0) {
        return false;  // no block device behind it (tmpfs, proc, most FUSE mounts)
    }
    const std::string link =
        options_.sysfsRoot + "/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
    char* resolved = ::realpath(link.c_str(), nullptr);
    if (resolved == nullptr) {
        return false;
    }
    std::string disk(resolved);
    std::free(resolved);
    // A partition's removable flag lives on its whole disk, one level up.
    if (fileExists(disk + "/partition")) {
        disk = disk.substr(0, disk.rfind('/'));
    }
    if (readFirstLine(disk + "/removable") == "1") {
        return true;
    }
    return disk.find("/usb") != std::string::npos;
}

bool LinuxPlatform::isRemovable(const std::string& root) const {
    if (options_.removable) {
        return options_.removable(root);
    }
    MountPoint mount;
    if (!findMount(root, mount)) {
        return false;
    }
    return mount.fsType == kReaderFsType || diskIsRemovable(mount);
}

bool LinuxPlatform::blockDeviceLabel(const MountPoint& mount, std::string& label) const {
    if (mount.major == 0) {
        return false;
    }
    DIR* directory = ::opendir(options_.labelDirectory.c_str());
    if (directory == nullptr) {
        return false;
    }
    bool found = false;
    while (dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        if (::stat((options_.labelDirectory + "/" + name).c_str(), &info) == 0 && S_ISBLK(info.st_mode) &&
            major(info.st_rdev) == mount.major && minor(info.st_rdev) == mount.minor) {
            label = unescapeHex(name);
            found = true;
            break;
        }
    }
    ::closedir(directory);
    return found;
}

bool LinuxPlatform::volumeLabel(const std::string& root, std::string& label) const {
    MountPoint mount;
    if (findMount(root, mount) && blockDeviceLabel(mount, label)) {
        return true;
    }
    // Volumes without a block device behind them (the emulated reader's FUSE mount) name
    // themselves in a file at their root.
    const std::string path = joinPath(root, kReaderLabelFile);
    if (!fileExists(path)) {
        return false;
    }
    label = readFirstLine(path);
    return true;
}

std::string LinuxPlatform::joinPath(const std::string& root, const std::string& fileName) const {
    if (!root.empty() && root.back() == '/') {
        return root + fileName;
    }
    return root + "/" + fileName;
}

long long LinuxPlatform::readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) {
    if (buffer == nullptr) {
        return kFailed;
    }
    int fd = -1;
    if (options_.directReads) {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
        if (fd >= 0) {
            const long long got = readDirect(fd, buffer, count, offset);
            if (got != kDirectRefused) {
                ::close(fd);
                lastReadDirect_.store(got >= 0);
                return got;
            }
            ::close(fd);
            fd = -1;
        } else if (errno != EINVAL) {
            return kFailed;
        }
    }
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return kFailed;
    }
    const long long got = readBuffered(fd, buffer, count, offset);
    ::close(fd);
    lastReadDirect_.store(false);
    return got;
}

bool LinuxPlatform::isMountedVolume(int directory, const std::string& root) const {
    if (options_.removable) {
        return options_.removable(root);
    }
    struct stat info {};
    MountPoint mount;
    return ::fstat(directory, &info) == 0 && findMount(root, mount) && info.st_dev == makedev(mount.major, mount.minor);
}

long long LinuxPlatform::writeNew(const std::string& path, const void* data, std::size_t count) {
    // O_SYNC: each write returns once it has reached the device, with what the drive needs
    // to find it, so the reader has the command before the next read of the window. On the
    // reader's FUSE drive, whose writes go straight through, it costs nothing more.
    // Only into the volume mounted at the drive's root: a reader unplugged leaves an empty
    // mount folder behind, and a command written there would be a stray file on another
    // disk. The file is opened from the folder checked, so an unmount in between fails.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) {
        return kFailed;
    }
    // The folder held open with the drive's lock where there is one: it stays the folder of
    // the volume it was opened on, so a command can never land beneath a vanished mount.
    const std::string root = slash == 0 ? std::string("/") : path.substr(0, slash);
    std::lock_guard<std::mutex> guard(heldFolders_->lock);
    const auto held = heldFolders_->byRoot.find(root);
    const FileDescriptor opened(
        held == heldFolders_->byRoot.end() ? ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    const int directory = held == heldFolders_->byRoot.end() ? opened.get() : held->second;
    if (directory < 0 || !isMountedVolume(directory, root)) {
        return kFailed;
    }
    const int fd = ::openat(directory, path.c_str() + slash + 1,
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_SYNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return kFailed;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t total = 0;
    bool ok = true;
    while (total < count) {
        const ssize_t put = ::write(fd, bytes + total, count - total);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            ok = false;
            break;
        }
        total += static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0) {
        ok = false;
    }
    return ok ? static_cast<long long>(total) : kFailed;
}

std::string LinuxPlatform::deviceKey(const std::string& root) const {
    // The mount table names the device without asking the drive, which may not answer.
    MountPoint mount;
    if (findMount(folderOf(root), mount) && (mount.major != 0 || mount.minor != 0)) {
        return "dev-" + std::to_string(mount.major) + "-" + std::to_string(mount.minor);
    }
    // A folder that is no mount point (a test's drive): the folder itself, whatever path
    // leads to it.
    struct stat info {};
    if (::stat(root.c_str(), &info) == 0) {
        return "dev-" + std::to_string(major(info.st_dev)) + "-" + std::to_string(minor(info.st_dev)) + "-ino-" +
               std::to_string(static_cast<unsigned long long>(info.st_ino));
    }
    return "path-" + rootKey(root);
}

std::string LinuxPlatform::lockFilePath(const std::string& root) const {
    std::string directory = options_.lockDirectory;
    if (directory.empty()) {
        directory = isDirectory(kSystemLockDirectory) && ::access(kSystemLockDirectory, W_OK) == 0
                        ? kSystemLockDirectory
                        : kFallbackLockDirectory;
    }
    return directory + "/romhold-reader-" + deviceKey(root) + ".lock";
}

LockResult LinuxPlatform::lockDrive(const std::string& root, std::unique_ptr<DriveLock>& lock) {
    FileDescriptor file(openLockFile(lockFilePath(root)));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return LockResult::Failed;
    }
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return LockResult::Busy;
        }
        if (errno != EINTR) {
            return LockResult::Failed;
        }
    }
    // The root folder is kept only when it is what is mounted there now.
    const std::string folder = folderOf(root);
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0 && !isMountedVolume(directory.get(), folder)) {
        ::close(directory.release());
    }
    lock = std::make_unique<FlockDriveLock<HeldFolders>>(file.release(), heldFolders_, folder, directory.release());
    return LockResult::Held;
}

Platform& systemPlatform() {
    static LinuxPlatform instance;
    return instance;
}

}  // namespace device
