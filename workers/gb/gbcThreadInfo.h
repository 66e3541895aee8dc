// Information worker of this console family: identifies the cartridge in the reader.
#pragma once

#include "InfoWorker.h"

class gbcThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit gbcThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;
};
