// romhold-reader-sim refuses what it cannot serve with a message and exit code 2, before
// it mounts anything.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "SimulatorMount.h"
#include "TestSupport.h"

using namespace emutest;

namespace {

// Starts the simulator once for each bad command line and compares its exit code. The helper waits
// for the child and returns its code, or -1 if it could not be started or did not exit normally,
// so a crash is never mistaken for the expected 2. The wait has no time limit: a simulator that
// accepted its arguments and went on serving would hold the test here. The ROM files and the mount
// folder are created before the first run, so a row fails for the reason it names and not for a
// missing file.
int runSimulator(std::vector<std::string> arguments) {
    const pid_t child = rig::SimulatorMount::spawn(std::move(arguments), "/dev/null");
    if (child < 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With size 0 nothing is written, but opening the stream still creates the file, which the
// empty-ROM row needs.
void writeFile(const std::string& path, std::size_t size) {
    std::ofstream file(path, std::ios::binary);
    const std::string bytes(size, '\x11');
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main() {
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char folder[] = "/tmp/romhold-sim-args-XXXXXX";
    if (!::mkdtemp(folder)) {
        return 1;
    }
    const std::string base = folder;
    const std::string mountPoint = base + "/mnt";
    const std::string goodRom = base + "/good.md";
    const std::string oddRom = base + "/odd.md";
    const std::string emptyRom = base + "/empty.md";
    ::mkdir(mountPoint.c_str(), 0755);
    writeFile(goodRom, 0x20000);
    // One byte longer than the good ROM and filled alike, so the odd size is the only difference
    // that can cause the refusal.
    writeFile(oddRom, 0x20001);
    writeFile(emptyRom, 0);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    // Arguments that are not the subject of a row are valid ones. The files none.md and nowhere
    // are never created, and the last row passes the good ROM as its own mount point to have an
    // existing path that is no folder.
    const Case cases[] = {
        {"no arguments", {}},
        {"no mount point", {"--console", "md", "--rom", goodRom}},
        {"no console", {"--rom", goodRom, mountPoint}},
        {"no ROM", {"--console", "md", mountPoint}},
        {"option without value", {"--console", "md", "--rom", goodRom, mountPoint, "--label"}},
        {"unknown option", {"--console", "md", "--rom", goodRom, "--speed", "2", mountPoint}},
        {"two mount points", {"--console", "md", "--rom", goodRom, mountPoint, mountPoint}},
        {"unknown console", {"--console", "nes", "--rom", goodRom, mountPoint}},
        {"missing ROM file", {"--console", "md", "--rom", base + "/none.md", mountPoint}},
        {"ROM is a folder", {"--console", "md", "--rom", base, mountPoint}},
        {"odd-sized Mega Drive ROM", {"--console", "md", "--rom", oddRom, mountPoint}},
        {"empty ROM", {"--console", "md", "--rom", emptyRom, mountPoint}},
        {"mapper the model does not take", {"--console", "md", "--rom", goodRom, "--mapper", "mbc9", mountPoint}},
        {"identity over 16 bytes",
         {"--console", "md", "--rom", goodRom, "--identity", "12345678901234567", mountPoint}},
        {"mount point missing", {"--console", "md", "--rom", goodRom, base + "/nowhere"}},
        {"mount point is a file", {"--console", "md", "--rom", goodRom, goodRom}},
    };
    for (const Case& c : cases) {
        CHECK_EQ(runSimulator(c.arguments), 2, c.name);
    }

    ::unlink(goodRom.c_str());
    ::unlink(oddRom.c_str());
    ::unlink(emptyRom.c_str());
    ::rmdir(mountPoint.c_str());
    ::rmdir(base.c_str());
    return check::finish("ReaderSimArgumentsTest");
}
