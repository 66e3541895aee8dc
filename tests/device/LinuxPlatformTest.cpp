// The Linux platform against real files: a mount table and a sysfs tree written by the
// test, a folder posing as the reader's drive, O_DIRECT reads of a real file, and command
// writes read back. Then the device link end to end over it.
#include "Check.h"

#include "device/DeviceLink.h"
#include "device/LinuxPlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using check::pattern;

// The temporary stream closes at the end of the statement, so the content can be read back as soon
// as this returns. An existing file is cut to nothing first.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& content) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// lstat looks at the name itself, so a link that points nowhere still counts as existing.
bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A missing file gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Creates each level in turn: "/a/b" makes "/", "/a/" and "/a/b/". Results of mkdir are ignored,
// because levels that already exist fail harmlessly.
void makeDirectories(const std::string& path) {
    std::string partial;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        partial += part + "/";
        ::mkdir(partial.c_str(), 0755);
    }
}

// A scratch folder beside the test binary (a disk filesystem, unlike /tmp on many
// systems), removed at the end.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string name = std::string(ROMHOLD_TEST_SCRATCH_DIR) + "/linux-platform-XXXXXX";
        // mkdtemp replaces the X's in the string's own buffer, so name holds the real folder
        // afterwards. On failure the path stays empty, which tells the destructor that there is
        // nothing to remove.
        path_ = ::mkdtemp(&name[0]) ? name : std::string();
    }
    ~ScratchDirectory() {
        if (!path_.empty()) {
            const std::string command = "rm -rf '" + path_ + "'";
            if (std::system(command.c_str()) != 0) {
                std::cerr << "could not remove " << path_ << "\n";
            }
        }
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Seven lines, of which the last must be rejected. The optional fields before the lone "-" vary
// from none to two ("shared:5 master:1"), so a parser has to look for the dash and cannot count
// columns. "\\040" reaches it as the four characters \040, the octal escape for a space. The path
// /boot occurs twice, to test which mount counts.
const char* const kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 8:17 / /media/usb\\040stick rw,nosuid shared:7 - vfat /dev/sdb1 rw\n"
    "31 22 0:40 / /run/media/reader rw,nosuid shared:5 master:1 - fuse.romhold-reader romhold-reader rw\n"
    "32 22 0:26 / /boot rw - tmpfs tmpfs rw\n"
    "33 32 8:32 / /boot rw - vfat /dev/sdc rw\n"
    "34 22 8:48 / /mnt/disk rw - ext4 /dev/sdd rw\n"
    "not a mount line\n";

void mountTable() {
    std::istringstream input(kMountInfo);
    const std::vector<device::LinuxPlatform::MountPoint> mounts = device::LinuxPlatform::parseMountInfo(input);
    CHECK_EQ(mounts.size(), std::size_t{6});
    // A wrong count must not lead to indexing past the end of the vector.
    if (mounts.size() == 6) {
        CHECK_EQ(mounts[1].root, std::string("/media/usb stick"));
        CHECK_EQ(mounts[1].major, 8u);
        CHECK_EQ(mounts[1].minor, 17u);
        CHECK_EQ(mounts[2].fsType, std::string("fuse.romhold-reader"));
        CHECK_EQ(mounts[2].source, std::string("romhold-reader"));
    }
    // Label links escape in hexadecimal, unlike the octal of the mount table: \x20 becomes a space
    // and \x5c a backslash.
    CHECK_EQ(device::LinuxPlatform::unescapeHex("MY\\x20DISK\\x5c"), std::string("MY DISK\\"));
    {
        // Octal escapes in the mount point: a space and a backslash; "\\09" is no escape.
        std::istringstream escaped("35 22 8:64 / /media/a\\040b\\134c\\09 rw - vfat /dev/sde rw\n");
        const std::vector<device::LinuxPlatform::MountPoint> one = device::LinuxPlatform::parseMountInfo(escaped);
        CHECK_EQ(one.size(), std::size_t{1});
        CHECK_EQ(one.empty() ? std::string() : one[0].root, std::string("/media/a b\\c\\09"));
    }

    ScratchDirectory scratch;
    device::LinuxPlatform::Options options;
    options.mountInfoPath = scratch.path() + "/mountinfo";
    writeFile(options.mountInfoPath, kMountInfo);
    const device::LinuxPlatform platform(options);
    std::string roots;
    for (const std::string& root : platform.drives()) {
        roots += root + "|";
    }
    // Six mounts give five roots, since /boot is listed once. The order is that of the sorted
    // paths and not of the table, where the USB stick comes before /boot.
    CHECK_EQ(roots, std::string("/|/boot|/media/usb stick|/mnt/disk|/run/media/reader|"));
}

// Builds a small sysfs tree in which dev/block/<major>:<minor> links to a device folder, then asks
// about the mounts of kMountInfo. The numbers in the device table must match those in the mount
// lines, as they are what joins the two.
void removableTest() {
    ScratchDirectory scratch;
    const std::string sysfs = scratch.path() + "/sys";
    // sdb1: a partition of a USB disk that does not call itself removable.
    // sda1: a partition of a fixed disk. sdc: a whole removable disk. sdd: a fixed disk.
    struct Device {
        const char* number;
        const char* path;
        bool partition;
        const char* diskRemovable;
    };
    const Device devices[] = {
        {"8:17", "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/block/sdb/sdb1", true, "0"},
        {"8:1", "devices/pci0000:00/ata1/host0/block/sda/sda1", true, "0"},
        {"8:32", "devices/pci0000:00/ata2/host1/block/sdc", false, "1"},
        {"8:48", "devices/pci0000:00/ata3/host2/block/sdd", false, "0"},
    };
    makeDirectories(sysfs + "/dev/block");
    for (const Device& device : devices) {
        const std::string node = sysfs + "/" + device.path;
        makeDirectories(node);
        // The removable flag belongs to the disk, so for a partition it goes one folder up:
        // ".../block/sdb/sdb1" gives ".../block/sdb".
        const std::string disk = device.partition ? node.substr(0, node.rfind('/')) : node;
        if (device.partition) {
            // This file marks the folder as a partition; whole disks such as sdc get none.
            writeFile(node + "/partition", "1\n");
        }
        writeFile(disk + "/removable", std::string(device.diskRemovable) + "\n");
        // The link leads to the full device path. For sdb1 that matters, because its disk says "0"
        // just like that of sda1 and the usb2 folder in the path has to make the difference.
        CHECK_EQ(::symlink(node.c_str(), (sysfs + "/dev/block/" + device.number).c_str()), 0);
    }

    device::LinuxPlatform::Options options;
    options.mountInfoPath = scratch.path() + "/mountinfo";
    options.sysfsRoot = sysfs;
    writeFile(options.mountInfoPath, kMountInfo);
    const device::LinuxPlatform platform(options);

    // This callback is set after platform was built, and the cases expect platform to be
    // unaffected by it. Only injected answers through the callback, which decides alone: it calls
    // the fixed disk at "/" removable and turns down the USB stick.
    options.removable = [](const std::string& root) { return root == "/"; };
    const device::LinuxPlatform injected(options);

    struct Case {
        const char* root;
        bool removable;
        bool injectedRemovable;
    };
    const Case cases[] = {
        {"/", false, true},                  // fixed disk partition
        {"/media/usb stick", true, false},   // partition of a disk on a USB bus
        {"/run/media/reader", true, false},  // the emulated reader's FUSE mount
        {"/boot", true, false},              // the later mount of removable sdc hides tmpfs
        {"/mnt/disk", false, false},         // fixed whole disk
        {"/not/mounted", false, false},
    };
    for (const Case& c : cases) {
        // Ties the checks to the drive being asked about; the text is cleared after the loop so
        // that it does not carry over into the next test.
        check::row() = c.root;
        CHECK_EQ(platform.isRemovable(c.root), c.removable);
        CHECK_EQ(injected.isRemovable(c.root), c.injectedRemovable);
    }
    check::row().clear();
}

// Any block device of this machine, to stand behind a label link; "" when none.
std::string someBlockDevice(unsigned& major, unsigned& minor) {
    DIR* directory = ::opendir("/dev");
    if (directory == nullptr) {
        return std::string();
    }
    std::string found;
    while (dirent* entry = ::readdir(directory)) {
        const std::string path = std::string("/dev/") + entry->d_name;
        struct stat info {};
        // stat follows links and needs no right to open the device, so this also works for an
        // ordinary user.
        if (::stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode)) {
            found = path;
            // The name followed by a parenthesis is the macro from sys/sysmacros.h, the bare name
            // is the output parameter. st_rdev is the number of the device itself, whereas st_dev
            // would be that of the filesystem holding /dev. Both outputs stay untouched when no
            // device is found, so callers test the returned path first.
            major = major(info.st_rdev);
            minor = minor(info.st_rdev);
            break;
        }
    }
    ::closedir(directory);
    return found;
}

