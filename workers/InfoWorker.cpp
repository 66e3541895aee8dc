#include "InfoWorker.h"

#include "device/DeviceLink.h"

InfoWorker::InfoWorker(QObject* parent) : WorkerBase(parent) {}

void InfoWorker::run() {
    clearCancelRequest();
    device::DeviceSession session;
    if (!device::find_device(device::device_root())) {
        logText(QT_TR_NOOP("Can not open dump device."));
        return;
    }
    logDeviceInformation();
    identify();
}
