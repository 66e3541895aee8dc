// Dump worker of the Game Boy Advance: starts the GBA bus and reads the ROM in 32 KB
// pieces, each after a ROM read command carrying the piece's address.
#pragma once

#include "DumpWorker.h"

#include <QStringList>

class gbaThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit gbaThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(char* image, qint64 from, qint64 to) override;
    // The header complement and the table's size, then where the ROM ended and the save
    // memory the ROM's library string names.
    ImageChecks checkImage(const char* image, qint64 size) const override;

private:
    // Keeps only the ROM when the image runs past its end (open bus, repeats, the EEPROM),
    // unless a known dump has the whole read.
    void keepRom(const char* image);
    QString sizeText(qint64 bytes) const;

    QStringList findings_;
};
