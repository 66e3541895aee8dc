// Skeleton of an Info worker: holds the device for the whole run, finds it, logs the
// device-information block, then hands over to identify(), the console's own part.
#pragma once

#include "WorkerBase.h"

class SettingsSelector;

class InfoWorker : public WorkerBase {
    Q_OBJECT
public:
    explicit InfoWorker(QObject* parent = nullptr);

    // The owner pointer: who receives the select-by-value requests.
    SettingsSelector* owner = nullptr;

protected:
    void run() final;
    // Commands, reads, look-up or header decode, result lines and selections.
    virtual void identify() = 0;
};
