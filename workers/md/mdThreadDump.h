// Dump worker of this console family: reads the whole ROM into the dump buffer.
#pragma once

#include "DumpWorker.h"

class mdThreadDump : public DumpWorker {
    Q_OBJECT
public:
    explicit mdThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(QByteArray& image) override;
};
