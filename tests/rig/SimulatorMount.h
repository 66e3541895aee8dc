// romhold-reader-sim started on a temporary folder for a test, with a ROM the test made:
// the emulated reader as a real drive, through the kernel's FUSE. The destructor stops it
// with SIGTERM and removes the folder. Tests that mount one run with the MOUNTS option of
// romhold_add_test, so that no other test's drive scan finds it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rig {

// The exit code of a test that cannot run here (no FUSE): ctest counts it as skipped.
constexpr int kSkipped = 77;

class SimulatorMount {
public:
    // Whether this machine can mount FUSE filesystems at all; `reason` says why not.
    static bool fuseAvailable(std::string& reason);

    // `errorLog`, when given, receives the simulator's standard error (its --trace lines).
    SimulatorMount(const std::string& console, const std::vector<std::uint8_t>& rom,
                   const std::vector<std::string>& extraArguments = {}, const std::string& errorLog = {});
    ~SimulatorMount();
    SimulatorMount(const SimulatorMount&) = delete;
    SimulatorMount& operator=(const SimulatorMount&) = delete;

    // True once the mount appeared.
    bool mounted() const { return mounted_; }
    const std::string& mountPoint() const { return mountPoint_; }
    // Makes this drive the device link's remembered device, whatever other readers this
    // machine has mounted; false when the device link does not take it.
    bool claim() const;
    // Sends SIGTERM and waits; true when the simulator ended with 0 and the mount is gone.
    bool stop();
    // Sends `number` to the simulator (SIGUSR1: the reader stops answering; SIGUSR2: it
    // answers again).
    void signal(int number) const;

    // Starts romhold-reader-sim with `arguments` (those after the program's name), its
    // standard error written to `errorLog` when given; the child's process id, or -1.
    static pid_t spawn(std::vector<std::string> arguments, const std::string& errorLog = {});

    // Whether `mountPoint` is in this process's mount table; `fsType` receives its type.
    static bool isMounted(const std::string& mountPoint, std::string* fsType = nullptr);

private:
    std::string base_;
    std::string mountPoint_;
    std::string romPath_;
    pid_t child_ = -1;
    bool mounted_ = false;
};

}  // namespace rig
