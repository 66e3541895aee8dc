/*
 * Swaps the device link's platform for one with an emulated reader, and undoes it on destruction.
 */
#include "bench/harness/EmulatedReaderRig.h"

#include "device/DeviceLink.h"
#include "device/Platform.h"

namespace bench {

EmulatedReaderRig::EmulatedReaderRig(std::unique_ptr<emu::Adapter> adapter) : reader_(std::move(adapter)) {
    platform_.addReader(kRoot, reader_);
    device::installPlatform(&platform_);
    device::forget_device();
}

EmulatedReaderRig::~EmulatedReaderRig() {
    // The platform pointer is cleared here because the members it points to are destroyed right
    // after this body.
    device::forget_device();
    device::installPlatform(nullptr);
}

bool EmulatedReaderRig::findDevice() {
    device::DeviceSession session;
    return device::find_device(kRoot);
}

}  // namespace bench
