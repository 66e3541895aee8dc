// Dump worker of this console family: reads the whole ROM into the dump buffer.
#pragma once

#include "DumpWorker.h"

class smsThreadDump : public DumpWorker {
    Q_OBJECT
public:
    explicit smsThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(QByteArray& image) override;
};