// Covers two sources of a label: a file in the root of the emulated reader's mount, and a link in
// the by-label folder for a block device.
void labels() {
    ScratchDirectory scratch;
    const std::string reader = scratch.path() + "/reader";
    ::mkdir(reader.c_str(), 0755);
    // The line break is part of the file but must not be part of the label.
    writeFile(reader + "/.windows-label", "KESTRIN SIM\n");
    const std::string bare = scratch.path() + "/bare";
    ::mkdir(bare.c_str(), 0755);

    unsigned major = 0;
    unsigned minor = 0;
    const std::string block = someBlockDevice(major, minor);
    const std::string labelDirectory = scratch.path() + "/by-label";
    ::mkdir(labelDirectory.c_str(), 0755);
    std::ostringstream mountInfo;
    // The folder paths go into the table unescaped, so the scratch path must not contain blanks.
    mountInfo << "40 1 0:50 / " << reader << " rw - fuse.romhold-reader romhold-reader rw\n";
    mountInfo << "41 1 0:51 / " << bare << " rw - fuse.romhold-reader romhold-reader rw\n";
    if (!block.empty()) {
        // The label is in the link's name, with its space written as \x20, and the link's target
        // is the device. The mount line carries the real numbers of that device, so the two can be
        // matched.
        CHECK_EQ(::symlink(block.c_str(), (labelDirectory + "/MY\\x20DISK").c_str()), 0);
        mountInfo << "42 1 " << major << ":" << minor << " / /media/disk rw - vfat " << block << " rw\n";
    } else {
        std::cout << "skipped: the label of a block device (no block device in /dev)\n";
    }

    device::LinuxPlatform::Options options;
    options.mountInfoPath = scratch.path() + "/mountinfo";
    options.labelDirectory = labelDirectory;
    writeFile(options.mountInfoPath, mountInfo.str());
    const device::LinuxPlatform platform(options);

    std::string label;
    check::row() = "the emulated reader names itself in a file";
    CHECK(platform.volumeLabel(reader, label));
    CHECK_EQ(label, std::string("KESTRIN SIM"));
    check::row() = "without that file there is no label";
    // Only the result counts here; label still holds the text from the check before.
    CHECK(!platform.volumeLabel(bare, label));
    if (!block.empty()) {
        check::row() = "a block device's label from its by-label link";
        // Emptied so that the text of the first check cannot pass for a fresh answer.
        label.clear();
        CHECK(platform.volumeLabel("/media/disk", label));
        CHECK_EQ(label, std::string("MY DISK"));
    }
    check::row().clear();
}

