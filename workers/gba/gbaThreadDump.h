// Dump worker of this console family: reads the whole ROM into the dump buffer.
#pragma once

#include "DumpWorker.h"

class gbaThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit gbaThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(QByteArray& image) override;
};
