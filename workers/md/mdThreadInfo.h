// Information worker of the Mega Drive / Genesis: starts the Mega Drive bus, looks up the
// CRC-32 of the cartridge's first 8 KB in the MD game table, logs what the table knows and
// pre-sets the ROM size.
#pragma once

#include "InfoWorker.h"

class mdThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit mdThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;
};
