#include "Platform.h"

#include <atomic>

namespace device {

namespace {
std::atomic<Platform*> installed{nullptr};
}

Platform& platform() {
    Platform* replacement = installed.load();
    return replacement ? *replacement : systemPlatform();
}

void installPlatform(Platform* replacement) {
    installed.store(replacement);
}

}  // namespace device
