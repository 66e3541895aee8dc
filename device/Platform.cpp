/*
 * Keeps the process-wide platform choice in one atomic pointer, where null means the system's own,
 * and grants a drive lock without contention by default.
 */
#include "Platform.h"

#include <atomic>

namespace device {

namespace {
std::atomic<Platform*> installed{nullptr};
}

LockResult Platform::lockDrive(const std::string&, std::unique_ptr<DriveLock>& lock) {
    lock = std::make_unique<DriveLock>();
    return LockResult::Held;
}

Platform& platform() {
    Platform* replacement = installed.load();
    return replacement ? *replacement : systemPlatform();
}

void installPlatform(Platform* replacement) {
    installed.store(replacement);
}

}  // namespace device
