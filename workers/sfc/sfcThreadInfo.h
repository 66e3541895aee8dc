// Information worker of this console family: identifies the cartridge in the reader.
#pragma once

#include "InfoWorker.h"

class sfcThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit sfcThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;
};
