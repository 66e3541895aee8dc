// Information worker of this console family: identifies the cartridge in the reader.
#pragma once

#include "InfoWorker.h"

class msxThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit msxThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;
};
