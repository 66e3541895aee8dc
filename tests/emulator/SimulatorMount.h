// romhold-reader-sim started on a temporary folder for a test, with a ROM the test made;
// the destructor stops it with SIGTERM and removes the folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace emutest {

class SimulatorMount {
public:
    // Whether this machine can mount FUSE filesystems at all; `reason` says why not.
    static bool fuseAvailable(std::string& reason);

    SimulatorMount(const std::string& console, const std::vector<std::uint8_t>& rom,
                   const std::vector<std::string>& extraArguments = {});
    ~SimulatorMount();
    SimulatorMount(const SimulatorMount&) = delete;
    SimulatorMount& operator=(const SimulatorMount&) = delete;

    // True once the mount appeared.
    bool mounted() const { return mounted_; }
    const std::string& mountPoint() const { return mountPoint_; }
    // Sends SIGTERM and waits; true when the simulator ended with 0 and the mount is gone.
    bool stop();

    // Whether `mountPoint` is in this process's mount table; `fsType` receives its type.
    static bool isMounted(const std::string& mountPoint, std::string* fsType = nullptr);

private:
    std::string base_;
    std::string mountPoint_;
    std::string romPath_;
    pid_t child_ = -1;
    bool mounted_ = false;
};

}  // namespace emutest
