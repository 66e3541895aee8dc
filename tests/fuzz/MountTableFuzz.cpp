// The mount-table reader on any text: every line, well-formed or not.
#include "device/LinuxPlatform.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    for (const device::LinuxPlatform::MountPoint& mount : device::LinuxPlatform::parseMountInfo(input)) {
        // Every mount found names a point and a type.
        if (mount.root.empty() || mount.fsType.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