// Some filesystems refuse O_DIRECT already when the file is opened, so opening it is enough to
// find out. The answer decides what reads() expects of lastReadWasDirect.
bool filesystemTakesDirectReads(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECT);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

void reads() {
    ScratchDirectory scratch;
    const std::string path = scratch.path() + "/DUMP.ROM";
    const std::vector<std::uint8_t> content = pattern(0x10000);
    writeFile(path, content);
    const bool direct = filesystemTakesDirectReads(path);
    if (!direct) {
        std::cout << "skipped: the O_DIRECT path (this filesystem refuses O_DIRECT); the fallback is checked\n";
    }

    struct Case {
        const char* name;
        std::uint64_t offset;
        std::size_t count;
        long long delivered;
    };
    // The file is 0x10000 bytes long. Reading 4096 bytes from 0xF800 would run to 0x10800, so only
    // the 2048 bytes before the end arrive. Starting exactly at the end delivers 0, not an error.
    // The offset 0x400 is there because direct reads commonly have to start on a block boundary,
    // while callers may ask for any offset.
    const Case cases[] = {
        {"8192 bytes at 0", 0, 8192, 8192},
        {"2048 bytes at 0x8000", 0x8000, 2048, 2048},
        {"1024 bytes at 0x400, off the 4096 grid", 0x400, 1024, 1024},
        {"read that passes the end of the file", 0xF800, 4096, 2048},
        {"read at the end of the file", 0x10000, 1024, 0},
    };
    // Both modes must deliver the same bytes; they may differ only in how the data was fetched.
    for (bool tryDirect : {true, false}) {
        device::LinuxPlatform::Options options;
        options.directReads = tryDirect;
        device::LinuxPlatform platform(options);
        for (const Case& c : cases) {
            check::row() = std::string(c.name) + (tryDirect ? ", direct" : ", buffered");
            // One byte more than is read: the data goes to index 1 onwards, and index 0 must keep
            // its 0xEE to show that nothing was written in front of the caller's buffer.
            std::vector<std::uint8_t> buffer(c.count + 1, 0xEE);
            // An odd address: the caller's buffer has no alignment.
            CHECK_EQ(platform.readAt(path, buffer.data() + 1, c.count, c.offset), c.delivered);
            // Collects the comparison into one result, so a wrong read counts as one failed check
            // and not as thousands.
            bool same = true;
            for (long long i = 0; i < c.delivered; ++i) {
                same =
                    same && buffer[static_cast<std::size_t>(i) + 1] == content[c.offset + static_cast<std::size_t>(i)];
            }
            CHECK(same);
            CHECK_EQ(buffer[0], 0xEE);
            // The case that delivers nothing is left out. Otherwise a direct read is expected only
            // if it was both asked for and possible here.
            if (c.delivered > 0) {
                CHECK_EQ(platform.lastReadWasDirect(), tryDirect && direct);
            }
        }
        check::row() = "missing file";
        std::vector<std::uint8_t> buffer(1024);
        CHECK_EQ(platform.readAt(scratch.path() + "/missing", buffer.data(), 1024, 0), -1LL);
    }

    check::row() = "a changed file is read anew";
    // One object does both reads, so data kept from the first would show up in the second. The new
    // content has the same length, which means the size gives no hint of the change.
    device::LinuxPlatform platform;
    std::vector<std::uint8_t> buffer(1024);
    CHECK_EQ(platform.readAt(path, buffer.data(), 1024, 0), 1024LL);
    std::vector<std::uint8_t> changed(0x10000, 0x5A);
    writeFile(path, changed);
    CHECK_EQ(platform.readAt(path, buffer.data(), 1024, 0), 1024LL);
    CHECK_EQ(buffer[0], 0x5A);
    CHECK_EQ(buffer[1023], 0x5A);
    check::row().clear();
}

