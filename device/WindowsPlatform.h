// The Windows side of the platform layer: drive letters D to Z from the logical-drive
// mask, removable drives by their drive type, the volume label of the volume, reads with
// FILE_FLAG_NO_BUFFERING and create-always writes flushed to the device. A drive's lock is
// LockFileEx on a file in the temporary folder named after the volume (its GUID path).
#pragma once

#include "Platform.h"

namespace device {

class WindowsPlatform : public Platform {
public:
    std::vector<std::string> drives() const override;
    bool isRemovable(const std::string& root) const override;
    bool volumeLabel(const std::string& root, std::string& label) const override;
    std::string joinPath(const std::string& root, const std::string& fileName) const override;
    long long readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) override;
    long long writeNew(const std::string& path, const void* data, std::size_t count) override;
    LockResult lockDrive(const std::string& root, std::unique_ptr<DriveLock>& lock) override;

    // What names the volume at `root` whatever path leads to it (a second drive letter, a
    // folder mount point): the lock is taken on it.
    static std::string volumeKey(const std::string& root);
};

}  // namespace device
