// An in-memory platform: drives with a removable flag and a label, files by path, and a
// record of every call, with failures that a test can arrange. Safe to use from worker
// threads.
#pragma once

#include "device/Platform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fake {

struct Drive {
    std::string root;
    bool removable = true;
    bool hasLabel = true;
    std::string label;
};

struct Call {
    enum Kind { Removable, Label, Read, Write } kind;
    std::string path;  // the root for Removable and Label
    std::size_t count = 0;
    std::uint64_t offset = 0;
    std::thread::id thread;
};

class FakePlatform : public device::Platform {
public:
    // Roots end with '/', so a file path is the root followed by the name.
    void addDrive(const Drive& drive);
    void setFile(const std::string& path, std::vector<std::uint8_t> content);
    void removeFile(const std::string& path);
    bool hasFile(const std::string& path) const;
    std::vector<std::uint8_t> file(const std::string& path) const;

    // The identity file of a reader, with `identity` at its place and zeros around it.
    void addReader(const std::string& root, const std::string& label, const std::string& identity);

    // Makes the `number`th read (1 = the first from now on) of `path` fail.
    void failRead(const std::string& path, int number);
    void failWrites(bool fail);
    // Runs before the data of each read is served (outside the platform's lock).
    void onRead(std::function<void(const Call&)> hook);

    std::vector<Call> calls() const;
    std::vector<Call> calls(Call::Kind kind) const;
    std::vector<Call> reads(const std::string& path) const;
    void clearCalls();

    std::vector<std::string> drives() const override;
    bool isRemovable(const std::string& root) const override;
    bool volumeLabel(const std::string& root, std::string& label) const override;
    std::string joinPath(const std::string& root, const std::string& fileName) const override;
    long long readAt(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset) override;
    long long writeNew(const std::string& path, const void* data, std::size_t count) override;

private:
    void record(Call call) const;
    const Drive* findDrive(const std::string& root) const;

    mutable std::mutex mutex_;
    std::vector<Drive> drives_;
    std::map<std::string, std::vector<std::uint8_t>> files_;
    std::map<std::string, int> readCounts_;
    std::map<std::string, std::set<int>> failingReads_;
    bool failWrites_ = false;
    std::function<void(const Call&)> onRead_;
    mutable std::vector<Call> calls_;
};

// Installs a platform for one scope and forgets the remembered drive on both ends.
class ScopedPlatform {
public:
    explicit ScopedPlatform(device::Platform& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;
};

}  // namespace fake