// A mount table in which `root` is the volume the folder really is on, as the system
// shows a mounted drive.
std::string mountLine(const std::string& root) {
    // Takes the numbers from st_dev, the filesystem the folder lies on, so the table agrees with
    // what stat reports for the folder.
    struct stat info {};
    ::stat(root.c_str(), &info);
    return "60 1 " + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev)) + " / " + root +
           " rw - vfat /dev/sdz1 rw\n";
}

void writes() {
    ScratchDirectory scratch;
    const std::string root = scratch.path() + "/drive";
    ::mkdir(root.c_str(), 0755);
    const std::string path = root + "/CMD.CMD";
    device::LinuxPlatform::Options options;
    options.mountInfoPath = scratch.path() + "/mountinfo";
    // The table is rewritten twice further down while the same platform object stays in use, so
    // writeNew has to go by its current content and not by what it held at construction.
    writeFile(options.mountInfoPath, mountLine(root));
    device::LinuxPlatform platform(options);

    const std::vector<std::uint8_t> two = pattern(1024);
    check::row() = "two blocks";
    CHECK_EQ(platform.writeNew(path, two.data(), two.size()), 1024LL);
    CHECK_EQ(readFile(path), two);

    check::row() = "a shorter write replaces the file";
    // Half the length of the first write: if the old file were only overwritten, 512 bytes of the
    // pattern would remain behind the new ones and the comparison would fail.
    std::vector<std::uint8_t> one(512, 0x13);
    CHECK_EQ(platform.writeNew(path, one.data(), one.size()), 512LL);
    CHECK_EQ(readFile(path), one);

    check::row() = "no such folder";
    CHECK_EQ(platform.writeNew(scratch.path() + "/missing/CMD.CMD", one.data(), one.size()), -1LL);

    // Unplugged: the mount is gone and an empty folder is left where it was. A command
    // written there would be a stray file on the disk beneath.
    check::row() = "a folder where no volume is mounted (any more)";
    // The table now lists only "/", although the folder itself still exists and could be written
    // to.
    writeFile(options.mountInfoPath, std::string("61 1 8:1 / / rw - ext4 /dev/sda1 rw\n"));
    ::unlink(path.c_str());
    // Both the result and the absence of the file are checked, since a file that is created and
    // then reported as failed would be just as wrong.
    CHECK_EQ(platform.writeNew(path, one.data(), one.size()), -1LL);
    CHECK(!fileExists(path));

    check::row() = "another volume mounted at the place";
    // The path is listed again, but with 0:999 in place of the folder's own device number. A
    // matching path alone must not be enough.
    writeFile(options.mountInfoPath, "62 1 0:999 / " + root + " rw - vfat /dev/sdy1 rw\n");
    CHECK_EQ(platform.writeNew(path, one.data(), one.size()), -1LL);
    CHECK(!fileExists(path));
    check::row().clear();
}

