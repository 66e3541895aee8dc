/*
 * Runs the simulator as a child process and judges its state from this process's mount table. The
 * constructor makes a temporary folder, writes the ROM, starts the child and waits for the mount;
 * a failed step ends it early with mounted_ false. Stopping goes the other way: signal, reap, then
 * wait for the mount to leave.
 */
#include "SimulatorMount.h"

#include "device/DeviceLink.h"
#include "device/LinuxPlatform.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace rig {

namespace {

// Waits for the mount to come or go; gives up early when the simulator ended.
bool waitFor(bool wanted, const std::string& mountPoint, pid_t child) {
    // 400 tries 50 ms apart give up after about 20 seconds.
    for (int tries = 0; tries < 400; ++tries) {
        if (SimulatorMount::isMounted(mountPoint) == wanted) {
            return true;
        }
        if (wanted && child > 0 && ::waitpid(child, nullptr, WNOHANG) == child) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

bool SimulatorMount::fuseAvailable(std::string& reason) {
    // Opening the device node read-write is the whole test, so a missing node and a missing
    // permission both end up in the reason.
    const int fuse = ::open("/dev/fuse", O_RDWR);
    if (fuse < 0) {
        reason = std::string("/dev/fuse cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    ::close(fuse);
    return true;
}

bool SimulatorMount::isMounted(const std::string& mountPoint, std::string* fsType) {
    std::ifstream mountInfo("/proc/self/mountinfo");
    for (const device::LinuxPlatform::MountPoint& mount : device::LinuxPlatform::parseMountInfo(mountInfo)) {
        // The match is on the exact string, so a trailing slash would not be found. Without a
        // match fsType stays untouched.
        if (mount.root == mountPoint) {
            if (fsType) {
                *fsType = mount.fsType;
            }
            return true;
        }
    }
    return false;
}

SimulatorMount::SimulatorMount(const std::string& console, const std::vector<std::uint8_t>& rom,
                               const std::vector<std::string>& extraArguments, const std::string& errorLog) {
    // A writable array, since mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/romhold-sim-XXXXXX";
    // Leaving here keeps base_ and mountPoint_ empty, which tells the destructor that there is
    // nothing to remove.
    if (!::mkdtemp(folder)) {
        return;
    }
    base_ = folder;
    mountPoint_ = base_ + "/reader";
    romPath_ = base_ + "/cartridge.rom";
    ::mkdir(mountPoint_.c_str(), 0755);
    {
        // The inner scope closes the file, so the whole image is written out before the simulator
        // starts.
        std::ofstream file(romPath_, std::ios::binary);
        file.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
    }
    std::vector<std::string> arguments = {"--console", console, "--rom", romPath_};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // The mount point goes last, after the extra arguments.
    arguments.push_back(mountPoint_);
    child_ = spawn(std::move(arguments), errorLog);
    if (child_ < 0) {
        return;
    }
    mounted_ = waitFor(true, mountPoint_, child_);
}

pid_t SimulatorMount::spawn(std::vector<std::string> arguments, const std::string& errorLog) {
    arguments.insert(arguments.begin(), ROMHOLD_READER_SIM);
    // These pointers borrow from the strings in arguments, so that vector must not change until
    // the child has been spawned.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is redirected to a log that is emptied first; without a log the child inherits
    // this process's standard error.
    if (!errorLog.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, ROMHOLD_READER_SIM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, and zero means the child was started.
    return spawned == 0 ? child : -1;
}

bool SimulatorMount::claim() const {
    device::DeviceSession session;
    return mounted_ && device::find_device(mountPoint_);
}

bool SimulatorMount::stop() {
    if (child_ <= 0) {
        return false;
    }
    ::kill(child_, SIGTERM);
    int status = 0;
    // Blocks without a time limit until the child ends.
    const bool ended = ::waitpid(child_, &status, 0) == child_;
    // Once reaped, the process id may be given to another process, so signal() and a second stop()
    // must not use it.
    child_ = -1;
    const bool clean = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Only exit status 0 counts; death by a signal does not. The child is already reaped, hence -1
    // in place of its id.
    return clean && waitFor(false, mountPoint_, -1);
}

void SimulatorMount::signal(int number) const {
    if (child_ > 0) {
        ::kill(child_, number);
    }
}

SimulatorMount::~SimulatorMount() {
    if (child_ > 0) {
        stop();
    }
    // A simulator that ended without unmounting leaves its mount behind. The lazy unmount detaches
    // it even while in use, and it has to come before the folders are removed, as a mounted
    // directory cannot be.
    if (!mountPoint_.empty() && isMounted(mountPoint_)) {
        const std::string command = "fusermount3 -u -z '" + mountPoint_ + "'";
        (void)std::system(command.c_str());
    }
    if (!base_.empty()) {
        ::rmdir(mountPoint_.c_str());
        ::unlink(romPath_.c_str());
        ::rmdir(base_.c_str());
    }
}

}  // namespace rig
