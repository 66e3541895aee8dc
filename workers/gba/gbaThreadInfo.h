// Information worker of this console family: identifies the cartridge in the reader.
#pragma once

#include "InfoWorker.h"

class gbaThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit gbaThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;
};