void driveLocks() {
    ScratchDirectory scratch;
    device::LinuxPlatform::Options options;
    options.lockDirectory = scratch.path();
    // Two objects in one process share a lock folder and stand for two programs. The lock must
    // therefore shut out another holder in the same process too, which a lock owned by the process
    // as a whole, such as a POSIX record lock, would not do.
    device::LinuxPlatform first(options);
    device::LinuxPlatform second(options);

    check::row() = "one holder per drive";
    std::unique_ptr<device::DriveLock> held;
    std::unique_ptr<device::DriveLock> other;
    CHECK_EQ(first.lockDrive("/media/reader", held), device::LockResult::Held);
    CHECK_EQ(second.lockDrive("/media/reader", other), device::LockResult::Busy);
    CHECK_EQ(other, nullptr);
    // A path that merely begins like the locked one has its own lock.
    CHECK_EQ(second.lockDrive("/media/reader two", other), device::LockResult::Held);
    other.reset();

    check::row() = "released with the lock, and open to every user";
    // Destroying the DriveLock is what releases the drive; there is no separate unlock call.
    held.reset();
    CHECK_EQ(second.lockDrive("/media/reader", other), device::LockResult::Held);
    struct stat info {};
    CHECK_EQ(::stat(first.lockFilePath("/media/reader").c_str(), &info), 0);
    // The usual umask of 022 would turn a requested 0666 into 0644, so the full mode has to be
    // reached in spite of it. Otherwise a second user could not open the file for writing.
    CHECK_EQ(info.st_mode & 0777, 0666u);
    CHECK(first.lockFilePath("/media/reader") != first.lockFilePath("/media/reader two"));
    other.reset();

    // A bind mount, or a second mount of the reader's drive, shows the same device number
    // in the mount table: both paths meet on one lock.
    check::row() = "two paths to one device";
    device::LinuxPlatform::Options mounted = options;
    mounted.mountInfoPath = scratch.path() + "/mountinfo";
    writeFile(mounted.mountInfoPath, std::string("61 1 0:55 / /media/reader rw - fuse.romhold-reader reader rw\n"
                                                 "62 1 0:55 / /mnt/bound rw - fuse.romhold-reader reader rw\n"
                                                 "63 1 0:56 / /media/other rw - fuse.romhold-reader reader rw\n"));
    device::LinuxPlatform third(mounted);
    device::LinuxPlatform fourth(mounted);
    CHECK(third.lockDrive("/media/reader", held) == device::LockResult::Held);
    // The trailing slash must make no difference in finding the mount. Both paths have device
    // 0:55, so this one is busy, while 0:56 below is free.
    CHECK(fourth.lockDrive("/mnt/bound/", other) == device::LockResult::Busy);
    CHECK(fourth.lockDrive("/media/other", other) == device::LockResult::Held);
    CHECK_EQ(third.lockFilePath("/media/reader"), third.lockFilePath("/mnt/bound"));
    held.reset();
    other.reset();

    check::row() = "never through a link";
    const std::string planted = first.lockFilePath("/media/planted");
    // The link stands where the lock file would go and points to a file that does not exist. An
    // open that creates files and follows links would make "elsewhere", so its absence is checked
    // as well as the result.
    CHECK_EQ(::symlink((scratch.path() + "/elsewhere").c_str(), planted.c_str()), 0);
    CHECK_EQ(first.lockDrive("/media/planted", held), device::LockResult::Failed);
    CHECK(!fileExists(scratch.path() + "/elsewhere"));

    check::row() = "the system's lock folder by default";
    // rfind with position 0 compares only at the start, which makes it a test for a prefix. Either
    // folder is accepted, since it depends on the system which one is used.
    CHECK_EQ(device::LinuxPlatform().lockFilePath("/x").rfind("/run/lock/romhold-reader-", 0) == 0 ||
                 device::LinuxPlatform().lockFilePath("/x").rfind("/tmp/romhold-reader-", 0) == 0,
             true);
    check::row().clear();
}

