// Information worker of this console family: identifies the cartridge in the reader.
#pragma once

#include "InfoWorker.h"

class smsThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit smsThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;
};
