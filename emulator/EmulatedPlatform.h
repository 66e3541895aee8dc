// A device::Platform whose drives are in memory: emulated readers and plain fake drives
// (a USB stick, a fixed disk). Installed with device::installPlatform, it lets the real
// device link and the workers run against the reader emulator without FUSE.
//
// Drive roots are paths such as "/media/reader"; joinPath gives "<root>/<name>". drives()
// lists them in the order they were added, leaving out readers that vanished.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/Platform.h"
#include "emulator/Reader.h"

namespace emu {

class EmulatedPlatform : public device::Platform {
public:
    EmulatedPlatform() = default;

    // Adds a reader (not owned; it must outlive the platform's use) as a removable drive.
    void addReader(const std::string& root, Reader& reader, const std::string& label = "ROMHOLD");

    // Adds a plain drive holding `files` (name → content). A drive without a label makes
    // volumeLabel fail. Writes create or replace files on it.
    void addDrive(const std::string& root, bool removable, const std::string& label,
                  std::map<std::string, std::vector<std::uint8_t>> files = {}, bool hasLabel = true);

    // The content of a plain drive's file (empty when missing), for tests.
    std::vector<std::uint8_t> driveFile(const std::string& root, const std::string& name) const;

    // Number of readAt and writeNew calls that reached any drive.
    std::size_t readCalls() const;
    std::size_t writeCalls() const;

    std::vector<std::string> drives() const override;
    bool isRemovable(const std::string& root) const override;
    bool volumeLabel(const std::string& root, std::string& label) const override;
    std::string joinPath(const std::string& root, const std::string& fileName) const override;
    long long readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) override;
    long long writeNew(const std::string& path, const void* data, std::size_t count) override;

private:
    struct Drive {
        std::string root;
        bool removable = true;
        std::string label;
        bool hasLabel = true;
        Reader* reader = nullptr;
        std::map<std::string, std::vector<std::uint8_t>> files;
    };

    Drive* findDrive(const std::string& root);
    const Drive* findDrive(const std::string& root) const;
    // Splits a path made by joinPath; false when it names no file of a known drive root.
    bool splitPath(const std::string& path, Drive*& drive, std::string& name);

    mutable std::mutex mutex_;
    std::vector<Drive> drives_;
    std::size_t readCalls_ = 0;
    std::size_t writeCalls_ = 0;
};

}  // namespace emu