// Runs the device functions on a real LinuxPlatform: finding the reader, its identity and label, a
// command and dump reads. The platform is installed by hand, so the last two lines have to
// withdraw it before the local object is destroyed.
void deviceLinkEndToEnd() {
    ScratchDirectory scratch;
    const std::string root = scratch.path() + "/reader";
    ::mkdir(root.c_str(), 0755);
    writeFile(root + "/.windows-label", "KESTRIN\n");
    // The text starts at 0x8000 and the zeros behind it end it, so the identity is expected to
    // come back as exactly the firmware string.
    std::vector<std::uint8_t> identity(0x9000, 0);
    const std::string firmware = "KR-FW 1.00";
    std::copy(firmware.begin(), firmware.end(), identity.begin() + 0x8000);
    writeFile(root + "/K-DRIVER.DMP", identity);
    const std::vector<std::uint8_t> window = pattern(0x20000);
    writeFile(root + "/DUMP.ROM", window);
    // A plain folder before it in the scan order is not removable.
    const std::string plain = scratch.path() + "/a-plain";
    ::mkdir(plain.c_str(), 0755);
    writeFile(plain + "/K-DRIVER.DMP", identity);

    device::LinuxPlatform::Options options;
    options.mountInfoPath = scratch.path() + "/mountinfo";
    // Accepts the reader's folder alone. Both folders hold the same identity file, so this answer
    // is what decides between them.
    options.removable = [root](const std::string& candidate) { return candidate == root; };
    writeFile(options.mountInfoPath, "50 1 0:60 / " + root + " rw - ext4 /dev/fake rw\n" + "51 1 0:61 / " + plain +
                                         " rw - ext4 /dev/fake rw\n");
    device::LinuxPlatform platform(options);
    device::installPlatform(&platform);
    device::forget_device();

    // The remembered drive was dropped just before, so the root has to come from a new scan.
    CHECK(device::find_device(device::device_root()));
    CHECK_EQ(device::device_root(), root);
    CHECK_EQ(device::device_identity(), firmware);
    CHECK_EQ(device::volume_label(), std::string("KESTRIN"));

    // Only bytes 1 and 2 are set. The file is nevertheless expected to have 0x5A at 0 and 0x1A and
    // 0xB6 at 510 and 511, so send_command has to fill those in before writing.
    std::vector<std::uint8_t> block(512, 0);
    block[1] = 0x13;
    block[2] = 0x01;
    CHECK_EQ(device::send_command(block.data(), block.size()), 512);
    const std::vector<std::uint8_t> sent = readFile(root + "/CMD.CMD");
    CHECK_EQ(sent.size(), std::size_t{512});
    if (sent.size() == 512) {
        CHECK_EQ(sent[0], 0x5A);
        CHECK_EQ(sent[510], 0x1A);
        CHECK_EQ(sent[511], 0xB6);
    }

    std::uint8_t byte = 0;
    // A single byte at an odd offset: callers of read_dump need not align anything.
    CHECK_EQ(device::read_dump(0x7FBD, &byte, 1), 1);
    CHECK_EQ(byte, window[0x7FBD]);
    // From 0x18000 this chunk ends at 0x20000, exactly the end of the window, so it is still
    // complete. From 0x1C000 only 0x4000 bytes are left, and the result is 0 rather than the
    // shorter count.
    std::vector<std::uint8_t> chunk(0x8000);
    CHECK_EQ(device::read_dump(0x18000, chunk.data(), chunk.size()), 0x8000);
    CHECK(std::equal(chunk.begin(), chunk.end(), window.begin() + 0x18000));
    // Past the end of the window: a short read is a failure.
    CHECK_EQ(device::read_dump(0x1C000, chunk.data(), chunk.size()), 0);

    // Forgets the drive first, while the platform it was found on is still installed.
    device::forget_device();
    device::installPlatform(nullptr);
}

}  // namespace

int main() {
    mountTable();
    removableTest();
    labels();
    reads();
    writes();
    driveLocks();
    deviceLinkEndToEnd();
    return check::finish("device_linux_platform");
}
