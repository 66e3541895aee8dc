/*
 * Answers the platform's drive and file calls from a list of in-memory drives, each either a map
 * of file contents or a link to an emulated reader. Calls find their drive by its root under
 * mutex_; plain files are served there and then, while reader traffic goes on to the reader after
 * the lock is released. A write to a reader drive reaches its command decoder, and later window
 * reads show the effect. Locks are taken in one order, the platform's before a reader's, because
 * looking up a drive asks its reader whether it is present.
 */
#include "emulator/EmulatedPlatform.h"

#include <algorithm>
#include <cstring>

namespace emu {

void EmulatedPlatform::addReader(const std::string& root, Reader& reader, const std::string& label) {
    std::lock_guard<std::mutex> lock(mutex_);
    Drive drive;
    drive.root = root;
    drive.removable = true;
    drive.label = label;
    drive.reader = &reader;
    drives_.push_back(std::move(drive));
}

void EmulatedPlatform::addDrive(const std::string& root, bool removable, const std::string& label,
                                std::map<std::string, std::vector<std::uint8_t>> files, bool hasLabel) {
    std::lock_guard<std::mutex> lock(mutex_);
    Drive drive;
    drive.root = root;
    drive.removable = removable;
    drive.label = label;
    drive.hasLabel = hasLabel;
    drive.files = std::move(files);
    drives_.push_back(std::move(drive));
}

std::vector<std::uint8_t> EmulatedPlatform::driveFile(const std::string& root, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Drive* drive = findDrive(root);
    if (!drive) {
        return {};
    }
    auto file = drive->files.find(name);
    return file == drive->files.end() ? std::vector<std::uint8_t>{} : file->second;
}

std::size_t EmulatedPlatform::readCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return readCalls_;
}

std::size_t EmulatedPlatform::writeCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeCalls_;
}

// The caller must hold mutex_, and the pointer is good only that long, since adding a drive can
// move the vector's elements. The first root that matches exactly decides: if its reader has
// vanished the answer is null, as if the drive were unplugged.
EmulatedPlatform::Drive* EmulatedPlatform::findDrive(const std::string& root) {
    for (Drive& drive : drives_) {
        if (drive.root == root) {
            return drive.reader && !drive.reader->present() ? nullptr : &drive;
        }
    }
    return nullptr;
}

const EmulatedPlatform::Drive* EmulatedPlatform::findDrive(const std::string& root) const {
    // The cast lets both overloads share one lookup; the lookup changes nothing, and const callers
    // get a const pointer back.
    return const_cast<EmulatedPlatform*>(this)->findDrive(root);
}

std::vector<std::string> EmulatedPlatform::drives() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> roots;
    for (const Drive& drive : drives_) {
        if (!drive.reader || drive.reader->present()) {
            roots.push_back(drive.root);
        }
    }
    return roots;
}

bool EmulatedPlatform::isRemovable(const std::string& root) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Drive* drive = findDrive(root);
    return drive && drive->removable;
}

bool EmulatedPlatform::volumeLabel(const std::string& root, std::string& label) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Drive* drive = findDrive(root);
    if (!drive || !drive->hasLabel) {
        return false;
    }
    label = drive->label;
    return true;
}

std::string EmulatedPlatform::joinPath(const std::string& root, const std::string& fileName) const {
    if (!root.empty() && root.back() == '/') {
        return root + fileName;
    }
    return root + "/" + fileName;
}

bool EmulatedPlatform::splitPath(const std::string& path, Drive*& drive, std::string& name) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return false;
    }
    name = path.substr(slash + 1);
    // With /media/reader/A.BIN the root tried is /media/reader. The second try keeps the slash for
    // roots that end in one: /A.BIN gives an empty root first, then /.
    drive = findDrive(path.substr(0, slash));
    if (!drive) {
        drive = findDrive(path.substr(0, slash + 1));
    }
    return drive != nullptr && !name.empty();
}

long long EmulatedPlatform::readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) {
    Reader* reader = nullptr;
    std::string name;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++readCalls_;
        Drive* drive = nullptr;
        if (!splitPath(path, drive, name)) {
            return -1;
        }
        if (!drive->reader) {
            auto file = drive->files.find(name);
            if (file == drive->files.end()) {
                return -1;
            }
            const std::vector<std::uint8_t>& bytes = file->second;
            // Checked first because bytes.size() - offset is unsigned and would wrap. With 100
            // bytes stored, a read of 64 at 80 delivers 20, and one at 100 delivers 0.
            if (offset >= bytes.size()) {
                return 0;
            }
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes.size() - offset));
            std::memcpy(buffer, bytes.data() + offset, n);
            return static_cast<long long>(n);
        }
        // Only the reader pointer and the name leave this block, as the drive pointer must not be
        // used once the lock is gone.
        reader = drive->reader;
    }
    // Outside the platform's lock: a slow reader must not hold up the other drives.
    return reader->read(name, offset, buffer, count);
}

long long EmulatedPlatform::writeNew(const std::string& path, const void* data, std::size_t count) {
    Reader* reader = nullptr;
    std::string name;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++writeCalls_;
        Drive* drive = nullptr;
        if (!splitPath(path, drive, name)) {
            return -1;
        }
        if (!drive->reader) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            drive->files[name].assign(bytes, bytes + count);
            return static_cast<long long>(count);
        }
        reader = drive->reader;
    }
    // The reader's drive holds its three files only; the command file is the one it takes.
    if (name != kCommandFileName) {
        return -1;
    }
    // Emptying and then writing follows the create-always order; either step gives -1 if the
    // reader has vanished.
    if (!reader->truncateCommandFile(0)) {
        return -1;
    }
    return reader->writeCommands(data, count);
}

}  // namespace emu
