// Dump worker of the Game Boy Advance: starts the GBA bus and reads the ROM in 32 KB
// pieces, each after a ROM read command carrying the piece's address, and decides the ROM
// size from the image read past the first stop: the open bus, the 1 MB ROM's repeats, the
// EEPROM's answer, the game table's size.
#pragma once

#include "DumpWorker.h"
#include "GbaRomEnd.h"

#include <QVector>

class gbaThreadDump : public MapperDumpWorker {
    Q_OBJECT
public:
    explicit gbaThreadDump(QObject* parent = nullptr);

protected:
    bool readRom(char* destination, qint64 from, qint64 to) override;
    bool decidesSize() const override { return true; }
    SizeRange sizeRange(const char* image, qint64 read) const override;
    qint64 largestRead() const override;
    QVector<romsize::Candidate> sizeEvidence(const char* image, qint64 read) const override;
    // The header complement, then the save memory the ROM's library string names.
    ImageChecks checkImage(const char* image, qint64 size) const override;

private:
    bool startBus();
    // One access with its own address; false after a logged failure.
    bool sample(qint64 address, GbaRomEnd::Sample& read);
    bool sampleAll(const QVector<qint64>& places, QVector<GbaRomEnd::Sample>& samples);
    // The notes' size detection, with single accesses past each plausible size from `from`
    // on: where the open bus first shows, else whether the EEPROM answers in the upper 16 MB.
    // It only bounds how far the image is read; the size is decided on the image.
    bool sampleEnds(qint64 from);
    // Where the bus stops showing ROM at most for the image read so far.
    qint64 boardEnd(const char* image, qint64 read) const;

    qint64 firstOpenBus_ = 0;
    bool eepromAnswers_ = false;
};
