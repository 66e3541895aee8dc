// Information worker of this console family: identifies the cartridge in the reader.
#pragma once

#include "InfoWorker.h"

#include <QByteArray>

#include <cstdint>

class gbaThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit gbaThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;

private:
    // After the table's blocks: the ROM size the cartridge shows (its open bus, its repeats,
    // its EEPROM's answer), in one line that says how, selected where the table says
    // otherwise or nothing.
    void reportSize(const QByteArray& header, std::uint32_t tableSize);
    // Something other than the open bus or one byte value throughout answers at address 0.
    static bool cartridgeAnswers(const QByteArray& header);
    // A few bytes of ROM from a byte address; false after a logged failure.
    bool readRom(std::uint32_t address, QByteArray& bytes);
    QString sizeText(qint64 bytes) const;
};
