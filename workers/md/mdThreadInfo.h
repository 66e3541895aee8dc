// Information worker of this console family: identifies the cartridge in the reader.
#pragma once

#include "InfoWorker.h"

class mdThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit mdThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;
};
